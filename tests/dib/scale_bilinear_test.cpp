#include "dib/scale_bilinear.h"

#include "tests/dib/scale_image.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int P = QV_ONE14;

// The processor features under which a test runs: all of them, or all but SSE2.
class BothPaths : public ::testing::TestWithParam<bool> {
 protected:
  ScopedWithoutSSE2 plain_{GetParam()};
};

std::string pathName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Plain" : "Sse2"; }

}  // namespace

TEST_P(BothPaths, CheckerMagnifiedFourTimesOverWholePixels) {
  Image8 src(2, 2);
  src.setGray(0, 0, 0, 255), src.setGray(1, 0, 255, 255), src.setGray(0, 1, 255, 255), src.setGray(1, 1, 0, 255);
  Image8 dst(4, 4, 77);  // whole-pixel edges blend nothing: the old values vanish
  ASSERT_EQ(scale(QvDibScale_Bilinear, dst, nullptr, src, nullptr), S_OK);
  const int expected[4][4] = {{0, 85, 170, 255}, {85, 113, 142, 170}, {170, 142, 113, 85}, {255, 170, 85, 0}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.at(x, y)[0], expected[y][x]) << x << "," << y;
      EXPECT_EQ(dst.at(x, y)[2], expected[y][x]) << x << "," << y;
      EXPECT_EQ(dst.at(x, y)[3], 255) << x << "," << y;
    }
}

// Source columns 200, 100, 0, 50 drawn half a pixel to the right: the first column is
// blended into the old (zero) value at coverage 127, the others sample halfway between
// neighbours; both rows are edge rows.
TEST_P(BothPaths, HalfPixelShiftBlendsTheFirstColumn) {
  Image8 src(4, 2);
  const uint8_t column[4] = {200, 100, 0, 50};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.setGray(x, y, column[x], 255);
  Image8 dst(4, 2, 0);
  const RECT d = {8192, 0, 73728, 32768};
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, nullptr), S_OK);
  const uint8_t gray[4] = {100, 150, 50, 25}, alpha[4] = {127, 255, 255, 255};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.at(x, y)[1], gray[x]) << x << "," << y;
      EXPECT_EQ(dst.at(x, y)[3], alpha[x]) << x << "," << y;
    }
}

// A destination of one row, half a pixel high, is the edge row with the row coverage:
// 100 blended toward 200 at 127/255 gives 150 in every channel and column.
TEST_P(BothPaths, SingleRowCarriesItsRowCoverage) {
  Image8 src(3, 3, 200);
  Image8 dst(4, 2, 100);
  const RECT d = {0, 4096, 4 * P, 12288};
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, nullptr), S_OK);
  for (int x = 0; x < 4; ++x) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dst.at(x, 0)[k], 150) << x;
    EXPECT_EQ(dst.at(x, 1)[0], 100) << x;  // untouched
  }
}

// Samples never reach right of or below the mapped source: with 255 outside a 2 x 2 source
// rectangle of zeros, every magnification of it stays zero.
TEST_P(BothPaths, SamplesStayInsideTheMappedSource) {
  Image8 src(4, 4, 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) src.set(x, y, 0, 0, 0, 0);
  const RECT s = {0, 0, 2 * P, 2 * P};
  const RECT dsts[] = {rect14(0, 0, 9, 7), rect14(0.3, 0.6, 8.7, 6.2), rect14(0, 0, 2, 2), rect14(0.5, 0, 1.5, 9)};
  for (const RECT& d : dsts) {
    Image8 dst(10, 10, 0);
    ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, &s, FALSE, TRUE), S_OK);
    EXPECT_TRUE(std::all_of(dst.px.begin(), dst.px.end(), [](uint8_t v) { return v == 0; }));
  }
}

