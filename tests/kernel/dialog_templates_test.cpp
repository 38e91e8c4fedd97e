// Dialog templates built from compact records and read back, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/dialog_templates.h"
#include "kernel/dialog_units.h"
#include "platform/memory.h"
#include "tests/kernel/lang_fixture.h"

namespace {

// The expected bytes of a template, written field by field.
struct Bytes {
  std::vector<BYTE> b;
  // Puts the low byte first, the order in which a template holds its words: w(0x0080) adds 80 00.
  Bytes& w(WORD v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
    return *this;
  }
  // The low word goes before the high one, so d(0x50010001) adds 01 00 01 50.
  Bytes& d(DWORD v) { return w(v & 0xFFFF).w(v >> 16); }
  // Widens each character to a word and ends with a zero word, so t("") adds the same two bytes as
  // w(0). The cast to BYTE keeps a character above 0x7F from being sign-extended.
  Bytes& t(const char* s) {
    while (*s) w(static_cast<BYTE>(*s++));
    return w(0);
  }
  Bytes& bytes(std::initializer_list<BYTE> v) {
    b.insert(b.end(), v);
    return *this;
  }
  // Pads to a multiple of four counted from the first byte of b, so a template has to start at
  // index 0. Control records begin on such a boundary; calling this after the last record would
  // add bytes that are not part of the size compared.
  Bytes& align() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};

// Reads n bytes without a check, so n must not exceed the block behind t.
std::vector<BYTE> blockOf(const void* t, size_t n) {
  const BYTE* p = static_cast<const BYTE*>(t);
  return std::vector<BYTE>(p, p + n);
}

// The templates and the mapped records come back as plain pointers to global memory; GlobalHandle
// finds the handle that GlobalFree needs.
void freeBlock(const void* p) { GlobalFree(GlobalHandle(p)); }

// Carries a number in a pointer, the way Windows passes resource ids. Such a value may be
// compared, but must not be read as text.
const WCHAR* number(uintptr_t v) { return reinterpret_cast<const WCHAR*>(v); }

// Puts a language of its own in the kernel's global handle for the length of a scope. The member
// initializer of saved runs before the constructor body, so it holds the earlier handle, and the
// destructor puts that back even when an ASSERT leaves the test early.
struct KernelLanguage {
  _qvlang handle = {};
  HQVLANG saved = g_qvKernelLang;
  explicit KernelLanguage(DWORD language) {
    handle.languageId = language;
    g_qvKernelLang = &handle;
  }
  ~KernelLanguage() { g_qvKernelLang = saved; }
};

const DWORD kSetFont = 0x40;

// A plain header with one button (predefined class) and one control of a named class.
struct PlainDialog {
  _qvdlghdrcreate h = {};
  _qvdlgctrlcreate c[2] = {};
  PlainDialog(DWORD style) {
    h.style = style;
    h.exStyle = 0x10;
    h.count = 2;
    h.x = 1, h.y = 2, h.cx = 100, h.cy = 50;
    h.title = u"Hi";
    c[0] = {number(0x0080), u"OK", 1, 5, 6, 40, 14, 0, 0x50010001};
    // The null title is expected as an empty text, and the x of -1 as the word 0xFFFF.
    c[1] = {u"Box", nullptr, 7, -1, 0, 3, 4, 0x200, 0x50000000};
  }
};

// The plain template of PlainDialog, with the font part given.
std::vector<BYTE> plainBytes(DWORD style, int point, const char* face) {
  Bytes e;
  // The two zero words after the size stand for no menu and no window class; the title follows
  // them directly.
  e.d(style).d(0x10).w(2).w(1).w(2).w(100).w(50).w(0).w(0).t("Hi");
  // Without a face neither the point size nor the name is written, which is the layout of a
  // template without DS_SETFONT.
  if (face) e.w(point).t(face);
  // In the plain form the style comes before the extended style and the id is one word. The
  // closing zero word is the length of the creation data.
  e.align().d(0x50010001).d(0).w(5).w(6).w(40).w(14).w(1).w(0xFFFF).w(0x0080).t("OK").w(0);
  e.align().d(0x50000000).d(0x200).w(0xFFFF).w(0).w(3).w(4).w(7).t("Box").t("").w(0);
  return e.b;
}

TEST(DialogTemplates, PlainTemplatesAreWrittenByteForByte) {
  struct Case {
    const char* what;
    DWORD language;
    DWORD style;
    // The expected point size and face. PlainDialog sets neither, so with DS_SETFONT they come
    // from the kernel language: 8 points for English, 9 for Japanese.
    int point;
    const char* face;
  } cases[] = {
      {"English, set font", 0x409, kSetFont, 8, "MS Shell Dlg"},
      {"Japanese, set font", 0x411, kSetFont, 9, "MS Shell Dlg"},
      {"Japanese, no set font", 0x411, 0, 0, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Has to be in place before the template is created, because the default font is chosen during
    // that call.
    KernelLanguage language(k.language);
    PlainDialog d(k.style);
    void* t = QvCreateDialogTemplate(nullptr, &d.h, d.c);
    ASSERT_NE(t, nullptr);
    const std::vector<BYTE> want = plainBytes(k.style, k.point, k.face);
    EXPECT_EQ(blockOf(t, want.size()), want);
    // The allocation may be larger than the template, so its size is only a lower bound check.
    EXPECT_GE(GlobalSize(GlobalHandle(t)), want.size());
    freeBlock(t);
  }
  // A face given is written with the header's point size; menu and class numbers as
  // 0xFFFF and the number.
  PlainDialog d(kSetFont);
  d.h.face = u"Arial";
  d.h.pointSize = 10;
  d.h.menu = 0x65;
  d.h.windowClass = 0x66;
  // With no controls the control array may be null; a count of 1 with a null array is refused, as
  // CountsAboveTheLimitAreCut shows.
  d.h.count = 0;
  void* t = QvCreateDialogTemplate(nullptr, &d.h, nullptr);
  ASSERT_NE(t, nullptr);
  Bytes e;
  e.d(kSetFont).d(0x10).w(0).w(1).w(2).w(100).w(50).w(0xFFFF).w(0x65).w(0xFFFF).w(0x66).t("Hi").w(10).t("Arial");
  EXPECT_EQ(blockOf(t, e.b.size()), e.b);
  freeBlock(t);
}

TEST(DialogTemplates, ExtendedTemplateCarriesCreationData) {
  const BYTE data[6] = {1, 2, 3, 4, 5, 6};
  _qvdlghdrcreateex h = {};
  h.title = u"T";
  h.style = kSetFont;
  h.menu = u"M";
  h.windowClass = number(0x20);
  h.count = 2;
  h.x = 3, h.y = 4, h.cx = 60, h.cy = 30;
  h.pointSize = 11;
  h.face = u"F";
  h.weight = 700;
  h.italic = 1;
  h.charset = 2;
  h.helpId = 99;
  // The fields run class, title, id, position, size, extended style, style, help id, data length
  // and data. In the template the help id comes first, then 4 as extended style and 5 as style.
  _qvdlgctrlcreateex c[2] = {{number(0x0082), u"ab", 300, 1, 2, 3, 4, 0x4, 0x5, 77, 6, data},
                             {u"edit", nullptr, 9, 0, 0, 1, 1, 0, 0, 0, 0, nullptr}};
  WORD size = 0;
  void* t = QvCreateDialogTemplateEx(nullptr, &h, c, &size);
  ASSERT_NE(t, nullptr);
  Bytes e;
  // The words 1 and 0xFFFF mark the extended form. Here the help id and extended style come before
  // the style, unlike in the plain header.
  e.w(1).w(0xFFFF).d(99).d(0).d(kSetFont).w(2).w(3).w(4).w(60).w(30).t("M").w(0xFFFF).w(0x20).t("T");
  e.w(11).w(700).bytes({1, 2}).t("F");
  e.align().d(77).d(4).d(5).w(1).w(2).w(3).w(4).d(300).w(0xFFFF).w(0x82).t("ab").w(6).bytes({1, 2, 3, 4, 5, 6});
  // The first control starts at byte 48 and its six data bytes end at 90, so two zero bytes bring
  // this one to 92. The whole template is 130 bytes long, with no padding at its end.
  e.align().d(0).d(0).d(0).w(0).w(0).w(1).w(1).d(9).t("edit").t("").w(0);
  EXPECT_EQ(size, e.b.size());
  EXPECT_EQ(blockOf(t, e.b.size()), e.b);

  // Read back: the same records, texts and data.
  _qvdlghdrcreateex* m = nullptr;
  // The answer adds up the fixed records alone: the texts and the six data bytes do not enlarge
  // it.
  EXPECT_EQ(QvMapDialogTemplate(t, size, &m), QVDLG_MAPPED_HEADER + 2 * QVDLG_MAPPED_CONTROL);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::u16string(m->title), u"T");
  EXPECT_EQ(std::u16string(m->menu), u"M");
  EXPECT_EQ(m->windowClass, number(0x20));
  EXPECT_EQ(std::u16string(m->face), u"F");
  EXPECT_EQ(m->pointSize, 11);
  EXPECT_EQ(m->weight, 700);
  EXPECT_EQ(m->italic, 1);
  EXPECT_EQ(m->charset, 2);
  EXPECT_EQ(m->helpId, 99u);
  // The control records follow the header at this byte offset, so they are reached through the
  // constant and not by stepping m.
  auto* mc = reinterpret_cast<_qvdlgctrlcreateex*>(reinterpret_cast<BYTE*>(m) + QVDLG_MAPPED_HEADER);
  EXPECT_EQ(mc[0].windowClass, number(0x82));
  EXPECT_EQ(std::u16string(mc[0].title), u"ab");
  EXPECT_EQ(mc[0].id, 300);
  EXPECT_EQ(mc[0].helpId, 77u);
  // Stops the test on a wrong length, before memcmp reads six bytes.
  ASSERT_EQ(mc[0].dataSize, 6u);
  EXPECT_EQ(std::memcmp(mc[0].data, data, 6), 0);
  EXPECT_EQ(std::u16string(mc[1].windowClass), u"edit");
  // An empty text in the template comes back as a null pointer, which the rebuild below writes as
  // an empty text again.
  EXPECT_EQ(mc[1].title, nullptr);

  // Rebuilt from the mapped records, the template comes out the same.
  WORD again = 0;
  void* t2 = QvCreateDialogTemplateEx(nullptr, m, mc, &again);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(again, size);
  EXPECT_EQ(blockOf(t2, again), e.b);
  freeBlock(t2);
  freeBlock(m);
  freeBlock(t);
}

TEST(DialogTemplates, PlainTemplateMapsAndRebuildsAsExtended) {
  KernelLanguage language(0x409);
  PlainDialog d(kSetFont);
  void* t = QvCreateDialogTemplate(nullptr, &d.h, d.c);
  const std::vector<BYTE> plain = plainBytes(kSetFont, 8, "MS Shell Dlg");
  _qvdlghdrcreateex* m = nullptr;
  ASSERT_EQ(QvMapDialogTemplate(t, static_cast<INT32>(plain.size()), &m),
            QVDLG_MAPPED_HEADER + 2 * QVDLG_MAPPED_CONTROL);
  // A plain template has no weight or character set, so the mapper fills in normal weight (400)
  // and the default character set (1).
  EXPECT_EQ(m->weight, 400);
  EXPECT_EQ(m->charset, 1);
  auto* mc = reinterpret_cast<_qvdlgctrlcreateex*>(reinterpret_cast<BYTE*>(m) + QVDLG_MAPPED_HEADER);
  WORD size = 0;
  void* ex = QvCreateDialogTemplateEx(nullptr, m, mc, &size);
  Bytes e;
  e.w(1).w(0xFFFF).d(0).d(0x10).d(kSetFont).w(2).w(1).w(2).w(100).w(50).w(0).w(0).t("Hi");
  e.w(8).w(400).bytes({0, 1}).t("MS Shell Dlg");
  // Rebuilding widens the ids from a word to a double word and adds a zero help id to each
  // control.
  e.align().d(0).d(0).d(0x50010001).w(5).w(6).w(40).w(14).d(1).w(0xFFFF).w(0x80).t("OK").w(0);
  e.align().d(0).d(0x200).d(0x50000000).w(0xFFFF).w(0).w(3).w(4).d(7).t("Box").t("").w(0);
  EXPECT_EQ(size, e.b.size());
  EXPECT_EQ(blockOf(ex, e.b.size()), e.b);
  freeBlock(ex);
  freeBlock(m);
  freeBlock(t);
}

TEST(DialogTemplates, MsSansSerifAtEightPointsMapsToTheDefaultFace) {
  for (int point : {8, 9}) {
    Bytes e;
    // There are no controls, menu, class or title, so only the font part differs between the two
    // rounds.
    e.d(kSetFont).d(0).w(0).w(0).w(0).w(10).w(10).w(0).w(0).w(0).w(point).t("MS Sans Serif");
    _qvdlghdrcreateex* m = nullptr;
    ASSERT_EQ(QvMapDialogTemplate(e.b.data(), static_cast<INT32>(e.b.size()), &m), QVDLG_MAPPED_HEADER);
    EXPECT_EQ(m->title, nullptr);
    // At 8 points the mapper drops this face and leaves null; at 9 points it keeps the name.
    if (point == 8)
      EXPECT_EQ(m->face, nullptr);
    else
      EXPECT_EQ(std::u16string(m->face), u"MS Sans Serif");
    freeBlock(m);
  }
}

// The smallest plain template (no font or title, items of a number-form class and an
// empty title) needs more room than twice its size; and a template cut anywhere short is
// refused instead of read past its end.
TEST(DialogTemplates, MapperHoldsSmallTemplatesAndRefusesCutOnes) {
  Bytes e;
  e.d(0).d(0).w(3).w(0).w(0).w(1).w(1).w(0).w(0).w(0);
  // The header takes 24 bytes and an item 26, padded to 28 when another follows: 24 + 28 + 28 + 26
  // = 106 bytes.
  for (int i = 0; i < 3; ++i) e.align().d(0).d(0).w(0).w(0).w(1).w(1).w(i).w(0xFFFF).w(0x80).w(0).w(0);
  _qvdlghdrcreateex* m = nullptr;
  ASSERT_EQ(QvMapDialogTemplate(e.b.data(), static_cast<INT32>(e.b.size()), &m),
            QVDLG_MAPPED_HEADER + 3 * QVDLG_MAPPED_CONTROL);
  auto* mc = reinterpret_cast<_qvdlgctrlcreateex*>(reinterpret_cast<BYTE*>(m) + QVDLG_MAPPED_HEADER);
  EXPECT_EQ(mc[2].id, 2);
  EXPECT_EQ(mc[2].windowClass, number(0x80));
  freeBlock(m);
  for (size_t cut = 1; cut < e.b.size(); ++cut) {
    std::vector<BYTE> part(e.b.begin(), e.b.begin() + cut);  // exactly cut bytes, for the sanitizer
    // A non-null start value shows that the mapper clears the pointer when it refuses a template.
    m = reinterpret_cast<_qvdlghdrcreateex*>(1);
    EXPECT_EQ(QvMapDialogTemplate(part.data(), static_cast<INT32>(cut), &m), 0) << cut;
    EXPECT_EQ(m, nullptr);
  }
  // A text without its terminator inside the size, and creation data past the end.
  Bytes open;
  // The title begins with A at the very end of the data, so a search for its terminator would
  // leave the buffer.
  open.d(0).d(0).w(0).w(0).w(0).w(1).w(1).w(0).w(0).w(u'A');
  EXPECT_EQ(QvMapDialogTemplate(open.b.data(), static_cast<INT32>(open.b.size()), &m), 0);
  Bytes data = e;
  // Replaces the last item's data length of 0 with 50, though no bytes follow it.
  data.b.resize(data.b.size() - 2);
  data.w(50);
  EXPECT_EQ(QvMapDialogTemplate(data.b.data(), static_cast<INT32>(data.b.size()), &m), 0);
  // Nothing to map.
  EXPECT_EQ(QvMapDialogTemplate(nullptr, 10, &m), 0);
  EXPECT_EQ(QvMapDialogTemplate(e.b.data(), 0, &m), 0);
  EXPECT_EQ(QvMapDialogTemplate(e.b.data(), static_cast<INT32>(e.b.size()), nullptr), 0);
}

TEST(DialogTemplates, CountsAboveTheLimitAreCut) {
  // The array really has as many entries as the header claims, so the cut comes from the limit and
  // not from the array's end.
  std::vector<_qvdlgctrlcreate> c(300, _qvdlgctrlcreate{number(0x80), nullptr, 1, 0, 0, 1, 1, 0, 0});
  _qvdlghdrcreate h = {};
  h.count = 300;
  void* t = QvCreateDialogTemplate(nullptr, &h, c.data());
  ASSERT_NE(t, nullptr);
  WORD count = 0;
  // The count follows the style and extended style, two double words, hence offset 8.
  std::memcpy(&count, static_cast<BYTE*>(t) + 8, 2);
  EXPECT_EQ(count, QVDLG_MAX_CONTROLS);
  freeBlock(t);
  EXPECT_EQ(QvCreateDialogTemplate(nullptr, nullptr, nullptr), nullptr);
  h.count = 1;
  EXPECT_EQ(QvCreateDialogTemplate(nullptr, &h, nullptr), nullptr);
}

TEST(DialogTemplates, StrCpyNW) {
  // cch counts the terminator: 3 leaves room for "he" and answers 2. With -1 or 0 the buffer keeps
  // its old text, but the answers differ: 0 for -1, and 3 for 0, the length of the text already
  // there.
  struct Case {
    INT32 cch;
    INT32 answer;
    const char16_t* dst;
  } cases[] = {{10, 5, u"hello"}, {6, 5, u"hello"}, {3, 2, u"he"}, {1, 0, u""}, {-1, 0, u"old"}, {0, 3, u"old"}};
  for (const Case& k : cases) {
    WCHAR buf[10] = u"old";
    EXPECT_EQ(QvStrCpyNW(buf, u"hello", k.cch), k.answer) << k.cch;
    EXPECT_EQ(std::u16string(buf), k.dst) << k.cch;
  }
}

}  // namespace

