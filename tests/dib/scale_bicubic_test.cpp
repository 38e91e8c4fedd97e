#include "dib/scale_bicubic.h"

#include "dib/bicubic_weights.h"
#include "tests/dib/scale_image.h"

#include <gtest/gtest.h>

namespace {

const int P = QV_ONE14;

}  // namespace

// At unchanged size the samples fall on pixel centres (entry 0 of the table), so the
// 8-bit kernel reproduces the source exactly, border pixels included.
TEST(BiCubic, UnchangedSizeCopiesExactly) {
  const Image8 src = randomImage8(23, 17, 1);
  Image8 dst(30, 25, 9);
  const RECT d = rect14(3, 4, 26, 21);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, dst, &d, src, nullptr), S_OK);
  for (int y = 0; y < 17; ++y) ASSERT_EQ(0, std::memcmp(dst.at(3, y + 4), src.at(0, y), 23 * 4)) << y;
  EXPECT_EQ(dst.at(2, 4)[0], 9);
}

// A 0 to 255 step sampled halfway: (-1024 x 0 + 9216 x 0 + 9216 x 255 - 1024 x 255 + 8192)
// / 16384 = 128; the overshoot beside it is clamped to 0 and 255 only after the horizontal
// pass; near the image edges the taps repeat the first and last mapped columns.
TEST(BiCubic, HalfwaySamplesOfAStepEdge) {
  Image8 src(8, 4);
  const uint8_t row[8] = {50, 0, 0, 0, 255, 255, 255, 255};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) src.setGray(x, y, row[x], 255);
  Image8 dst(7, 4, 0);
  const RECT s = rect14(0.5, 0, 7.5, 4);  // shifted by half a pixel: every fraction is 8192
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, dst, nullptr, src, &s), S_OK);
  // x = 0: i = 1 < 2, taps clamped to columns 0, 0, 1, 2: (-1024 + 9216) x 50 / 16384 = 25.
  const uint8_t expected[7] = {25, 0, 0, 128, 255, 255, 255};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.at(x, y)[0], expected[x]) << x << "," << y;
}

TEST(BiCubic, FloatKeepsColourOvershootButNotAlphaOvershoot) {
  ImageF src(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const float v = x < 4 ? 0.0f : 1.0f;
      src.set(x, y, v, v, v, v);
    }
  ImageF dst(7, 4, 0.0f);
  const RECT s = rect14(0.5, 0, 7.5, 4);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, dst, nullptr, src, &s, FALSE, TRUE), S_OK);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(dst.at(2, y)[0], -0.0625f);
    EXPECT_EQ(dst.at(3, y)[1], 0.5f);
    EXPECT_EQ(dst.at(4, y)[2], 1.0625f);
    EXPECT_EQ(dst.at(2, y)[3], 0.0f);
    EXPECT_EQ(dst.at(4, y)[3], 1.0f);
  }
}

// Inside the image the column taps read neighbours outside the mapped source rectangle;
// the row taps never leave its rows.
TEST(BiCubic, ColumnTapsReachOutsideTheSourceRectangleRowTapsDoNot) {
  const Image8 src = randomImage8(16, 16, 2);
  const RECT s = rect14(4.5, 4.5, 11.5, 11.5);
  const RECT d = rect14(0, 0, 13, 11);
  Image8 reference(13, 11, 0);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, reference, &d, src, &s), S_OK);

  Image8 otherRows = src;
  for (int y : {0, 1, 2, 3, 12, 13, 14, 15})
    for (int x = 0; x < 16; ++x) otherRows.setGray(x, y, (uint8_t)(x * 7), 3);
  Image8 a(13, 11, 0);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, a, &d, otherRows, &s), S_OK);
  EXPECT_TRUE(a == reference);

  Image8 otherColumns = src;
  for (int y = 0; y < 16; ++y) otherColumns.setGray(3, y, 0, 0), otherColumns.setGray(12, y, 255, 255);
  Image8 b(13, 11, 0);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, b, &d, otherColumns, &s), S_OK);
  EXPECT_FALSE(b == reference);
}

