// The whole-pixel plain copy: its row loops, the exchange loop and the sampling loop,
// reached through QvDibCopy.
#include <cmath>
#include <limits>

#include "dib/copy_drivers.h"
#include "dib/dib_copy.h"
#include "dib/dib_flags.h"
#include "dib/gamma.h"
#include "tests/dib/dib_test_image.h"
#include "tests/dib/exchange_test_util.h"

namespace {

const FLOAT kNaN = std::numeric_limits<float>::quiet_NaN();

void setF(TestDib& d, LONG x, LONG y, FLOAT b, FLOAT g, FLOAT r, FLOAT a) {
  const FLOAT v[4] = {b, g, r, a};
  std::memcpy(d.at(x, y), v, 16);
}

HRESULT copyWhole(TestDib& dst, TestDib& src, DWORD flags, double dstGamma = 0.0, double srcGamma = 0.0) {
  return QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride, flags,
                   dstGamma, srcGamma);
}

// A curve of exponent g with or without its table of count entries.
struct Curve {
  QVGAMMACURVE c;
  explicit Curve(double g) {
    QvGammaCurve_Construct(&c);
    QvGammaCurve_Init(&c, (FLOAT)g);
  }
  ~Curve() { QvGammaCurve_Free(&c); }
};

}  // namespace

// Float to 8-bit: truncation below quality 3, the ordered dither from 3 on, and the
// limits 0 and 255 for values outside 0 to 1 and NaN.
TEST(CopyPlain, FloatToEightBitPixels) {
  const struct {
    QVPIXELTYPE dst;
    DWORD quality;
    FLOAT v;
    BYTE want;
  } cases[] = {
      {QVPIXELTYPE_RGB32, 0, 0.5f, 127},  {QVPIXELTYPE_RGB32, 0, 1.5f, 255}, {QVPIXELTYPE_RGB32, 0, -0.25f, 0},
      {QVPIXELTYPE_RGB32, 0, kNaN, 0},    {QVPIXELTYPE_RGB32, 0, 1.0f, 255}, {QVPIXELTYPE_RGB32, 0, 0.999f, 254},
      {QVPIXELTYPE_RGBA32, 3, 0.5f, 127}, {QVPIXELTYPE_RGBA32, 3, kNaN, 0},  {QVPIXELTYPE_RGBA32, 3, 1.5f, 255},
      {QVPIXELTYPE_RGBA32, 3, -0.25f, 0}, {QVPIXELTYPE_RGB24, 0, 0.2f, 51},  {QVPIXELTYPE_RGB24, 0, 1.5f, 255},
      {QVPIXELTYPE_RGB24, 0, kNaN, 0},    {QVPIXELTYPE_RGB24, 0, -0.25f, 0}, {QVPIXELTYPE_RGB24, 3, 0.5f, 127},
      {QVPIXELTYPE_RGB24, 3, kNaN, 0},
  };
  for (const auto& c : cases) {
    TestDib src(QVPIXELTYPE_RGBAFLOAT, 1, 1), dst(c.dst, 1, 1);
    setF(src, 0, 0, c.v, c.v, c.v, c.v);
    std::memset(dst.row(0), 0xAA, 4);
    ASSERT_EQ(copyWhole(dst, src, c.quality), S_OK);
    const int n = c.dst == 27 ? 3 : 4;
    for (int k = 0; k < n; ++k) EXPECT_EQ(dst.row(0)[k], c.want) << c.dst << " q" << c.quality << " " << c.v;
    if (n == 3) {
      EXPECT_EQ(dst.row(0)[3], 0xAA);  // alpha dropped, the padding untouched
    }
  }
}

// 0.5 lands on 127.5: the dither decides, 127 at matrix entries 0 to 7 and 128 at 8
// to 15; the matrix row is the row index counted from the first row in memory.
TEST(CopyPlain, OrderedDitherPattern) {
  const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (QVPIXELTYPE type : {28u, 27u})
    for (int sign : {1, -1}) {
      TestDib src(QVPIXELTYPE_RGBAFLOAT, 6, 5, sign), dst(type, 6, 5, -sign);
      for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x) setF(src, x, y, 0.5f, 0.5f, 0.5f, 0.5f);
      ASSERT_EQ(copyWhole(dst, src, 3), S_OK);
      for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x) {
          const int entry = matrix[(4 - y) & 3][x & 3];
          EXPECT_EQ(dst.at(x, y)[0], entry >= 8 ? 128 : 127) << type << " at " << x << "," << y;
        }
    }
}

