// The performance wrappers' FFTs against a naive DFT (long double sums) for orders 0 to
// 12, every normalisation flag, round trips, the Perm packing and refused arguments.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "kernel/perf.h"

namespace {
using Complex = std::complex<long double>;
// Success is compared by exact value because the wrappers' success code is not 0, so a check
// against S_OK would report a working call as failed.
const HRESULT kOk = (HRESULT)0x0004E600;
const int kFlags[] = {QVPERF_FFT_DIV_FWD_BY_N, QVPERF_FFT_DIV_INV_BY_N, QVPERF_FFT_DIV_BY_SQRTN,
                      QVPERF_FFT_NODIV_BY_ANY};

// X[k] = sum x[n] exp(sign 2 pi i n k / N), from a table of the N roots of unity.
std::vector<Complex> naiveDft(const std::vector<Complex>& x, int sign) {
  const size_t n = x.size();
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<Complex> roots(n);
  for (size_t j = 0; j < n; ++j) {
    // Each angle is formed from j directly and not by multiplying the previous root, so rounding
    // errors do not build up along the table.
    const long double angle = sign * 2 * pi * (long double)j / (long double)n;
    roots[j] = Complex(std::cos(angle), std::sin(angle));
  }
  std::vector<Complex> out(n);
  for (size_t k = 0; k < n; ++k) {
    Complex sum = 0;
    // The roots repeat with period N, so the exponent j * k reduces to a table index: with n = 8,
    // j = 3 and k = 5, 15 becomes 7. The two loops take N * N terms, about 16.8 million at order
    // 12.
    for (size_t j = 0; j < n; ++j) sum += x[j] * roots[(j * k) % n];
    out[k] = sum;
  }
  return out;
}

// What a direction is multiplied by under a flag.
long double scaleOf(int flag, bool forward, int n) {
  // For n = 4 the forward and inverse factors are 1/4 and 1, 1 and 1/4, 1/2 and 1/2, or 1 and 1.
  // The first three pairs multiply to 1/n, which cancels the n that an undivided round trip
  // leaves; the default case is the undivided pair.
  switch (flag) {
    case QVPERF_FFT_DIV_FWD_BY_N:
      return forward ? 1.0L / n : 1.0L;
    case QVPERF_FFT_DIV_INV_BY_N:
      return forward ? 1.0L : 1.0L / n;
    case QVPERF_FFT_DIV_BY_SQRTN:
      return 1.0L / std::sqrt((long double)n);
    default:
      return 1.0L;
  }
}

// The rounding bound of a radix-2 transform of random values in [-1, 1]: a few units of
// the last place per stage, times the size of the spectrum's values (sqrt(N)).
double bound(double epsilon, int order) { return 4 * epsilon * (order + 1) * std::sqrt((double)(1 << order)); }
// cv::dft makes its double-precision twiddle factors by recurrence, so that its error
// grows with N instead of log N: about 1e-11 at 4096 points, where a transform with
// exact twiddle factors stays near 3e-14.
double boundOfRecurrence(double epsilon, int order) {
  // The larger bound wins. Up to order 4 that is the per-stage one (20 against 16 before the
  // common factor); from order 5 on it is the one growing with N (24 against 32). At order 12 and
  // DBL_EPSILON it comes to about 5.8e-11.
  return std::max(bound(epsilon, order), epsilon * (1 << order) * std::sqrt((double)(1 << order)));
}

// The seed fixes the sequence, so a failing case can be repeated. The bounds above assume values
// of this size; a wider range would need wider bounds.
std::vector<double> randomValues(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

// Owns one plan for the length of a scope, so that it is freed even when an ASSERT leaves the test
// early. Do not copy it: both copies would free the same pointer.
struct ComplexPlan {
  QVPERFFFTSPEC_C_32FC* plan = nullptr;
  ComplexPlan(int order, int flag) {
    // An ASSERT cannot be used in a constructor, since it returns from the function. After a
    // failure here the test runs on, and the ASSERT on the transform's status has to stop it.
    EXPECT_EQ(QvPerfsFFTInitAlloc_C_32fc(&plan, order, flag, QvPerfAlgHintNone), kOk);
  }
  ~ComplexPlan() {
    // Freeing a null plan answers an error status, so a plan that was never made must be skipped
    // here.
    if (plan) {
      EXPECT_EQ(QvPerfsFFTFree_C_32fc(plan), kOk);
    }
  }
};
// The same ownership as ComplexPlan, but made with the fast hint, so that the tests pass both
// hints to plan creation.
struct RealPlan {
  QVPERFFFTSPEC_R_64F* plan = nullptr;
  RealPlan(int order, int flag) { EXPECT_EQ(QvPerfsFFTInitAlloc_R_64f(&plan, order, flag, QvPerfAlgHintFast), kOk); }
  ~RealPlan() {
    if (plan) {
      EXPECT_EQ(QvPerfsFFTFree_R_64f(plan), kOk);
    }
  }
};

// The Perm packing of a spectrum of n real points.
std::vector<long double> permOf(const std::vector<Complex>& X) {
  // For real input X[n - k] is the conjugate of X[k], so the upper half adds nothing and n real
  // numbers hold the whole spectrum.
  const size_t n = X.size();
  std::vector<long double> p(n);
  p[0] = X[0].real();
  // With one point there is no second slot to fill.
  if (n == 1) return p;
  // X[0] and X[n / 2] have no imaginary part for real input, so the second real part can take the
  // slot beside the first. For n = 8 the slots are R0, R4, R1, I1, R2, I2, R3, I3; for n = 2 the
  // loop below does nothing.
  p[1] = X[n / 2].real();
  for (size_t k = 1; k < n / 2; ++k) {
    p[2 * k] = X[k].real();
    p[2 * k + 1] = X[k].imag();
  }
  return p;
}
}  // namespace

TEST(PerfFFT, ComplexAgainstANaiveDftInBothDirections) {
  for (int order = 0; order <= 12; ++order) {
    const int n = 1 << order;
    // Different seeds keep the real and imaginary parts unrelated, and each order gets its own
    // data.
    const std::vector<double> re = randomValues(n, 100 + order), im = randomValues(n, 200 + order);
    std::vector<QVPERF32FC> x(n);
    std::vector<Complex> exact(n);
    for (int i = 0; i < n; ++i) {
      x[i] = {(float)re[i], (float)im[i]};
      exact[i] = Complex(x[i].re, x[i].im);  // the oracle sees the same single-precision input
    }
    for (int sign : {-1, 1}) {
      // The slow sum is made once per direction and shared by the four flags, which differ by a
      // factor alone.
      const std::vector<Complex> X = naiveDft(exact, sign);
      for (int flag : kFlags) {
        SCOPED_TRACE(testing::Message() << "order " << order << ", flag " << flag
                                        << (sign < 0 ? ", forward" : ", inverse"));
        ComplexPlan s(order, flag);
        std::vector<QVPERF32FC> y(n);
        const HRESULT hr = sign < 0 ? QvPerfsFFTFwd_CToC_32fc(x.data(), y.data(), s.plan, nullptr)
                                    : QvPerfsFFTInv_CToC_32fc(x.data(), y.data(), s.plan, nullptr);
        ASSERT_EQ(hr, kOk);
        const long double scale = scaleOf(flag, sign < 0, n);
        double worst = 0;
        // The error is divided by the scale again so that one bound serves every flag. Otherwise a
        // forward result divided by 4096 would pass with an error 4096 times too large.
        for (int k = 0; k < n; ++k)
          worst = std::max(worst, (double)std::abs(Complex(y[k].re, y[k].im) - X[k] * scale) / (double)scale);
        EXPECT_LE(worst, bound(FLT_EPSILON, order));
      }
    }
  }
}

TEST(PerfFFT, RealToPermAgainstANaiveDftAndBack) {
  for (int order = 0; order <= 12; ++order) {
    const int n = 1 << order;
    const std::vector<double> x = randomValues(n, 300 + order);
    std::vector<Complex> exact(x.begin(), x.end());
    const std::vector<long double> perm = permOf(naiveDft(exact, -1));
    for (int flag : kFlags) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", flag " << flag);
      RealPlan s(order, flag);
      // The transform works in place, so x is kept apart for the comparison after the way back.
      std::vector<double> y = x;
      ASSERT_EQ(QvPerfsFFTFwd_RToPerm_64f_I(y.data(), s.plan, nullptr), kOk);
      const long double forward = scaleOf(flag, true, n), inverse = scaleOf(flag, false, n);
      double worst = 0;
      for (int k = 0; k < n; ++k) worst = std::max(worst, (double)(std::fabs(y[k] - perm[k] * forward) / forward));
      EXPECT_LE(worst, boundOfRecurrence(DBL_EPSILON, order));
      // Back: the input times N * forward * inverse (1 for all but the undivided pair).
      ASSERT_EQ(QvPerfsFFTInv_PermToR_64f_I(y.data(), s.plan, nullptr), kOk);
      // For n = 8 the undivided pair gives 8 * 1 * 1 = 8, and the square root pair 8 * (1 / 8) =
      // 1.
      const long double factor = n * forward * inverse;
      worst = 0;
      for (int i = 0; i < n; ++i) worst = std::max(worst, (double)(std::fabs(y[i] - x[i] * factor) / factor));
      EXPECT_LE(worst, boundOfRecurrence(DBL_EPSILON, order));
    }
  }
}