namespace {

// The message-box dialog of 107 x 55 dialog units.
TEST(DialogTemplates, DialogSizesComeFromTheFontsUnits) {
  // Without DS_SETFONT, or without a face: the "0" of UI font 100, 5 x 13 pixels.
  _qvdlghdrcreate h = {};
  h.cx = 107;
  h.cy = 55;
  SIZE size = {};
  EXPECT_EQ(QvGetDialogSize(nullptr, &h, &size), 1);
  EXPECT_EQ(size.cx, 134);  // 107 x 5 / 4 = 133.75
  EXPECT_EQ(size.cy, 89);   // 55 x 13 / 8 = 89.375
  // DS_SETFONT without a face still falls back to UI font 100.
  h.style = kSetFont;
  EXPECT_EQ(QvGetDialogSize(nullptr, &h, &size), 1);
  EXPECT_EQ(size.cx, 134);

  // "MS Shell Dlg" at 8 points on the 96 dpi screen: a character height of 11, the same
  // 5 x 13 units as UI font 100; at 12 points a height of 16, 7 x 19.
  SIZE units = {};
  EXPECT_TRUE(QvGetDialogUnitsForFont(u"MS Shell Dlg", 8, 400, 1, 0, &units));
  EXPECT_EQ(units.cx, 5);
  EXPECT_EQ(units.cy, 13);
  EXPECT_TRUE(QvGetDialogUnitsForFont(u"MS Shell Dlg", 12, 400, 1, 0, &units));
  EXPECT_EQ(units.cx, 7);
  EXPECT_EQ(units.cy, 19);
  EXPECT_FALSE(QvGetDialogUnitsForFont(u"MS Shell Dlg", 8, 400, 1, 0, nullptr));

  _qvdlghdrcreateex x = {};
  x.style = kSetFont;
  x.cx = 107;
  x.cy = 55;
  x.face = u"MS Shell Dlg";
  x.pointSize = 12;
  x.weight = 400;
  x.charset = 1;
  // Sizes are rounded to the nearest pixel: 187.25 gives 187 and 130.625 gives 131.
  EXPECT_EQ(QvGetDialogSizeEx(nullptr, &x, &size), 1);
  EXPECT_EQ(size.cx, 187);  // 107 x 7 / 4 = 187.25
  EXPECT_EQ(size.cy, 131);  // 55 x 19 / 8 = 130.625
  // The style of h still has DS_SETFONT from above, so adding a face and a point size is enough to
  // reach the extended header's width.
  h.face = u"MS Shell Dlg";
  h.pointSize = 12;
  EXPECT_EQ(QvGetDialogSize(nullptr, &h, &size), 1);
  EXPECT_EQ(size.cx, 187);
  x.style = 0;  // the face is not used without DS_SETFONT
  EXPECT_EQ(QvGetDialogSizeEx(nullptr, &x, &size), 1);
  EXPECT_EQ(size.cx, 134);
  EXPECT_EQ(QvGetDialogSizeEx(nullptr, nullptr, &size), 0);
  EXPECT_EQ(QvGetDialogSize(nullptr, &h, nullptr), 0);
}

}  // namespace

