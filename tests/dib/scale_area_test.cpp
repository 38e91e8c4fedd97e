#include "dib/scale_area.h"

#include "tests/dib/scale_image.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const int P = QV_ONE14;

Image8 checker(int w, int h, uint8_t a, uint8_t b) {
  Image8 img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setGray(x, y, ((x + y) & 1) ? b : a, ((x + y) & 1) ? b : a);
  return img;
}

}  // namespace

// Halving by area on both axes: a uniform colour stays exact, a checker of 0 and 255
// gives 128 (127.5 rounded up); rows alone: alternating 0 and 255 rows give 127
// (truncated); columns alone likewise.
TEST(AreaKernels, HalvingByArea) {
  struct Case {
    const char* what;
    Image8 src;
    int dw, dh;
    uint8_t expected;
  } cases[] = {
      {"uniform, both axes", Image8(8, 6, 93), 4, 3, 93},
      {"checker, both axes", checker(8, 6, 0, 255), 4, 3, 128},
      {"alternating rows, rows only", checker(1, 8, 0, 255), 1, 4, 127},
      {"alternating columns, columns only", checker(8, 1, 0, 255), 4, 1, 127},
      {"uniform, rows only", Image8(5, 8, 201), 5, 4, 201},
  };
  for (Case& c : cases) {
    Image8 dst(c.dw, c.dh, 7);
    ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, nullptr, c.src, nullptr, TRUE), S_OK);
    for (uint8_t v : dst.px) ASSERT_EQ(v, c.expected) << c.what;
  }
}

TEST(AreaKernels, NarrowAndWideSumsAgree) {
  const Image8 src = randomImage8(61, 47, 4);
  const RECT d = rect14(0.3, 0.45, 20.9, 13.2);
  const RECT dy = rect14(0.3, 0.45, 70.9, 13.2);  // rows shrink only
  const RECT dx = rect14(0.3, 0.45, 20.9, 60.2);  // columns shrink only
  struct Pair {
    const RECT* d;
    void (*narrow)(const QVSUBPIXELPARAM&, BOOL);
    void (*wide)(const QVSUBPIXELPARAM&, BOOL);
  } pairs[] = {{&d, QvDibArea_ShrinkXY8, QvDibArea_ShrinkXY8Wide},
               {&dy, QvDibArea_ShrinkY8, QvDibArea_ShrinkY8Wide},
               {&dx, QvDibArea_ShrinkX8, QvDibArea_ShrinkX8Wide}};
  for (const Pair& pair : pairs)
    for (BOOL noEdgeBlend : {FALSE, TRUE}) {
      Image8 a(72, 62, 33), b(72, 62, 33);
      pair.narrow(prepared(a, pair.d, src, nullptr), noEdgeBlend);
      pair.wide(prepared(b, pair.d, src, nullptr), noEdgeBlend);
      EXPECT_TRUE(a == b);
      EXPECT_FALSE(a == Image8(72, 62, 33));
    }
}

// With edge blending a partly covered pixel of too small a source area is left alone;
// with no-edge-blend the covered sum is divided by the whole pixel area, so a border pixel
// comes out darker in proportion to its coverage.
TEST(AreaKernels, PartlyCoveredBorderPixels) {
  const Image8 src(16, 16, 200);
  // Both axes halve; the destination's last column is covered by a quarter, its last row
  // by a half.
  const RECT d = rect14(0, 0, 7.25, 7.5);
  Image8 blended(8, 8, 10), overwritten(8, 8, 10);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, blended, &d, src, nullptr, TRUE, FALSE), S_OK);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, overwritten, &d, src, nullptr, TRUE, TRUE), S_OK);
  EXPECT_EQ(blended.at(0, 0)[0], 200);
  EXPECT_EQ(overwritten.at(0, 0)[0], 200);
  // Last column: blended by trunc(4096 x 255 / 16384) = 63 from 10 toward 200.
  EXPECT_EQ(blended.at(7, 0)[0], 10 + (((((200 - 10) * 63 + 128) >> 8) + (200 - 10) * 63 + 128) >> 8));
  // Without blending it receives a quarter of the full value; the corner an eighth.
  EXPECT_EQ(overwritten.at(7, 0)[0], 50);
  EXPECT_EQ(overwritten.at(0, 7)[0], 100);
  EXPECT_EQ(overwritten.at(7, 7)[0], 25);
}

