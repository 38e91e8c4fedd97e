// Paths and byte counts shortened for display, on the platform's headless DC model (every
// character 8 pixels wide).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kernel/paths.h"
#include "locale_fixture.h"
#include "platform/display.h"

namespace {

struct PathDisplay : ::testing::Test {
  HDC dc = nullptr;
  void SetUp() override {
    dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override {
    ReleaseDC(nullptr, dc);
    platform::resetDisplay();
  }
};

}  // namespace

TEST_F(PathDisplay, PathEllipsisShortensTheFolderPart) {
  // "C:\music\take.wav" is 136 pixels; "..." and the tail "\take.wav" are 96.
  struct Case {
    const char16_t* path;
    int width;
    UINT capacity;
    const char16_t* shown;
  } cases[] = {
      {u"C:\\music\\take.wav", 136, 64, u"C:\\music\\take.wav"},  // fits
      {u"C:\\music\\take.wav", 135, 64, u"C:\\m...\\take.wav"},   // head + "..." + tail within 135
      {u"C:\\music\\take.wav", 104, 64, u"C...\\take.wav"},
      {u"C:\\music\\take.wav", 97, 64, u"...\\take.wav"},        // the head is used up
      {u"C:\\music\\take.wav", 96, 64, u"C:\\music\\take.wav"},  // "..." and the tail are not narrower
      {u"C:\\music\\take.wav", 0, 64, u"C:\\music\\take.wav"},
      {u"C:/music/take.wav", 104, 64, u"C.../take.wav"},    // "/" separates here too
      {u"C:\\a/b\\c/take.wav", 104, 64, u"C.../take.wav"},  // whichever comes later
      {u"C:\\music\\take.wav", 135, 10, u"C:\\m...\\t"},    // cut to the capacity
      {u"C:\\music\\take.wav", 135, 3, u"C:"},
      {u"take.wav", 8, 64, u"take.wav"},  // no separator: unchanged
      {u"", 0, 64, u""},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    EXPECT_EQ(QvCalcPathEllipsisEx(dc, c.path, out, c.capacity, c.width), S_OK);
    EXPECT_EQ(std::u16string(out), c.shown) << narrow(c.path) << " in " << c.width;
  }
  WCHAR out[64];
  EXPECT_EQ(QvCalcPathEllipsisEx(dc, nullptr, out, 64, 10), E_INVALIDARG);
  EXPECT_EQ(QvCalcPathEllipsisEx(dc, u"C:\\a\\b", nullptr, 64, 10), E_INVALIDARG);
  EXPECT_EQ(QvCalcPathEllipsisEx(dc, u"C:\\a\\b", out, 0, 10), E_INVALIDARG);
  EXPECT_EQ(QvCalcPathEllipsisEx(nullptr, u"C:\\music\\take.wav", out, 64, 10), S_OK);  // nothing to measure
  EXPECT_EQ(std::u16string(out), u"C:\\music\\take.wav");

  // In place, through the copy.
  WCHAR path[64] = u"C:\\music\\take.wav";
  EXPECT_TRUE(QvCalcPathEllipsis(dc, path, 64, 104));
  EXPECT_EQ(std::u16string(path), u"C...\\take.wav");
  EXPECT_FALSE(QvCalcPathEllipsis(dc, nullptr, 64, 104));
  // The same buffer as path and out.
  WCHAR same[64] = u"C:\\music\\take.wav";
  EXPECT_EQ(QvCalcPathEllipsisEx(dc, same, same, 64, 97), S_OK);
  EXPECT_EQ(std::u16string(same), u"...\\take.wav");
}

TEST_F(PathDisplay, FileNameFormats) {
  struct Case {
    int mode;
    int width;
    const char16_t* shown;
  } cases[] = {
      {0, 0, u"take.wav"},   {1, 104, u"C...\\take.wav"},
      {2, 50, u"tak..."},                     // within 50 - 2 pixels
      {2, 100, u"take.wav"}, {3, 100, u"#"},  // nothing is written
      {4, 50, u"C:\\..."},
  };
  for (const Case& c : cases) {
    WCHAR out[64] = u"#";
    EXPECT_EQ(QvFilenameFormat(dc, c.width, u"C:\\music\\take.wav", out, 64, c.mode), S_OK) << c.mode;
    EXPECT_EQ(std::u16string(out), c.shown) << c.mode;
  }
  WCHAR out[64] = u"#";
  EXPECT_EQ(QvFilenameFormat(dc, 100, u"C:\\a", out, 64, 5), E_INVALIDARG);
  EXPECT_EQ(QvFilenameFormat(dc, 100, u"C:\\a", out, 64, -1), E_INVALIDARG);
  EXPECT_EQ(QvFilenameFormat(dc, 100, nullptr, out, 64, 0), E_INVALIDARG);
  EXPECT_EQ(QvFilenameFormat(dc, 100, u"C:\\a", nullptr, 64, 0), E_INVALIDARG);
  EXPECT_EQ(QvFilenameFormat(dc, 100, u"", out, 1, 0), S_OK);
  EXPECT_EQ(out[0], u'#');  // an empty path is written only into two characters or more
  EXPECT_EQ(QvFilenameFormat(dc, 100, u"", out, 2, 0), S_OK);
  EXPECT_EQ(out[0], 0);
  out[0] = u'#';
  EXPECT_EQ(QvFilenameFormat(dc, 100, u"C:\\a\\b", out, 0, 0), S_OK);
  EXPECT_EQ(out[0], u'#');
  // A name longer than the 256 characters that mode 2 works on is cut there.
  const std::u16string longName = u"C:\\" + std::u16string(300, u'n');
  WCHAR wide[400];
  EXPECT_EQ(QvFilenameFormat(dc, 100000, longName.c_str(), wide, 400, 2), S_OK);
  EXPECT_EQ(std::u16string(wide), std::u16string(255, u'n'));
}

TEST_F(LocaleTest, ByteSizeTexts) {
  struct Case {
    ULONGLONG bytes;
    const char16_t *plain, *spaced, *withBytes;
  } cases[] = {
      {0, u"0", u"0", u"0 bytes"},
      {5, u"5", u"5", u"5 bytes"},
      {1023, u"1023", u"1023", u"1023 bytes"},
      {1024, u"1.00KB", u"1.00 KB", u"1.00 KB"},
      {1536, u"1.50KB", u"1.50 KB", u"1.50 KB"},
      {1023999, u"1000.00KB", u"1000.00 KB", u"1000.00 KB"},  // no grouping
      {1024000, u"1.00MB", u"1.00 MB", u"1.00 MB"},
      {1023999999, u"1000.00MB", u"1000.00 MB", u"1000.00 MB"},
      {1024000000, u"1.00GB", u"1.00 GB", u"1.00 GB"},
      {ULLONG_MAX, u"18014398509.48GB", u"18014398509.48 GB", u"18014398509.48 GB"},
  };
  for (int locale = 0; locale < 2; ++locale) {
    if (locale) startUp(0x0409);
    for (const Case& c : cases) {
      WCHAR out[32];
      EXPECT_EQ(QvGetByteSizeText(c.bytes, out), std::char_traits<char16_t>::length(c.plain));
      EXPECT_EQ(std::u16string(out), c.plain) << c.bytes;
      QvGetByteSizeTextWithSpace(c.bytes, out);
      EXPECT_EQ(std::u16string(out), c.spaced) << c.bytes;
      QvGetByteSizeText2(c.bytes, out);
      EXPECT_EQ(std::u16string(out), c.withBytes) << c.bytes;
    }
  }
  startUp(0x0407);  // German: the decimal comma, and still no grouping
  WCHAR out[32];
  QvGetByteSizeText(1023999, out);
  EXPECT_EQ(std::u16string(out), u"1000,00KB");
  QvGetByteSizeTextWithSpace(1024, out);
  EXPECT_EQ(std::u16string(out), u"1,00 KB");
  EXPECT_EQ(QvGetByteSizeText(1024, nullptr), 0u);
  // 1029120 bytes are 1.005 MB, which the double holds just below the half: "%.2f" gives 1.00.
  QvGetByteSizeText(1029120, out);
  EXPECT_EQ(std::u16string(out), u"1,00MB");
}