namespace {

using DialogResources = LangTest;

TEST_F(DialogResources, DialogResourcesAreFoundAndMapped) {
  HQVLANG h = open();
  const void* t = nullptr;
  EXPECT_EQ(QvDialogTemplateFromRCID(h, number(200), &t), 58);
  ASSERT_NE(t, nullptr);
  _qvdlghdrcreateex* m = nullptr;
  ASSERT_EQ(QvMapDialogTemplateFromRCID(h, number(200), &m), QVDLG_MAPPED_HEADER + QVDLG_MAPPED_CONTROL);
  EXPECT_EQ(std::u16string(m->title), u"A");
  EXPECT_EQ(std::u16string(m->face), u"X");
  EXPECT_EQ(m->pointSize, 8);
  auto* mc = reinterpret_cast<_qvdlgctrlcreateex*>(reinterpret_cast<BYTE*>(m) + QVDLG_MAPPED_HEADER);
  EXPECT_EQ(mc[0].id, 5);
  EXPECT_EQ(mc[0].windowClass, number(0x82));
  freeBlock(m);
  // No such dialog.
  t = &h;
  EXPECT_EQ(QvDialogTemplateFromRCID(h, number(201), &t), 0);
  EXPECT_EQ(t, nullptr);
  m = reinterpret_cast<_qvdlghdrcreateex*>(1);
  EXPECT_EQ(QvMapDialogTemplateFromRCID(h, number(201), &m), 0);
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(QvDialogTemplateFromRCID(nullptr, number(200), &t), 0);
}

}  // namespace
