// The statuses, FFT flags and algorithm hints of the performance primitives behind the
// QvPerf wrappers (kernel/perf.h), as the primitives number them. The wrappers answer
// these statuses through QvPerfMapStatus, so the values are part of the interface:
// callers compare mapped results against QvPerfMapStatus(QVPERF_STS_...).
#pragma once

// Status: 0 success, above 0 warnings, below 0 errors.
typedef int QvPerfStatus;

#define QVPERF_STS_NOERR 0
// A square root of a negative element (its result is NaN; the others are computed).
#define QVPERF_STS_SQRTNEGARG 3
// An error that fits no other code (an unexpected failure inside a transform).
#define QVPERF_STS_ERR (-2)
#define QVPERF_STS_SIZEERR (-6)     // a length of 0 or below
#define QVPERF_STS_NULLPTRERR (-8)  // a null pointer where data or an answer goes
#define QVPERF_STS_MEMALLOCERR (-9)
#define QVPERF_STS_FFTORDERERR (-15)  // an order outside QVPERF_FFT_MINORDER..QVPERF_FFT_MAXORDER
#define QVPERF_STS_FFTFLAGERR (-16)   // a normalisation flag that is not one of the four below
// A plan of another kind (a real one given to a complex transform), or one
// that was freed.
#define QVPERF_STS_CONTEXTMATCHERR (-17)
// The two codes outside the byte range of the others; QvPerfMapStatus folds them to
// -255 and -256.
#define QVPERF_STS_NOTSUPPORTEDMODEERR (-9999)
#define QVPERF_STS_CPUNOTSUPPORTEDERR (-9998)

// Normalisation flags of the FFT set-up: which direction is divided by N, or both by
// the square root of N, or neither. Exactly one is given.
#define QVPERF_FFT_DIV_FWD_BY_N 1
#define QVPERF_FFT_DIV_INV_BY_N 2
#define QVPERF_FFT_DIV_BY_SQRTN 4
#define QVPERF_FFT_NODIV_BY_ANY 8

// Transform lengths are 2^order.
#define QVPERF_FFT_MINORDER 0
#define QVPERF_FFT_MAXORDER 27

// The primitives' algorithm hints (the values QvPerfMapHintAlgorithm answers).
#define QVPERF_ALG_HINT_NONE 0
#define QVPERF_ALG_HINT_FAST 1
#define QVPERF_ALG_HINT_ACCURATE 2
