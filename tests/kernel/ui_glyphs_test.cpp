// Glyphs from the built-in strip, checked pixel by pixel in memory bitmaps: their
// shapes, where they land, the transparent, brush and disabled forms, and the strip's
// device context.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/ui_drawing.h"
#include "kernel/ui_internal.h"
#include "platform/gdi_dc.h"
#include "tests/kernel/ui_fixture.h"
#include "tests/platform/dc_picture.h"

namespace {

// A COLORREF holds blue, green and red from the high byte down, so 0x0000FF is pure red. The
// canvas colour must differ from every colour the tests draw with, because a pixel that still has
// it counts as untouched.
constexpr COLORREF kCanvas = 0x123456, kRed = 0x0000FF;
using Picture = std::vector<std::string>;

// The arrow style is remembered between drawings and the base fixture's reset does not forget it.
// It is therefore dropped before and after each test, or the Windows version reported in one test
// would decide the arrows of the next.
struct UiGlyphs : UiTest {
  void SetUp() override {
    UiTest::SetUp();
    qvui::forgetArrowStyle();
  }
  void TearDown() override {
    // Clears a device context failure that a test requested but did not use up, so that it cannot
    // hit a later test.
    platform::failCreateDC(0);
    qvui::forgetArrowStyle();
    UiTest::TearDown();
  }
};

// The canvas with '#' black, 'w' white and '.' untouched.
Picture blackOnWhite(const DcCanvas& c) { return c.picture({{'#', 0}, {'w', 0xFFFFFF}, {'.', kCanvas}}); }

// The rectangle of the pixels a drawing changed: left, top, width, height.
std::vector<int> changed(const DcCanvas& c) {
  // The bounds start inside out, so the first changed pixel sets all four of them, and right stays
  // -1 when nothing was drawn.
  int left = c.width, top = c.height, right = -1, bottom = -1;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (GetPixel(c.dc, x, y) != kCanvas) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
      }
  // An untouched canvas gives an empty vector, not a rectangle of zeros, so callers can test it
  // with empty().
  if (right < 0) return {};
  // Right and bottom are the last changed pixels themselves, hence the added one: columns 4 to 15
  // are a width of 12.
  return {left, top, right - left + 1, bottom - top + 1};
}

// The arms are two pixels thick, in rows 4 and 5 and in columns 5 and 6. The clipping test below
// relies on the horizontal arm starting at column 3.
const Picture kPlus = {
    "wwwwwwwwwwww", "wwwwwwwwwwww", "wwwww##wwwww", "wwwww##wwwww", "www######www",
    "www######www", "wwwww##wwwww", "wwwww##wwwww", "wwwwwwwwwwww", "wwwwwwwwwwww",
};
const Picture kDownTriangle = {
    "wwwwwwwwwwww", "wwwwwwwwwwww", "wwwwwwwwwwww", "ww#######www", "www#####wwww",
    "wwww###wwwww", "wwwww#wwwwww", "wwwwwwwwwwww", "wwwwwwwwwwww", "wwwwwwwwwwww",
};
// The point is in column 5, as in the triangle, but in row 7 instead of row 6.
const Picture kDownChevron = {
    "wwwwwwwwwwww", "wwwwwwwwwwww", "ww#wwwww#www", "w###www###ww", "ww###w###www",
    "www#####wwww", "wwww###wwwww", "wwwww#wwwwww", "wwwwwwwwwwww", "wwwwwwwwwwww",
};

}  // namespace

TEST_F(UiGlyphs, ShapesOfTheStrip) {
  struct Case {
    INT32 glyph;
    int width, height;
    Picture picture;
  } cases[] = {
      {0, 12, 10, kPlus},
      {3, 7, 6, {"wwwwwww", "w#####w", "ww###ww", "www#www", "wwwwwww", "wwwwwww"}},
      {9, 12, 10, kDownTriangle},
      {11, 12, 10, kDownChevron},
      {14,
       12,
       10,
       {"wwwwwwwwwwww", "wwwwwwwww#ww", "wwwwwwww##ww", "wwwwwww###ww", "ww#www###www", "ww##w###wwww", "ww#####wwwww",
        "www###wwwwww", "wwww#wwwwwww", "wwwwwwwwwwww"}},
  };
  for (const Case& c : cases) {
    // The canvas is exactly as large as the glyph, so centring moves it by nothing and the picture
    // is the whole cell. A '.' in the result would mean that part of the background was not
    // painted.
    DcCanvas canvas(c.width, c.height, kCanvas);
    const RECT whole = {0, 0, c.width, c.height};
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, nullptr, &whole, c.glyph, 0, 0, 0xFFFFFF)) << c.glyph;
    EXPECT_EQ(blackOnWhite(canvas), c.picture) << c.glyph;
  }
}

