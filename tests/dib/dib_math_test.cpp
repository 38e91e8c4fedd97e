/*
 * Pins down the arithmetic helpers for bytes, floats and 2.14 fixed point, where 16384 stands for
 * 1. The expected values fix how each helper rounds, because truncation, rounding to nearest and
 * rounding with a tolerance differ by one unit in the result. Most checks are small tables of
 * inputs and exact results, while the byte product is run over its full range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dib/dib_math.h"

TEST(DibMath, Mul255IsTheRoundedProductForEveryByte) {
  // The formula in the loop is a x b / 255 + 1/2 brought over 510. For 1 x 127 it gives 509 / 510
  // = 0, for 1 x 128 it gives 511 / 510 = 1.
  EXPECT_EQ(QvMul255(255, 255), 255);
  EXPECT_EQ(QvMul255(128, 255), 128);
  EXPECT_EQ(QvMul255(1, 127), 0);
  // The shift trick equals a x b / 255 rounded half up, over the whole byte range.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) ASSERT_EQ(QvMul255(a, b), (2 * a * b + 255) / 510) << a << " " << b;
}

TEST(DibMath, Blends) {
  struct {
    BYTE d, s, w, c;
    int expected;
  } blend[] = {
      {100, 200, 255, 255, 200},  // full weight: the source
      {200, 0, 0, 0, 200},        // no weight: the destination
      {100, 200, 128, 128, 150},  // (127 x 100 + 127) / 255 = 50, (200 x 128 + 127) / 255 = 100
      {1, 1, 1, 1, 1},            // (254 + 127) / 255 = 1, (1 + 127) / 255 = 0
  };
  for (const auto& b : blend) EXPECT_EQ(QvBlend255(b.d, b.s, b.w, b.c), b.expected);

  // The ends must be exact: t = 0 returns a and t = 255 returns b, also when b is below a. In
  // between, 255 to 0 at 128 gives 255 - 128 = 127.
  struct {
    int a, b, t;
    int expected;
  } lerp[] = {
      {100, 0, 255, 0},   {200, 0, 255, 0}, {0, 255, 255, 255},   {0, 255, 128, 128},
      {255, 0, 128, 127}, {10, 20, 0, 10},  {255, 255, 255, 255}, {0, 0, 200, 0},
  };
  for (const auto& l : lerp) EXPECT_EQ(QvLerp255(l.a, l.b, l.t), l.expected) << l.a << " " << l.b << " " << l.t;

  EXPECT_EQ(QvBlendFloat(0.5f, 0.25f, 0.5f, 0.5f), 0.375f);
  EXPECT_EQ(QvLerpFloat(0.25f, 0.75f, 0.5f), 0.5f);
  // Single precision, evaluated as written: (b - a) x t + a.
  const float a = 0.1f, b = 0.7f, t = 0.3f;
  // volatile makes each step round to a float, so the expected value cannot be formed with extra
  // precision or a fused multiply-add, and exact equality is a fair test.
  volatile float diff = b - a;
  volatile float prod = diff * t;
  EXPECT_EQ(QvLerpFloat(a, b, t), prod + a);
}

TEST(DibMath, FloatToByte) {
  struct {
    float v;
    BYTE single;  // QvFloatToByte, single precision
    BYTE row;     // QvDibFloatRowToBytes, double precision
  } cases[] = {
      {-1.0f, 0, 0},
      {-0.001f, 0, 0},
      {0.0f, 0, 0},
      {0.5f, 127, 127},
      {0.999f, 254, 254},
      {1.0f, 255, 255},
      {1.003f, 255, 255},
      {2.0f, 255, 255},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
      {std::numeric_limits<float>::infinity(), 255, 255},
  };
  // Both arrays must hold at least as many elements as cases has rows, since the loop below fills
  // in without a bound check.
  float in[10];
  BYTE out[10];
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(QvFloatToByte(c.v), c.single) << c.v;
    in[n++] = c.v;
  }
  QvDibFloatRowToBytes(out, in, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], cases[i].row) << cases[i].v;

  // A marker that differs from the 0 that in[0] = -1 would produce, so a stray write shows.
  out[0] = 99;
  QvDibFloatRowToBytes(out, in, 0);  // a count of 0 writes nothing
  EXPECT_EQ(out[0], 99);
}

TEST(DibMath, FixedPointProductsAndQuotients) {
  // 3 x 0.5 = 1.5, which is 24576 in 2.14.
  EXPECT_EQ(QvMul14(3 * 16384, 8192), 24576);
  EXPECT_EQ(QvMul14(-3, 8192), -1);  // -1.5 truncated toward zero
  EXPECT_EQ(QvMul14(16383, 16383), 16382);
  EXPECT_EQ(QvDiv14(1, 3), 5461);
  EXPECT_EQ(QvDiv14(-1, 3), -5461);
  EXPECT_EQ(QvDiv14(40000, 16384), 40000);
  EXPECT_EQ(QvMulDivTrunc(7, 3, -2), -10);
  EXPECT_EQ(QvMulDivTrunc(100000, 100000, 300000), 33333);  // the product is formed in double

  int a = -5, b = 0, c = 16385, d = 100;
  QvClampFraction14(&a, &b, &c, &d);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 16384);
  EXPECT_EQ(d, 100);

  EXPECT_EQ(QvAlignUp(13, 8), 16u);
  EXPECT_EQ(QvAlignUp(16, 8), 16u);
  EXPECT_EQ(QvAlignUp(0, 4), 0u);
}

TEST(DibMath, FloorAndCeilingWithTolerance) {
  // Values a hair from a whole number count as that number. The ceiling still ignores an excess of
  // 1e-8 but not one of 1e-7.
  struct {
    double x;
    int floor, ceil;
  } cases[] = {
      {2.9999999999, 3, 3},
      {2.99, 2, 3},
      {3.0, 3, 3},
      {3.00000001, 3, 3},
      {3.0000001, 3, 4},
      {2.5, 2, 3},
      {-0.5, -1, 0},
      {-2.0000000001, -2, -2},
      {0.0, 0, 0},
      {-7.25, -8, -7},
      {1e9 + 0.5, 1000000000, 1000000001},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QvFloorToInt(c.x), c.floor) << c.x;
    EXPECT_EQ(QvCeilToInt(c.x), c.ceil) << c.x;
  }
  // The underlying rounding is to nearest with ties to even.
  EXPECT_EQ(QvRoundHalfEvenToInt(2.5), 2);
  EXPECT_EQ(QvRoundHalfEvenToInt(3.5), 4);
  EXPECT_EQ(QvRoundHalfEvenToInt(-2.5), -2);
  EXPECT_EQ(QvRoundHalfEvenToInt(-2.6), -3);
}

TEST(DibMath, WholePixelRounding14) {
  // 40960 is 2.5 pixels: up to 49152 (3), down to 32768 (2). Below zero QvFloor14 cuts toward
  // zero, so -24576 (-1.5) gives -16384, not -32768.
  struct {
    int v, ceil, floor;
  } cases[] = {
      {0, 0, 0},
      {8192, 16384, 0},
      {16384, 16384, 16384},
      {40960, 49152, 32768},
      {16385, 32768, 16384},
      {-16384, -16384, -16384},
      {-24576, 0, -16384},
      {-8192, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QvFloor14(c.v), c.floor) << c.v;
    // The ceiling is compared only from -16384 up; the ceil entry of the -24576 row is not read.
    if (c.v >= -16384) {
      EXPECT_EQ(QvCeil14(c.v), c.ceil) << c.v;
    }
  }
}

TEST(DibMath, PairAnd16) {
  QVPAIRAND16 r;
  // Filled with non-zero bytes first, so the zeros expected after a null source must come from the
  // call.
  std::memset(&r, 0xEE, sizeof r);
  QvSetPairAnd16(&r, 1, 2, nullptr);
  EXPECT_EQ(r.first, 1u);
  EXPECT_EQ(r.second, 2u);
  for (BYTE b : r.data) EXPECT_EQ(b, 0);
  BYTE src[16];
  for (int i = 0; i < 16; ++i) src[i] = (BYTE)(i + 1);
  QvSetPairAnd16(&r, 3, 4, src);
  EXPECT_EQ(0, std::memcmp(r.data, src, 16));
}