// The last pixel of an inner row that falls on the last mapped column interpolates between
// the rows only: (a x (16384 - fy) + b x fy + 8192) >> 14. At unit scale shifted by half a
// pixel the last column samples source column 3 exactly; a quarter-pixel shift down gives
// every inner row the fraction 12288.
TEST_P(BothPaths, LastColumnOfInnerRowsInterpolatesRowsOnly) {
  const Image8 src = randomImage8(4, 6, 7);
  Image8 dst(5, 7, 0);
  const RECT d = rect14(0.5, 0.25, 4.5, 6.25);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, nullptr, FALSE, TRUE), S_OK);
  const int fy = 12288;
  for (int y = 1; y <= 5; ++y)
    for (int k = 0; k < 4; ++k) {
      const int a = src.at(3, y - 1)[k], b = src.at(3, y)[k];
      EXPECT_EQ(dst.at(4, y)[k], (a * (P - fy) + b * fy + 8192) >> 14) << y << "/" << k;
    }
}

// Below two destination pixels the interpolation step is 0: all columns sample one place.
TEST_P(BothPaths, NarrowDestinationSamplesOnePosition) {
  const Image8 src = randomImage8(6, 6, 3);
  Image8 dst(3, 6, 0);
  const RECT d = {0, 0, P + P / 2, 6 * P};
  const RECT s = {P / 3, 0, 5 * P, 6 * P};
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, &s, FALSE, TRUE), S_OK);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(0, std::memcmp(dst.at(0, y), dst.at(1, y), 4)) << y;
}

// Bottom-up buffers addressed from their top row with a negative stride give the same
// picture as top-down ones.
TEST_P(BothPaths, NegativeStridesWalkRowsUpward) {
  const Image8 src = randomImage8(37, 23, 11);
  const RECT d = rect14(1.3, 0.7, 50.2, 29.9), s = rect14(0.25, 1.5, 36.5, 22.75);
  Image8 topDown = randomImage8(53, 31, 12);
  Image8 bottomUp = topDown;
  Image8 srcBottomUp = src;
  auto flipRows = [](Image8& img) {
    for (int y = 0; y < img.h / 2; ++y)
      std::swap_ranges(img.at(0, y), img.at(0, y) + img.w * 4, img.at(0, img.h - 1 - y));
  };
  flipRows(bottomUp);
  flipRows(srcBottomUp);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, topDown, &d, src, &s), S_OK);
  const SIZE ds = bottomUp.size(), ss = srcBottomUp.size();
  ASSERT_EQ(QvDibScale_BilinearSubPixel(bottomUp.at(0, bottomUp.h - 1), &ds, -bottomUp.stride(), &d,
                                        srcBottomUp.at(0, srcBottomUp.h - 1), &ss, -srcBottomUp.stride(), &s, 4, FALSE,
                                        FALSE),
            S_OK);
  flipRows(bottomUp);
  EXPECT_TRUE(bottomUp == topDown);
}

// The inner rows are spread over an OpenMP team; the picture does not depend on its size.
TEST_P(BothPaths, ResultDoesNotDependOnTheNumberOfThreads) {
  const Image8 src = randomImage8(120, 90, 5);
  const RECT d = rect14(0.4, 0.3, 299.6, 199.1);  // enough rows and columns for a team
  Image8 one(300, 200, 9), many(300, 200, 9);
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  scale(QvDibScale_BilinearSubPixel, one, &d, src, nullptr);
  omp_set_num_threads(std::max(threads, 4));
  scale(QvDibScale_BilinearSubPixel, many, &d, src, nullptr);
  omp_set_num_threads(threads);
  EXPECT_TRUE(one == many);
}

INSTANTIATE_TEST_SUITE_P(Bilinear8, BothPaths, ::testing::Bool(), pathName);

