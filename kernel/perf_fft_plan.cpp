// What the complex and the real FFT wrappers share: set-up checks, plan checks,
// normalisation factors and the statuses of failures inside OpenCV.
#include <opencv2/core.hpp>

#include <new>

#include "kernel/perf_fft.h"

QvPerfStatus perfFFTCheckSetUp(int order, int flag) {
  if (order < QVPERF_FFT_MINORDER || order > QVPERF_FFT_MAXORDER) return QVPERF_STS_FFTORDERERR;
  // Flags are compared as whole values, so a combination such as 1 | 2 = 3 is refused like an
  // unknown one.
  switch (flag) {
    case QVPERF_FFT_DIV_FWD_BY_N:
    case QVPERF_FFT_DIV_INV_BY_N:
    case QVPERF_FFT_DIV_BY_SQRTN:
    case QVPERF_FFT_NODIV_BY_ANY:
      return QVPERF_STS_NOERR;
    default:
      return QVPERF_STS_FFTFLAGERR;
  }
}

void perfFFTSetUp(QvPerfFFTPlan* plan, UINT32 kind, int order, int flag, QvPerfHintAlgorithm hint) {
  plan->kind = kind;
  plan->order = order;
  // Relies on perfFFTCheckSetUp having bounded the order: the largest is 1 << 27 = 134217728,
  // which fits an int.
  plan->length = 1 << order;
  plan->flag = flag;
  plan->hint = QvPerfMapHintAlgorithm(hint);
}

QvPerfStatus perfFFTCheckPlan(const QvPerfFFTPlan* plan, UINT32 kind) {
  if (!plan) return QVPERF_STS_NULLPTRERR;
  return plan->kind == kind ? QVPERF_STS_NOERR : QVPERF_STS_CONTEXTMATCHERR;
}

// With no division, a forward and then an inverse transform return the data N times as large, 8
// times for order 3; under the other three flags the pair restores it.
PerfFFTDivision perfFFTDivision(const QvPerfFFTPlan* plan, bool forward) {
  switch (plan->flag) {
    case QVPERF_FFT_DIV_FWD_BY_N:
      return forward ? PerfFFTDivision::ByN : PerfFFTDivision::None;
    case QVPERF_FFT_DIV_INV_BY_N:
      return forward ? PerfFFTDivision::None : PerfFFTDivision::ByN;
    case QVPERF_FFT_DIV_BY_SQRTN:
      return PerfFFTDivision::BySqrtN;
    default:
      return PerfFFTDivision::None;
  }
}

// Must be called inside a catch handler, as perfFFTRun does: the bare throw raises the current
// exception again to sort it by type, and with none it ends the program.
QvPerfStatus perfFFTStatusOfException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QVPERF_STS_MEMALLOCERR;
  } catch (const cv::Exception& e) {
    return e.code == cv::Error::StsNoMem ? QVPERF_STS_MEMALLOCERR : QVPERF_STS_ERR;
  } catch (...) {
    return QVPERF_STS_ERR;
  }
}
