// QvYUV_YUVToRGB into float DIBs: the two level rules, unlimited results, the gamma
// conversion and its set-up for the OpenCL kernels, interlaced chroma rows, and a
// gamma table that cannot be had.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dib/gamma.h"
#include "platform/memory.h"
#include "tests/dib/dib_test_image.h"
#include "tests/video/yuv_image.h"
#include "video/yuv_levels.h"
#include "video/yuv_to_dib.h"

namespace {

const DWORD kUYVY = kQvTestUYVY, kYUYV = kQvTestYUYV, kV210 = kQvTestV210, kI420 = kQvTestI420;
const DWORD kLayouts[] = {kUYVY, kYUYV, kV210, kI420};
const double kVideoDefault = 2.2222222222222223;

HRESULT toDib(TestDib& d, YuvImage& y, const QVYUVPARAM& param, INT shift, DOUBLE gamma) {
  return QvYUV_YUVToRGB(d.header(), gamma, d.bits, d.stride, &y.h, &param, y.bytes.data(), &y.p, shift, 0);
}

// A flat picture of one luma code with neutral chroma, converted at full size; the
// float of its first pixel's channel k.
std::vector<FLOAT> grey(DWORD fourcc, INT luma, DOUBLE dibGamma, DOUBLE videoGamma = 0.0) {
  YuvImage yuv(fourcc, 12, 4);
  const INT centre = fourcc == kV210 ? 512 : 128;
  yuv.flat(luma, centre, centre);
  TestDib dib(QVPIXELTYPE_RGBAFLOAT, 12, 4);
  EXPECT_EQ(toDib(dib, yuv, yuvParam(515, 0, videoGamma), 0, dibGamma), S_OK);
  return {dib.getF(5, 2, 0), dib.getF(5, 2, 1), dib.getF(5, 2, 2), dib.getF(5, 2, 3)};
}

}  // namespace

// A DIB-side gamma of exactly 0.0 chooses code values over 255; any other value
// studio levels (16 to 235 onto 0 to 1), kept beyond 1 for super-white. v210 codes are
// four times as large.
TEST(YuvToDibFloat, LevelRules) {
  struct Case {
    bool v210;
    INT luma;
    DOUBLE dibGamma;
    FLOAT want;
  } cases[] = {
      {false, 255, 0.0, 1.0f},
      {false, 16, 0.0, 16.0f / 255.0f},
      {false, 16, kVideoDefault, 0.0f},
      {false, 235, kVideoDefault, 1.0f},
      {false, 255, kVideoDefault, 239.0f / 219.0f},
      {true, 940, kVideoDefault, 1.0f},
      {true, 64, kVideoDefault, 0.0f},
      {true, 1020, 0.0, 1.0f},
      {false, 235, NAN, 1.0f},  // NaN is not 0.0: studio levels (and no curve: a NaN ratio lies outside no range)
  };
  for (const Case& c : cases)
    for (DWORD fourcc : kLayouts) {
      if ((fourcc == kV210) != c.v210) continue;
      SCOPED_TRACE(::testing::Message() << std::hex << fourcc << std::dec << " luma " << c.luma << " gamma "
                                        << c.dibGamma);
      const std::vector<FLOAT> px = grey(fourcc, c.luma, c.dibGamma, std::isnan(c.dibGamma) ? 0.0 : c.dibGamma);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(px[k], c.want, 2e-7f) << k;
      EXPECT_EQ(px[3], 1.0f);
    }
}

// Strongly saturated chroma gives colour values below 0 and above 1, stored as they are.
TEST(YuvToDibFloat, ResultsAreNotLimited) {
  YuvImage yuv(kYUYV, 4, 2);
  yuv.flat(235, 240, 16);
  TestDib dib(QVPIXELTYPE_RGBAFLOAT, 4, 2);
  ASSERT_EQ(toDib(dib, yuv, yuvParam(515), 0, kVideoDefault), S_OK);
  EXPECT_NEAR(dib.getF(1, 1, 0), 1.0f + 112.0f * 1.772f / 224.0f, 1e-5f);  // blue above 1
  EXPECT_NEAR(dib.getF(1, 1, 2), 1.0f - 112.0f * 1.402f / 224.0f, 1e-5f);  // red, just below 1
  yuv.flat(16, 240, 16);
  ASSERT_EQ(toDib(dib, yuv, yuvParam(515), 0, kVideoDefault), S_OK);
  EXPECT_LT(dib.getF(0, 0, 2), -0.7f);  // red below 0
  EXPECT_GT(dib.getF(0, 0, 0), 0.88f);
}

// Video-side gamma over DIB-side gamma: a curve of that ratio over the float table.
// A DIB-side gamma of 1.0 against the default video gamma decodes with the ratio
// 2.2222222 (and studio levels): each grey is the curve of its studio value.
TEST(YuvToDibFloat, GammaCurveOfTheRatio) {
  QVGAMMACURVE curve;
  QvGammaCurve_Construct(&curve, (FLOAT)kVideoDefault);
  for (DWORD fourcc : kLayouts)
    for (INT luma : {16, 50, 126, 200, 235, 250}) {
      const INT code = fourcc == kV210 ? 4 * luma : luma;
      const std::vector<FLOAT> px = grey(fourcc, code, 1.0);
      const FLOAT studio = (FLOAT)(luma - 16) / 219.0f;
      EXPECT_NEAR(px[1], QvGammaCurve_Eval(&curve, studio), 2e-5f) << std::hex << fourcc << std::dec << " " << luma;
      if (luma != 16 && luma != 235) {
        EXPECT_GT(std::fabs(px[1] - studio), 0.01f);
      }
    }
  QvGammaCurve_Free(&curve);
}