// The interior kernels on their own: halfway between 0 and 255 the plain form rounds up,
// the SSE2 form (16383-based weights) down.
TEST(BilinearInterior8, HalfwayBetweenBlackAndWhite) {
  const uint8_t row[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  struct Case {
    QvBilinearInterior8Fn kernel;
    uint8_t expected;
  } cases[] = {{QvDibBilinear_Interior8_Plain, 128}, {QvDibBilinear_Interior8_SSE2, 127}};
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    c.kernel(out, row, row, 8192, 0, 2, 2, 0, 0, TRUE);
    for (uint8_t v : out) EXPECT_EQ(v, c.expected);
  }
  EXPECT_EQ(QvDibBilinear_Interior8For(QVCPU_SSE2), QvDibBilinear_Interior8_SSE2);
  EXPECT_EQ(QvDibBilinear_Interior8For(0x30), QvDibBilinear_Interior8_Plain);
}

TEST(BilinearInterior8, UniformAreasKeepTheirValueOnBothPaths) {
  for (int value : {0, 1, 2, 100, 127, 128, 200, 254, 255}) {
    const uint8_t row[8] = {(uint8_t)value, (uint8_t)value, (uint8_t)value, (uint8_t)value,
                            (uint8_t)value, (uint8_t)value, (uint8_t)value, (uint8_t)value};
    for (int fy = 0; fy < P; fy += 331)
      for (int fx = 0; fx < P; fx += 257)
        for (QvBilinearInterior8Fn kernel : {QvDibBilinear_Interior8_Plain, QvDibBilinear_Interior8_SSE2}) {
          uint8_t out[8];
          kernel(out, row, row, fx, 0, 2, 2, fy, 0, TRUE);
          for (uint8_t v : out) ASSERT_EQ(v, value) << fx << "," << fy;
        }
  }
}

// An interior run drawn in pieces, as a cut picture draws the part it shows, gives the
// pixels of the run drawn whole on both kernels: a piece that begins inside a pair says so
// by its phase, and only the run's own end leaves an odd pixel to the plain formula.
TEST(BilinearInterior8, PiecesOfARunMatchTheWholeRun) {
  const Image8 src = randomImage8(40, 2, 9);
  const int count = 23, kx = 21011, sx0 = 5555, limit = 40, fy = 7001;
  std::vector<uint8_t> plain(4 * count);
  QvDibBilinear_Interior8_Plain(plain.data(), src.at(0, 0), src.at(0, 1), sx0, kx, count, limit, fy, 0, TRUE);
  for (QvBilinearInterior8Fn kernel : {QvDibBilinear_Interior8_Plain, QvDibBilinear_Interior8_SSE2}) {
    std::vector<uint8_t> whole(4 * count);
    kernel(whole.data(), src.at(0, 0), src.at(0, 1), sx0, kx, count, limit, fy, 0, TRUE);
    if (kernel == QvDibBilinear_Interior8_SSE2) {
      // The two formulas differ on this run, but the odd last pixel is the plain one.
      EXPECT_NE(whole, plain);
      EXPECT_EQ(0, std::memcmp(&plain[4 * (count - 1)], &whole[4 * (count - 1)], 4));
      std::vector<uint8_t> open(4 * count);
      kernel(open.data(), src.at(0, 0), src.at(0, 1), sx0, kx, count, limit, fy, 0, FALSE);
      EXPECT_NE(0, std::memcmp(&plain[4 * (count - 1)], &open[4 * (count - 1)], 4));
    }
    for (int from = 0; from < count; ++from)
      for (int to = from + 1; to <= count; ++to) {
        std::vector<uint8_t> piece(4 * (to - from));
        kernel(piece.data(), src.at(0, 0), src.at(0, 1), sx0 + from * kx, kx, to - from, limit, fy, from & 1,
               to == count);
        ASSERT_EQ(0, std::memcmp(piece.data(), &whole[4 * from], piece.size())) << from << ".." << to;
      }
  }
}

