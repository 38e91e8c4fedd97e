/*
 * Checks gamma curves in three stages: the parameters and exact values of a constructed curve, the
 * float and byte tables sampled from it, and the lookups that read those tables. QvGammaCurve_Eval
 * serves as the reference for most table and lookup results. A table has to be built before a
 * lookup can use it, and building one kind drops the other. The ratio of two gammas is tested
 * separately, without a curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dib/gamma.h"

namespace {

// Ties construction and release to scope, so the curve is freed even when a failed ASSERT leaves
// the test early.
struct Curve {
  QVGAMMACURVE c;
  explicit Curve(float g) { QvGammaCurve_Construct(&c, g); }
  ~Curve() { QvGammaCurve_Free(&c); }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(GammaCurve, IdentityAtGammaOne) {
  Curve k(1.0f);
  EXPECT_EQ(k.c.form, 1);
  EXPECT_EQ(k.c.toe, 100.0f);
  EXPECT_EQ(k.c.offset, 0.0f);
  EXPECT_EQ(k.c.slope, 1.0f);
  // The inputs all lie within the toe of 100, where the curve is just slope 1 times x, so exact
  // equality can be demanded.
  for (float x : {-99.5f, -1.0f, -0.25f, 0.0f, 0.3f, 1.0f, 99.0f}) EXPECT_EQ(QvGammaCurve_Eval(&k.c, x), x);
  EXPECT_FALSE(QvGammaCurve_IsNotIdentity(&k.c));

  struct {
    float g;
    // The comparison has a tolerance: being off by 0.0005 still counts as identity, 0.002 does
    // not, and 1.001f falls on the identity side.
    BOOL notIdentity;
  } cases[] = {{1.0005f, FALSE}, {0.9995f, FALSE}, {1.002f, TRUE}, {0.998f, TRUE}, {1.001f, FALSE}};
  for (const auto& c : cases) {
    Curve g(c.g);
    EXPECT_EQ(QvGammaCurve_IsNotIdentity(&g.c), c.notIdentity) << c.g;
  }
}

TEST(GammaCurve, EncodingAndDecodingForms) {
  Curve enc(0.45f);
  EXPECT_EQ(enc.c.form, 1);
  EXPECT_NEAR(enc.c.toe, 0.018f, 1e-5);
  EXPECT_NEAR(enc.c.slope, 4.5f, 1e-5);
  EXPECT_NEAR(enc.c.offset, 0.099f, 5e-4);
  EXPECT_EQ(enc.c.scale, 0.0f);
  // The toe is where the linear and power segments meet: 4.5 * 0.018 = 0.081.
  EXPECT_NEAR(QvGammaCurve_Eval(&enc.c, 0.018f), 0.081f, 1e-4);
  EXPECT_NEAR(QvGammaCurve_Eval(&enc.c, 1.0f), 1.0f, 1e-7);
  EXPECT_NEAR(QvGammaCurve_Eval(&enc.c, 0.5f), 0.705436f, 1e-5);
  for (float x : {0.01f, 0.5f, 2.0f}) EXPECT_EQ(QvGammaCurve_Eval(&enc.c, -x), -QvGammaCurve_Eval(&enc.c, x));
  EXPECT_EQ(QvGammaCurve_Eval(&enc.c, 0.01f), enc.c.slope * 0.01f);  // the linear segment

  // The reciprocal exponent gives the inverse curve. Its toe is the encoder's output at the
  // encoder's toe, 0.081, and its slope is 1 / 4.5.
  Curve dec(1.0f / 0.45f);
  EXPECT_EQ(dec.c.form, 0);
  EXPECT_NEAR(dec.c.toe, 0.081f, 1e-4);
  EXPECT_NEAR(dec.c.slope, 1.0f / 4.5f, 1e-6);
  EXPECT_NEAR(dec.c.scale, 1.0f / 1.099f, 5e-4);
  // 0.005 encodes to about 0.0225, below the decoder's toe, and so takes the linear segment both
  // ways; the other inputs take the power segment.
  for (float x : {0.005f, 0.1f, 0.5f, 0.9f, 1.0f})
    EXPECT_NEAR(QvGammaCurve_Eval(&dec.c, QvGammaCurve_Eval(&enc.c, x)), x, 2e-6) << x;
  for (float x : {0.05f, 0.5f}) EXPECT_EQ(QvGammaCurve_Eval(&dec.c, -x), -QvGammaCurve_Eval(&dec.c, x));

  DWORD form;
  float gamma, toe, offset, scale, slope;
  QvGammaCurve_GetParams(&dec.c, &form, &gamma, &toe, &offset, &scale, &slope);
  EXPECT_EQ(form, 0u);
  EXPECT_EQ(gamma, dec.c.gamma);
  EXPECT_EQ(toe, dec.c.toe);
  EXPECT_EQ(offset, dec.c.offset);
  EXPECT_EQ(scale, dec.c.scale);
  EXPECT_EQ(slope, dec.c.slope);
}

TEST(GammaCurve, FloatTable) {
  Curve k(2.2f);
  QvGammaCurve_BuildFloatTable(&k.c, 256);
  ASSERT_NE(k.c.floatTable, nullptr);
  EXPECT_EQ(k.c.lastIndex, 255u);
  // Entry i samples the curve at i / 255, so 255 lands on 1.0. Entry 256 lies one past lastIndex
  // and continues the curve slightly beyond 1.
  for (int i : {0, 1, 128, 255, 256}) EXPECT_EQ(k.c.floatTable[i], QvGammaCurve_Eval(&k.c, (float)i / 255.0f)) << i;
  EXPECT_EQ(QvGammaCurve_FloatEntry(&k.c, 7), k.c.floatTable[7]);

  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, kNaN), 0.0f);
  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, 1.0f), k.c.floatTable[255]);
  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, 0.0f), k.c.floatTable[0]);
  // Outside 0 to 1 the float lookup returns the exact curve value instead of clamping to the
  // table's ends.
  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, 1.5f), QvGammaCurve_Eval(&k.c, 1.5f));
  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, -0.5f), QvGammaCurve_Eval(&k.c, -0.5f));
  // Between entries: linear interpolation of the two neighbours.
  const float x = 100.5f / 255.0f;
  // The position is recomputed in float rather than taken as 100.5, so the weights carry the same
  // rounding as the lookup and the results can be compared exactly.
  const float p = x * 255.0f;
  const float f = p - 100.0f;
  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, x), (1.0f - f) * k.c.floatTable[100] + f * k.c.floatTable[101]);
  EXPECT_NEAR(QvGammaCurve_LookupFloat(&k.c, 0.5f), QvGammaCurve_Eval(&k.c, 0.5f), 1e-4);
}

TEST(GammaCurve, ByteTable) {
  Curve k(0.45f);
  QvGammaCurve_BuildFloatTable(&k.c, 16);
  QvGammaCurve_BuildByteTable(&k.c, 4096);
  EXPECT_EQ(k.c.floatTable, nullptr);  // a curve holds one table at a time
  ASSERT_NE(k.c.byteTable, nullptr);
  EXPECT_EQ(k.c.lastIndex, 4095u);
  EXPECT_EQ(k.c.byteTable[0], 0);
  EXPECT_EQ(k.c.byteTable[4095], 255);
  // lrint in its default mode rounds ties to even; the small bias tips an exact half upwards, so
  // 100.5 would become 101 rather than 100.
  EXPECT_EQ(k.c.byteTable[2048], (BYTE)std::lrint(QvGammaCurve_Eval(&k.c, 2048.0f / 4095.0f) * 255.0 + 1.5e-8));
  // Unlike the float lookup, the byte lookup clamps: inputs below 0 give 0 and inputs above 1 give
  // 255.
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, -0.1f), 0);
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, 1.1f), 255);
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, kNaN), 0);
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, 1.0f), k.c.byteTable[4095]);
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, 2048.0f / 4095.0f), k.c.byteTable[2048]);

  QvGammaCurve_Init(&k.c, 1.0f);  // re-initialising drops the table
  EXPECT_EQ(k.c.byteTable, nullptr);
}

// A table whose memory cannot be had stays null; the lookups then answer the exact
// curve instead of reading through the null table.
TEST(GammaCurve, LookupsWithoutTheirTable) {
  Curve k(2.2f);
  // Makes the allocations of both builds fail; the setting is put back right after them, before
  // any lookup runs.
  platform::failGlobalAllocAfter(0);
  QvGammaCurve_BuildFloatTable(&k.c, 256);
  QvGammaCurve_BuildByteTable(&k.c, 4096);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(k.c.floatTable, nullptr);
  EXPECT_EQ(k.c.byteTable, nullptr);
  EXPECT_EQ(QvGammaCurve_LookupFloat(&k.c, 0.5f), QvGammaCurve_Eval(&k.c, 0.5f));
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, 1.0f), 255);
  EXPECT_EQ(QvGammaCurve_LookupByte(&k.c, 0.0f), 0);
}

TEST(GammaCurve, Ratio) {
  struct {
    double a, b;
    double ratio;
    // Tells whether the ratio differs noticeably from 1: 1 / 1.0005 is returned unrounded, yet
    // still counts as identity. A gamma of 0 stands for QV_DEFAULT_GAMMA, as the third case shows.
    BOOL notIdentity;
  } cases[] = {
      {0.0, 0.0, 1.0, FALSE},
      {0.1, 10.0, 0.125, TRUE},  // limited to 0.5 and 4.0
      {QV_DEFAULT_GAMMA, 0.0, 1.0, FALSE},
      {1.0, 1.0005, 1.0 / 1.0005, FALSE},
      {2.0, 1.0, 2.0, TRUE},
      {1.0, 2.0, 0.5, TRUE},
  };
  for (const auto& c : cases) {
    // No expected ratio is negative, so a call that failed to store its result would be caught,
    // including when it returns FALSE.
    double r = -1;
    EXPECT_EQ(QvGammaRatio(c.a, c.b, &r), c.notIdentity) << c.a << " " << c.b;
    EXPECT_EQ(r, c.ratio);
  }
}
