// The FFT plans behind the performance wrappers (not exported).
//
// A plan records its kind, order, normalisation flag and hint; the transforms
// run through cv::dft, which needs nothing prepared. The kind is a tag that the set-up
// writes and the free call clears, so that a plan of the other kind (or one
// already freed while its memory is still the caller's) is refused with
// QVPERF_STS_CONTEXTMATCHERR instead of being transformed with.
#pragma once

#include "kernel/perf.h"

struct QvPerfFFTPlan {
  UINT32 kind;  // kPerfFFTComplex32 or kPerfFFTReal64 while it lives, else 0
  int order;
  int length;  // 2^order
  int flag;    // QVPERF_FFT_...
  int hint;    // the primitives' hint (QvPerfMapHintAlgorithm)
};
struct QVPERFFFTSPEC_C_32FC : QvPerfFFTPlan {};
struct QVPERFFFTSPEC_R_64F : QvPerfFFTPlan {};

const UINT32 kPerfFFTComplex32 = 0x43465451;  // "QTFC"
const UINT32 kPerfFFTReal64 = 0x52465451;     // "QTFR"

// The set-up's order and flag checks.
QvPerfStatus perfFFTCheckSetUp(int order, int flag);
// Fills a plan whose arguments passed the checks.
void perfFFTSetUp(QvPerfFFTPlan* plan, UINT32 kind, int order, int flag, QvPerfHintAlgorithm hint);
// QVPERF_STS_NULLPTRERR for a null plan, QVPERF_STS_CONTEXTMATCHERR for one not
// of this kind, else QVPERF_STS_NOERR.
QvPerfStatus perfFFTCheckPlan(const QvPerfFFTPlan* plan, UINT32 kind);
// What a direction's result is divided by under the plan's flag.
enum class PerfFFTDivision { None, ByN, BySqrtN };
PerfFFTDivision perfFFTDivision(const QvPerfFFTPlan* plan, bool forward);
// Runs a transform, turning what OpenCV throws into a status (no exception leaves an
// exported function): exhausted memory is QVPERF_STS_MEMALLOCERR, anything else
// QVPERF_STS_ERR.
template <typename Transform>
QvPerfStatus perfFFTRun(Transform transform);
QvPerfStatus perfFFTStatusOfException();

// The set-up, buffer-size and free calls of either kind.
template <typename Plan>
QvPerfStatus perfFFTInitAlloc(Plan** out, UINT32 kind, int order, int flag, QvPerfHintAlgorithm hint) {
  if (!out) return QVPERF_STS_NULLPTRERR;
  *out = nullptr;
  const QvPerfStatus s = perfFFTCheckSetUp(order, flag);
  if (s != QVPERF_STS_NOERR) return s;
  Plan* plan = new Plan();
  if (!plan) return QVPERF_STS_MEMALLOCERR;
  perfFFTSetUp(plan, kind, order, flag, hint);
  *out = plan;
  return QVPERF_STS_NOERR;
}

template <typename Plan>
QvPerfStatus perfFFTGetBufSize(const Plan* plan, UINT32 kind, int* size) {
  if (!size) return QVPERF_STS_NULLPTRERR;
  const QvPerfStatus s = perfFFTCheckPlan(plan, kind);
  if (s == QVPERF_STS_NOERR) *size = 0;
  return s;
}

template <typename Plan>
QvPerfStatus perfFFTFree(Plan* plan, UINT32 kind) {
  const QvPerfStatus s = perfFFTCheckPlan(plan, kind);
  if (s != QVPERF_STS_NOERR) return s;
  plan->kind = 0;
  delete plan;
  return QVPERF_STS_NOERR;
}

template <typename Transform>
QvPerfStatus perfFFTRun(Transform transform) {
  try {
    transform();
    return QVPERF_STS_NOERR;
  } catch (...) {
    return perfFFTStatusOfException();
  }
}
