// The performance wrappers' status mapping, hints, memory, clock and vector operations,
// through the exported functions.
#include "kernel/perf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
HRESULT mapped(QvPerfStatus s) { return QvPerfMapStatus(s); }
const HRESULT kOk = (HRESULT)0x0004E600;
}  // namespace

TEST(PerfStatus, MapsSuccessWarningsAndErrorsIntoTheInterfaceFacility) {
  const struct {
    INT32 status;
    UINT32 hresult;
  } cases[] = {
      {0, 0x0004E600},     {3, 0x0004E603},    {1, 0x0004E601},    {-1, 0x8004E601},
      {-8, 0x8004E608},    {-17, 0x8004E611},  {-254, 0x8004E6FE}, {-9999, 0x8004E6FF},
      {-9998, 0x8004E700}, {-255, 0x8004E6FF}, {-256, 0x8004E700}, {-9997, 0x8004E600 + 9997},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((UINT32)QvPerfMapStatus(c.status), c.hresult) << c.status;
    EXPECT_EQ((UINT32)QvPerfStatusToHRESULT(c.status), c.hresult) << c.status;
  }
  // Success is not S_OK but passes the severity test; errors fail it.
  EXPECT_NE(QvPerfMapStatus(0), S_OK);
  EXPECT_TRUE(SUCCEEDED(QvPerfMapStatus(QVPERF_STS_SQRTNEGARG)));
  EXPECT_TRUE(FAILED(QvPerfMapStatus(QVPERF_STS_NULLPTRERR)));
  EXPECT_EQ(QvPerf_Initialize(), kOk);
  EXPECT_EQ(QvPerf_Initialize(), kOk);  // may be called again
}

TEST(PerfStatus, HintTableAndValuesOutsideIt) {
  EXPECT_EQ(QvPerfMapHintAlgorithm(QvPerfAlgHintNone), 0);
  EXPECT_EQ(QvPerfMapHintAlgorithm(QvPerfAlgHintFast), 1);
  EXPECT_EQ(QvPerfMapHintAlgorithm(QvPerfAlgHintAccurate), 2);
  for (int outside : {-1, 3, 1000, INT32_MIN}) EXPECT_EQ(QvPerfMapHintAlgorithm((QvPerfHintAlgorithm)outside), 0);
}

TEST(PerfMemory, AlignedBlocksAndTheClock) {
  for (INT32 length : {1, 3, 64, 1000, 1 << 20}) {
    BYTE* block = (BYTE*)QvPerfsMalloc_8u(length);
    ASSERT_NE(block, nullptr) << length;
    EXPECT_EQ((uintptr_t)block % 64, 0u) << length;
    block[0] = 1;
    block[length - 1] = 2;  // the whole length is usable
    QvPerfsFree(block);
  }
  EXPECT_EQ(QvPerfsMalloc_8u(0), nullptr);
  EXPECT_EQ(QvPerfsMalloc_8u(-5), nullptr);
  QvPerfsFree(nullptr);
  const UINT64 first = QvPerfGetCpuClocks();
  EXPECT_GE(QvPerfGetCpuClocks(), first);
}

TEST(PerfVector, ElementOperations) {
  const QVPERF64FC a[] = {{3, 4}, {0, 1}, {-2, 0.5}};
  QVPERF64FC b[] = {{1, 2}, {0, 1}, {4, -8}};
  EXPECT_EQ(QvPerfsMul_64fc_I(a, b, 3), kOk);
  const double product[][2] = {{-5, 10}, {-1, 0}, {-4, 18}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i].re, product[i][0]) << i;
    EXPECT_EQ(b[i].im, product[i][1]) << i;
  }
  QVPERF64FC c[] = {{1, 2}, {-3, -4}, {5, 0}};
  EXPECT_EQ(QvPerfsConj_64fc_I(c, 3), kOk);
  EXPECT_EQ(c[0].im, -2);
  EXPECT_EQ(c[1].im, 4);
  EXPECT_EQ(c[1].re, -3);
  EXPECT_EQ(c[2].im, 0);

  const double values[] = {3, -1, 7};
  double lo = 0, hi = 0;
  EXPECT_EQ(QvPerfsMinMax_64f(values, 3, &lo, &hi), kOk);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 7);
  EXPECT_EQ(QvPerfsMinMax_64f(values, 1, &lo, &hi), kOk);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 3);

  const float roots[] = {0, 1, 4, 2.25f, 1e6f};
  float out[5] = {};
  EXPECT_EQ(QvPerfsSqrt_32f(roots, out, 5), kOk);
  const float expected[] = {0, 1, 2, 1.5f, 1000};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  // A negative element: NaN in its place, the others computed, and a warning.
  const float negative[] = {9, -4, 16};
  EXPECT_EQ(QvPerfsSqrt_32f(negative, out, 3), mapped(QVPERF_STS_SQRTNEGARG));
  EXPECT_EQ((UINT32)QvPerfsSqrt_32f(negative, out, 3), 0x0004E603u);
  EXPECT_EQ(out[0], 3);
  EXPECT_TRUE(std::isnan(out[1]));
  EXPECT_EQ(out[2], 4);
  // In place.
  float inPlace[] = {25, 36};
  EXPECT_EQ(QvPerfsSqrt_32f(inPlace, inPlace, 2), kOk);
  EXPECT_EQ(inPlace[0], 5);
  EXPECT_EQ(inPlace[1], 6);
}

