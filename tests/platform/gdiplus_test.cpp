// The GDI+ recorder: graphics only once GDI+ is started, objects checked, and every
// drawing call recorded with its geometry and pen.
#include "platform/gdiplus.h"

#include <gtest/gtest.h>

#include "platform/gdi_dc.h"

using namespace Gdiplus;

// Walks one DC through the three states of the library: before startup, between startup and
// shutdown, and after shutdown. The same valid DC is refused at both ends, so the refusal there
// comes from the startup state and not from the DC.
TEST(Gdiplus, GraphicsNeedGdiplusStartedAndALiveDC) {
  HDC dc = CreateCompatibleDC(nullptr);
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(dc, &g), GdiplusNotInitialized);
  GdiplusStartupInput input = {1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  // Differs from the accepted input only in its version, 2 instead of 1, so the version alone
  // decides the status. The refused call must also leave the library startable, as the next
  // startup has to succeed.
  GdiplusStartupInput wrong = {2, nullptr, FALSE, FALSE};
  EXPECT_EQ(GdiplusStartup(&token, &wrong, nullptr), UnsupportedGdiplusVersion);
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_EQ(GdipCreateFromHDC(reinterpret_cast<HDC>(0x7770), &g), OutOfMemory);
  EXPECT_EQ(GdipCreateFromHDC(dc, nullptr), InvalidParameter);
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
  // The pointer was live one line earlier; deleting it took it off the live objects, so a second
  // delete is answered with a status.
  EXPECT_EQ(GdipDeleteGraphics(g), InvalidParameter);
  GdiplusShutdown(token);
  EXPECT_EQ(GdipCreateFromHDC(dc, &g), GdiplusNotInitialized);
  DeleteDC(dc);
}

TEST(Gdiplus, DrawingCallsAreRecordedWithTheirPenAndSmoothing) {
  GdiplusStartupInput input = {1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  // Taken as a baseline after startup and compared at the end, so objects left live by other tests
  // in the process do not matter.
  const int live = platform::liveGdiplusObjects();
  platform::clearGdiplusCalls();
  HDC dc = CreateCompatibleDC(nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GpSmoothingMode mode;
  EXPECT_EQ(GdipGetSmoothingMode(g, &mode), Ok);
  EXPECT_EQ(mode, SmoothingModeDefault);
  EXPECT_EQ(GdipSetSmoothingMode(g, SmoothingModeAntiAlias), Ok);
  GpSolidFill* fill = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF102030, &fill), Ok);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFFA0B0C0, 3, UnitPixel, &pen), Ok);
  EXPECT_EQ(GdipSetPenMode(pen, PenAlignmentInset), Ok);
  EXPECT_EQ(GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(fill), 1, 2, 30, 40), Ok);
  EXPECT_EQ(GdipDrawLineI(g, pen, 5, 6, 7, 8), Ok);
  // Changed between the line and the arc to show that a call keeps the smoothing in force when it
  // was made: the rectangle still reports AntiAlias, the arc None.
  EXPECT_EQ(GdipSetSmoothingMode(g, SmoothingModeNone), Ok);
  EXPECT_EQ(GdipDrawArcI(g, pen, 10, 11, 12, 13, 180, 90), Ok);

  const std::vector<platform::GdiplusCall> calls = platform::gdiplusCalls();
  // Must stop the test on failure, since the checks below index entries 0 to 2.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, platform::GdiplusCall::FillRectangle);
  EXPECT_EQ(calls[0].colour, 0xFF102030u);
  EXPECT_EQ(calls[0].smoothing, SmoothingModeAntiAlias);
  EXPECT_EQ(calls[0].dc, dc);
  EXPECT_EQ(calls[0].x, 1);
  EXPECT_EQ(calls[0].height, 40);
  EXPECT_EQ(calls[1].kind, platform::GdiplusCall::DrawLine);
  EXPECT_EQ(calls[1].colour, 0xFFA0B0C0u);
  EXPECT_EQ(calls[1].penWidth, 3.0f);
  EXPECT_EQ(calls[1].penUnit, UnitPixel);
  EXPECT_EQ(calls[1].penAlignment, PenAlignmentInset);
  EXPECT_EQ(calls[1].x, 5);
  EXPECT_EQ(calls[1].y, 6);
  EXPECT_EQ(calls[1].width, 7);   // x2
  EXPECT_EQ(calls[1].height, 8);  // y2
  EXPECT_EQ(calls[2].kind, platform::GdiplusCall::DrawArc);
  EXPECT_EQ(calls[2].smoothing, SmoothingModeNone);
  EXPECT_EQ(calls[2].startAngle, 180.0f);
  EXPECT_EQ(calls[2].sweepAngle, 90.0f);
  // For an arc this is the extent of its bounding box, not a second point as for a line.
  EXPECT_EQ(calls[2].width, 12);

  // Objects that are not live answer InvalidParameter and record nothing.
  GpPen* fake = reinterpret_cast<GpPen*>(fill);
  EXPECT_EQ(GdipDrawLineI(g, fake, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(GdipDrawArcI(nullptr, pen, 0, 0, 1, 1, 0, 90), InvalidParameter);
  EXPECT_EQ(GdipSetPenMode(pen, static_cast<GpPenAlignment>(7)), InvalidParameter);
  EXPECT_EQ(GdipCreatePen1(0, -1, UnitPixel, &fake), InvalidParameter);
  EXPECT_EQ(GdipSetSmoothingMode(g, static_cast<GpSmoothingMode>(9)), InvalidParameter);
  EXPECT_EQ(platform::gdiplusCalls().size(), 3u);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeleteBrush(reinterpret_cast<GpBrush*>(fill)), Ok);
  EXPECT_EQ(GdipDeleteBrush(reinterpret_cast<GpBrush*>(fill)), InvalidParameter);
  // The graphics is still live here, so the deleted pen alone causes the refusal.
  EXPECT_EQ(GdipDrawLineI(g, pen, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
  EXPECT_EQ(platform::liveGdiplusObjects(), live);
  platform::clearGdiplusCalls();
  EXPECT_TRUE(platform::gdiplusCalls().empty());
  DeleteDC(dc);
  GdiplusShutdown(token);
}
