// Performance-primitive wrappers: aligned memory, the CPU clock, uniform random numbers,
// square roots, complex multiply and conjugate, minimum and maximum, and FFTs of 2^order
// points (complex single precision, and real double precision in Perm packing).
//
// Each wrapper answers the primitive's status mapped to an HRESULT of the interface
// facility by QvPerfMapStatus: success is 0x0004E600, not S_OK, so callers test the
// severity bit (SUCCEEDED). The statuses, flags and hints are in kernel/perf_status.h.
// Arguments are checked in this order: pointers (QVPERF_STS_NULLPTRERR), the
// plan's kind (QVPERF_STS_CONTEXTMATCHERR), then lengths, orders and flags.
//
// The transforms run through OpenCV's cv::dft. Forward transforms use exp(-2 pi i n k / N).
// Perm packing of a real transform of N = 2^order points (X the complex spectrum, R and I
// its real and imaginary parts): [R0, R(N/2), R1, I1, R2, I2, ..., R(N/2-1), I(N/2-1)];
// one point is [R0]. A complex transform may run in place (source = destination); the
// work buffers are not needed (their size is 0) and may be null.
//
// The wrappers hold no state; plans are read-only while they transform, so one
// plan serves several threads at once.
#pragma once

#include "kernel/perf_status.h"
#include "platform/export.h"
#include "platform/hresult.h"
#include "platform/types.h"

// Interleaved complex values.
struct QVPERF32FC {
  FLOAT re, im;
};
struct QVPERF64FC {
  DOUBLE re, im;
};

// The algorithm hint of the FFT set-up: 0 none, 1 fast, 2 accurate.
enum QvPerfHintAlgorithm : int { QvPerfAlgHintNone = 0, QvPerfAlgHintFast = 1, QvPerfAlgHintAccurate = 2 };

// Opaque FFT plans: from their set-up call to their free call.
struct QVPERFFFTSPEC_C_32FC;
struct QVPERFFFTSPEC_R_64F;

// Nothing to choose here (OpenCV picks its code for the processor when it loads); may be
// called again. Answers the mapped QVPERF_STS_NOERR.
QV_API HRESULT QvPerf_Initialize();
// 0x0004E600 + s for s >= 0, 0x8004E600 + |s| for s < 0, after -9999 is taken as -255
// and -9998 as -256.
QV_API HRESULT QvPerfMapStatus(INT32 status);
QV_API HRESULT QvPerfStatusToHRESULT(QvPerfStatus status);
// The primitives' hint for 0, 1 and 2; any other value is no hint (0).
QV_API int QvPerfMapHintAlgorithm(QvPerfHintAlgorithm hint);

// A block of length bytes aligned to 64 bytes, or null (also for a length of 0 or below).
QV_API void* QvPerfsMalloc_8u(INT32 length);
// Frees a block of QvPerfsMalloc_8u; null does nothing.
QV_API void QvPerfsFree(void* block);
// The processor's time-stamp counter.
QV_API UINT64 QvPerfGetCpuClocks();

// length numbers between low and high, uniformly distributed; each advances *seed (a
// 32-bit linear congruential step, whose state read as a fraction of 2^32 places the
// number), so a stream continues across calls.
QV_API HRESULT QvPerfsRandUniform_Direct_32f(FLOAT* destination, INT32 length, FLOAT low, FLOAT high, UINT32* seed);
// A negative element gives NaN and the warning QVPERF_STS_SQRTNEGARG.
QV_API HRESULT QvPerfsSqrt_32f(const FLOAT* source, FLOAT* destination, INT32 length);
// sourceDestination[i] *= source[i].
QV_API HRESULT QvPerfsMul_64fc_I(const QVPERF64FC* source, QVPERF64FC* sourceDestination, INT32 length);
QV_API HRESULT QvPerfsMinMax_64f(const DOUBLE* source, INT32 length, DOUBLE* minimum, DOUBLE* maximum);
QV_API HRESULT QvPerfsConj_64fc_I(QVPERF64FC* sourceDestination, INT32 length);

// Complex single-precision FFT.
QV_API HRESULT QvPerfsFFTInitAlloc_C_32fc(QVPERFFFTSPEC_C_32FC** plan, int order, int flag, QvPerfHintAlgorithm hint);
QV_API HRESULT QvPerfsFFTGetBufSize_C_32fc(const QVPERFFFTSPEC_C_32FC* plan, int* size);
QV_API HRESULT QvPerfsFFTFwd_CToC_32fc(const QVPERF32FC* source, QVPERF32FC* destination,
                                       const QVPERFFFTSPEC_C_32FC* plan, BYTE* buffer);
QV_API HRESULT QvPerfsFFTInv_CToC_32fc(const QVPERF32FC* source, QVPERF32FC* destination,
                                       const QVPERFFFTSPEC_C_32FC* plan, BYTE* buffer);
QV_API HRESULT QvPerfsFFTFree_C_32fc(QVPERFFFTSPEC_C_32FC* plan);

// Real double-precision FFT, in place, in Perm packing.
QV_API HRESULT QvPerfsFFTInitAlloc_R_64f(QVPERFFFTSPEC_R_64F** plan, int order, int flag, QvPerfHintAlgorithm hint);
QV_API HRESULT QvPerfsFFTGetBufSize_R_64f(const QVPERFFFTSPEC_R_64F* plan, int* size);
QV_API HRESULT QvPerfsFFTFwd_RToPerm_64f_I(DOUBLE* sourceDestination, const QVPERFFFTSPEC_R_64F* plan, BYTE* buffer);
QV_API HRESULT QvPerfsFFTInv_PermToR_64f_I(DOUBLE* sourceDestination, const QVPERFFFTSPEC_R_64F* plan, BYTE* buffer);
QV_API HRESULT QvPerfsFFTFree_R_64f(QVPERFFFTSPEC_R_64F* plan);