TEST(PerfVector, UniformNumbersStayInTheirRangeAndContinueTheStream) {
  const int n = 100000;
  std::vector<float> v(n);
  UINT32 seed = 12345;
  ASSERT_EQ(QvPerfsRandUniform_Direct_32f(v.data(), n, -2.0f, 3.0f, &seed), kOk);
  EXPECT_NE(seed, 12345u);
  double sum = 0;
  int below = 0;
  for (float x : v) {
    ASSERT_GE(x, -2.0f);
    ASSERT_LE(x, 3.0f);
    sum += x;
    below += x < 0.5f;
  }
  // Uniform: the mean near the middle and half of the numbers below it (the bound is
  // many standard deviations wide; the stream is fixed by the seed).
  EXPECT_NEAR(sum / n, 0.5, 0.05);
  EXPECT_NEAR(below, n / 2, 1000);
  // The same seed gives the same numbers; two calls continue one stream.
  std::vector<float> a(8), b(8);
  UINT32 s1 = 7, s2 = 7;
  ASSERT_EQ(QvPerfsRandUniform_Direct_32f(a.data(), 8, 0, 1, &s1), kOk);
  ASSERT_EQ(QvPerfsRandUniform_Direct_32f(b.data(), 5, 0, 1, &s2), kOk);
  ASSERT_EQ(QvPerfsRandUniform_Direct_32f(b.data() + 5, 3, 0, 1, &s2), kOk);
  EXPECT_EQ(a, b);
  EXPECT_EQ(s1, s2);
  // An empty range gives its one value.
  ASSERT_EQ(QvPerfsRandUniform_Direct_32f(a.data(), 8, 1.5f, 1.5f, &s1), kOk);
  for (float x : a) EXPECT_EQ(x, 1.5f);
}

TEST(PerfVector, NullPointersAndLengthsAreRefused) {
  float f[2] = {1, 2};
  double d[2] = {1, 2};
  QVPERF64FC c[2] = {};
  UINT32 seed = 1;
  const HRESULT null = mapped(QVPERF_STS_NULLPTRERR), size = mapped(QVPERF_STS_SIZEERR);
  EXPECT_EQ((UINT32)null, 0x8004E608u);
  EXPECT_EQ(QvPerfsRandUniform_Direct_32f(nullptr, 2, 0, 1, &seed), null);
  EXPECT_EQ(QvPerfsRandUniform_Direct_32f(f, 2, 0, 1, nullptr), null);
  EXPECT_EQ(QvPerfsSqrt_32f(nullptr, f, 2), null);
  EXPECT_EQ(QvPerfsSqrt_32f(f, nullptr, 2), null);
  EXPECT_EQ(QvPerfsMul_64fc_I(nullptr, c, 2), null);
  EXPECT_EQ(QvPerfsMul_64fc_I(c, nullptr, 2), null);
  EXPECT_EQ(QvPerfsMinMax_64f(nullptr, 2, &d[0], &d[1]), null);
  EXPECT_EQ(QvPerfsMinMax_64f(d, 2, nullptr, &d[1]), null);
  EXPECT_EQ(QvPerfsMinMax_64f(d, 2, &d[0], nullptr), null);
  EXPECT_EQ(QvPerfsConj_64fc_I(nullptr, 2), null);
  // A null pointer is reported before a bad length.
  EXPECT_EQ(QvPerfsSqrt_32f(nullptr, f, 0), null);
  for (INT32 length : {0, -1, INT32_MIN}) {
    EXPECT_EQ(QvPerfsRandUniform_Direct_32f(f, length, 0, 1, &seed), size);
    EXPECT_EQ(QvPerfsSqrt_32f(f, f, length), size);
    EXPECT_EQ(QvPerfsMul_64fc_I(c, c, length), size);
    EXPECT_EQ(QvPerfsMinMax_64f(d, length, &d[0], &d[1]), size);
    EXPECT_EQ(QvPerfsConj_64fc_I(c, length), size);
  }
  // Nothing was written by a refused call.
  EXPECT_EQ(seed, 1u);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(d[0], 1);
}
