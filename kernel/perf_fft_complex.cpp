// The complex single-precision FFT wrappers, through cv::dft on a row of interleaved
// complex values.
#include <opencv2/core.hpp>

#include <cmath>

#include "kernel/perf_fft.h"

namespace {
// Serves both directions. The plan's kind is checked before its length is read, so a plan of the
// real kind is refused with the destination untouched.
QvPerfStatus transform(const QVPERF32FC* source, QVPERF32FC* destination, const QVPERFFFTSPEC_C_32FC* plan,
                       bool forward) {
  if (!source || !destination) return QVPERF_STS_NULLPTRERR;
  const QvPerfStatus s = perfFFTCheckPlan(plan, kPerfFFTComplex32);
  if (s != QVPERF_STS_NOERR) return s;
  const int n = plan->length;
  const PerfFFTDivision division = perfFFTDivision(plan, forward);
  return perfFFTRun([&] {
    const cv::Mat in(1, n, CV_32FC2, const_cast<QVPERF32FC*>(source));
    // This header already has the size and type cv::dft asks of its output, so the result lands in
    // the caller's memory; with another size or type OpenCV would allocate its own block and leave
    // destination unwritten.
    cv::Mat out(1, n, CV_32FC2, destination);
    cv::dft(in, out, (forward ? 0 : cv::DFT_INVERSE) | (division == PerfFFTDivision::ByN ? cv::DFT_SCALE : 0));
    // DFT_SCALE can only divide by n, so the square-root case is scaled afterwards: for order 4, n
    // is 16 and each direction multiplies by 0.25, together 1/16.
    if (division == PerfFFTDivision::BySqrtN) {
      const FLOAT scale = (FLOAT)(1.0 / std::sqrt((double)n));
      for (int i = 0; i < n; ++i) destination[i] = {destination[i].re * scale, destination[i].im * scale};
    }
  });
}
}  // namespace

HRESULT QvPerfsFFTInitAlloc_C_32fc(QVPERFFFTSPEC_C_32FC** plan, int order, int flag, QvPerfHintAlgorithm hint) {
  return QvPerfMapStatus(perfFFTInitAlloc(plan, kPerfFFTComplex32, order, flag, hint));
}

HRESULT QvPerfsFFTGetBufSize_C_32fc(const QVPERFFFTSPEC_C_32FC* plan, int* size) {
  return QvPerfMapStatus(perfFFTGetBufSize(plan, kPerfFFTComplex32, size));
}

HRESULT QvPerfsFFTFwd_CToC_32fc(const QVPERF32FC* source, QVPERF32FC* destination, const QVPERFFFTSPEC_C_32FC* plan,
                                BYTE*) {
  return QvPerfMapStatus(transform(source, destination, plan, true));
}

HRESULT QvPerfsFFTInv_CToC_32fc(const QVPERF32FC* source, QVPERF32FC* destination, const QVPERFFFTSPEC_C_32FC* plan,
                                BYTE*) {
  return QvPerfMapStatus(transform(source, destination, plan, false));
}

HRESULT QvPerfsFFTFree_C_32fc(QVPERFFFTSPEC_C_32FC* plan) {
  return QvPerfMapStatus(perfFFTFree(plan, kPerfFFTComplex32));
}
