// Resource pools: entries found by type, name and language in images built here, the
// language fallbacks, text names with their letter case, and malformed images; dialog
// templates of a pool readied with the bitmaps of their bitmap statics.
#include "kernel/resource_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/dialog_templates.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/platform/dc_picture.h"

namespace {

// A type or name field: a number, or a text when text is set.
struct Field {
  WORD number;
  const char16_t* text;
  Field(int n) : number((WORD)n), text(nullptr) {}
  Field(const char16_t* t) : number(0), text(t) {}
};

void u16(std::vector<BYTE>& v, WORD x) { v.push_back(BYTE(x)), v.push_back(BYTE(x >> 8)); }
void u32(std::vector<BYTE>& v, DWORD x) { u16(v, WORD(x)), u16(v, WORD(x >> 16)); }
void field(std::vector<BYTE>& v, const Field& f) {
  if (!f.text) return u16(v, 0xFFFF), u16(v, f.number);
  for (const char16_t* c = f.text; *c; ++c) u16(v, *c);
  u16(v, 0);
}

// Appends an entry in the compiled resource layout; answers the offset of its data.
size_t entry(std::vector<BYTE>& image, Field type, Field name, WORD language, const std::vector<BYTE>& data) {
  std::vector<BYTE> header;
  field(header, type);
  field(header, name);
  while ((header.size() + 8) % 4) header.push_back(0);
  u32(header, 0), u16(header, 0x1030), u16(header, language), u32(header, 0), u32(header, 0);
  u32(image, (DWORD)data.size());
  u32(image, (DWORD)header.size() + 8);
  image.insert(image.end(), header.begin(), header.end());
  const size_t at = image.size();
  image.insert(image.end(), data.begin(), data.end());
  while (image.size() % 4) image.push_back(0);
  return at;
}

std::vector<BYTE> emptyImage() {
  std::vector<BYTE> image;
  entry(image, 0, 0, 0, {});
  return image;
}

_QVRESPOOL poolOf(std::vector<BYTE>& image) { return _QVRESPOOL{0, (DWORD)image.size(), image.data()}; }

struct ResourcePool : LangTest {};

}  // namespace

TEST_F(ResourcePool, TheWantedLanguageThenTheKernelsThenTheFirst) {
  std::vector<BYTE> image = emptyImage();
  const size_t german = entry(image, 5, 100, 0x407, {'d', 'e'});
  const size_t english = entry(image, 5, 100, 0x409, {'e', 'n', '!'});
  const size_t french = entry(image, 5, 101, 0x40C, {'f', 'r'});
  _QVRESPOOL pool = poolOf(image);
  const struct {
    LANGID kernel;  // 0: no kernel handle (English is the user's language)
    DWORD wanted;
    size_t found;
    DWORD size, language;
  } cases[] = {
      {0x409, 0x407, german, 2, 0x407}, {0x409, 0x409, english, 3, 0x409}, {0x409, 0x40C, english, 3, 0x409},
      {0x411, 0x40C, german, 2, 0x407}, {0x411, 0x807, german, 2, 0x407},  // Swiss German is German
      {0x407, 0, german, 2, 0x407},     {0x409, 0, english, 3, 0x409},     {0, 0x40C, english, 3, 0x409},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kernel << " " << c.wanted);
    HQVLANG kernel = nullptr;
    if (c.kernel) {
      ASSERT_EQ(QvLang_Open(&kernel, programModule(), c.kernel, 0), S_OK);
    }
    g_qvKernelLang = kernel;
    DWORD size = 77, language = 77;
    EXPECT_EQ(QvFindResourceInResPool(&pool, &size, MAKEINTRESOURCEW(100), RT_DIALOG, c.wanted, &language),
              image.data() + c.found);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(language, c.language);
    size = 77;
    EXPECT_EQ(QvFindDialogTemplateInResPool(&pool, &size, MAKEINTRESOURCEW(100), c.wanted), image.data() + c.found);
    EXPECT_EQ(size, c.size);
    g_qvKernelLang = nullptr;
    QvLang_Close(kernel);
  }
  // Not there: another type, another name; the optional answers may be null.
  DWORD size = 77, language = 77;
  EXPECT_EQ(QvFindResourceInResPool(&pool, &size, MAKEINTRESOURCEW(100), RT_BITMAP, 0x409, &language), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(language, 0u);
  EXPECT_EQ(QvFindDialogTemplateInResPool(&pool, nullptr, MAKEINTRESOURCEW(102), 0x409), nullptr);
  EXPECT_EQ(QvFindResourceInResPool(&pool, nullptr, MAKEINTRESOURCEW(101), RT_DIALOG, 0x409, nullptr),
            image.data() + french);
}