// The curve is skipped within 0.1 % of a ratio of 1 (the result is exactly that of no
// curve) and applied just outside it.
TEST(YuvToDibFloat, RatiosNearOneSkipTheCurve) {
  const std::vector<FLOAT> plain = grey(kUYVY, 90, 2.0, 2.0);
  EXPECT_EQ(grey(kUYVY, 90, 2.0, 2.0 * 1.0009), plain);
  EXPECT_NE(grey(kUYVY, 90, 2.0, 2.0 * 1.002), plain);
  EXPECT_NE(grey(kUYVY, 90, 2.0, 2.0 * 0.998), plain);
}

// The gamma set-up that the OpenCL kernels receive: mode 0 without a curve, 1 for a
// ratio above 1 (with the curve's scale), -1 below 1 (scale 0); gammas are limited to
// 0.5..4.0 before their ratio is taken.
TEST(YuvToDibFloat, GammaSetupForTheKernels) {
  struct Case {
    DOUBLE video, dib;
    INT mode;
    FLOAT params[5];
  } cases[] = {
      {0.0, 1.0, 1, {2.2222223f, 0.081f, 0.0992966f, 0.9096726f, 0.2222222f}},
      {1.0, 0.0, -1, {0.45f, 0.018f, 0.0992966f, 0.0f, 4.5000005f}},
      {8.0, 0.25, 1, {8.0f, 0.2706535f, 0.5210459f, 0.6574423f, 0.0199035f}},
      {0.0, kVideoDefault, 0, {1.0f, 100.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.video << " / " << c.dib);
    INT mode = 7;
    FLOAT params[8];
    QvYUVGammaSetup(c.video, c.dib, &mode, params);
    EXPECT_EQ(mode, c.mode);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(params[i], c.params[i], 2e-6f * std::max(1.0f, c.params[i])) << i;
    for (int i = 5; i < 8; ++i) EXPECT_EQ(params[i], 0.0f);
  }
}

// Field-based I420 at full size pairs rows (0, 2), (1, 3) and then (4, 5) for a height
// of 6; at half size it takes the first field's chroma row (lowest bit cleared).
// Chroma row k has Cb = 100 + 20k, which a flat picture of that Cb shows.
TEST(YuvToDibFloat, InterlacedI420ChromaRows) {
  auto flatBlue = [](INT u) {
    YuvImage f(kI420, 4, 2);
    f.flat(120, u, 128);
    TestDib d(QVPIXELTYPE_RGBAFLOAT, 4, 2);
    EXPECT_EQ(toDib(d, f, yuvParam(515, 1), 0, 0.0), S_OK);
    return d.getF(0, 0, 0);
  };
  struct Case {
    LONG h;
    INT shift, field;
    std::vector<int> chroma;  // per output row
  } cases[] = {{6, 0, 1, {0, 1, 0, 1, 2, 2}}, {8, 0, 2, {0, 1, 0, 1, 2, 3, 2, 3}},
               {6, 0, 0, {0, 0, 1, 1, 2, 2}}, {8, 1, 1, {0, 0, 2, 2}},
               {8, 1, 0, {0, 1, 2, 3}},       {16, 2, 1, {0, 2, 4, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "height " << c.h << " shift " << c.shift << " field " << c.field);
    YuvImage yuv(kI420, 8, c.h);
    yuv.flat(120, 128, 128);
    for (LONG r = 0; r < c.h; r += 2)
      for (LONG x = 0; x < 8; x += 2) yuv.setChroma(x, r, 100 + 10 * r, 128);
    TestDib dib(QVPIXELTYPE_RGBAFLOAT, 8 >> c.shift, c.h >> c.shift);
    ASSERT_EQ(toDib(dib, yuv, yuvParam(515, c.field), c.shift, 0.0), S_OK);
    for (LONG r = 0; r < dib.height; ++r) EXPECT_EQ(dib.getF(0, r, 0), flatBlue(100 + 20 * c.chroma[r])) << r;
  }
}

// When the gamma table cannot be allocated the conversion writes nothing and answers
// E_OUTOFMEMORY; without a curve nothing is allocated.
TEST(YuvToDibFloat, AGammaTableThatCannotBeHad) {
  YuvImage yuv(kV210, 12, 2);
  yuv.flat(400, 512, 512);
  TestDib dib(QVPIXELTYPE_RGBAFLOAT, 12, 2);
  dib.pattern();
  const std::vector<BYTE> before = dib.block;
  platform::failGlobalAllocAfter(0);
  const HRESULT curved = toDib(dib, yuv, yuvParam(515), 0, 1.0);
  const HRESULT straight = toDib(dib, yuv, yuvParam(515, 0, 1.0), 1, 1.0);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(curved, E_OUTOFMEMORY);
  EXPECT_EQ(straight, S_OK);
  for (LONG r = 0; r < 2; ++r)
    for (LONG x = 0; x < 12; ++x)
      if (r == 0 || x >= 6) {
        EXPECT_EQ(0, std::memcmp(dib.at(x, r), before.data() + (dib.at(x, r) - dib.block.data()), 16));
      }
}