TEST(CopyPlain, EightBitToFloatPixels) {
  const BYTE bytes[4] = {0, 1, 128, 255};
  for (QVPIXELTYPE type : {28u, 29u, 27u}) {
    TestDib src(type, 4, 1), dst(QVPIXELTYPE_RGBAFLOAT, 4, 1);
    for (int x = 0; x < 4; ++x) {
      BYTE* p = src.at(x, 0);
      p[0] = p[1] = p[2] = bytes[x];
      if (type != QVPIXELTYPE_RGB24) p[3] = bytes[3 - x];
    }
    ASSERT_EQ(copyWhole(dst, src, 3), S_OK);
    for (int x = 0; x < 4; ++x) {
      const FLOAT* p = dst.atF(x, 0);
      EXPECT_EQ(floatBits(p[0]), floatBits((FLOAT)bytes[x] * 0.003921569f)) << type;
      EXPECT_EQ(floatBits(p[2]), floatBits((FLOAT)bytes[x] * 0.003921569f)) << type;
      EXPECT_EQ(floatBits(p[3]), floatBits(type == QVPIXELTYPE_RGB24 ? 1.0f : (FLOAT)bytes[3 - x] * 0.003921569f))
          << type;
    }
  }
}

// Where a float type is on one side the gammas convert by source over destination;
// each loop goes through the curve's lookup table.
TEST(CopyPlain, GammaThroughTheCurveTables) {
  const double dstGamma = 1.0, srcGamma = 2.0;  // exponent 2
  const FLOAT values[5] = {0.0f, 0.1f, 0.5f, 0.73f, 1.0f};
  {
    // 8-bit to float: the curve at byte / 255.
    Curve curve(2.0);
    TestDib src(QVPIXELTYPE_RGB32, 5, 1), dst(QVPIXELTYPE_RGBAFLOAT, 5, 1);
    for (int x = 0; x < 5; ++x) std::memset(src.at(x, 0), 60 * x, 4);
    ASSERT_EQ(copyWhole(dst, src, 3, dstGamma, srcGamma), S_OK);
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(floatBits(dst.atF(x, 0)[1]), floatBits(QvGammaCurve_Eval(&curve.c, (FLOAT)(60 * x) / 255.0f)));
  }
  for (DWORD quality : {0u, 3u}) {
    // Float to 8-bit: the byte table of 4096 below quality 3, the float table of 256
    // plus the dither from 3 on (0 at pixel 0 of the bottom row).
    Curve curve(2.0);
    if (quality < 3)
      QvGammaCurve_BuildByteTable(&curve.c, 4096);
    else
      QvGammaCurve_BuildFloatTable(&curve.c, 256);
    TestDib src(QVPIXELTYPE_RGBAFLOAT, 5, 1), dst(QVPIXELTYPE_RGB32, 5, 1);
    for (int x = 0; x < 5; ++x) setF(src, x, 0, values[x], values[x], values[x], values[x]);
    ASSERT_EQ(copyWhole(dst, src, quality, dstGamma, srcGamma), S_OK);
    for (int x = 0; x < 5; ++x) {
      const FLOAT t = QvGammaCurve_LookupFloat(&curve.c, values[x]) + QvCopyDither(0, x);
      const BYTE want =
          quality < 3 ? QvGammaCurve_LookupByte(&curve.c, values[x]) : (t > 1.0f ? 255 : (BYTE)(INT)(t * 255.0f));
      EXPECT_EQ(dst.at(x, 0)[2], want) << "q" << quality << " " << values[x];
    }
  }
  {
    // Float to float: the float table of 2048.
    Curve curve(2.0);
    QvGammaCurve_BuildFloatTable(&curve.c, 2048);
    TestDib src(QVPIXELTYPE_RGBAFLOAT, 5, 1), dst(QVPIXELTYPE_RGBAFLOAT, 5, 1);
    for (int x = 0; x < 5; ++x) setF(src, x, 0, values[x], -values[x], 1.5f, values[x]);
    ASSERT_EQ(copyWhole(dst, src, 3, dstGamma, srcGamma), S_OK);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(floatBits(dst.atF(x, 0)[0]), floatBits(QvGammaCurve_LookupFloat(&curve.c, values[x])));
      EXPECT_EQ(floatBits(dst.atF(x, 0)[1]), floatBits(QvGammaCurve_LookupFloat(&curve.c, -values[x])));
      EXPECT_EQ(floatBits(dst.atF(x, 0)[2]), floatBits(QvGammaCurve_Eval(&curve.c, 1.5f)));
    }
  }
}