TEST_F(ResourcePool, TextNamesAndTypesMatchWithTheirCase) {
  std::vector<BYTE> image = emptyImage();
  const size_t named = entry(image, u"PNG", u"Logo", 0x409, {1, 2, 3, 4, 5});
  const size_t numbered = entry(image, u"PNG", 7, 0x409, {6});
  const size_t hash = entry(image, 10, u"#7", 0x409, {8});
  _QVRESPOOL pool = poolOf(image);
  const struct {
    LPCWSTR name, type;
    const BYTE* found;
  } cases[] = {
      {u"Logo", u"PNG", image.data() + named},
      {u"logo", u"PNG", nullptr},
      {u"Logo", u"png", nullptr},
      {u"Log", u"PNG", nullptr},
      {u"Logo2", u"PNG", nullptr},
      {MAKEINTRESOURCEW(7), u"PNG", image.data() + numbered},
      {u"7", u"PNG", nullptr},  // a text is no number
      {u"#7", RT_RCDATA, image.data() + hash},
      {MAKEINTRESOURCEW(7), RT_RCDATA, nullptr},
  };
  for (const auto& c : cases) {
    DWORD size = 0;
    EXPECT_EQ(QvFindResourceInResPool(&pool, &size, c.name, c.type, 0x409, nullptr), c.found) << (&c - cases);
  }
}

