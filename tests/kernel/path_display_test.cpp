// Paths and byte counts shortened for display, on the platform's headless DC model (every
// character 8 pixels wide).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "platform/display.h"
#include "tests/kernel/locale_fixture.h"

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

namespace {

// A static control of a width (16 pixels high) with an optional font of its own.
struct Control {
  HWND window;
  HFONT font = nullptr;
  Control(int width, LONG characterWidth = 0, int height = 16) {
    window = CreateWindowExW(0, u"Static", u"", 0, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    if (characterWidth) {
      LOGFONTW f = {};
      f.lfWidth = characterWidth;
      font = CreateFontIndirectW(&f);
      SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }
  }
  ~Control() {
    DestroyWindow(window);
    if (font) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  }
};

// Holds every DC of the model, so that no screen DC can be had.
struct NoDeviceContexts {
  std::vector<HDC> held;
  NoDeviceContexts() {
    while (HDC dc = GetDC(nullptr)) held.push_back(dc);
  }
  ~NoDeviceContexts() {
    for (HDC dc : held) ReleaseDC(nullptr, dc);
  }
};

const char16_t kTake[] = u"C:\\music\\take.wav";  // 136 pixels at 8 a character

}  // namespace

TEST(PathControls, TheControlsFontAndWidth) {
  const int openBefore = platform::openDeviceContexts();
  struct Case {
    int width;
    LONG characterWidth;
    int margin;
    const char16_t* shown;
  } cases[] = {
      {136, 0, 0, kTake},
      {135, 0, 0, u"C:\\m...\\take.wav"},
      {140, 0, 36, u"C...\\take.wav"},  // the margin comes off the client width
      {140, 0, 1000, kTake},            // at least 0 wide: not even "..." fits, unchanged
      {67, 4, 0, u"C:\\m...\\take.wav"},  // measured in the control's font (4 a character)
      {68, 4, 0, kTake},
  };
  for (const Case& c : cases) {
    Control control(c.width, c.characterWidth);
    WCHAR out[64];
    EXPECT_EQ(QvCalcPathEllipsisExCtl(control.window, kTake, out, 64, c.margin), S_OK);
    EXPECT_EQ(std::u16string(out), c.shown) << c.width << " " << c.characterWidth << " " << c.margin;
    // QvFilenameFormatForCtl leaves 4 pixels of the width free.
    EXPECT_EQ(QvFilenameFormatForCtl(control.window, kTake, out, 64, 1), S_OK);
    Control wider(c.width + 4, c.characterWidth);
    WCHAR viaWider[64];
    QvFilenameFormatForCtl(wider.window, kTake, viaWider, 64, 1);
    if (c.margin == 0) {
      EXPECT_EQ(std::u16string(viaWider), c.shown) << c.width;
    }
  }
  WCHAR out[64];
  EXPECT_EQ(QvFilenameFormatForCtl(nullptr, kTake, out, 64, 1), HRESULT(0x0004E001));
  EXPECT_EQ(QvCalcPathEllipsisExCtl(nullptr, kTake, out, 64, 0), E_INVALIDARG);

  // In a font on the screen's DC, with a negative width as 0.
  LOGFONTW narrow = {};
  narrow.lfWidth = 4;
  HFONT font = CreateFontIndirectW(&narrow);
  EXPECT_EQ(QvFilenameFormatForWidth(font, 50, kTake, out, 64, 2), S_OK);
  EXPECT_EQ(std::u16string(out), u"take.wav");  // 32 pixels fit
  EXPECT_EQ(QvFilenameFormatForWidth(nullptr, 50, kTake, out, 64, 2), S_OK);
  EXPECT_EQ(std::u16string(out), u"tak...");  // the DC's own font: 64 pixels do not
  EXPECT_EQ(QvFilenameFormatForWidth(font, -5, kTake, out, 64, 1), S_OK);
  EXPECT_EQ(std::u16string(out), kTake);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  EXPECT_EQ(platform::openDeviceContexts(), openBefore);  // every DC released

  NoDeviceContexts none;
  Control control(100);
  EXPECT_EQ(QvFilenameFormatForCtl(control.window, kTake, out, 64, 1), E_FAIL);
  EXPECT_EQ(QvCalcPathEllipsisExCtl(control.window, kTake, out, 64, 0), E_FAIL);
  EXPECT_EQ(QvFilenameFormatForWidth(nullptr, 50, kTake, out, 64, 1), E_FAIL);
}

TEST(PathControls, FittingByHalvingTheHead) {
  // 248 pixels; heads of 28, 14, 7 and 3 try 312, 200, 144 and 112 pixels.
  const char16_t* deep = u"C:\\music\\sessions\\2024\\take.wav";
  struct Case {
    const char16_t* path;
    int width, height, margin;
    const char16_t* shown;
  } cases[] = {
      {deep, 248, 16, 0, deep},  // fits as it is
      {deep, 210, 16, 0, u"C:\\music\\sess...\\take.wav"},
      {deep, 150, 16, 0, u"C:\\mus...\\take.wav"},
      {deep, 120, 16, 0, u"C:...\\take.wav"},
      {deep, 130, 16, 10, u"C:...\\take.wav"},  // the margin comes off the right edge
      {deep, 100, 16, 0, deep},                 // no head fits: the whole path
      {deep, 300, 10, 0, deep},                 // not even one line high
      {kTake, 135, 16, 0, u"C:...\\take.wav"},  // heads longer than the path never fit
  };
  for (const Case& c : cases) {
    Control control(c.width, 0, c.height);
    WCHAR out[260];
    EXPECT_EQ(QvCalcPathEllipsisFitCtl(control.window, c.path, out, 260, c.margin), S_OK);
    EXPECT_EQ(std::u16string(out), c.shown) << c.width << "x" << c.height;
  }
  Control control(112);
  WCHAR out[260];
  WCHAR same[260] = u"C:\\music\\take.wav";
  EXPECT_EQ(QvCalcPathEllipsisFitCtl(control.window, same, same, 260, 0), S_OK);  // in place
  EXPECT_EQ(std::u16string(same), u"C:...\\take.wav");
  EXPECT_EQ(QvCalcPathEllipsisFitCtl(control.window, kTake, out, 259, 0), E_INVALIDARG);
  EXPECT_EQ(QvCalcPathEllipsisFitCtl(control.window, kTake, out, 260, -1), E_INVALIDARG);
  EXPECT_EQ(QvCalcPathEllipsisFitCtl(nullptr, kTake, out, 260, 0), E_INVALIDARG);
  const int openBefore = platform::openDeviceContexts();
  {
    NoDeviceContexts none;
    EXPECT_EQ(QvCalcPathEllipsisFitCtl(control.window, kTake, out, 260, 0), E_UNEXPECTED);
  }
  EXPECT_EQ(platform::openDeviceContexts(), openBefore);
}
