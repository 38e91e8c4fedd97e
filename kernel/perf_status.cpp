// The wrappers' status mapping and hint table.
#include "kernel/perf.h"

namespace {
// The primitives' hint for each of the library's hints.
const int kHintOfAlgorithm[3] = {QVPERF_ALG_HINT_NONE, QVPERF_ALG_HINT_FAST, QVPERF_ALG_HINT_ACCURATE};
}  // namespace

HRESULT QvPerfMapStatus(INT32 status) {
  if (status == QVPERF_STS_NOTSUPPORTEDMODEERR) status = -255;
  if (status == QVPERF_STS_CPUNOTSUPPORTEDERR) status = -256;
  // In unsigned arithmetic, so that no status overflows.
  if (status >= 0) return (HRESULT)(0x0004E600u + (UINT32)status);
  return (HRESULT)(0x8004E600u + (0u - (UINT32)status));
}

HRESULT QvPerfStatusToHRESULT(QvPerfStatus status) { return QvPerfMapStatus(status); }

int QvPerfMapHintAlgorithm(QvPerfHintAlgorithm hint) {
  const int h = (int)hint;
  return h >= 0 && h < 3 ? kHintOfAlgorithm[h] : QVPERF_ALG_HINT_NONE;
}

HRESULT QvPerf_Initialize() { return QvPerfMapStatus(QVPERF_STS_NOERR); }