TEST_F(UiGlyphs, TheArrowsOfTheRunningSystem) {
  // Windows 8 (the reported default): triangles; Windows XP: chevrons, kept once seen.
  const RECT whole = {0, 0, 12, 10};
  {
    DcCanvas canvas(12, 10, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, nullptr, &whole, QV_GLYPH_ARROW_DOWN, 0, 0, 0xFFFFFF));
    EXPECT_EQ(blackOnWhite(canvas), kDownTriangle);
  }
  // Without this the triangles found above would be kept, and the new version would change
  // nothing.
  qvui::forgetArrowStyle();
  platform::setReportedVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2);
  {
    DcCanvas canvas(12, 10, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, nullptr, &whole, QV_GLYPH_ARROW_DOWN, 0, 0, 0xFFFFFF));
    EXPECT_EQ(blackOnWhite(canvas), kDownChevron);
  }
  // The style is deliberately not forgotten here: a fresh look at the version would give triangles
  // again, so chevrons can come only from the remembered answer.
  platform::resetReportedVersion();
  {
    DcCanvas canvas(12, 10, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, nullptr, &whole, QV_GLYPH_ARROW_DOWN, 0, 0, 0xFFFFFF));
    EXPECT_EQ(blackOnWhite(canvas), kDownChevron);  // the first answer stays
  }
}

TEST_F(UiGlyphs, PlacedByTheCentreOrInTheRectangleAndClippedAtItsLeftAndTop) {
  // Half the glyph's size is taken from the centre: 12 x 10 at (10, 10) starts at (10 - 6, 10 - 5)
  // = (4, 5), and the 7 x 6 drop-down at (10 - 3, 10 - 3) = (7, 7).
  const POINT centre = {10, 10}, nearLeft = {3, 10};
  // In odd the 7 x 6 glyph has 12 columns and 13 rows to spare, and halving rounds down to (6, 6).
  // With nearLeft the glyph would start at 3 - 6 = -3 and is moved to rightOf's edge at 6, keeping
  // its full width; centring in rightOf would have given 6 + (24 - 12) / 2 = 12.
  const RECT box = {0, 0, 20, 20}, odd = {0, 0, 19, 19}, small = {0, 0, 5, 5}, rightOf = {6, 0, 30, 20};
  struct Case {
    const char* what;
    const POINT* centre;
    const RECT* rc;
    INT32 glyph;
    UINT32 flags;
    std::vector<int> placed;
  } cases[] = {
      {"by the centre", &centre, nullptr, 0, 0, {4, 5, 12, 10}},
      {"drop-down by the centre", &centre, nullptr, 3, 0, {7, 7, 7, 6}},
      {"pressed", &centre, nullptr, 0, QV_GLYPH_PRESSED, {5, 6, 12, 10}},
      {"the centre wins over the rectangle", &centre, &box, 1, 0, {4, 5, 12, 10}},
      {"centred in the rectangle", nullptr, &box, 0, 0, {4, 5, 12, 10}},
      {"drop-down centred", nullptr, &odd, 3, 0, {6, 6, 7, 6}},
      {"clipped to a small rectangle", nullptr, &small, 0, 0, {0, 0, 5, 5}},
      {"starting at the rectangle's left edge", &nearLeft, &rightOf, 0, 0, {6, 5, 12, 10}},
  };
  for (const Case& c : cases) {
    // The canvas is larger than any placement in the table, so a cut glyph was cut by its
    // rectangle and not by the bitmap's edge.
    DcCanvas canvas(40, 30, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, c.centre, c.rc, c.glyph, c.flags, 0, 0xFFFFFF)) << c.what;
    EXPECT_EQ(changed(canvas), c.placed) << c.what;
  }
  // A glyph moved to the rectangle's edge keeps its own left columns.
  DcCanvas canvas(5, 5, kCanvas);
  // Had the glyph been centred and then cut, the crossing of the plus would show. Instead its
  // top-left 5 x 5 pixels do, with the horizontal arm beginning in the last row at column 3.
  EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, nullptr, &small, 0, 0, 0, 0xFFFFFF));
  EXPECT_EQ(blackOnWhite(canvas), (Picture{"wwwww", "wwwww", "wwwww", "wwwww", "www##"}));
}

