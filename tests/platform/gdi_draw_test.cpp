// Device contexts that really rasterise: blits with their raster operations, pattern
// fills, transparent blits, opaque text backgrounds, lines and polygons, checked pixel
// by pixel in memory bitmaps.
#include "platform/gdi_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi_dc.h"
#include "platform/gdi_text.h"
#include "platform/system_colors.h"
#include "tests/platform/dc_picture.h"

namespace {

HGDIOBJ obj(const void* h) { return reinterpret_cast<HGDIOBJ>(const_cast<void*>(h)); }

const COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0, kGreen = 0x00FF00;

// A 16 x 2 monochrome source: row 0 "0011 0011 ...", row 1 all 1 bits.
HBITMAP stripes() {
  const BYTE rows[4] = {0x33, 0x33, 0xFF, 0xFF};
  return CreateBitmap(16, 2, 1, 1, rows);
}

}  // namespace

TEST(GdiDraw, TernaryRasterOperationsCombinePatternSourceAndDestinationBitByBit) {
  // One pixel of each: source S, destination D, brush P; the result as each operation's
  // formula gives it.
  const COLORREF P = 0xF0A05A, S = 0x3C3C3C, D = 0x55AA55;
  struct Case {
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {SRCCOPY, S},
      {SRCPAINT, S | D},
      {SRCAND, S & D},
      {SRCINVERT, S ^ D},
      {NOTSRCCOPY, ~S & 0xFFFFFF},
      {MERGEPAINT, (~S | D) & 0xFFFFFF},
      {PATCOPY, P},
      {PATPAINT, (P | ~S | D) & 0xFFFFFF},
      {PATINVERT, P ^ D},
      {DSTINVERT, ~D & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
      {0x00B8074A, ((D ^ P) & S) ^ P},  // the pattern where the source is 0, the destination where 1
      {0x00E20746, ((P ^ D) & S) ^ D},  // the pattern where the source is 1
  };
  DcCanvas source(1, 1, S);
  for (const Case& c : cases) {
    DcCanvas dest(1, 1, D);
    HBRUSH brush = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dest.dc, obj(brush));
    EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), c.expected) << std::hex << c.rop;
    SelectObject(dest.dc, old);
    DeleteObject(obj(brush));
  }
}