TEST(PerfFFT, ComplexRoundTripsInPlaceAndOutOfPlace) {
  // The expected factor is written out by hand, so this test does not depend on scaleOf.
  const struct {
    int flag;
    bool timesN;
  } cases[] = {{QVPERF_FFT_DIV_FWD_BY_N, false},
               {QVPERF_FFT_DIV_INV_BY_N, false},
               {QVPERF_FFT_DIV_BY_SQRTN, false},
               {QVPERF_FFT_NODIV_BY_ANY, true}};
  const int order = 10, n = 1 << order;
  const std::vector<double> re = randomValues(n, 1), im = randomValues(n, 2);
  std::vector<QVPERF32FC> x(n);
  for (int i = 0; i < n; ++i) x[i] = {(float)re[i], (float)im[i]};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    ComplexPlan s(order, c.flag);
    std::vector<QVPERF32FC> spectrum(n), inPlace = x, back(n);
    ASSERT_EQ(QvPerfsFFTFwd_CToC_32fc(x.data(), spectrum.data(), s.plan, nullptr), kOk);
    ASSERT_EQ(QvPerfsFFTFwd_CToC_32fc(inPlace.data(), inPlace.data(), s.plan, nullptr), kOk);
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(inPlace[k].re, spectrum[k].re) << k;  // the same transform, bit for bit
      ASSERT_EQ(inPlace[k].im, spectrum[k].im) << k;
    }
    ASSERT_EQ(QvPerfsFFTInv_CToC_32fc(spectrum.data(), back.data(), s.plan, nullptr), kOk);
    // The tolerance grows with the factor: 1e-5 for the divided pairs, about 0.01 for values
    // multiplied by 1024.
    const float factor = c.timesN ? (float)n : 1.0f;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(back[i].re, x[i].re * factor, 1e-5 * factor) << i;
      EXPECT_NEAR(back[i].im, x[i].im * factor, 1e-5 * factor) << i;
    }
  }
}

