/*
 * Checks the scale factors used to turn YUV codes into DIB values and back, against tables keyed
 * by DIB type, levels value and YUV layout. The two table tests run every row over both the BT.601
 * and BT.709 records and take the matrix weights from the record itself, so only the scaling
 * around them is pinned down. A third test puts black and white through those scalings, and the
 * last covers the gamma ratio. The table comparisons are exact, so even a change in the order of
 * rounding can fail them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "video/yuv_levels.h"

namespace {
constexpr QVPIXELTYPE kRGB32 = QVPIXELTYPE_RGB32, kFloat = QVPIXELTYPE_RGBAFLOAT;
}

// The 8-bit DIB rows expect luma offset and scale 0 at levels 0.0 and 1.0 alike. For a float DIB
// only zero against non-zero matters here: 1.0, 2.2 and -1.0 all give offset 16 and scale 1/219,
// while 0.0 gives offset 0 and scale 1/255.
TEST(YuvLevels, DecodeLevelsByDibTypeLevelsAndYuvType) {
  const struct {
    QVPIXELTYPE yuv, dib;
    double levels;
    UINT lumaOffset;
    FLOAT lumaScale;
    UINT centre;
    FLOAT factor;  // applied to the full-range weights before any v210 quarter
    // Ten-bit codes are four times the 8-bit ones: the offset 16 becomes 64 and the centre 128
    // becomes 512, while luma scale and weights shrink to a quarter to cancel that.
    bool tenBit;
  } cases[] = {
      {QVPIXELTYPE_UYVY, kRGB32, 0.0, 0, 0.0f, 128, 0.9776786f, false},
      {QVPIXELTYPE_I420, QVPIXELTYPE_RGBA32, 1.0, 0, 0.0f, 128, 0.9776786f, false},  // any non-float DIB is 8-bit
      {QVPIXELTYPE_YUYV, kFloat, 2.2, 16, 0.0045662099f, 128, 0.004464286f, false},
      {QVPIXELTYPE_I420, kFloat, -1.0, 16, 0.0045662099f, 128, 0.004464286f, false},
      {QVPIXELTYPE_UYVY, kFloat, 0.0, 0, 0.0039215689f, 128, 0.0038340336f, false},
      {QVPIXELTYPE_V210, kFloat, 1.0, 64, 0.0045662099f * 0.25f, 512, 0.004464286f, true},
      {QVPIXELTYPE_V210, kFloat, 0.0, 0, 0.0039215689f * 0.25f, 512, 0.0038340336f, true},
      {QVPIXELTYPE_V210, kRGB32, 0.0, 0, 0.0f, 512, 0.9776786f, true},
  };
  for (const QVYUVCOEFFS* c : {&g_qvYUVCoeffsBT601, &g_qvYUVCoeffsBT709}) {
    for (const auto& t : cases) {
      const QVYUVDECODELEVELS l = QvYUV_GetDecodeLevels(t.yuv, t.dib, t.levels, c);
      EXPECT_EQ(l.lumaOffset, t.lumaOffset) << t.yuv << "/" << t.dib << "/" << t.levels;
      EXPECT_EQ(l.lumaScale, t.lumaScale) << t.yuv << "/" << t.dib << "/" << t.levels;
      EXPECT_EQ(l.chromaCentre, t.centre) << t.yuv << "/" << t.dib << "/" << t.levels;
      for (int i = 0; i < 4; ++i) {
        // The product is rounded to FLOAT before the quarter is taken. A quarter is a power of two
        // and adds no rounding of its own, so the exact comparison holds.
        const FLOAT w = c->inv[i] * t.factor;
        EXPECT_EQ(l.weights[i], t.tenBit ? w * 0.25f : w) << "weight " << i << " of " << t.yuv << "/" << t.dib;
      }
    }
  }
}

TEST(YuvLevels, EncodeLevelsByDibTypeLevelsAndYuvType) {
  const struct {
    QVPIXELTYPE dib;
    double levels;
    QVPIXELTYPE yuv;
    // chromaScale also does the averaging: with 224 as the whole factor, UYVY and V210 get 112 for
    // two pixels sharing a sample and I420 gets 56 for four. Y41B keeps the whole 224.
    FLOAT lumaOffset, lumaScale, centre, chromaScale;
    // For v210 the factor 4 sits in the rows, so lumaScale stays 219 and only the offset and
    // centre grow: white is 64 + 219 x 4 = 940.
    FLOAT rowFactor;
  } cases[] = {
      {kRGB32, 0.0, QVPIXELTYPE_UYVY, 0, 0, 128, 1.0228311f * 0.5f, 1},
      {kRGB32, 0.0, QVPIXELTYPE_YUYV, 0, 0, 128, 1.0228311f * 0.5f, 1},
      {kRGB32, 1.0, QVPIXELTYPE_I420, 0, 0, 128, 1.0228311f * 0.25f, 1},
      {kRGB32, 0.0, QVPIXELTYPE_Y41B, 0, 0, 128, 1.0228311f, 1},
      {kRGB32, 0.0, QVPIXELTYPE_V210, 0, 0, 512, 1.0228311f * 0.5f, 4},
      {kFloat, 1.0, QVPIXELTYPE_UYVY, 16, 219, 128, 112, 1},
      {kFloat, 1.0, QVPIXELTYPE_I420, 16, 219, 128, 56, 1},
      {kFloat, 1.0, QVPIXELTYPE_Y41B, 16, 219, 128, 224, 1},
      {kFloat, 1.0, QVPIXELTYPE_V210, 64, 219, 512, 112, 4},
      {kFloat, 0.0, QVPIXELTYPE_YUYV, 0, 255, 128, 260.82193f * 0.5f, 1},
      {kFloat, 0.0, QVPIXELTYPE_I420, 0, 255, 128, 260.82193f * 0.25f, 1},
      {kFloat, 0.0, QVPIXELTYPE_V210, 0, 255, 512, 260.82193f * 0.5f, 4},
  };
  for (const QVYUVCOEFFS* c : {&g_qvYUVCoeffsBT601, &g_qvYUVCoeffsBT709}) {
    for (const auto& t : cases) {
      const QVYUVENCODELEVELS l = QvYUV_GetEncodeLevels(t.dib, t.levels, t.yuv, c);
      EXPECT_EQ(l.lumaOffset, t.lumaOffset) << t.dib << "/" << t.levels << "/" << t.yuv;
      EXPECT_EQ(l.lumaScale, t.lumaScale) << t.dib << "/" << t.levels << "/" << t.yuv;
      EXPECT_EQ(l.chromaCentre, t.centre) << t.dib << "/" << t.levels << "/" << t.yuv;
      EXPECT_EQ(l.chromaScale, t.chromaScale) << t.dib << "/" << t.levels << "/" << t.yuv;
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(l.yRow[k], c->fwd[0][k] * t.rowFactor) << k;
        EXPECT_EQ(l.cbRow[k], c->fwd[1][k] * t.rowFactor) << k;
        EXPECT_EQ(l.crRow[k], c->fwd[2][k] * t.rowFactor) << k;
      }
    }
  }
}

// The level parameters put black and white where the conventions say.
TEST(YuvLevels, BlackAndWhiteLandOnTheirLevels) {
  const QVYUVCOEFFS* c = &g_qvYUVCoeffsBT709;
  const QVYUVDECODELEVELS studio = QvYUV_GetDecodeLevels(QVPIXELTYPE_UYVY, kFloat, 1.0, c);
  // White lies 219 codes above the offset, and 1/219 has no exact FLOAT, hence the tolerance.
  // Black is a difference of zero, so the next check can be exact.
  EXPECT_NEAR((235.0f - studio.lumaOffset) * studio.lumaScale, 1.0f, 1e-6f);
  EXPECT_EQ((16.0f - studio.lumaOffset) * studio.lumaScale, 0.0f);
  // Full chroma excursion of red: (Cr 240 - 128) x weight is the full-range 1.5748 / 2.
  EXPECT_NEAR(112.0f * studio.weights[0], c->inv[0] * 0.5f, 1e-6f);
  const QVYUVDECODELEVELS v210 = QvYUV_GetDecodeLevels(QVPIXELTYPE_V210, kFloat, 1.0, c);
  EXPECT_NEAR((940.0f - v210.lumaOffset) * v210.lumaScale, 1.0f, 1e-6f);
  const QVYUVDECODELEVELS codes = QvYUV_GetDecodeLevels(QVPIXELTYPE_UYVY, kFloat, 0.0, c);
  EXPECT_NEAR(255.0f * codes.lumaScale, 1.0f, 1e-6f);

  // A lumaScale of 0 marks an 8-bit DIB, whose pixels are already in code units: the weighted sum
  // is then the luma itself, and applying offset and scale would flatten it to a constant.
  auto y = [](const QVYUVENCODELEVELS& l, float r, float g, float b) {
    const float dot = l.yRow[0] * r + l.yRow[1] * g + l.yRow[2] * b;
    return l.lumaScale == 0.0f ? dot : l.lumaOffset + l.lumaScale * dot;
  };
  EXPECT_NEAR(y(QvYUV_GetEncodeLevels(kRGB32, 0.0, QVPIXELTYPE_UYVY, c), 235, 235, 235), 235.0f, 1e-3f);
  EXPECT_NEAR(y(QvYUV_GetEncodeLevels(kFloat, 1.0, QVPIXELTYPE_UYVY, c), 1, 1, 1), 235.0f, 1e-3f);
  EXPECT_NEAR(y(QvYUV_GetEncodeLevels(kFloat, 1.0, QVPIXELTYPE_UYVY, c), 0, 0, 0), 16.0f, 1e-6f);
  EXPECT_NEAR(y(QvYUV_GetEncodeLevels(kFloat, 1.0, QVPIXELTYPE_V210, c), 1, 1, 1), 940.0f, 4e-3f);
  EXPECT_NEAR(y(QvYUV_GetEncodeLevels(kFloat, 0.0, QVPIXELTYPE_I420, c), 1, 1, 1), 255.0f, 1e-3f);
}

TEST(YuvLevels, GammaRatioDefaultsClampsAndTolerance) {
  const struct {
    double a, b, ratio;
    bool needed;
  } cases[] = {
      {0.0, 2.2222222222222223, 1.0, false},
      {0.0, 0.0, 1.0, false},
      {0.1, 8.0, 0.125, true},
      {8.0, 0.1, 8.0, true},
      {1.0005, 1.0, 1.0005, false},
      {1.0, 1.0005, 1.0 / 1.0005, false},
      {1.0015, 1.0, 1.0015, true},
      {1.0, 1.0015, 1.0 / 1.0015, true},
      {-3.0, 0.5, 1.0, false},  // a negative gamma is limited to 0.5
      {5.0, 4.0, 1.0, false},
      {2.2, 0.0, 2.2 / 2.2222222222222223, true},
      {1.0, 0.0, 1.0 / 2.2222222222222223, true},
  };
  for (const auto& t : cases) {
    // The starting value is no possible ratio, so the check below proves that the ratio is written
    // even when the function returns false.
    double r = -7.0;
    EXPECT_EQ(QvYUV_GammaRatio(t.a, t.b, &r), t.needed) << t.a << " / " << t.b;
    EXPECT_EQ(r, t.ratio) << t.a << " / " << t.b;
  }
  EXPECT_TRUE(QvYUV_GammaRatio(1.0, 2.0, nullptr));
}