// With the minify flag, a shrink on both axes is the bilinear scaler's area reduction.
TEST(BiCubic, MinifyOnBothAxesEqualsBilinear) {
  const Image8 src = randomImage8(90, 70, 3);
  const RECT d = rect14(0.3, 0.7, 29.1, 31.4);
  Image8 cubic(32, 32, 5), linear(32, 32, 5);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, cubic, &d, src, nullptr, TRUE), S_OK);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, linear, &d, src, nullptr, TRUE), S_OK);
  EXPECT_TRUE(cubic == linear);
  const ImageF srcF = randomImageF(90, 70, 3);
  ImageF cubicF(32, 32, 0.5f), linearF(32, 32, 0.5f);
  ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, cubicF, &d, srcF, nullptr, TRUE), S_OK);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, linearF, &d, srcF, nullptr, TRUE), S_OK);
  EXPECT_TRUE(cubicF == linearF);
}

// Shrinking one axis by area, the other axis is still interpolated cubically: a uniform
// picture stays exact, the two sum widths agree, and the result is not the bilinear one.
TEST(BiCubic, OneAxisByAreaTheOtherCubic) {
  struct Case {
    RECT d;
    void (*narrow)(const QVSUBPIXELPARAM&, BOOL);
    void (*wide)(const QVSUBPIXELPARAM&, BOOL);
  } cases[] = {{rect14(0.4, 0.2, 52.7, 11.5), QvDibBiCubic_ShrinkY8, QvDibBiCubic_ShrinkY8Wide},
               {rect14(0.4, 0.2, 12.7, 51.5), QvDibBiCubic_ShrinkX8, QvDibBiCubic_ShrinkX8Wide}};
  QvDibInitBiCubicTables();
  const Image8 src = randomImage8(40, 40, 8);
  const Image8 uniform(40, 40, 77);
  for (const Case& c : cases)
    for (BOOL noEdgeBlend : {FALSE, TRUE}) {
      Image8 a(60, 60, 1), b(60, 60, 1), u(60, 60, 77), linear(60, 60, 1);
      c.narrow(prepared(a, &c.d, src, nullptr), noEdgeBlend);
      c.wide(prepared(b, &c.d, src, nullptr), noEdgeBlend);
      EXPECT_TRUE(a == b);
      if (!noEdgeBlend) {  // (without blending, partly covered borders come out darker)
        c.narrow(prepared(u, &c.d, uniform, nullptr), noEdgeBlend);
        for (uint8_t v : u.px) ASSERT_EQ(v, 77);
      }
      ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, linear, &c.d, src, nullptr, TRUE, noEdgeBlend), S_OK);
      EXPECT_FALSE(a == linear);
      Image8 viaEntry(60, 60, 1);
      ASSERT_EQ(scale(QvDibScale_BiCubicSubPixel, viaEntry, &c.d, src, nullptr, TRUE, noEdgeBlend), S_OK);
      EXPECT_TRUE(viaEntry == a);
    }
}

TEST(BiCubic, CombineTaps) {
  const uint32_t sums[4][4] = {{0, 16384, 0, 0},
                               {0, 16384, 16384 * 255, 16384},
                               {16384 * 255, 16384, 16384 * 255, 0},
                               {16384 * 255, 16384, 0, 0}};
  const uint64_t wide[4][4] = {{0, 16384, 0, 0},
                               {0, 16384, 16384 * 255, 16384},
                               {16384 * 255, 16384, 16384 * 255, 0},
                               {16384 * 255, 16384, 0, 0}};
  const int32_t w[4] = {-1024, 9216, 9216, -1024};
  uint8_t a[4], b[4];
  QvDibBiCubic_CombineTaps8(a, sums, w, 16384);
  QvDibBiCubic_CombineTaps8Wide(b, wide, w, 16384);
  // Blue: the step edge halfway; green: uniform 1; red: 255 at the centre taps with a
  // negative lobe clamped at 255; alpha: (9216 - 0) / 16384 + 8192 rounding = 1.
  const uint8_t expected[4] = {128, 1, 255, 1};
  EXPECT_EQ(0, std::memcmp(a, expected, 4));
  EXPECT_EQ(0, std::memcmp(b, expected, 4));
  const double sumsF[4][4] = {{0, 1, 0, 0}, {0, 1, 1, 2}, {1, 1, 1, 2}, {1, 1, 0, 2}};
  const float wf[4] = {-0.0625f, 0.5625f, 0.5625f, -0.0625f};
  float out[4];
  QvDibBiCubic_CombineTapsFloat(out, sumsF, wf, 2.0);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 2.0f);
  EXPECT_EQ(out[2], 2.25f);
  EXPECT_EQ(out[3], 1.0f);  // 4.25 clamped
}