TEST(PerfFFT, KnownSpectraAndThePermPacking) {
  // [1, 2, 3, 4]: X = (10, -2 + 2i, -2, -2 - 2i), packed as R0, R2, R1, I1.
  RealPlan four(2, QVPERF_FFT_DIV_INV_BY_N);
  double x[4] = {1, 2, 3, 4};
  ASSERT_EQ(QvPerfsFFTFwd_RToPerm_64f_I(x, four.plan, nullptr), kOk);
  const double perm[4] = {10, -2, -2, 2};
  // Exact equality is fair here: the four-point roots are 1, -1, i and -i, so the sums are of
  // small integers. The way back divides by 4, as in (10 - 2 - 2 - 2) / 4 = 1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(x[i], perm[i]) << i;
  ASSERT_EQ(QvPerfsFFTInv_PermToR_64f_I(x, four.plan, nullptr), kOk);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(x[i], i + 1) << i;
  // One point is itself; two points are their sum and difference.
  RealPlan one(0, QVPERF_FFT_NODIV_BY_ANY), two(1, QVPERF_FFT_NODIV_BY_ANY);
  double single[1] = {5}, pair[2] = {1, 2};
  ASSERT_EQ(QvPerfsFFTFwd_RToPerm_64f_I(single, one.plan, nullptr), kOk);
  EXPECT_EQ(single[0], 5);
  ASSERT_EQ(QvPerfsFFTFwd_RToPerm_64f_I(pair, two.plan, nullptr), kOk);
  EXPECT_EQ(pair[0], 3);
  EXPECT_EQ(pair[1], -1);
  // A unit impulse has a flat spectrum; a constant all its energy at 0.
  ComplexPlan c(4, QVPERF_FFT_NODIV_BY_ANY);
  std::vector<QVPERF32FC> impulse(16), flat(16), constant(16, QVPERF32FC{1, 0}), peak(16);
  impulse[0] = {1, 0};
  ASSERT_EQ(QvPerfsFFTFwd_CToC_32fc(impulse.data(), flat.data(), c.plan, nullptr), kOk);
  ASSERT_EQ(QvPerfsFFTFwd_CToC_32fc(constant.data(), peak.data(), c.plan, nullptr), kOk);
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(flat[k].re, 1, 1e-6) << k;
    EXPECT_NEAR(flat[k].im, 0, 1e-6) << k;
    EXPECT_NEAR(peak[k].re, k == 0 ? 16 : 0, 1e-5) << k;
    EXPECT_NEAR(peak[k].im, 0, 1e-5) << k;
  }
  // The work buffers are not needed.
  int size = -1;
  EXPECT_EQ(QvPerfsFFTGetBufSize_C_32fc(c.plan, &size), kOk);
  EXPECT_EQ(size, 0);
  // Set back to -1 so that the 0 must come from the second call and not be left over from the
  // first.
  size = -1;
  EXPECT_EQ(QvPerfsFFTGetBufSize_R_64f(four.plan, &size), kOk);
  EXPECT_EQ(size, 0);
}