TEST_F(UiGlyphs, TransparentBrushAndDisabledForms) {
  // The middle of a 12 x 10 cell, so the glyph starts at (0, 0) and picture rows and columns are
  // those of the glyph.
  const POINT at = {6, 5};
  const std::vector<std::pair<char, COLORREF>> keys = {{'#', 0},        {'w', 0xFFFFFF}, {'.', kCanvas}, {'r', kRed},
                                                       {'G', 0x6D6D6D}, {'b', 0x0000AA}, {'g', 0x00AA00}};
  {  // transparent: only the glyph's own pixels
    DcCanvas canvas(12, 10, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, &at, nullptr, 1, QV_GLYPH_TRANSPARENT, kRed, 0xFFFFFF));
    // Glyph 1 is a bar six wide and two high; the white passed as background must not enlarge this
    // rectangle.
    EXPECT_EQ(changed(canvas), (std::vector<int>{3, 4, 6, 2}));
    EXPECT_EQ(canvas.picture(keys)[4], "...rrrrrr...");
  }
  {  // in the brush colour, the background left alone
    DcCanvas canvas(12, 10, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, &at, nullptr, 1, QV_GLYPH_BRUSH, kRed, 0xFFFFFF));
    EXPECT_EQ(changed(canvas), (std::vector<int>{3, 4, 6, 2}));
    EXPECT_EQ(canvas.picture(keys)[5], "...rrrrrr...");
  }
  // Disabled: the highlight one pixel right and down, the grey text colour over it, the
  // background left alone; the colours the caller gives are not used.
  const Picture embossed = {
      "..............", "..............", ".....GG.......", ".....GGH......", "...GGGGGG.....", "...GGGGGGH....",
      "....HGGHHH....", ".....GGH......", "......HH......", "..............", "..............", "..............",
  };
  auto picture = [&](const DcCanvas& c, COLORREF highlight, COLORREF grey) {
    return c.picture({{'H', highlight}, {'G', grey}, {'.', kCanvas}});
  };
  {
    // Two columns and rows more than the glyph: one for the shifted highlight and one that must
    // stay untouched. Red is passed for both colours, so either of them reaching the canvas would
    // spoil the picture.
    DcCanvas canvas(14, 12, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, &at, nullptr, 0, QV_GLYPH_DISABLED, kRed, kRed));
    EXPECT_EQ(picture(canvas, 0xFFFFFF, 0x6D6D6D), embossed);
  }
  {  // from the UI colour table (its overrides) with bit 31, the system's otherwise
    EXPECT_TRUE(QvSetUIColor(COLOR_BTNHIGHLIGHT, 0x0000AA));
    EXPECT_TRUE(QvSetUIColor(COLOR_GRAYTEXT, 0x00AA00));
    DcCanvas canvas(14, 12, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, &at, nullptr, 0, QV_GLYPH_DISABLED | QV_GLYPH_UICOLORS, kRed, kRed));
    EXPECT_EQ(picture(canvas, 0x0000AA, 0x00AA00), embossed);
    // The overrides set above are still in force, so the standard colours here show that the table
    // is read only when the flag asks for it. The transparent flag adds nothing to the disabled
    // form.
    DcCanvas plain(14, 12, kCanvas);
    EXPECT_TRUE(QvDrawStandardUIGlyph(plain.dc, &at, nullptr, 0, QV_GLYPH_DISABLED | QV_GLYPH_TRANSPARENT, 0, 0));
    EXPECT_EQ(picture(plain, 0xFFFFFF, 0x6D6D6D), embossed);
  }
}

