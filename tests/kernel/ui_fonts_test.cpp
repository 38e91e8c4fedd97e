// The UI fonts by identifier: the records they are made from, one cached font for each
// identifier, the stock copies, the sizes of "0", and the dialog font.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/ui_fonts.h"
#include "platform/codepage.h"
#include "platform/gdi_dc.h"
#include "platform/system_parameters.h"
#include "platform/window.h"
#include "tests/kernel/ui_fixture.h"

namespace {

struct UiFonts : UiTest {
  void TearDown() override {
    platform::setAnsiCodePage(1252);
    platform::failCreateFont(0);
    UiTest::TearDown();
  }
};

LOGFONTW recordOf(HFONT font) {
  LOGFONTW f = {};
  EXPECT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(font), sizeof f, &f), int(sizeof f));
  return f;
}

HFONT stock(int which) { return reinterpret_cast<HFONT>(GetStockObject(which)); }

}  // namespace

TEST_F(UiFonts, EachIdentifierIsMadeFromItsRecordOnce) {
  // 96 pixels an inch; the default GUI font's character height is 11 pixels and the ANSI
  // fixed font's 13.
  struct Case {
    INT32 id;
    const char16_t* face;
    LONG height, weight, escapement;
    BYTE pitchAndFamily, italic, underline, precision, quality;
  } cases[] = {
      {100, u"MS Shell Dlg 2", -11, 400, 0, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {102, u"Courier New", -12, 400, 0, FIXED_PITCH | FF_MODERN, 0, 0, 7, 5},  // 10 points less 1
      {104, u"MS Shell Dlg 2", -11, 700, 0, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {106, u"MS Shell Dlg", -11, 400, 0, VARIABLE_PITCH | FF_SWISS, 1, 0, 0, 2},
      {108, u"MS Shell Dlg", -11, 700, 0, VARIABLE_PITCH | FF_SWISS, 1, 0, 0, 2},
      {110, u"MS Shell Dlg 2", -9, 400, 0, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},  // 8 points less 1
      {112, u"MS Shell Dlg 2", -9, 700, 0, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {120, u"Courier New", -11, 400, 0, FIXED_PITCH | FF_MODERN, 0, 0, 7, 5},  // 10 points less 2
      {129, u"MS Shell Dlg 2", -21, 500, 0, VARIABLE_PITCH, 0, 0, 7, 5},        // 16 points
      {130, u"MS Shell Dlg 2", -16, 500, 0, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {134, u"MS Shell Dlg 2", -16, 700, 0, VARIABLE_PITCH, 0, 0, 7, 5},
      {147, u"Consolas", -13, 500, 0, VARIABLE_PITCH, 0, 0, 7, 5},
      {160, u"MS Shell Dlg 2", -11, 400, 900, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {161, u"MS Shell Dlg 2", -11, 400, 2700, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {162, u"MS Shell Dlg 2", -11, 700, 900, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {163, u"MS Shell Dlg 2", -11, 700, 2700, VARIABLE_PITCH | FF_SWISS, 0, 0, 7, 5},
      {165, u"MS Shell Dlg 2", -11, 400, 0, VARIABLE_PITCH | FF_SWISS, 0, 1, 7, 5},
  };
  for (const Case& c : cases) {
    HFONT font = QvGetUIFont(c.id);
    EXPECT_EQ(QvGetUIFont(c.id), font) << c.id;  // the same font at every request
    const LOGFONTW f = recordOf(font);
    EXPECT_EQ(std::u16string(f.lfFaceName), c.face) << c.id;
    EXPECT_EQ(f.lfHeight, c.height) << c.id;
    EXPECT_EQ(f.lfWeight, c.weight) << c.id;
    EXPECT_EQ(f.lfEscapement, c.escapement) << c.id;
    EXPECT_EQ(f.lfOrientation, c.escapement) << c.id;
    EXPECT_EQ(f.lfPitchAndFamily, c.pitchAndFamily) << c.id;
    EXPECT_EQ(f.lfItalic, c.italic) << c.id;
    EXPECT_EQ(f.lfUnderline, c.underline) << c.id;
    EXPECT_EQ(f.lfOutPrecision, c.precision) << c.id;
    EXPECT_EQ(f.lfQuality, c.quality) << c.id;
  }
  // The system's fonts: caption, small caption, menu, status, message and icon title,
  // with the common precision and quality; 146 the icon title font in bold.
  for (INT32 id = 140; id <= 146; ++id) {
    const LOGFONTW f = recordOf(QvGetUIFont(id));
    EXPECT_EQ(std::u16string(f.lfFaceName), u"Segoe UI") << id;
    EXPECT_EQ(f.lfHeight, -12) << id;
    EXPECT_EQ(f.lfOutPrecision, 7) << id;
    EXPECT_EQ(f.lfQuality, 5) << id;
  }
  EXPECT_EQ(recordOf(QvGetUIFont(145)).lfWeight, 400);
  EXPECT_EQ(recordOf(QvGetUIFont(146)).lfWeight, 700);
  // Any other identifier is the stock default GUI font itself.
  for (INT32 id : {-1, 0, 15, 18, 101, 164, 1000}) EXPECT_EQ(QvGetUIFont(id), stock(DEFAULT_GUI_FONT)) << id;
}

TEST_F(UiFonts, TheCommonRulesFollowTheSystem) {
  // Smoothing without ClearType: proof quality. Before Windows XP: "MS Shell Dlg",
  // TrueType precision and proof quality. The rules apply when a font is made.
  SystemParametersInfoW(SPI_SETFONTSMOOTHINGTYPE, 0, reinterpret_cast<PVOID>(uintptr_t(FE_FONTSMOOTHINGSTANDARD)), 0);
  HFONT copy = QvGetUIFont(12);
  EXPECT_EQ(recordOf(copy).lfQuality, 2);
  DeleteObject(reinterpret_cast<HGDIOBJ>(copy));
  platform::setReportedVersion(VER_PLATFORM_WIN32_NT, 5, 0, 0);
  copy = QvGetUIFont(17);
  const LOGFONTW f = recordOf(copy);
  EXPECT_EQ(std::u16string(f.lfFaceName), u"MS Shell Dlg");
  EXPECT_EQ(f.lfOutPrecision, 4);
  EXPECT_EQ(f.lfQuality, 2);
  DeleteObject(reinterpret_cast<HGDIOBJ>(copy));
}

TEST_F(UiFonts, StockCopiesAreNewAtEveryCall) {
  for (INT32 id : {10, 11, 12, 13, 14, 16, 17}) {
    const int before = platform::liveGdiObjects();
    HFONT a = QvGetUIFont(id), b = QvGetUIFont(id);
    EXPECT_NE(a, b) << id;
    EXPECT_NE(a, stock(id)) << id;
    const LOGFONTW copy = recordOf(a), original = recordOf(stock(id));
    EXPECT_EQ(std::u16string(copy.lfFaceName), std::u16string(original.lfFaceName)) << id;
    EXPECT_EQ(copy.lfHeight, original.lfHeight) << id;
    EXPECT_EQ(copy.lfQuality, 5) << id;
    EXPECT_EQ(platform::liveGdiObjects(), before + 2) << id;
    DeleteObject(reinterpret_cast<HGDIOBJ>(a));
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  }
}

TEST_F(UiFonts, AFontThatCannotBeMadeIsTheStockReplacementAndStays) {
  // 104 and 120 are asked for the first time in this test's process only when the
  // font cache was freed: QvFreeAllUIGdiObjects does that (they are not kept).
  QvFreeAllUIGdiObjects();
  platform::failCreateFont(2);
  EXPECT_EQ(QvGetUIFont(104), stock(DEFAULT_GUI_FONT));
  EXPECT_EQ(QvGetUIFont(120), stock(ANSI_FIXED_FONT));
  platform::failCreateFont(0);
  EXPECT_EQ(QvGetUIFont(104), stock(DEFAULT_GUI_FONT));  // the replacement is kept
  QvFreeAllUIGdiObjects();                               // and not deleted
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
  EXPECT_NE(QvGetUIFont(104), stock(DEFAULT_GUI_FONT));
  // A stock copy that cannot be made is the stock default GUI font.
  platform::failCreateFont(1);
  EXPECT_EQ(QvGetUIFont(11), stock(DEFAULT_GUI_FONT));
}

TEST_F(UiFonts, ShutDownFreesTheCachedFontsButTheKeptOnes) {
  HFONT bold = QvGetUIFont(104), italic = QvGetUIFont(106), turned = QvGetUIFont(160);
  QvFreeAllUIGdiObjects();
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(bold)), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(italic)), DWORD(OBJ_FONT));
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(turned)), DWORD(OBJ_FONT));
  EXPECT_EQ(QvGetUIFont(106), italic);
  EXPECT_NE(QvGetUIFont(104), nullptr);
}

TEST_F(UiFonts, SizesOfTheDigitZero) {
  // "MS Shell Dlg 2" at a character height of 11: 5 pixels wide (7/16), a cell of 13.
  SIZE* size = QvGetUIFontSize(100);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->cx, 5);
  EXPECT_EQ(size->cy, 13);
  EXPECT_EQ(QvGetUIFontSize(100), size);  // one slot, kept
  // The stock identifiers have slots (their copies are not left behind).
  const int before = platform::liveGdiObjects();
  SIZE* fixed = QvGetUIFontSize(11);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->cx, 8);  // Courier New at 13 pixels: 10/16
  EXPECT_EQ(platform::liveGdiObjects(), before);
  ASSERT_NE(QvGetUIFontSize(0), nullptr);
  ASSERT_NE(QvGetUIFontSize(147), nullptr);
  for (INT32 id : {-1, -100, 18, 99, 101, 160, 165, 1000}) EXPECT_EQ(QvGetUIFontSize(id), nullptr) << id;

  SIZE extent = {};
  EXPECT_TRUE(QvGetTextExtent(QvGetUIFont(100), u"0000", 0, &extent));
  EXPECT_EQ(extent.cx, 20);
  EXPECT_TRUE(QvGetTextExtent(QvGetUIFont(100), u"0000", 2, &extent));
  EXPECT_EQ(extent.cx, 10);
  EXPECT_TRUE(QvGetFontSize(QvGetUIFont(100), &extent));
  EXPECT_EQ(extent.cx, 5);
  EXPECT_FALSE(QvGetTextExtent(QvGetUIFont(100), nullptr, 0, &extent));
  EXPECT_FALSE(QvGetTextExtent(QvGetUIFont(100), u"0", 1, nullptr));
  EXPECT_FALSE(QvGetFontSize(reinterpret_cast<HFONT>(GetStockObject(BLACK_BRUSH)), &extent));
  EXPECT_EQ(QvGetUIFontCharset(), ANSI_CHARSET);
}