TEST(AreaKernels, PixelOfNoSourceAreaIsLeftUnchanged) {
  const Image8 src(64, 64, 200);
  // A sliver of 1/16 pixel in the last column: 4 source columns a pixel, so a span of a
  // quarter column; and a span of 0 for the rows-only kernel when the step is below 16.
  const RECT d = {0, 0, 4 * P + 1024, 16 * P};
  Image8 dst(8, 16, 10);
  QvDibArea_ShrinkXY8(prepared(dst, &d, src, nullptr), FALSE);
  EXPECT_NE(dst.at(4, 0)[0], 10);  // an area of 1024 x 65536 / 16384 >= 1: drawn

  const Image8 tall(2, 2, 200);
  Image8 sliver(2, 2, 10);
  const RECT s = {0, 0, 2 * P, 2 * P};
  const RECT thin = {0, 0, 2 * P, P + 1};  // rows shrink; the second row covers 1/16384
  QVSUBPIXELPARAM p = prepared(sliver, &thin, tall, &s);
  ASSERT_GT(p.areaStep.y, P);
  QvDibArea_ShrinkY8(p, FALSE);
  EXPECT_EQ(sliver.at(0, 1)[0], 10);  // span trunc(1 x step / 16384) is 0: unchanged
  EXPECT_EQ(sliver.at(0, 0)[0], 200);
}

// Columns by area with rows interpolated: unlike the stretch, the step out of a partly
// covered first row is the whole ky; with three or more rows every step is ky.
TEST(AreaKernels, ColumnsByAreaStepRowsByWholeSteps) {
  Image8 src(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) src.setGray(x, y, (uint8_t)(y * 40), 255);
  Image8 dst(4, 6, 0);
  const RECT d = rect14(0, 0.5, 4, 4.5);
  QVSUBPIXELPARAM p = prepared(dst, &d, src, nullptr);
  const int ky = p.interpStep.y, top = p.srcMapped.top;
  ASSERT_GT(ky, 0);
  QvDibArea_ShrinkX8(p, TRUE);
  for (int y = 0; y < 5; ++y) {
    const int q = std::min(top + y * ky, 5 * P), a = q / P, f = q % P;  // held on the last row
    // Two source columns of 16384 each a destination column, divided by the step 32768.
    const int64_t sa = (int64_t)a * 40 * 2 * P, sb = (int64_t)std::min(a + 1, 5) * 40 * 2 * P;
    EXPECT_EQ(dst.at(1, y)[0], (int)((sa * (P - f) + sb * f) / P / (2 * P))) << y;
  }
}

// Reduced on rows only, a fully covered row with fractional left and right edges blends its
// first column by cx0, its last by cx1 and writes those between unblended.
TEST(AreaKernels, RowsOnlyBlendsFirstAndLastColumns) {
  const Image8 src(8, 16, 240);
  Image8 dst(8, 8, 40);
  const RECT d = rect14(0.5, 0, 7.75, 8);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, nullptr, TRUE), S_OK);
  auto blend = [](int old, int value, int c) {
    const int t = (value - old) * c + 128;
    return old + (((t >> 8) + t) >> 8);
  };
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(dst.at(0, y)[0], blend(40, 240, 8192 * 255 / P));
    for (int x = 1; x < 7; ++x) EXPECT_EQ(dst.at(x, y)[0], 240);
    EXPECT_EQ(dst.at(7, y)[0], blend(40, 240, 12288 * 255 / P));
  }
}

TEST(AreaKernels, FloatHalvingByArea) {
  ImageF checkerF(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const float v = ((x + y) & 1) ? 1.0f : 0.0f;
      checkerF.set(x, y, v, v, v, v);
    }
  const ImageF uniform(6, 6, 0.3f);
  struct Case {
    const ImageF* src;
    int dw, dh;
    float expected;
  } cases[] = {{&checkerF, 2, 2, 0.5f}, {&uniform, 3, 3, 0.3f}, {&uniform, 6, 3, 0.3f}, {&uniform, 3, 6, 0.3f}};
  for (const Case& c : cases) {
    ImageF dst(c.dw, c.dh, 9.0f);
    ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, nullptr, *c.src, nullptr, TRUE), S_OK);
    for (float v : dst.px) EXPECT_FLOAT_EQ(v, c.expected) << c.dw << "x" << c.dh;
  }
}