TEST(PerfFFT, RefusedArgumentsAnswerTheirStatusAndWriteNothing) {
  const HRESULT null = QvPerfMapStatus(QVPERF_STS_NULLPTRERR), order = QvPerfMapStatus(QVPERF_STS_FFTORDERERR),
                flag = QvPerfMapStatus(QVPERF_STS_FFTFLAGERR), context = QvPerfMapStatus(QVPERF_STS_CONTEXTMATCHERR);
  // The literals pin the two codes themselves; the comparisons below would still agree if the
  // mapping and its expected values changed together.
  EXPECT_EQ((UINT32)order, 0x8004E60Fu);
  EXPECT_EQ((UINT32)flag, 0x8004E610u);
  QVPERFFFTSPEC_C_32FC* c = (QVPERFFFTSPEC_C_32FC*)&order;  // to see that a refusal clears it
  QVPERFFFTSPEC_R_64F* r = nullptr;
  EXPECT_EQ(QvPerfsFFTInitAlloc_C_32fc(nullptr, 4, QVPERF_FFT_NODIV_BY_ANY, QvPerfAlgHintNone), null);
  EXPECT_EQ(QvPerfsFFTInitAlloc_R_64f(nullptr, 4, QVPERF_FFT_NODIV_BY_ANY, QvPerfAlgHintNone), null);
  // The orders 31 and 32 matter because 1 << order no longer fits an int there, so they must be
  // refused before a size is formed from them.
  for (int badOrder : {-1, QVPERF_FFT_MAXORDER + 1, 31, 32, INT32_MIN}) {
    EXPECT_EQ(QvPerfsFFTInitAlloc_C_32fc(&c, badOrder, QVPERF_FFT_NODIV_BY_ANY, QvPerfAlgHintNone), order);
    // The first pass shows the clearing, as c then starts out non-null; later passes show that it
    // stays null.
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(QvPerfsFFTInitAlloc_R_64f(&r, badOrder, QVPERF_FFT_DIV_FWD_BY_N, QvPerfAlgHintNone), order);
    EXPECT_EQ(r, nullptr);
  }
  // Order 3 is valid, so the flag is the one thing to refuse. The values 3, 5 and 6 have two bits
  // set: flags are not to be combined.
  for (int badFlag : {0, 3, 5, 6, 16, -1, 0x7FFFFFFF}) {
    EXPECT_EQ(QvPerfsFFTInitAlloc_C_32fc(&c, 3, badFlag, QvPerfAlgHintNone), flag) << badFlag;
    EXPECT_EQ(QvPerfsFFTInitAlloc_R_64f(&r, 3, badFlag, QvPerfAlgHintNone), flag) << badFlag;
  }
  // A hint outside the table is no hint, not a refusal.
  ComplexPlan hinted(3, QVPERF_FFT_NODIV_BY_ANY);
  QVPERFFFTSPEC_C_32FC* odd = nullptr;
  ASSERT_EQ(QvPerfsFFTInitAlloc_C_32fc(&odd, 3, QVPERF_FFT_NODIV_BY_ANY, (QvPerfHintAlgorithm)77), kOk);
  EXPECT_EQ(QvPerfsFFTFree_C_32fc(odd), kOk);

  // Valid plans and buffers of 1 << 3 elements, so that each call below has a single fault and its
  // status can have one cause.
  ComplexPlan cs(3, QVPERF_FFT_NODIV_BY_ANY);
  RealPlan rs(3, QVPERF_FFT_NODIV_BY_ANY);
  QVPERF32FC data[8] = {{1, 2}};
  double real[8] = {1, 2};
  int size = 0;
  EXPECT_EQ(QvPerfsFFTFwd_CToC_32fc(nullptr, data, cs.plan, nullptr), null);
  EXPECT_EQ(QvPerfsFFTFwd_CToC_32fc(data, nullptr, cs.plan, nullptr), null);
  EXPECT_EQ(QvPerfsFFTFwd_CToC_32fc(data, data, nullptr, nullptr), null);
  EXPECT_EQ(QvPerfsFFTInv_CToC_32fc(data, data, nullptr, nullptr), null);
  EXPECT_EQ(QvPerfsFFTFwd_RToPerm_64f_I(nullptr, rs.plan, nullptr), null);
  EXPECT_EQ(QvPerfsFFTInv_PermToR_64f_I(real, nullptr, nullptr), null);
  EXPECT_EQ(QvPerfsFFTGetBufSize_C_32fc(cs.plan, nullptr), null);
  EXPECT_EQ(QvPerfsFFTGetBufSize_R_64f(nullptr, &size), null);
  EXPECT_EQ(QvPerfsFFTFree_C_32fc(nullptr), null);
  EXPECT_EQ(QvPerfsFFTFree_R_64f(nullptr), null);
  // A plan of the other kind is refused, not transformed with.
  const auto* realAsComplex = reinterpret_cast<const QVPERFFFTSPEC_C_32FC*>(rs.plan);
  const auto* complexAsReal = reinterpret_cast<const QVPERFFFTSPEC_R_64F*>(cs.plan);
  EXPECT_EQ(QvPerfsFFTFwd_CToC_32fc(data, data, realAsComplex, nullptr), context);
  EXPECT_EQ(QvPerfsFFTGetBufSize_C_32fc(realAsComplex, &size), context);
  // The refused call must leave the plan alive, because rs still frees it with the matching
  // function at the end of the test and expects success.
  EXPECT_EQ(QvPerfsFFTFree_C_32fc(const_cast<QVPERFFFTSPEC_C_32FC*>(realAsComplex)), context);
  EXPECT_EQ(QvPerfsFFTInv_PermToR_64f_I(real, complexAsReal, nullptr), context);
  EXPECT_EQ(QvPerfsFFTFree_R_64f(const_cast<QVPERFFFTSPEC_R_64F*>(complexAsReal)), context);
  EXPECT_EQ(data[0].re, 1);
  EXPECT_EQ(data[0].im, 2);
  // Had the inverse run, it would have read R0 = 1 and R4 = 2 and left 1 + 2 = 3 and 1 - 2 = -1 in
  // the first two places.
  EXPECT_EQ(real[0], 1);
  EXPECT_EQ(real[1], 2);
}
