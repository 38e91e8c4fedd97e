// The floating-window bars: the edges in 2.14 fixed point with their rounding, and the
// painting (whole columns opaque black, one edge column faded by its coverage) at
// both depths, with the worked figures of the bar's definition.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/floating_window.h"
#include "effect/image_adapters.h"
#include "tests/effect/eye_raw_image.h"

TEST(FloatingWindow, BarEdges) {
  const float nan = std::nanf("");
  struct Row {
    int width, view;
    float left, right;
    LONG barLeft, barRight;  // equal: no bar
  } rows[] = {
      // X = 16384000; 16384000 x 0.12345 in single precision is 2022604.875.
      {1000, 0, 0.12345f, 0.0f, 0, 2022605},
      {1000, 1, 0.0f, 0.12345f, 16384000 - 2022605, 16384000},
      {1920, 0, 0.25f, 0.9f, 0, 480 * 16384},
      {1920, 1, 0.9f, 0.25f, 1440 * 16384, 1920 * 16384},
      // Nothing on the eye's own side: no bar.
      {1920, 0, 0.0f, 0.25f, 0, 0},
      {1920, 1, 0.25f, 0.0f, 1920 * 16384, 1920 * 16384},
      // Views of neither eye get no bar, as the OpenCL path leaves them unmasked.
      {1920, 2, 0.25f, 0.25f, 1920 * 16384, 1920 * 16384},
      {1920, -1, 0.25f, 0.25f, 1920 * 16384, 1920 * 16384},
      // Values from outside the parameters' range stay inside the frame.
      {100, 0, 1.5f, 0.0f, 0, 100 * 16384},
      {100, 0, -0.5f, 0.0f, 0, 0},
      {100, 1, 0.0f, 7.0f, 0, 100 * 16384},
      {100, 0, nan, 0.0f, 0, 0},
      {100, 1, 0.0f, nan, 100 * 16384, 100 * 16384},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " view " + std::to_string(row.view));
    const FloatingWindowBar bar = floatingWindowBar(row.width, row.view, row.left, row.right);
    EXPECT_EQ(bar.left, row.barLeft);
    EXPECT_EQ(bar.right, row.barRight);
    EXPECT_EQ(bar.empty(), row.barLeft == row.barRight);
  }
}

namespace {

const unsigned char kGrey[4] = {200, 100, 50, 180};  // memory order; alpha last

// The DIB engine's 8-bit fade of one channel toward c by t / 255.
int fadedByte(int v, int c, int t) {
  const int u = (c - v) * t + 128;
  return v + ((u + (u >> 8)) >> 8);
}

// Paints the bar of the view over every row of a uniform picture, the way the render
// paints it band by band, here in two bands.
Picture paintUniform(int width, int view, float left, float right, bool floats) {
  RawImage image(width, 3, floats);
  Picture p(width, 3);
  for (auto& px : p.pixels)
    for (int k = 0; k < 4; ++k) px[k] = floats ? kGrey[k] / 255.0 : kGrey[k];
  image.write(p);
  BITMAPINFOHEADER header;
  void* bits;
  LONG rowBytes;
  QvOfxImageToBitmapInfoHeader(header, bits, rowBytes, image.image());
  paintFloatingWindowRows(header, bits, rowBytes, view, left, right, 0, 1);
  paintFloatingWindowRows(header, bits, rowBytes, view, left, right, 1, 3);
  return image.read();
}

}  // namespace

