// Edges and outlines: edges pixel by pixel in memory bitmaps, square outlines the same
// way, rounded outlines in the GDI+ record (lines, arcs, pen, smoothing).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "kernel/ui_drawing.h"
#include "platform/gdiplus.h"
#include "tests/kernel/ui_fixture.h"
#include "tests/platform/dc_picture.h"

namespace {

constexpr COLORREF kCanvas = 0x123456;
using Picture = std::vector<std::string>;

// The system's standard colours: highlight H, light L, shadow S, dark shadow D, face F.
const std::vector<std::pair<char, COLORREF>> kKeys = {{'H', 0xFFFFFF}, {'L', 0xE3E3E3}, {'S', 0xA0A0A0},
                                                      {'D', 0x696969}, {'F', 0xF0F0F0}, {'.', kCanvas}};

struct UiEdges : UiTest {};

struct UiOutlines : UiTest {
  ULONG_PTR token = 0;
  void SetUp() override {
    UiTest::SetUp();
    const GdiplusStartupInput input = {1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    platform::clearGdiplusCalls();
  }
  void TearDown() override {
    GdiplusShutdown(token);
    UiTest::TearDown();
  }
};

std::vector<LONG> sides(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

TEST_F(UiEdges, KindsSidesAndStylesPaintAsTheSystemsEdges) {
  struct Case {
    const char* what;
    UINT32 edge, flags;
    BOOL result;
    Picture picture;
  } cases[] = {
      {"raised", EDGE_RAISED, BF_RECT, TRUE, {"LLLLLD", "LHHHSD", "LH..SD", "LH..SD", "LSSSSD", "DDDDDD"}},
      {"sunken", EDGE_SUNKEN, BF_RECT, TRUE, {"SSSSSH", "SDDDLH", "SD..LH", "SD..LH", "SLLLLH", "HHHHHH"}},
      {"etched", EDGE_ETCHED, BF_RECT, TRUE, {"SSSSSH", "SHHHSH", "SH..SH", "SH..SH", "SSSSSH", "HHHHHH"}},
      {"soft", EDGE_RAISED, BF_RECT | BF_SOFT, TRUE, {"HHHHHD", "HLLLSD", "HL..SD", "HL..SD", "HSSSSD", "DDDDDD"}},
      {"flat", EDGE_SUNKEN, BF_RECT | BF_FLAT, TRUE, {"SSSSSS", "SLLLLS", "SL..LS", "SL..LS", "SLLLLS", "SSSSSS"}},
      {"mono", EDGE_RAISED, BF_RECT | BF_MONO, TRUE, {"DDDDDD", "DHHHHD", "DH..HD", "DH..HD", "DHHHHD", "DDDDDD"}},
      {"a lone inner border where the outer one would be",
       BDR_SUNKENINNER,
       BF_RECT,
       TRUE,
       {"DDDDDL", "D....L", "D....L", "D....L", "D....L", "LLLLLL"}},
      {"top and left", EDGE_RAISED, BF_TOPLEFT, TRUE, {"LLLLLL", "LHHHHH", "LH....", "LH....", "LH....", "LH...."}},
      {"with the middle",
       EDGE_RAISED,
       BF_RECT | BF_MIDDLE,
       TRUE,
       {"LLLLLD", "LHHHSD", "LHFFSD", "LHFFSD", "LSSSSD", "DDDDDD"}},
      {"both inner kinds: the outer border only, no middle, 0",
       BDR_RAISEDOUTER | BDR_INNER,
       BF_RECT | BF_MIDDLE,
       FALSE,
       {"LLLLLD", "L....D", "L....D", "L....D", "L....D", "DDDDDD"}},
      {"no kind: the middle only", 0, BF_MIDDLE, TRUE, {"FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF"}},
      {"kinds and the middle without a side",
       EDGE_RAISED,
       BF_MIDDLE,
       TRUE,
       {"FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF"}},
      {"both outer kinds: nothing, 0",
       BDR_OUTER,
       BF_RECT | BF_MIDDLE,
       FALSE,
       {"......", "......", "......", "......", "......", "......"}},
      {"kinds without a side or the middle: nothing, 0",
       EDGE_RAISED,
       BF_ADJUST,
       FALSE,
       {"......", "......", "......", "......", "......", "......"}},
      {"nothing asked: nothing, 1", 0, 0, TRUE, {"......", "......", "......", "......", "......", "......"}},
      {"both inner kinds alone: nothing, 0",
       BDR_INNER,
       BF_RECT,
       FALSE,
       {"......", "......", "......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    DcCanvas canvas(6, 6, kCanvas);
    RECT r = {0, 0, 6, 6};
    EXPECT_EQ(QvDrawEdge(canvas.dc, &r, c.edge, c.flags), c.result) << c.what;
    EXPECT_EQ(canvas.picture(kKeys), c.picture) << c.what;
    EXPECT_EQ(sides(r), (std::vector<LONG>{0, 0, 6, 6})) << c.what;  // no BF_ADJUST
  }
}

TEST_F(UiEdges, AdjustMovesTheRectangleInsideTheBorders) {
  DcCanvas canvas(10, 8, kCanvas);
  RECT r = {1, 1, 9, 7};
  EXPECT_TRUE(QvDrawEdge(canvas.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST));
  EXPECT_EQ(sides(r), (std::vector<LONG>{3, 3, 7, 5}));
  EXPECT_EQ(canvas.picture(kKeys)[2], ".LHHHHHSD.");
  r = {1, 1, 9, 7};
  EXPECT_TRUE(QvDrawEdge(canvas.dc, &r, BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM | BF_ADJUST));
  EXPECT_EQ(sides(r), (std::vector<LONG>{2, 1, 9, 6}));
  r = {1, 1, 9, 7};
  EXPECT_TRUE(QvDrawEdge(canvas.dc, &r, 0, BF_ADJUST));
  EXPECT_EQ(sides(r), (std::vector<LONG>{1, 1, 9, 7}));
  EXPECT_FALSE(QvDrawEdge(canvas.dc, nullptr, EDGE_RAISED, BF_RECT));
}

TEST_F(UiEdges, ColoursFromTheUIColourTableOrTheSubstitutePalette) {
  EXPECT_TRUE(QvSetUIColor(COLOR_3DLIGHT, 0x0000AA));
  EXPECT_TRUE(QvSetUIColor(COLOR_3DDKSHADOW, 0x00AA00));
  struct Case {
    UINT32 flags;
    COLORREF light, dark;
  } cases[] = {
      {0, 0xE3E3E3, 0x696969},                 // the system's, overrides or not
      {QV_DRAW_UICOLORS, 0x0000AA, 0x00AA00},  // the UI colour table's
      {QV_DRAW_SUBSTITUTE, 0x78F0, 0x478E},    // the palette's system variant
      {QV_DRAW_SUBSTITUTE | QV_DRAW_UICOLORS, 0x7700EE, 0x480091},
  };
  for (const Case& c : cases) {
    DcCanvas canvas(4, 4, kCanvas);
    RECT r = {0, 0, 4, 4};
    EXPECT_TRUE(QvDrawEdge(canvas.dc, &r, BDR_RAISEDOUTER, BF_RECT | c.flags));
    EXPECT_EQ(canvas.picture({{'L', c.light}, {'D', c.dark}, {'.', kCanvas}}),
              (Picture{"LLLD", "L..D", "L..D", "DDDD"}))
        << std::hex << c.flags;
  }
  // The palette has no button text: green in the system variant, yellow in the UI one.
  for (UINT32 ui : {0u, QV_DRAW_UICOLORS}) {
    QVDRAWOUTLINE d = {QV_OUTLINE_OUTLINECOLOR, BF_LEFT | BF_MIDDLE | QV_DRAW_SUBSTITUTE | ui, 0, COLOR_BTNTEXT};
    d.outlineColor = 0xFFFFFF;  // given, and inverted under the palette: black
    DcCanvas canvas(3, 1, kCanvas);
    RECT r = {0, 0, 3, 1};
    EXPECT_TRUE(QvDrawOutline(canvas.dc, &r, &d));
    EXPECT_EQ(canvas.picture({{'#', 0}, {'g', 0x00FF00}, {'y', 0x00FFFF}})[0], ui ? "#yy" : "#gg");
  }
}

TEST_F(UiEdges, TheDeviceContextKeepsItsBrushAndColour) {
  DcCanvas canvas(6, 6, kCanvas);
  HGDIOBJ brush = GetStockObject(GRAY_BRUSH);
  SelectObject(canvas.dc, brush);
  SetDCBrushColor(canvas.dc, 0x070809);
  RECT r = {0, 0, 6, 6};
  EXPECT_TRUE(QvDrawEdge(canvas.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE));
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetDCBrushColor(canvas.dc), 0x070809u);
}

TEST_F(UiOutlines, SquareOutlinesAreSolidBars) {
  // Pen width 2 on the left and top, the middle filled; given colours.
  QVDRAWOUTLINE d = {
      QV_OUTLINE_OUTLINECOLOR | QV_OUTLINE_FILLCOLOR, BF_LEFT | BF_TOP | BF_MIDDLE | BF_ADJUST, 0, 0, 0, 2};
  d.outlineColor = 0x0000AA;
  d.fillColor = 0x00AA00;
  DcCanvas canvas(6, 5, kCanvas);
  SetBkColor(canvas.dc, 0x010203);
  RECT r = {0, 0, 6, 5};
  EXPECT_TRUE(QvDrawOutline(canvas.dc, &r, &d));
  const std::vector<std::pair<char, COLORREF>> keys = {{'O', 0x0000AA}, {'F', 0x00AA00}, {'.', kCanvas}};
  EXPECT_EQ(canvas.picture(keys), (Picture{"OOOOOO", "OOOOOO", "OOFFFF", "OOFFFF", "OOFFFF"}));
  EXPECT_EQ(sides(r), (std::vector<LONG>{2, 2, 6, 5}));
  EXPECT_EQ(GetBkColor(canvas.dc), 0x010203u);

  // A radius more than half the width draws square corners: all four sides in the
  // outline colour index (pen width 0 is 1), nothing through GDI+.
  QVDRAWOUTLINE square = {0, BF_RECT, COLOR_3DDKSHADOW, 0, 0, 0, 10};
  DcCanvas wide(15, 20, kCanvas);
  r = {0, 0, 15, 20};
  EXPECT_TRUE(QvDrawOutline(wide.dc, &r, &square));
  const Picture got = wide.picture(kKeys);
  EXPECT_EQ(got[0], "DDDDDDDDDDDDDDD");
  EXPECT_EQ(got[1], "D.............D");
  EXPECT_EQ(got[19], "DDDDDDDDDDDDDDD");
  EXPECT_TRUE(platform::gdiplusCalls().empty());
  EXPECT_EQ(sides(r), (std::vector<LONG>{0, 0, 15, 20}));
  // Without a side nothing is drawn, the middle neither.
  QVDRAWOUTLINE middle = {0, BF_MIDDLE, 0, COLOR_BTNFACE};
  DcCanvas untouched(4, 4, kCanvas);
  r = {0, 0, 4, 4};
  EXPECT_TRUE(QvDrawOutline(untouched.dc, &r, &middle));
  EXPECT_EQ(untouched.picture(kKeys), (Picture{"....", "....", "....", "...."}));
}

TEST_F(UiOutlines, WhatIsNotDrawnIsRefused) {
  DcCanvas canvas(10, 10, kCanvas);
  for (UINT32 refused : {BF_DIAGONAL, BF_SOFT, BF_FLAT, BF_MONO}) {
    QVDRAWOUTLINE d = {0, BF_RECT | BF_MIDDLE | refused, COLOR_BTNSHADOW, COLOR_BTNFACE};
    RECT r = {0, 0, 10, 10};
    EXPECT_FALSE(QvDrawOutline(canvas.dc, &r, &d)) << refused;
  }
  QVDRAWOUTLINE d = {0, BF_RECT, COLOR_BTNSHADOW};
  for (RECT r : {RECT{0, 0, 0, 10}, RECT{0, 0, 10, 0}, RECT{5, 5, 4, 9}})
    EXPECT_FALSE(QvDrawOutline(canvas.dc, &r, &d));
  RECT r = {0, 0, 10, 10};
  EXPECT_FALSE(QvDrawOutline(canvas.dc, nullptr, &d));
  EXPECT_FALSE(QvDrawOutline(canvas.dc, &r, nullptr));
  EXPECT_EQ(canvas.picture(kKeys)[0], "..........");
  EXPECT_TRUE(platform::gdiplusCalls().empty());
}

TEST_F(UiOutlines, RoundedCornersAreArcsWithHalfCornersForLoneSides) {
  // Left and bottom, radius 6, pen width 2, half corners: a full bottom-left quarter,
  // the left half of the top-left corner and the bottom half of the bottom-right one.
  QVDRAWOUTLINE d = {QV_OUTLINE_HALFCORNERS, BF_LEFT | BF_BOTTOM | BF_ADJUST, COLOR_BTNSHADOW, 0, 0, 2, 6};
  DcCanvas canvas(60, 70, kCanvas);
  RECT r = {10, 20, 50, 60};
  EXPECT_TRUE(QvDrawOutline(canvas.dc, &r, &d));
  EXPECT_EQ(sides(r), (std::vector<LONG>{12, 22, 48, 58}));
  const std::vector<platform::GdiplusCall> calls = platform::gdiplusCalls();
  using Call = platform::GdiplusCall;
  struct Expected {
    Call::Kind kind;
    INT x, y, width, height;
    REAL start, sweep;
  } expected[] = {
      {Call::DrawLine, 16, 58, 43, 58, 0, 0},    // bottom, at y2 - half
      {Call::DrawLine, 11, 26, 11, 53, 0, 0},    // left, at left + half
      {Call::DrawArc, 11, 21, 12, 12, 180, 45},  // top-left: the left side's half
      {Call::DrawArc, 11, 46, 12, 12, 90, 90},   // bottom-left: the whole quarter
      {Call::DrawArc, 36, 46, 12, 12, 45, 45},   // bottom-right: the bottom side's half
  };
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.kind, e.kind) << i;
    EXPECT_EQ((std::vector<INT>{c.x, c.y, c.width, c.height}), (std::vector<INT>{e.x, e.y, e.width, e.height})) << i;
    if (c.kind == Call::DrawArc) {
      EXPECT_EQ(c.startAngle, e.start) << i;
      EXPECT_EQ(c.sweepAngle, e.sweep) << i;
    }
    EXPECT_EQ(c.dc, canvas.dc) << i;
    EXPECT_EQ(c.colour, 0xFFA0A0A0u) << i;
    EXPECT_EQ(c.penWidth, 2.0f) << i;
    EXPECT_EQ(c.penAlignment, Gdiplus::PenAlignmentInset) << i;
    EXPECT_EQ(c.smoothing, Gdiplus::SmoothingModeAntiAlias) << i;
  }
  // Without half corners the lone sides' corners stay open.
  platform::clearGdiplusCalls();
  d.mask = 0;
  r = {10, 20, 50, 60};
  EXPECT_TRUE(QvDrawOutline(canvas.dc, &r, &d));
  EXPECT_EQ(platform::gdiplusCalls().size(), 3u);
  EXPECT_EQ(platform::liveGdiplusObjects(), 0);
}

TEST_F(UiOutlines, RoundedOutlinesWithTheMiddleAndTheCornerColour) {
  // All sides, radius 3, the middle filled first in the corner colour, no anti-aliasing.
  QVDRAWOUTLINE d = {QV_OUTLINE_OUTLINECOLOR | QV_OUTLINE_CORNERFILL | QV_OUTLINE_NOANTIALIAS,
                     BF_RECT | BF_MIDDLE,
                     0,
                     COLOR_BTNFACE,
                     COLOR_3DLIGHT,
                     1,
                     3};
  d.outlineColor = 0x0000AA;
  DcCanvas canvas(20, 20, kCanvas);
  RECT r = {0, 0, 10, 8};
  EXPECT_TRUE(QvDrawOutline(canvas.dc, &r, &d));
  const std::vector<platform::GdiplusCall> calls = platform::gdiplusCalls();
  ASSERT_EQ(calls.size(), 9u);  // the fill, four lines, four quarters
  EXPECT_EQ(calls[0].kind, platform::GdiplusCall::FillRectangle);
  EXPECT_EQ((std::vector<INT>{calls[0].x, calls[0].y, calls[0].width, calls[0].height}),
            (std::vector<INT>{0, 0, 10, 8}));
  EXPECT_EQ(calls[0].colour, 0xFFE3E3E3u);
  // Pen width 1: half 0; x2 = 9, y2 = 7; the boxes 6 x 6.
  EXPECT_EQ((std::vector<INT>{calls[1].x, calls[1].y, calls[1].width, calls[1].height}),
            (std::vector<INT>{3, 0, 6, 0}));  // the top line
  EXPECT_EQ(calls[1].colour, 0xFFAA0000u);    // the given COLORREF as ARGB
  const REAL starts[4] = {180, 270, 90, 0};
  const INT boxes[4][2] = {{0, 0}, {3, 0}, {0, 1}, {3, 1}};
  for (int i = 0; i < 4; ++i) {
    const platform::GdiplusCall& arc = calls[size_t(5 + i)];
    EXPECT_EQ(arc.kind, platform::GdiplusCall::DrawArc) << i;
    EXPECT_EQ(arc.x, boxes[i][0]) << i;
    EXPECT_EQ(arc.y, boxes[i][1]) << i;
    EXPECT_EQ(arc.startAngle, starts[i]) << i;
    EXPECT_EQ(arc.sweepAngle, 90.0f) << i;
    EXPECT_EQ(arc.smoothing, Gdiplus::SmoothingModeDefault) << i;
  }
  // No pixels are drawn through the recorder, and none by the bars either.
  EXPECT_EQ(canvas.picture(kKeys)[4], "....................");

  // Before GDI+ is started the rounded outline is left out; the answer is still 1.
  GdiplusShutdown(token);
  platform::clearGdiplusCalls();
  r = {0, 0, 10, 8};
  EXPECT_TRUE(QvDrawOutline(canvas.dc, &r, &d));
  EXPECT_TRUE(platform::gdiplusCalls().empty());
  const GdiplusStartupInput input = {1, nullptr, FALSE, FALSE};
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
}
