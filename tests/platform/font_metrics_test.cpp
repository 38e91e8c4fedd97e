// Font metrics from the table of faces, the character set of a DC's font, and what the
// display model's DCs report: depth, colours, pixels per inch, nearest colours and
// compatible bitmaps.
#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"

namespace {

// Display depths and pixels per inch outlive a single test, so TearDown puts them back; it runs
// even after an ASSERT has left the test early.
struct Metrics : ::testing::Test {
  void TearDown() override { platform::resetDisplay(); }
};

// Makes a font the caller must delete, and not while it is selected into a DC. The face must stay
// below LF_FACESIZE units, because the copy loop stops only at the terminator; the zeroed record
// supplies the closing zero.
HFONT font(const char16_t* face, LONG height, LONG width = 0, BYTE charset = ANSI_CHARSET) {
  LOGFONTW f = {};
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfCharSet = charset;
  for (int i = 0; face[i]; ++i) f.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&f);
}

}  // namespace

TEST_F(Metrics, FacesScaleWithTheHeightAndUnknownFacesAdvanceByEight) {
  // A negative height is the character height, to which the leading is added: Courier New at -13
  // gives a cell of 13 + 3 = 16. A positive height is the cell itself, so 13 stays 13, and a
  // height of 0 gives 16. A face the table lacks has no leading and an ascent of three quarters of
  // the cell, as 20 gives 15.
  struct Case {
    const char16_t* face;
    LONG height, width;
    LONG cell, leading, ascent, average, maximum;
    bool variablePitch, trueType;
  } cases[] = {
      {u"MS Shell Dlg 2", -11, 0, 13, 2, 11, 5, 10, true, true},  // a character height of 11
      {u"ms shell dlg", 13, 0, 13, 2, 11, 5, 10, true, true},     // the same cell, any case
      {u"Courier New", -13, 0, 16, 3, 12, 8, 8, false, true},
      {u"Consolas", -13, 0, 15, 2, 11, 7, 7, false, true},
      {u"Segoe UI", -12, 0, 15, 3, 11, 5, 10, true, true},
      {u"Tahoma", -11, 9, 13, 2, 11, 9, 18, true, true},   // lfWidth wins
      {u"Nowhere", -20, 0, 20, 0, 15, 8, 8, true, false},  // a face the table lacks
      {u"", 0, 4, 16, 0, 12, 4, 4, true, false},
  };
  HDC dc = GetDC(nullptr);
  for (const Case& c : cases) {
    HFONT f = font(c.face, c.height, c.width);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(f));
    TEXTMETRICW m;
    ASSERT_TRUE(GetTextMetricsW(dc, &m));
    const std::string name(c.face, c.face + std::char_traits<char16_t>::length(c.face));
    EXPECT_EQ(m.tmHeight, c.cell) << name;
    EXPECT_EQ(m.tmInternalLeading, c.leading) << name;
    EXPECT_EQ(m.tmAscent, c.ascent) << name;
    EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight) << name;
    EXPECT_EQ(m.tmAveCharWidth, c.average) << name;
    EXPECT_EQ(m.tmMaxCharWidth, c.maximum) << name;
    EXPECT_EQ(m.tmExternalLeading, 0) << name;
    // The bit's name misleads: TMPF_FIXED_PITCH is set for variable pitch fonts and clear for
    // fixed ones.
    EXPECT_EQ((m.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, c.variablePitch) << name;
    EXPECT_EQ((m.tmPitchAndFamily & TMPF_TRUETYPE) != 0, c.trueType) << name;
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"0000", 4, &size));
    // The four zeros each count as the average width, so Tahoma with an lfWidth of 9 measures 36.
    EXPECT_EQ(size.cx, 4 * c.average) << name;
    EXPECT_EQ(size.cy, c.cell) << name;
    // The old font goes back first, since an object still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(f));
  }
  TEXTMETRICW m;
  EXPECT_FALSE(GetTextMetricsW(dc, nullptr));
  ReleaseDC(nullptr, dc);
  EXPECT_FALSE(GetTextMetricsW(dc, &m));
}