TEST(GdiDraw, MonochromeSourcesTakeTheDestinationsTextAndBackgroundColours) {
  DcCanvas strip(16, 2, 0xFFFFFF, 1);
  HBITMAP bits = stripes();
  SelectObject(strip.dc, obj(bits));
  DcCanvas dest(8, 3, kGreen);
  SetTextColor(dest.dc, kRed);  // 0 bits
  SetBkColor(dest.dc, kBlue);   // 1 bits
  EXPECT_TRUE(BitBlt(dest.dc, 1, 0, 6, 2, strip.dc, 0, 0, SRCCOPY));
  const std::vector<std::pair<char, COLORREF>> keys = {{'r', kRed}, {'b', kBlue}, {'g', kGreen}};
  EXPECT_EQ(dest.picture(keys), (std::vector<std::string>{"grrbbrrg", "gbbbbbbg", "gggggggg"}));

  // The brush blit of the glyphs: the DC brush where the source is 0, the destination
  // where it is 1, with black text and white background.
  DcCanvas glyph(8, 1, kGreen);
  SetTextColor(glyph.dc, kBlack);
  SetBkColor(glyph.dc, kWhite);
  SelectObject(glyph.dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(glyph.dc, kRed);
  EXPECT_TRUE(BitBlt(glyph.dc, 0, 0, 8, 1, strip.dc, 0, 0, 0x00B8074A));
  EXPECT_EQ(glyph.picture(keys), (std::vector<std::string>{"rrggrrgg"}));

  // Colour into monochrome: white where the source is its DC's background colour.
  DcCanvas colour(4, 1, kBlue);
  SetPixel(colour.dc, 1, 0, kRed);
  SetBkColor(colour.dc, kBlue);
  DcCanvas mono(4, 1, kBlack, 1);
  EXPECT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(mono.picture({{'1', kWhite}, {'0', kBlack}}), (std::vector<std::string>{"1011"}));
  SelectObject(strip.dc, obj(strip.bitmap));
  DeleteObject(obj(bits));
}

TEST(GdiDraw, BlitsAreClippedToBothBitmapsAndAreRefusedWithoutADC) {
  DcCanvas source(2, 2, kRed);
  DcCanvas dest(4, 4, kWhite);
  EXPECT_TRUE(BitBlt(dest.dc, -1, 1, 4, 4, source.dc, 0, 0, SRCCOPY));  // only where both have pixels
  EXPECT_EQ(dest.picture({{'r', kRed}, {'.', kWhite}}), (std::vector<std::string>{"....", "r...", "r...", "...."}));
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 0, 4, source.dc, 0, 0, SRCCOPY));  // nothing to do
  EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));   // the operation reads a source
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, source.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(PatBlt(dest.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(PatBlt(reinterpret_cast<HDC>(0x1230), 0, 0, 1, 1, PATCOPY));
  // A negative width counts from the other edge.
  SelectObject(dest.dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(PatBlt(dest.dc, 4, 3, -2, 1, PATCOPY));
  EXPECT_EQ(dest.picture({{'r', kRed}, {'.', kWhite}, {'k', kBlack}})[3], "..kk");
  // A blit within one bitmap reads it as it was.
  DcCanvas row(4, 1, kWhite);
  SetPixel(row.dc, 0, 0, kRed);
  SetPixel(row.dc, 1, 0, kBlue);
  EXPECT_TRUE(BitBlt(row.dc, 1, 0, 3, 1, row.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(row.picture({{'r', kRed}, {'b', kBlue}, {'.', kWhite}}), (std::vector<std::string>{"rrb."}));
}

TEST(GdiDraw, PatternBrushesRepeatFromTheOrigin) {
  const BYTE rows[4] = {0x80, 0x00, 0x40, 0x00};  // 2 x 2 bits: "10" over "01"
  HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(obj(pattern));  // the brush keeps its copy
  DcCanvas dest(5, 3, kGreen);
  SetTextColor(dest.dc, kRed);
  SetBkColor(dest.dc, kBlue);
  RECT r = {1, 0, 5, 3};
  EXPECT_EQ(FillRect(dest.dc, &r, brush), 1);
  EXPECT_EQ(dest.picture({{'r', kRed}, {'b', kBlue}, {'g', kGreen}}),
            (std::vector<std::string>{"grbrb", "gbrbr", "grbrb"}));
  DeleteObject(obj(brush));
  // A brush value of 1 to 31 is the system colour before it.
  RECT one = {0, 0, 1, 1};
  EXPECT_EQ(FillRect(dest.dc, &one, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)), 1);
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(FillRect(dest.dc, &one, reinterpret_cast<HBRUSH>(0x7000)), 0);  // no brush
  EXPECT_EQ(FillRect(dest.dc, nullptr, reinterpret_cast<HBRUSH>(1)), 0);
  EXPECT_EQ(FillRect(dest.dc, &one, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), GetSysColor(COLOR_HIGHLIGHT));  // a null brush paints nothing
}

TEST(GdiDraw, TransparentBlitsLeaveOutTheKeyColour) {
  DcCanvas strip(16, 2, 0xFFFFFF, 1);
  HBITMAP bits = stripes();
  SelectObject(strip.dc, obj(bits));
  DcCanvas dest(6, 2, kGreen);
  SetTextColor(dest.dc, kRed);
  SetBkColor(dest.dc, kBlue);
  EXPECT_TRUE(TransparentBlt(dest.dc, 0, 0, 6, 2, strip.dc, 0, 0, 6, 2, kBlue));
  const std::vector<std::pair<char, COLORREF>> keys = {{'r', kRed}, {'b', kBlue}, {'g', kGreen}};
  EXPECT_EQ(dest.picture(keys), (std::vector<std::string>{"rrggrr", "gggggg"}));
  // Stretched by the nearest pixel: each source pixel twice.
  DcCanvas wide(8, 1, kGreen);
  SetTextColor(wide.dc, kRed);
  SetBkColor(wide.dc, kBlue);
  EXPECT_TRUE(TransparentBlt(wide.dc, 0, 0, 8, 1, strip.dc, 0, 0, 4, 1, kGreen));
  EXPECT_EQ(wide.picture(keys), (std::vector<std::string>{"rrrrbbbb"}));
  EXPECT_FALSE(TransparentBlt(dest.dc, 0, 0, 0, 1, strip.dc, 0, 0, 1, 1, 0));
  EXPECT_FALSE(TransparentBlt(dest.dc, 0, 0, 4, 1, strip.dc, 14, 0, 4, 1, 0));  // past the source
  EXPECT_FALSE(TransparentBlt(dest.dc, 0, 0, 4, 1, nullptr, 0, 0, 4, 1, 0));
  SelectObject(strip.dc, obj(strip.bitmap));
  DeleteObject(obj(bits));
}

TEST(GdiDraw, OpaqueTextBackgroundsAndRectangles) {
  DcCanvas dest(40, 20, kWhite);
  SetBkColor(dest.dc, kRed);
  RECT r = {2, 3, 6, 5};
  EXPECT_TRUE(ExtTextOutW(dest.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  const std::vector<std::pair<char, COLORREF>> keys = {{'r', kRed}, {'.', kWhite}};
  std::vector<std::string> picture = dest.picture(keys);
  EXPECT_EQ(picture[2].substr(0, 8), "........");
  EXPECT_EQ(picture[3].substr(0, 8), "..rrrr..");
  EXPECT_EQ(picture[4].substr(0, 8), "..rrrr..");
  EXPECT_EQ(picture[5].substr(0, 8), "........");
  // Text in the OPAQUE mode fills its cell (3 characters of the system font: 24 x 16).
  DcCanvas text(30, 18, kWhite);
  SetBkColor(text.dc, kBlue);
  EXPECT_TRUE(ExtTextOutW(text.dc, 1, 1, 0, nullptr, u"abc", 3, nullptr));
  picture = text.picture({{'b', kBlue}, {'.', kWhite}});
  EXPECT_EQ(picture[0], std::string(30, '.'));
  EXPECT_EQ(picture[1], "." + std::string(24, 'b') + ".....");
  EXPECT_EQ(picture[16], "." + std::string(24, 'b') + ".....");
  EXPECT_EQ(picture[17], std::string(30, '.'));
  // ... within the rectangle under ETO_CLIPPED, and not at all when TRANSPARENT.
  DcCanvas clipped(30, 18, kWhite);
  SetBkColor(clipped.dc, kBlue);
  RECT clip = {0, 0, 5, 2};
  EXPECT_TRUE(ExtTextOutW(clipped.dc, 1, 1, ETO_CLIPPED, &clip, u"abc", 3, nullptr));
  picture = clipped.picture({{'b', kBlue}, {'.', kWhite}});
  EXPECT_EQ(picture[1].substr(0, 7), ".bbbb..");
  EXPECT_EQ(picture[2].substr(0, 7), ".......");
  SetBkMode(clipped.dc, TRANSPARENT);
  EXPECT_TRUE(ExtTextOutW(clipped.dc, 1, 5, 0, nullptr, u"abc", 3, nullptr));
  EXPECT_EQ(GetPixel(clipped.dc, 2, 6), kWhite);
  EXPECT_FALSE(ExtTextOutW(clipped.dc, 0, 0, 0, nullptr, nullptr, 2, nullptr));
  EXPECT_FALSE(ExtTextOutW(nullptr, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
}

TEST(GdiDraw, LinesLeaveOutTheirLastPixelAndStyledPensDrawTheirGaps) {
  DcCanvas dest(8, 5, kWhite);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(dest.dc, obj(red));
  POINT before;
  EXPECT_TRUE(MoveToEx(dest.dc, 0, 0, &before));
  EXPECT_EQ(before.x, 0);
  EXPECT_TRUE(LineTo(dest.dc, 6, 3));  // a shallow line: x major, y at t * 3 / 6 rounded
  EXPECT_TRUE(LineTo(dest.dc, 6, 0));
  const std::vector<std::pair<char, COLORREF>> keys = {{'r', kRed}, {'b', kBlue}, {'.', kWhite}, {'k', kBlack}};
  EXPECT_EQ(dest.picture(keys), (std::vector<std::string>{"r.......", ".rr...r.", "...rr.r.", ".....rr.", "........"}));
  SelectObject(dest.dc, old);
  DeleteObject(obj(red));

  // A dotted pen: 3 on, 3 off, the gaps in the background colour when OPAQUE.
  DcCanvas dots(10, 2, kWhite);
  HPEN dotted = CreatePen(PS_DOT, 1, kRed);
  SelectObject(dots.dc, obj(dotted));
  SetBkColor(dots.dc, kBlue);
  MoveToEx(dots.dc, 0, 0, nullptr);
  LineTo(dots.dc, 10, 0);
  SetBkMode(dots.dc, TRANSPARENT);
  MoveToEx(dots.dc, 0, 1, nullptr);
  LineTo(dots.dc, 10, 1);
  EXPECT_EQ(dots.picture(keys), (std::vector<std::string>{"rrrbbbrrrb", "rrr...rrr."}));
  SelectObject(dots.dc, GetStockObject(NULL_PEN));  // a null pen paints nothing
  MoveToEx(dots.dc, 0, 1, nullptr);
  LineTo(dots.dc, 5, 1);
  EXPECT_EQ(dots.picture(keys)[1], "rrr...rrr.");
  SelectObject(dots.dc, GetStockObject(BLACK_PEN));
  DeleteObject(obj(dotted));
  // A line far outside the bitmap ends at once and paints nothing there.
  EXPECT_TRUE(MoveToEx(dots.dc, -2000000000, 0, nullptr));
  EXPECT_TRUE(LineTo(dots.dc, 2000000000, 50));
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
}

TEST(GdiDraw, PolygonsFillThePixelsWhoseCentresLieInsideAndOutlineWithThePen) {
  DcCanvas dest(7, 6, kWhite);
  SelectObject(dest.dc, GetStockObject(NULL_PEN));
  SelectObject(dest.dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(dest.dc, kBlue);
  const POINT triangle[3] = {{0, 0}, {6, 0}, {0, 6}};
  EXPECT_TRUE(Polygon(dest.dc, triangle, 3));
  const std::vector<std::pair<char, COLORREF>> keys = {{'b', kBlue}, {'.', kWhite}, {'k', kBlack}};
  EXPECT_EQ(dest.picture(keys),
            (std::vector<std::string>{"bbbbb..", "bbbb...", "bbb....", "bb.....", "b......", "......."}));
  // A square with the black pen: the fill stops short of the right and bottom edges,
  // which the outline then draws.
  DcCanvas square(5, 5, kWhite);
  SelectObject(square.dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(square.dc, kBlue);
  const POINT corners[4] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  EXPECT_TRUE(Polygon(square.dc, corners, 4));
  EXPECT_EQ(square.picture(keys), (std::vector<std::string>{"kkkk.", "kbbk.", "kbbk.", "kkkk.", "....."}));
  EXPECT_FALSE(Polygon(square.dc, corners, 1));
  EXPECT_FALSE(Polygon(square.dc, nullptr, 3));
}

TEST(GdiDraw, DCsWithoutPixelsAcceptDrawingAndGiveNoneBack) {
  HDC screen = GetDC(nullptr);
  EXPECT_TRUE(PatBlt(screen, 0, 0, 10, 10, PATCOPY));
  EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(screen, 0, 0, 0), CLR_INVALID);
  HDC memory = CreateCompatibleDC(screen);  // its stock bitmap takes no pixels
  EXPECT_TRUE(PatBlt(memory, 0, 0, 1, 1, WHITENESS));
  EXPECT_EQ(GetPixel(memory, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(memory, 1, 0), CLR_INVALID);
  DcCanvas dest(2, 1, kGreen);
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 2, 1, screen, 0, 0, SRCCOPY));  // a source without pixels
  EXPECT_EQ(GetPixel(dest.dc, 0, 0), kGreen);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(0x20), 0, 0), CLR_INVALID);
}

TEST(GdiDraw, DCColoursAndModes) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetDCBrushColor(dc), 0xFFFFFFu);
  EXPECT_EQ(GetDCPenColor(dc), 0u);
  EXPECT_EQ(SetTextColor(dc, 0x10), 0u);
  EXPECT_EQ(SetBkColor(dc, 0x20), 0xFFFFFFu);
  EXPECT_EQ(SetDCBrushColor(dc, 0x30), 0xFFFFFFu);
  EXPECT_EQ(SetDCPenColor(dc, 0x40), 0u);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);  // no such mode
  EXPECT_EQ(GetTextColor(dc), 0x10u);
  EXPECT_EQ(GetBkColor(dc), 0x20u);
  EXPECT_EQ(GetDCBrushColor(dc), 0x30u);
  EXPECT_EQ(GetDCPenColor(dc), 0x40u);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  DeleteDC(dc);
  EXPECT_EQ(GetTextColor(dc), CLR_INVALID);
  EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(GetBkMode(dc), 0);
}