// A lookup table that cannot be allocated: the loops use the exact curve instead of
// indexing a missing table.
TEST(CopyPlain, MissingGammaTableFallsBackToTheCurve) {
  Curve exact(2.0);
  const FLOAT values[4] = {0.0f, 0.3f, 0.6f, 1.0f};
  TestDib src(QVPIXELTYPE_RGBAFLOAT, 4, 1), dst(QVPIXELTYPE_RGB32, 4, 1);
  for (int x = 0; x < 4; ++x) setF(src, x, 0, values[x], values[x], values[x], values[x]);
  platform::failGlobalAllocAfter(0);
  const HRESULT hr = copyWhole(dst, src, 0, 1.0, 2.0);
  platform::failGlobalAllocAfter(-1);
  ASSERT_EQ(hr, S_OK);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, 0)[0], QvGammaCurve_LookupByte(&exact.c, values[x]));

  TestDib back(QVPIXELTYPE_RGBAFLOAT, 4, 1);
  platform::failGlobalAllocAfter(0);
  ASSERT_EQ(copyWhole(back, dst, 3, 1.0, 2.0), S_OK);
  platform::failGlobalAllocAfter(-1);
  Curve toFloat(2.0);  // source over destination gamma, on the float side
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(floatBits(back.atF(x, 0)[0]), floatBits(QvGammaCurve_Eval(&toFloat.c, dst.at(x, 0)[0] / 255.0f)));
}

TEST(CopyPlain, TwentyFourToThirtyTwoBits) {
  for (int sign : {1, -1}) {
    TestDib src(QVPIXELTYPE_RGB24, 7, 2, sign, 1), dst(QVPIXELTYPE_RGBA32, 7, 2, 1, 8);
    src.pattern();
    dst.pattern(3);
    TestDib before = dst;
    ASSERT_EQ(copyWhole(dst, src, 0), S_OK);
    for (LONG y = 0; y < 2; ++y) {
      for (LONG x = 0; x < 7; ++x) {
        const BYTE want[4] = {src.at(x, y)[0], src.at(x, y)[1], src.at(x, y)[2], 255};
        EXPECT_EQ(0, std::memcmp(dst.at(x, y), want, 4)) << x << "," << y;
      }
      EXPECT_EQ(0, std::memcmp(dst.row(y) + 28, before.row(y) + 28, 8));  // padding
    }
  }
}

// Equal types of more than 8 bits a pixel copy bytes: in one block when the rows are
// packed, row by row otherwise; nothing outside the rectangle moves.
TEST(CopyPlain, EqualTypesCopyBytes) {
  for (QVPIXELTYPE type : {21u, 26u, 27u, 28u, 31u, 32u})
    for (int pad : {0, 4}) {
      TestDib src(type, 6, 4, 1, pad), dst(type, 6, 4, 1, pad);
      src.pattern(type);
      dst.pattern(type + 1);
      TestDib before = dst;
      const RECT d = {1, 1, 5, 3}, s = {2, 0, 6, 2};
      ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, &d, dst.stride, src.header(), src.bits, &s, src.stride, 3, 0, 0),
                S_OK);
      const int bytes = dst.header()->biBitCount / 8;
      for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x) {
          const bool in = x >= 1 && x < 5 && y >= 1 && y < 3;
          const BYTE* want = in ? src.at(x + 1, y - 1) : before.at(x, y);
          EXPECT_EQ(0, std::memcmp(dst.at(x, y), want, bytes)) << type << " at " << x << "," << y;
        }
      // Whole packed images: one block.
      ASSERT_EQ(copyWhole(dst, src, 0), S_OK);
      EXPECT_EQ(dst.pixels(), src.pixels()) << type;
    }
}