TEST(FloatingWindow, WorkedFiguresAtBothDepths) {
  // 0.12345 of 1000 columns: columns 0 to 122 black, column 123 faded by 7373/16384
  // (0.45001220703125), which moves 8-bit channels by trunc(255 x 0.4500122) = 114 / 255.
  const float amount = 7373.0f / 16384.0f;
  ASSERT_EQ(amount, 0.45001220703125f);
  for (bool floats : {false, true}) {
    SCOPED_TRACE(floats ? "float" : "8-bit");
    const double opaque = floats ? 1.0 : 255.0;
    const Picture leftEye = paintUniform(1000, 0, 0.12345f, 0.0f, floats);
    const Picture rightEye = paintUniform(1000, 1, 0.0f, 0.12345f, floats);
    for (int r = 0; r < 3; ++r) {
      for (int x = 0; x < 1000; ++x) {
        const bool leftBlack = x <= 122, rightBlack = x >= 877;
        const bool leftFaded = x == 123, rightFaded = x == 876;
        for (int k = 0; k < 4; ++k) {
          const double target = k == 3 ? opaque : 0.0;
          double faded;
          if (floats) {
            const float v = (float)(kGrey[k] / 255.0);
            faded = v + ((float)target - v) * amount;
          } else {
            faded = fadedByte(kGrey[k], (int)target, 114);
          }
          const double plain = floats ? (double)(float)(kGrey[k] / 255.0) : kGrey[k];
          const double expectLeft = leftBlack ? target : leftFaded ? faded : plain;
          const double expectRight = rightBlack ? target : rightFaded ? faded : plain;
          ASSERT_EQ((float)leftEye.at(x, r)[k], (float)expectLeft) << "left eye, column " << x << ", channel " << k;
          ASSERT_EQ((float)rightEye.at(x, r)[k], (float)expectRight) << "right eye, column " << x << ", channel " << k;
        }
      }
    }
  }
  // The 8-bit figures themselves: 200 -> 111, 100 -> 56, 50 -> 28, alpha 180 -> 214.
  EXPECT_EQ(fadedByte(200, 0, 114), 111);
  EXPECT_EQ(fadedByte(180, 255, 114), 214);
}

TEST(FloatingWindow, AWholeColumnEdgeFadesNothing) {
  // 0.25 of 1920 columns: exactly columns 0 to 479.
  for (bool floats : {false, true}) {
    const Picture p = paintUniform(1920, 0, 0.25f, 0.0f, floats);
    for (int x = 0; x < 1920; ++x)
      for (int k = 0; k < 4; ++k) {
        const double expected = x < 480  ? (k == 3 ? (floats ? 1.0 : 255.0) : 0.0)
                                : floats ? (double)(float)(kGrey[k] / 255.0)
                                         : kGrey[k];
        ASSERT_EQ((float)p.at(x, 1)[k], (float)expected) << x;
      }
  }
}

TEST(FloatingWindow, NoBarLeavesThePictureAlone) {
  for (int view : {0, 1, 2}) {
    const Picture p = paintUniform(50, view, view == 1 ? 0.3f : 0.0f, view == 0 ? 0.3f : 0.0f, false);
    for (const auto& px : p.pixels)
      for (int k = 0; k < 4; ++k) ASSERT_EQ(px[k], kGrey[k]) << "view " << view;
  }
}

TEST(FloatingWindow, FillSubPixelRectRoundsInwardAndFadesOneEdge) {
  // A rectangle with both edges fractional: the whole columns inside are filled and
  // only the right edge's column is faded (by its 0.25 coverage); the left edge's
  // partial column stays as it was. Rows: the fractional top and bottom are cut to
  // the whole rows inside.
  RawImage image(8, 4, true);
  Picture p(8, 4);
  for (auto& px : p.pixels) px = {0.5, 0.5, 0.5, 0.5};
  image.write(p);
  BITMAPINFOHEADER header;
  void* bits;
  LONG rowBytes;
  QvOfxImageToBitmapInfoHeader(header, bits, rowBytes, image.image());
  const RECT rect = {1 * 16384 + 8192, 0 * 16384 + 100, 5 * 16384 + 4096, 3 * 16384 + 16000};
  fillSubPixelRect(header, bits, rowBytes, rect);
  const Picture out = image.read();
  const float faded = 0.5f + (0.0f - 0.5f) * 0.25f, fadedAlpha = 0.5f + (1.0f - 0.5f) * 0.25f;
  for (int r = 0; r < 4; ++r) {
    const int top = 4 - 1 - r;  // engine rows count from the top
    const bool inRows = top >= 1 && top < 3;
    for (int x = 0; x < 8; ++x) {
      std::array<double, 4> e = {0.5, 0.5, 0.5, 0.5};
      if (inRows && x >= 2 && x < 5) e = {0, 0, 0, 1};
      if (inRows && x == 5) e = {faded, faded, faded, fadedAlpha};
      EXPECT_EQ(out.at(x, r), e) << x << ", memory row " << r;
    }
  }
}
