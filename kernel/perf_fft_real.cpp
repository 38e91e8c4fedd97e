// The real double-precision FFT wrappers, in place, through cv::dft.
//
// cv::dft packs a real row's spectrum as CCS: [R0, R1, I1, ..., R(N/2-1), I(N/2-1),
// R(N/2)]. Perm packing moves R(N/2) to the second place: [R0, R(N/2), R1, I1, ...]. For
// one and two points both are the same.
#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>

#include "kernel/perf_fft.h"

namespace {
void ccsToPerm(DOUBLE* x, int n) {
  if (n < 3) return;
  const DOUBLE nyquist = x[n - 1];
  std::memmove(x + 2, x + 1, (size_t)(n - 2) * sizeof(DOUBLE));
  x[1] = nyquist;
}

void permToCcs(DOUBLE* x, int n) {
  if (n < 3) return;
  const DOUBLE nyquist = x[1];
  std::memmove(x + 1, x + 2, (size_t)(n - 2) * sizeof(DOUBLE));
  x[n - 1] = nyquist;
}

QvPerfStatus transform(DOUBLE* x, const QVPERFFFTSPEC_R_64F* plan, bool forward) {
  if (!x) return QVPERF_STS_NULLPTRERR;
  const QvPerfStatus s = perfFFTCheckPlan(plan, kPerfFFTReal64);
  if (s != QVPERF_STS_NOERR) return s;
  const int n = plan->length;
  const PerfFFTDivision division = perfFFTDivision(plan, forward);
  const int scale = division == PerfFFTDivision::ByN ? cv::DFT_SCALE : 0;
  if (!forward) permToCcs(x, n);
  const QvPerfStatus done = perfFFTRun([&] {
    cv::Mat row(1, n, CV_64FC1, x);
    cv::dft(row, row, forward ? scale : cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT | scale);
  });
  if (done != QVPERF_STS_NOERR) {
    if (!forward) ccsToPerm(x, n);  // a failed inverse gives its data back in Perm order
    return done;
  }
  if (forward) ccsToPerm(x, n);
  if (division == PerfFFTDivision::BySqrtN) {
    const DOUBLE factor = 1.0 / std::sqrt((double)n);
    for (int i = 0; i < n; ++i) x[i] *= factor;
  }
  return QVPERF_STS_NOERR;
}
}  // namespace

HRESULT QvPerfsFFTInitAlloc_R_64f(QVPERFFFTSPEC_R_64F** plan, int order, int flag, QvPerfHintAlgorithm hint) {
  return QvPerfMapStatus(perfFFTInitAlloc(plan, kPerfFFTReal64, order, flag, hint));
}

HRESULT QvPerfsFFTGetBufSize_R_64f(const QVPERFFFTSPEC_R_64F* plan, int* size) {
  return QvPerfMapStatus(perfFFTGetBufSize(plan, kPerfFFTReal64, size));
}

HRESULT QvPerfsFFTFwd_RToPerm_64f_I(DOUBLE* sourceDestination, const QVPERFFFTSPEC_R_64F* plan, BYTE*) {
  return QvPerfMapStatus(transform(sourceDestination, plan, true));
}

HRESULT QvPerfsFFTInv_PermToR_64f_I(DOUBLE* sourceDestination, const QVPERFFFTSPEC_R_64F* plan, BYTE*) {
  return QvPerfMapStatus(transform(sourceDestination, plan, false));
}

HRESULT QvPerfsFFTFree_R_64f(QVPERFFFTSPEC_R_64F* plan) { return QvPerfMapStatus(perfFFTFree(plan, kPerfFFTReal64)); }