// On random pictures the SSE2 path differs from the plain one by at most one, and only in
// the interior pixels of the picture's inner rows (a pixel that its image cuts off from the
// picture's edge is an interior pixel).
TEST(BilinearPaths, Sse2StaysWithinOneOfPlain) {
  const Image8 src = randomImage8(64, 48, 21);
  const RECT dsts[] = {rect14(0.37, 0.81, 99.5, 77.25), rect14(-3.5, 2.2, 60.1, 40.9), rect14(0, 0, 31.3, 20.7)};
  for (const RECT& d : dsts) {
    Image8 plain(100, 80, 50), sse2(100, 80, 50);
    {
      ScopedWithoutSSE2 noSSE2;
      scale(QvDibScale_BilinearSubPixel, plain, &d, src, nullptr);
    }
    scale(QvDibScale_BilinearSubPixel, sse2, &d, src, nullptr);
    const int x0 = (int)std::floor((double)d.left / P), x1 = (int)std::ceil((double)d.right / P);
    const int y0 = (int)std::floor((double)d.top / P), y1 = (int)std::ceil((double)d.bottom / P);
    int differing = 0;
    for (int y = 0; y < plain.h; ++y)
      for (int x = 0; x < plain.w; ++x)
        for (int k = 0; k < 4; ++k) {
          const int diff = std::abs(plain.at(x, y)[k] - sse2.at(x, y)[k]);
          ASSERT_LE(diff, 1) << x << "," << y;
          if (diff) {
            ++differing;
            EXPECT_TRUE(y > y0 && y < y1 - 1 && x > x0 && x < x1 - 1) << x << "," << y;
          }
        }
    EXPECT_GT(differing, 0);  // the two paths were both taken
  }
}

// The float kernels have one path: the picture is the same bit for bit whether or not the
// processor offers SSE2.
TEST(BilinearFloat, SamePictureWithAndWithoutSse2) {
  const ImageF src = randomImageF(37, 23, 13);
  const RECT dsts[] = {rect14(1.3, 0.7, 50.2, 29.9), rect14(-3.5, 2.2, 30.1, 20.9), rect14(0.25, 0.5, 20.5, 12.75)};
  for (const RECT& d : dsts) {
    ImageF plain(53, 31, 0.5f), sse2(53, 31, 0.5f);
    {
      ScopedWithoutSSE2 noSSE2;
      ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, plain, &d, src, nullptr), S_OK);
    }
    ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, sse2, &d, src, nullptr), S_OK);
    EXPECT_TRUE(plain == sse2);
    EXPECT_FALSE(plain == ImageF(53, 31, 0.5f));
  }
}

TEST(BilinearFloat, ValuesOutsideZeroToOnePassThrough) {
  ImageF src(2, 2);
  for (int y = 0; y < 2; ++y) src.set(0, y, -1.0f, -1.0f, -1.0f, -1.0f), src.set(1, y, 3.0f, 3.0f, 3.0f, 3.0f);
  ImageF dst(2, 2, 0.25f);
  const RECT s = {8192, 0, 2 * P, 2 * P};
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, nullptr, src, &s), S_OK);
  for (int y = 0; y < 2; ++y)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(dst.at(0, y)[k], 1.0f);
      EXPECT_EQ(dst.at(1, y)[k], 3.0f);
    }
}

// Partly covered float pixels are mixed by their coverage; fully covered ones are stored.
TEST(BilinearFloat, FractionalEdgesBlendByCoverage) {
  ImageF src(4, 4, 1.0f);
  ImageF dst(4, 4, 0.0f);
  const RECT d = {P / 4, P / 2, 4 * P, 4 * P};
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, dst, &d, src, nullptr), S_OK);
  EXPECT_EQ(dst.at(0, 0)[0], 0.75f * 0.5f);
  EXPECT_EQ(dst.at(1, 0)[0], 0.5f);
  EXPECT_EQ(dst.at(0, 1)[0], 0.75f);
  EXPECT_EQ(dst.at(3, 3)[0], 1.0f);
  ImageF overwritten(4, 4, 0.0f);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, overwritten, &d, src, nullptr, FALSE, TRUE), S_OK);
  EXPECT_TRUE(std::all_of(overwritten.px.begin(), overwritten.px.end(), [](float v) { return v == 1.0f; }));
}