TEST_F(UiGlyphs, TheDeviceContextKeepsItsColoursAndBrush) {
  DcCanvas canvas(20, 20, kCanvas);
  // The brush and the three colours differ from each other and from those passed to the drawing,
  // so whichever is not put back can be told from the failing check.
  HGDIOBJ brush = GetStockObject(GRAY_BRUSH);
  SelectObject(canvas.dc, brush);
  SetTextColor(canvas.dc, 0x010203);
  SetBkColor(canvas.dc, 0x040506);
  SetDCBrushColor(canvas.dc, 0x070809);
  const POINT at = {8, 8};
  for (UINT32 flags : {0u, QV_GLYPH_TRANSPARENT, QV_GLYPH_BRUSH, QV_GLYPH_DISABLED, QV_GLYPH_PRESSED}) {
    EXPECT_TRUE(QvDrawStandardUIGlyph(canvas.dc, &at, nullptr, 2, flags, kRed, 0xFFFFFF)) << flags;
    EXPECT_EQ(GetTextColor(canvas.dc), 0x010203u) << flags;
    EXPECT_EQ(GetBkColor(canvas.dc), 0x040506u) << flags;
    EXPECT_EQ(GetDCBrushColor(canvas.dc), 0x070809u) << flags;
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush) << flags;
  }
  // The plain blit takes the DC's own colours.
  DcCanvas plain(12, 10, kCanvas);
  // Only the text colour is set; the white around the bar is the default background colour of a
  // device context.
  SetTextColor(plain.dc, kRed);
  const RECT whole = {0, 0, 12, 10};
  EXPECT_TRUE(QvBltStandardUIGlyph(plain.dc, nullptr, &whole, 1, 0));
  EXPECT_EQ(plain.picture({{'r', kRed}, {'w', 0xFFFFFF}})[4], "wwwrrrrrrwww");
}

TEST_F(UiGlyphs, WhatCannotBeDrawnIsRefused) {
  DcCanvas canvas(20, 20, kCanvas);
  const POINT at = {8, 8};
  const RECT outside = {30, 30, 40, 40};
  // The numbers just past the strip's last glyph, 14, are tried along with the extremes, where
  // arithmetic on the number before a range check could overflow.
  for (INT32 glyph : {15, 16, -5, INT32_MIN, INT32_MAX})
    EXPECT_FALSE(QvBltStandardUIGlyph(canvas.dc, &at, nullptr, glyph, 0)) << glyph;
  EXPECT_FALSE(QvBltStandardUIGlyph(canvas.dc, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(QvBltStandardUIGlyph(reinterpret_cast<HDC>(0x7770), &at, nullptr, 0, 0));
  // The disabled form draws in two layers, and must report the failure too.
  EXPECT_FALSE(QvDrawStandardUIGlyph(reinterpret_cast<HDC>(0x7770), &at, nullptr, 0, QV_GLYPH_DISABLED, 0, 0));
  // An empty rectangle is refused even though a usable centre is given, while a rectangle wholly
  // off the canvas succeeds below.
  const RECT empty = {8, 8, 8, 8};
  EXPECT_FALSE(QvBltStandardUIGlyph(canvas.dc, &at, &empty, 0, 0));
  EXPECT_TRUE(QvBltStandardUIGlyph(canvas.dc, nullptr, &outside, 0, 0));  // drawn where no pixel is
  // The same canvas served every call above, so this also shows that the refused ones left no
  // pixel.
  EXPECT_TRUE(changed(canvas).empty());
}

TEST_F(UiGlyphs, TheStripsDeviceContextLastsUntilTheReset) {
  DcCanvas canvas(20, 20, kCanvas);
  const POINT at = {8, 8};
  // Counted after the canvas exists, so its own device context and bitmap are part of the
  // baseline.
  const int open = platform::openDeviceContexts(), live = platform::liveGdiObjects();
  EXPECT_TRUE(QvBltStandardUIGlyph(canvas.dc, &at, nullptr, 0, 0));
  EXPECT_TRUE(QvBltStandardUIGlyph(canvas.dc, &at, nullptr, 1, 0));
  // Two different glyphs were drawn but only one device context was added: the first drawing makes
  // the strip and the second reuses it.
  EXPECT_EQ(platform::openDeviceContexts(), open + 1);
  EXPECT_EQ(platform::liveGdiObjects(), live + 1);  // its bitmap
  // Besides being checked here, this release is what makes the next drawing create the strip
  // again; with the strip still held, the failure requested below would not be met.
  QvResetUIColorObjects(0);
  EXPECT_EQ(platform::openDeviceContexts(), open);
  EXPECT_EQ(platform::liveGdiObjects(), live);
  // A strip that cannot be made draws nothing, and is tried again next time.
  platform::failCreateDC(1);
  EXPECT_FALSE(QvBltStandardUIGlyph(canvas.dc, &at, nullptr, 0, 0));
  // The request covered one creation only, and the failed attempt is not remembered, unlike a
  // font's stock replacement, which is kept until the cache is freed.
  EXPECT_TRUE(QvBltStandardUIGlyph(canvas.dc, &at, nullptr, 0, 0));
  QvFreeAllUIGdiObjects();
  EXPECT_EQ(platform::openDeviceContexts(), open);
}
