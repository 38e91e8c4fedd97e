// The CPU probe's algorithm, separated from the machine it runs on.
//
// The process-wide probe (kernel/cpu.cpp) runs it on this machine's CPUID and MXCSR;
// tests run it on given CPUID words and a pretend floating-point control.
#pragma once

#include "platform/types.h"

struct QVCPUPROBESOURCE {
  DWORD processorType;  // as GetSystemInfo reports it (486, 586, 8664, ...)
  DWORD processorCount;
  // CPUID of a leaf: regs = EAX, EBX, ECX, EDX.
  void (*cpuid)(void* context, DWORD leaf, DWORD regs[4]);
  // Sets flush-to-zero and denormals-are-zero in the calling thread's floating-point
  // control; false when the processor would refuse the write (it leaves MXCSR alone then).
  bool (*setFlushToZero)(void* context);
  void* context;
  // The low word of XCR0 (the register states the system saves on a thread switch); only
  // asked when CPUID leaf 1 reports OSXSAVE. Null answers 0.
  DWORD (*xcr0)(void* context);
};

struct QVCPUPROBERESULT {
  DWORD usable;     // features present and usable, with the CPU class in bits 0..3
  DWORD processor;  // features the processor reports
  DWORD system;     // features whose state the system supports
  DWORD processorCount;
};

QVCPUPROBERESULT QvCPU_RunProbe(const QVCPUPROBESOURCE& source);
// The instruction sets the module's own row kernels may run, from CPUID alone (the
// floating-point control is never touched): SSE to SSE4.2 as the processor reports them
// (every x86-64 system saves their registers), and AVX where the processor reports it
// and the system saves its registers too (OSXSAVE, and XCR0 with the SSE and AVX states),
// and AVX2 (QVCPU_KERNEL_AVX2, CPUID leaf 7) where AVX is answered and the processor
// reports it.
DWORD QvCPU_KernelFeatures(const QVCPUPROBESOURCE& source);
HRESULT QvCPU_VendorText(const QVCPUPROBESOURCE& source, WCHAR* text, size_t size);
HRESULT QvCPU_BrandText(const QVCPUPROBESOURCE& source, WCHAR* text, size_t size);
// This machine: GetSystemInfo, the CPUID instruction and the real MXCSR.
QVCPUPROBESOURCE QvCPU_MachineSource();
// How many times the process-wide probe has run (0 or 1).
int QvCPU_ProbeCount();