TEST_F(UiFonts, DialogFontGoesToEveryChildWithoutLeaking) {
  HWND dialog = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
  HWND inner = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, button, nullptr, nullptr, nullptr);
  auto fontOf = [](HWND w) { return reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)); };

  // With the western code page nothing is done.
  EXPECT_FALSE(QvDlgInitFont(dialog, nullptr));
  EXPECT_EQ(fontOf(button), nullptr);

  platform::setAnsiCodePage(65001);  // UTF-8, not the western code page
  HFONT mine = QvGetUIFont(100);
  EXPECT_TRUE(QvDlgInitFont(dialog, mine));
  EXPECT_EQ(fontOf(button), reinterpret_cast<HGDIOBJ>(mine));
  EXPECT_EQ(fontOf(inner), reinterpret_cast<HGDIOBJ>(mine));
  EXPECT_EQ(fontOf(dialog), nullptr);  // only the children
  // A null font: a copy of the default GUI font, one for every call and dialog.
  EXPECT_TRUE(QvDlgInitFont(dialog, nullptr));
  HGDIOBJ given = fontOf(button);
  EXPECT_EQ(GetObjectType(given), DWORD(OBJ_FONT));
  EXPECT_EQ(std::u16string(recordOf(reinterpret_cast<HFONT>(given)).lfFaceName), u"MS Shell Dlg");
  const int live = platform::liveGdiObjects();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(QvDlgInitFont(dialog, nullptr));
  EXPECT_EQ(platform::liveGdiObjects(), live);
  EXPECT_EQ(fontOf(inner), given);
  EXPECT_FALSE(QvDlgInitFont(nullptr, nullptr));
  DestroyWindow(dialog);
}
