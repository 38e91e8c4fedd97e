// Resource pools: entries found by type, name and language in images built here, the
// language fallbacks, text names with their letter case, and malformed images.
#include "kernel/resource_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/kernel/lang_fixture.h"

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