TEST_F(Metrics, TheStockFontsAndTheCharacterSetOfADCsFont) {
  HDC dc = GetDC(nullptr);
  TEXTMETRICW m;
  ASSERT_TRUE(GetTextMetricsW(dc, &m));  // the system font
  EXPECT_EQ(m.tmHeight, 16);
  EXPECT_EQ(m.tmAveCharWidth, 8);
  EXPECT_EQ(m.tmWeight, 700);
  EXPECT_EQ(GetTextCharset(dc), ANSI_CHARSET);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_TRUE(GetTextMetricsW(dc, &m));
  EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 11);  // the character height
  SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
  ASSERT_TRUE(GetTextMetricsW(dc, &m));
  EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 13);
  SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
  EXPECT_EQ(GetTextCharset(dc), OEM_CHARSET);
  HFONT greek = font(u"Tahoma", -11, 0, 161);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(greek));
  EXPECT_EQ(GetTextCharset(dc), 161);
  HFONT any = font(u"Tahoma", -11, 0, DEFAULT_CHARSET);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(any));
  EXPECT_EQ(GetTextCharset(dc), ANSI_CHARSET);  // the default character set reads as ANSI
  // The font `any` is still selected here; selecting the stock font frees it for deletion.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(reinterpret_cast<HGDIOBJ>(greek));
  DeleteObject(reinterpret_cast<HGDIOBJ>(any));
  ReleaseDC(nullptr, dc);
  // For a released DC, DEFAULT_CHARSET marks the failure; a live font created with that set cannot
  // be mistaken for it, as it reads as ANSI.
  EXPECT_EQ(GetTextCharset(dc), DEFAULT_CHARSET);
}

TEST_F(Metrics, DepthsColoursAndPixelsPerInch) {
  struct Case {
    int depth, colours;
    COLORREF asked, nearest;
  } cases[] = {
      {32, -1, 0x123456, 0x123456}, {16, -1, 0x0403FF, 0x0403FF}, {8, 20, 0xC8D8C0, 0xC0DCC0},
      {4, 16, 0xC8D8C0, 0xC0C0C0},  {1, 2, 0x707070, 0x000000},   {1, 2, 0x909090, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    platform::setMonitorDepths(&c.depth, 1);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.depth);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.colours) << c.depth;
    // 0xC8D8C0 is off by only 8 and 4 from 0xC0DCC0, which the 20 colours include but the 16 do
    // not, so 4 bits fall back to 0xC0C0C0. With two colours, 0x70 is 112 from black and 143 from
    // white, hence black; 0x90 is 144 and 111, hence white.
    EXPECT_EQ(GetNearestColor(dc, c.asked), c.nearest) << c.depth << " " << std::hex << c.asked;
    // A compatible bitmap reports the screen's depth.
    HBITMAP b = CreateCompatibleBitmap(dc, 1, 1);
    BITMAP bm;
    ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(b), sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel * bm.bmPlanes, c.depth);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    ReleaseDC(nullptr, dc);
  }
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  platform::setPixelsPerInch(120);
  // The DC was taken before the change, so the value has to be read at the time of the call.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(dc, 1000), 0);
  // A memory DC with its stock bitmap makes monochrome bitmaps, and shows in two colours.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP mono = CreateCompatibleBitmap(memory, 3, 3);
  BITMAP bm;
  GetObjectW(reinterpret_cast<HGDIOBJ>(mono), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Green differs from black in one channel and from white in two, so it turns black.
  EXPECT_EQ(GetNearestColor(memory, 0x00FF00), 0u);
  EXPECT_EQ(CreateCompatibleBitmap(memory, -1, 3), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 3, 3), nullptr);
  EXPECT_EQ(GetNearestColor(nullptr, 0), CLR_INVALID);
  DeleteObject(reinterpret_cast<HGDIOBJ>(mono));
  DeleteDC(memory);
  ReleaseDC(nullptr, dc);
}
