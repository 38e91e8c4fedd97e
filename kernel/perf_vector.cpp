// The vector operations of the performance wrappers, as plain loops.
#include <cmath>

#include "kernel/perf.h"

namespace {
// The checks every vector operation starts with: its pointers, then its length.
QvPerfStatus checked(bool pointers, INT32 length) {
  if (!pointers) return QVPERF_STS_NULLPTRERR;
  return length > 0 ? QVPERF_STS_NOERR : QVPERF_STS_SIZEERR;
}

// The generator's step (the constants of the common 32-bit linear congruential
// generator, full period 2^32).
UINT32 nextSeed(UINT32 seed) { return seed * 1664525u + 1013904223u; }
}  // namespace

// The seed is stepped before each use, so the first number comes from its successor; a refused
// call leaves *seed as it was.
HRESULT QvPerfsRandUniform_Direct_32f(FLOAT* destination, INT32 length, FLOAT low, FLOAT high, UINT32* seed) {
  QvPerfStatus s = checked(destination && seed, length);
  if (s != QVPERF_STS_NOERR) return QvPerfMapStatus(s);
  UINT32 state = *seed;
  // Taken in double because the difference can exceed the FLOAT range: -3e38 to 3e38 spans 6e38.
  const double span = (double)high - (double)low;
  for (INT32 i = 0; i < length; ++i) {
    state = nextSeed(state);
    // The fraction is at least 0 and below 1: state 0x80000000 gives 0.5, so low -1 and high 1
    // yield 0. Rounding to FLOAT can still reach high itself.
    destination[i] = (FLOAT)((double)low + span * ((double)state * 0x1p-32));
  }
  *seed = state;
  return QvPerfMapStatus(QVPERF_STS_NOERR);
}

HRESULT QvPerfsSqrt_32f(const FLOAT* source, FLOAT* destination, INT32 length) {
  QvPerfStatus s = checked(source && destination, length);
  if (s != QVPERF_STS_NOERR) return QvPerfMapStatus(s);
  for (INT32 i = 0; i < length; ++i) {
    // Tested before the write, so the input is still there when destination is source. NaN and
    // -0.0 raise no warning.
    if (source[i] < 0) s = QVPERF_STS_SQRTNEGARG;
    destination[i] = std::sqrt(source[i]);
  }
  return QvPerfMapStatus(s);
}

HRESULT QvPerfsMul_64fc_I(const QVPERF64FC* source, QVPERF64FC* sourceDestination, INT32 length) {
  QvPerfStatus s = checked(source && sourceDestination, length);
  if (s != QVPERF_STS_NOERR) return QvPerfMapStatus(s);
  for (INT32 i = 0; i < length; ++i) {
    // The copies keep the old real part for the imaginary sum: (1 + 2i)(3 + 4i) gives 3 - 8 = -5
    // and 4 + 6 = 10.
    const QVPERF64FC a = sourceDestination[i], b = source[i];
    sourceDestination[i] = {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
  }
  return QvPerfMapStatus(s);
}

HRESULT QvPerfsMinMax_64f(const DOUBLE* source, INT32 length, DOUBLE* minimum, DOUBLE* maximum) {
  QvPerfStatus s = checked(source && minimum && maximum, length);
  if (s != QVPERF_STS_NOERR) return QvPerfMapStatus(s);
  // Element 0 exists because checked() refused lengths below 1. Comparisons with NaN are false, so
  // a later NaN is passed over, while one in element 0 stays as both answers.
  DOUBLE lo = source[0], hi = source[0];
  for (INT32 i = 1; i < length; ++i) {
    if (source[i] < lo) lo = source[i];
    if (source[i] > hi) hi = source[i];
  }
  *minimum = lo;
  *maximum = hi;
  return QvPerfMapStatus(s);
}

HRESULT QvPerfsConj_64fc_I(QVPERF64FC* sourceDestination, INT32 length) {
  QvPerfStatus s = checked(sourceDestination != nullptr, length);
  if (s != QVPERF_STS_NOERR) return QvPerfMapStatus(s);
  for (INT32 i = 0; i < length; ++i) sourceDestination[i].im = -sourceDestination[i].im;
  return QvPerfMapStatus(s);
}