TEST_F(ResourcePool, MalformedImagesEndTheSearchWithWhatWasFoundBefore) {
  std::vector<BYTE> image = emptyImage();
  const size_t first = entry(image, 5, 1, 0x407, {1, 2, 3, 4});
  const size_t second = image.size();
  entry(image, 5, 1, 0x409, {5, 6, 7, 8});
  const size_t third = image.size();
  entry(image, 5, 2, 0x409, {9});
  auto with = [&](size_t at, std::vector<BYTE> bytes) {
    std::vector<BYTE> v = image;
    std::copy(bytes.begin(), bytes.end(), v.begin() + at);
    return v;
  };
  const struct {
    std::vector<BYTE> bytes;
    size_t found;  // 0: nothing (the English entry is wanted, the German one would do)
  } cases[] = {
      {image, second + 32},
      {with(second, {0xFF, 0xFF, 0xFF, 0xFF}), first},                 // data past the end
      {with(second + 4, {0xF0, 0xFF, 0xFF, 0xFF}), first},             // header past the end
      {with(second, {0x30, 0, 0, 0, 0xD0, 0xFF, 0xFF, 0xFF}), first},  // sizes that wrap round
      {with(second + 4, {4, 0, 0, 0}), first},                         // header too short
      {with(second, {0, 0, 0, 0, 8, 0, 0, 0}), first},                 // 12 bytes or less
      {with(32 + 8, {'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0, 'G', 0, 'H', 0, 'I', 0, 'J', 0, 'K', 0, 'L', 0}),
       0},  // a type text without its end inside the header
      {std::vector<BYTE>(image.begin(), image.begin() + third - 1), first},  // cut inside the second entry
      {std::vector<BYTE>(image.begin(), image.begin() + third), second + 32},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    SCOPED_TRACE(i);
    std::vector<BYTE> bytes = cases[i].bytes;
    _QVRESPOOL pool = poolOf(bytes);
    EXPECT_EQ(QvFindResourceInResPool(&pool, nullptr, MAKEINTRESOURCEW(1), RT_DIALOG, 0x409, nullptr),
              cases[i].found ? bytes.data() + cases[i].found : nullptr);
  }
  // Every cut of the image is read inside it (exactly sized copies show overreads).
  for (size_t n = 0; n <= image.size(); ++n) {
    std::vector<BYTE> cut(image.begin(), image.begin() + n);
    _QVRESPOOL pool = {0, (DWORD)n, cut.data()};
    QvFindResourceInResPool(&pool, nullptr, MAKEINTRESOURCEW(2), RT_DIALOG, 0x409, nullptr);
  }
  // No pool, no image, an image below 32 bytes, no type or name: nothing.
  _QVRESPOOL pool = poolOf(image);
  _QVRESPOOL none = {0, (DWORD)image.size(), nullptr}, small = {0, 31, image.data()};
  DWORD size = 5;
  EXPECT_EQ(QvFindResourceInResPool(nullptr, &size, MAKEINTRESOURCEW(1), RT_DIALOG, 0x409, nullptr), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(QvFindResourceInResPool(&none, nullptr, MAKEINTRESOURCEW(1), RT_DIALOG, 0x409, nullptr), nullptr);
  EXPECT_EQ(QvFindResourceInResPool(&small, nullptr, MAKEINTRESOURCEW(1), RT_DIALOG, 0x409, nullptr), nullptr);
  EXPECT_EQ(QvFindResourceInResPool(&pool, nullptr, nullptr, RT_DIALOG, 0x409, nullptr), nullptr);
  EXPECT_EQ(QvFindResourceInResPool(&pool, nullptr, MAKEINTRESOURCEW(1), nullptr, 0x409, nullptr), nullptr);
  // The empty entry at the image's start is no resource.
  EXPECT_EQ(QvFindResourceInResPool(&pool, nullptr, MAKEINTRESOURCEW(0), MAKEINTRESOURCEW(0), 0, nullptr), nullptr);
}

namespace {

const WCHAR* number(UINT n) { return reinterpret_cast<const WCHAR*>(ULONG_PTR(n)); }

std::vector<BYTE> bytes(std::initializer_list<unsigned> v) { return std::vector<BYTE>(v.begin(), v.end()); }

// Packed DIBs: 2 x 1 pixels.
std::vector<BYTE> infoDib(WORD bits, DWORD colourCount, const std::vector<BYTE>& table, const std::vector<BYTE>& row) {
  std::vector<BYTE> v;
  u32(v, 40), u32(v, 2), u32(v, 1), u16(v, 1), u16(v, bits), u32(v, 0), u32(v, 0), u32(v, 0), u32(v, 0);
  u32(v, colourCount), u32(v, 0);
  v.insert(v.end(), table.begin(), table.end());
  v.insert(v.end(), row.begin(), row.end());
  return v;
}

HBITMAP bitmapIn(const _qvdlgctrlcreateex& c) {
  if (c.dataSize != 10) return nullptr;
  const BYTE* d = static_cast<const BYTE*>(c.data);
  EXPECT_EQ(d[0] | (d[1] << 8), 1);
  uint64_t handle = 0;
  for (int k = 0; k < 8; ++k) handle |= uint64_t(d[2 + k]) << (8 * k);
  return reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
}

std::u16string titleOf(const WCHAR* t) {
  if (!t) return u"";
  if (IS_INTRESOURCE(t)) return u"#" + wideOf(std::to_string(ULONG_PTR(t)).c_str());
  return t;
}

// A control of an extended template: its class and title each a number (when the text
// is null) or a text.
struct Control {
  WORD classNumber;
  const char16_t* className;
  WORD titleNumber;
  const char16_t* title;
  DWORD style;
};

void nameOrNumber(std::vector<BYTE>& v, WORD n, const char16_t* text) {
  if (text) return field(v, Field(text));
  u16(v, 0xFFFF), u16(v, n);
}

// A DLGTEMPLATEEX titled "Pool" in 8-point "MS Shell Dlg" with the controls, their titles
// in the number form where they are numbers.
std::vector<BYTE> extendedTemplate(const std::vector<Control>& controls) {
  std::vector<BYTE> v;
  u16(v, 1), u16(v, 0xFFFF), u32(v, 0), u32(v, 0), u32(v, 0x80C80040), u16(v, WORD(controls.size()));
  u16(v, 0), u16(v, 0), u16(v, 100), u16(v, 50);
  u16(v, 0), u16(v, 0), field(v, Field(u"Pool"));
  u16(v, 8), u16(v, 400), v.push_back(0), v.push_back(1), field(v, Field(u"MS Shell Dlg"));
  WORD id = 1;
  for (const Control& c : controls) {
    while (v.size() % 4) v.push_back(0);
    u32(v, 0), u32(v, 0), u32(v, c.style), u16(v, 0), u16(v, 0), u16(v, 10), u16(v, 10), u32(v, id++);
    nameOrNumber(v, c.classNumber, c.className);
    nameOrNumber(v, c.titleNumber, c.title);
    u16(v, 0);
  }
  return v;
}

struct PoolTemplates : ResourcePool {
  std::vector<BYTE> image = emptyImage();
  std::vector<BYTE> dialog;
  void SetUp() override {
    ResourcePool::SetUp();
    // 101: 24 bits; "LOGO": the old 12-byte header with 3-byte entries, black and blue;
    // "WIDE": 8 bits with an explicit count of 2 colours; "BROKEN": its row cut short.
    entry(image, 2, 101, 0x409, infoDib(24, 0, {}, bytes({1, 2, 3, 4, 5, 6, 0, 0})));
    std::vector<BYTE> core;
    u32(core, 12), u16(core, 2), u16(core, 1), u16(core, 1), u16(core, 1);
    for (unsigned b : {0u, 0u, 0u, 255u, 0u, 0u, 0x40u, 0u, 0u, 0u}) core.push_back(BYTE(b));
    entry(image, 2, u"LOGO", 0x409, core);
    entry(image, 2, u"WIDE", 0x409, infoDib(8, 2, bytes({9, 8, 7, 0, 30, 20, 10, 0}), bytes({1, 0, 0, 0})));
    entry(image, 2, u"BROKEN", 0x409, infoDib(24, 0, {}, bytes({1, 2, 3})));
    // The controls: bitmap statics by number and by names, a missing bitmap, and
    // controls that are left as they are.
    const DWORD child = 0x50000000, bitmap = child | 0x0E, icon = child | 0x03;
    dialog = extendedTemplate({{0x82, nullptr, 101, nullptr, bitmap},
                               {0, u"STATIC", 0, u"LOGO", bitmap},
                               {0, u"Static", 0, u"WIDE", bitmap},
                               {0x82, nullptr, 0, u"MISSING", bitmap},
                               {0x82, nullptr, 0, u"BROKEN", bitmap},
                               {0x82, nullptr, 101, nullptr, icon},
                               {0x80, nullptr, 101, nullptr, bitmap},
                               {0x82, nullptr, 0, u"", bitmap}});
    entry(image, 5, 300, 0x409, dialog);
    std::vector<BYTE> german = extendedTemplate({{0x82, nullptr, 101, nullptr, 0x5000000E}});
    german[30] = BYTE(u'F');  // titled "Fool" in German
    entry(image, 5, 300, 0x407, german);
  }
};

}  // namespace

TEST_F(PoolTemplates, BitmapStaticsGetTheKernelsClassAndThePoolsBitmaps) {
  _QVRESPOOL pool = poolOf(image);
  std::vector<BYTE> buffer = dialog;
  buffer.resize(dialog.size() + 512);
  const DWORD size = QvPrepareResPoolTemplate(&pool, buffer.data(), DWORD(dialog.size()), DWORD(buffer.size()));
  ASSERT_NE(size, dialog.size());
  _qvdlghdrcreateex* m = nullptr;
  ASSERT_GT(QvMapDialogTemplate(buffer.data(), INT32(size), &m), 0);
  ASSERT_EQ(m->count, 8);
  EXPECT_EQ(titleOf(m->title), u"Pool");
  const auto* c = reinterpret_cast<const _qvdlgctrlcreateex*>(reinterpret_cast<const BYTE*>(m) + QVDLG_MAPPED_HEADER);
  const struct {
    const char16_t* windowClass;  // null: the static class number
    // null: a number title, which the rebuilt template holds as the builder writes a
    // text reference below 0x10000 (the kernel handle's string of that number)
    const char16_t* title;
    bool bitmap;
  } expected[] = {
      {u"QvKrn_Static_Class", u"", true},
      {u"QvKrn_Static_Class", u"", true},
      {u"QvKrn_Static_Class", u"", true},
      {u"QvKrn_Static_Class", u"MISSING", false},
      {u"QvKrn_Static_Class", u"BROKEN", false},
      {nullptr, nullptr, false},
      {nullptr, nullptr, false},
      {nullptr, u"", false},
  };
  std::vector<HBITMAP> bitmaps;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    if (expected[i].windowClass)
      EXPECT_EQ(titleOf(c[i].windowClass), expected[i].windowClass);
    else
      EXPECT_TRUE(IS_INTRESOURCE(c[i].windowClass));
    if (expected[i].title) {
      EXPECT_EQ(titleOf(c[i].title), expected[i].title);
    }
    EXPECT_EQ(bitmapIn(c[i]) != nullptr, expected[i].bitmap);
    if (expected[i].bitmap) bitmaps.push_back(bitmapIn(c[i]));
  }
  EXPECT_EQ(c[5].windowClass, number(0x82));
  EXPECT_EQ(c[5].style & 0x1F, 0x03u);
  EXPECT_EQ(c[6].windowClass, number(0x80));
  ASSERT_EQ(bitmaps.size(), 3u);
  EXPECT_EQ(bitmapPixel(bitmaps[0], 0, 0), RGB(3, 2, 1));
  EXPECT_EQ(bitmapPixel(bitmaps[0], 1, 0), RGB(6, 5, 4));
  EXPECT_EQ(bitmapPixel(bitmaps[1], 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(bitmapPixel(bitmaps[1], 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(bitmapPixel(bitmaps[2], 0, 0), RGB(10, 20, 30));  // the rows follow the two colours
  EXPECT_EQ(bitmapPixel(bitmaps[2], 1, 0), RGB(7, 8, 9));
  for (HBITMAP b : bitmaps) EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(b)));
  GlobalFree(GlobalHandle(m));
}

TEST_F(PoolTemplates, ATemplateThatCannotTakeTheChangesIsLeftAsItIs) {
  _QVRESPOOL pool = poolOf(image);
  const int objects = platform::liveGdiObjects();
  std::vector<BYTE> buffer = dialog;
  // No room for the rebuilt template: it stays, and the bitmaps made for it are gone.
  EXPECT_EQ(QvPrepareResPoolTemplate(&pool, buffer.data(), DWORD(dialog.size()), DWORD(dialog.size())), dialog.size());
  EXPECT_EQ(buffer, dialog);
  EXPECT_EQ(platform::liveGdiObjects(), objects);
  EXPECT_EQ(QvPrepareResPoolTemplate(nullptr, buffer.data(), DWORD(dialog.size()), 4096), dialog.size());
  EXPECT_EQ(QvPrepareResPoolTemplate(&pool, buffer.data(), 10, 4096), 10u);  // not a template
  EXPECT_EQ(QvPrepareResPoolTemplate(&pool, nullptr, DWORD(dialog.size()), 4096), dialog.size());
  EXPECT_EQ(buffer, dialog);
  // A template without bitmap statics is not rebuilt.
  _qvdlghdrcreateex header = {u"Plain", 0x80C80000, 0, nullptr, nullptr, 1, 0, 0, 10, 10, 0, nullptr};
  const _qvdlgctrlcreateex button = {number(0x80), u"OK", 1, 0, 0, 10, 10, 0, 0x50000000, 0, 0, nullptr};
  WORD size = 0;
  void* t = QvCreateDialogTemplateEx(nullptr, &header, &button, &size);
  std::vector<BYTE> plain(static_cast<BYTE*>(t), static_cast<BYTE*>(t) + size), copy = plain;
  GlobalFree(GlobalHandle(t));
  copy.resize(plain.size() + 256);
  EXPECT_EQ(QvPrepareResPoolTemplate(&pool, copy.data(), DWORD(plain.size()), DWORD(copy.size())), plain.size());
  EXPECT_EQ(std::vector<BYTE>(copy.begin(), copy.begin() + long(plain.size())), plain);
}

namespace {

// What the kernel's static class and the user saw of a dialog shown from the pool.
struct Seen {
  std::vector<HBITMAP> bitmaps;  // from the creation data of the class's controls
  std::vector<SIZE> sizes;       // of those bitmaps while the dialog was made
  std::u16string title;
};
Seen* g_seen = nullptr;

LRESULT staticClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CREATE && g_seen) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    _qvdlgctrlcreateex c = {};
    c.dataSize = cs->lpCreateParams ? 10 : 0;
    c.data = cs->lpCreateParams;
    if (HBITMAP b = bitmapIn(c)) {
      BITMAP bm = {};
      GetObjectW(reinterpret_cast<HGDIOBJ>(b), sizeof bm, &bm);
      g_seen->bitmaps.push_back(b);
      g_seen->sizes.push_back(SIZE{bm.bmWidth, bm.bmHeight});
    }
  }
  return DefWindowProcW(w, m, wp, lp);
}

BOOL endWith42(HWND dialog, void*) {
  WCHAR title[32] = {};
  GetWindowTextW(dialog, title, 32);
  g_seen->title = title;
  EndDialog(dialog, 42);
  return FALSE;
}

INT_PTR quietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

TEST_F(PoolTemplates, DialogsShowTheirBitmapsAndLetThemGoAfterwards) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = staticClassProc;
  wc.lpszClassName = u"QvKrn_Static_Class";
  wc.hInstance = reinterpret_cast<HINSTANCE>(programModule());  // as the host application registers it
  ASSERT_NE(RegisterClassW(&wc), 0);
  Seen seen;
  g_seen = &seen;
  platform::setModalResponder(endWith42, nullptr);
  _QVRESPOOL pool = poolOf(image);
  const int objects = platform::liveGdiObjects();

  HQVLANG english = open(0);  // no language: 1033
  EXPECT_EQ(QvResPoolDialogBox(&pool, english, number(300), nullptr, quietProc, 0), 42);
  EXPECT_EQ(seen.title, u"Pool");
  ASSERT_EQ(seen.bitmaps.size(), 3u);
  EXPECT_EQ(seen.sizes[0].cx, 2);
  EXPECT_EQ(seen.sizes[0].cy, 1);
  EXPECT_EQ(platform::liveGdiObjects(), objects);  // deleted once the dialog ended
  for (HBITMAP b : seen.bitmaps) EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(b)), 0u);

  seen = Seen();
  EXPECT_EQ(QvResPoolDialogBox(&pool, open(0x407), number(300), nullptr, quietProc, 0), 42);
  EXPECT_EQ(seen.title, u"Fool");
  EXPECT_EQ(seen.bitmaps.size(), 1u);

  EXPECT_EQ(QvResPoolDialogBox(&pool, english, number(301), nullptr, quietProc, 0), -1);
  EXPECT_EQ(QvResPoolDialogBox(nullptr, english, number(300), nullptr, quietProc, 0), -1);
  EXPECT_EQ(QvResPoolDialogBox(&pool, nullptr, number(300), nullptr, quietProc, 0), -1);
  EXPECT_EQ(platform::liveGdiObjects(), objects);
  platform::setModalResponder(nullptr, nullptr);
  g_seen = nullptr;
  UnregisterClassW(u"QvKrn_Static_Class", reinterpret_cast<HINSTANCE>(programModule()));
}
