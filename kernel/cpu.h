// CPU feature probe and the process-wide allow mask.
//
// Feature bits (shared by every mask):
//   0x0000000F CPU class (a number, not bits)   0x10 MMX    0x20 SSE     0x40 SSE2
//   0x80 SSE3   0x100 SSSE3   0x200 SSE4.1   0x400 SSE4.2   0x800 AVX
//   0x1000 CMOV   0x2000 FPU (only with CMOV)   0x4000 time-stamp counter
//   0x20000 flush-to-zero and denormals-are-zero set in the probing thread
// The probe runs once per process, on the first query. It leaves flush-to-zero and
// denormals-are-zero set in the floating-point control of the thread that ran it.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#define QVCPU_CLASSMASK 0x0000000Fu
#define QVCPU_MMX 0x00000010u
#define QVCPU_SSE 0x00000020u
#define QVCPU_SSE2 0x00000040u
#define QVCPU_SSE3 0x00000080u
#define QVCPU_SSSE3 0x00000100u
#define QVCPU_SSE41 0x00000200u
#define QVCPU_SSE42 0x00000400u
#define QVCPU_AVX 0x00000800u
#define QVCPU_CMOV 0x00001000u
#define QVCPU_FPU 0x00002000u
#define QVCPU_TSC 0x00004000u
#define QVCPU_FLUSHTOZERO 0x00020000u
// The extensions that QvOnlyAllowCPUSupport may name (MMX to AVX).
#define QVCPU_EXTENSIONS 0x00000FF0u

// (allow AND usable AND mask) OR class; a mask of 0 means all bits.
QV_API DWORD QvGetCPUSupport(DWORD mask);
// Features whose state the system supports, AND mask (no allow mask, no class).
QV_API DWORD QvGetOSSupport(DWORD mask);
QV_API DWORD QvGetProcessorCount();
QV_API BOOL QvAllowCPUSupport(DWORD bits);
QV_API BOOL QvDisallowCPUSupport(DWORD bits);
// FALSE, changing nothing, when bits has any bit outside QVCPU_EXTENSIONS; otherwise
// the extensions allowed become exactly `bits` and every other allow bit is kept.
QV_API BOOL QvOnlyAllowCPUSupport(DWORD bits);
// Takes the class bits out of the allow mask and sets the class from the allow mask
// alone: 6 with SSE2, else 5 with SSE, else 4 with MMX, else 0.
QV_API BOOL QvSetCPUClassBySupport();
// The four bytes of value, lowest first; a byte outside 0x20..0x7E becomes 0 and so
// ends the text. text holds five characters.
QV_API void QvFourCCToStringCPU(INT32 value, WCHAR* text);

// Not exported: features the processor reports, AND allow AND mask.
DWORD QvGetCPUProcessorSupport(DWORD mask);
// Not in any exported mask: AVX2, which only QvGetCPUKernelSupport answers, and only
// while the allow mask holds QVCPU_AVX.
#define QVCPU_KERNEL_AVX2 0x00100000u

// Not exported: the instruction sets the module's own row kernels may run on this
// machine (QvCPU_KernelFeatures), AND allow AND mask; the one CPU dispatch of every SIMD
// kernel outside the exported DIB and YUV entry points, and of the AVX forms inside them
// (which those entry points choose only where QvGetCPUSupport answers SSE2). Unlike the
// queries above it runs no probe, so it leaves the calling thread's floating-point
// control as it found it, and it answers AVX (with the system's support for it), which
// usable never holds.
DWORD QvGetCPUKernelSupport(DWORD mask);
// Not exported: the processor's vendor text (buffer of at least 13 characters) and brand
// text (at least 49), white space trimmed; E_FAIL without them or with a smaller buffer.
HRESULT QvGetCPUVendorText(WCHAR* text, size_t size);
HRESULT QvGetCPUBrandText(WCHAR* text, size_t size);
// Not exported; kernel start-up: probes if needed, then fixes the allow mask present
// now into the stored probe result, so that later allow changes cannot add features back.
void QvCPU_FixAllowMask();