// Pairs without a row loop go through the exchange engine: four pixels a call, then
// the rest.
TEST(CopyPlain, OtherPairsThroughTheExchangeEngine) {
  for (DWORD quality : {0u, 3u})
    for (int sign : {1, -1}) {
      TestDib src(QVPIXELTYPE_RGB32, 7, 3, sign, 4), dst(QVPIXELTYPE_RGB555, 7, 3, -sign, 2);
      src.pattern(quality + 5);
      dst.pattern(9);
      TestDib before = dst;
      ASSERT_EQ(copyWhole(dst, src, quality), S_OK);
      for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 7; ++x) {
          const BYTE* s = src.at(x, y);
          const WORD want = (WORD)(((s[2] >> 3) << 10) | ((s[1] >> 3) << 5) | (s[0] >> 3));
          WORD got;
          std::memcpy(&got, dst.at(x, y), 2);
          EXPECT_EQ(got, want) << "q" << quality << " at " << x << "," << y;
        }
        EXPECT_EQ(0, std::memcmp(dst.row(y) + 14, before.row(y) + 14, 2));
      }
    }
}

// The sampling loop: nearest below quality 3 with steps of source / destination, the
// last column and the last row (in memory order) always from the source's last.
TEST(CopyPlain, SamplingLoop) {
  const struct {
    const char* what;
    QVPIXELTYPE type;
    DWORD quality;
    LONG sw, sh, dw, dh;
    BYTE src[6];  // channel 0 of the source pixels, memory order
    BYTE want[6];
  } cases[] = {
      {"4 to 2 nearest", QVPIXELTYPE_RGB32, 0, 4, 1, 2, 1, {10, 20, 30, 40}, {10, 40}},
      {"one column", QVPIXELTYPE_RGB32, 2, 4, 1, 1, 1, {10, 20, 30, 40}, {40}},
      {"5 rows to 2", QVPIXELTYPE_RGB32, 0, 1, 5, 1, 2, {10, 20, 30, 40, 50}, {10, 50}},
      {"3 to 5 interpolated", QVPIXELTYPE_RGB24, 3, 3, 1, 5, 1, {0, 100, 200}, {0, 50, 100, 150, 200}},
      {"3 rows to 5 interpolated", QVPIXELTYPE_RGB24, 3, 1, 3, 1, 5, {0, 100, 200}, {0, 50, 100, 150, 200}},
      {"2 to 6 interpolated, step 3276", QVPIXELTYPE_RGB24, 3, 2, 1, 6, 1, {0, 250}, {0, 49, 99, 149, 199, 250}},
  };
  for (const auto& c : cases)
    for (int sign : {1, -1}) {
      TestDib src(c.type, c.sw, c.sh, sign, 4), dst(c.type, c.dw, c.dh, -sign, 4);
      const int bytes = src.header()->biBitCount / 8;
      for (LONG i = 0; i < c.sw * c.sh; ++i) {
        const LONG x = c.sw > 1 ? i : 0, y = c.sw > 1 ? 0 : c.sh - 1 - i;  // memory order: bottom row first
        std::memset(src.at(x, y), c.src[i], bytes);
      }
      ASSERT_EQ(copyWhole(dst, src, c.quality), S_OK) << c.what;
      for (LONG i = 0; i < c.dw * c.dh; ++i) {
        const LONG x = c.dw > 1 ? i : 0, y = c.dw > 1 ? 0 : c.dh - 1 - i;
        EXPECT_EQ(dst.at(x, y)[0], c.want[i]) << c.what << " pixel " << i << " sign " << sign;
      }
    }
}

// Images large enough for the row loops to run in OpenMP teams: 8-bit to float and
// back is the identity (i x 0.003921569 x 255 truncates to i), on either row direction.
TEST(CopyPlain, LargeImagesThroughTheRowLoops) {
  for (int sign : {1, -1}) {
    TestDib src(QVPIXELTYPE_RGB32, 301, 97, sign, 4), mid(QVPIXELTYPE_RGBAFLOAT, 301, 97, -sign, 16),
        back(QVPIXELTYPE_RGB32, 301, 97, sign, 0);
    src.paint(12);
    ASSERT_EQ(copyWhole(mid, src, 3), S_OK);
    ASSERT_EQ(copyWhole(back, mid, 0), S_OK);
    EXPECT_EQ(firstDifference(back.pixels(), src.pixels(), 301, 4), "") << sign;
    TestDib copy(QVPIXELTYPE_RGBAFLOAT, 301, 97, sign, 0);
    ASSERT_EQ(copyWhole(copy, mid, 3), S_OK);
    EXPECT_EQ(firstDifference(copy.pixels(), mid.pixels(), 301, 16), "") << sign;
  }
}
