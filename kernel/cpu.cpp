// CPU feature probe, allow mask and CPU class.
#include "kernel/cpu.h"

#include <atomic>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <xmmintrin.h>
#endif

#include "kernel/cpu_probe.h"
#include "platform/hresult.h"
#include "platform/system_info.h"
#include "platform/wrenfold.h"

namespace {
// CPUID leaf 1 bits.
constexpr DWORD kEdxFpu = 1u << 0, kEdxTsc = 1u << 4, kEdxCmov = 1u << 15, kEdxMmx = 1u << 23, kEdxSse = 1u << 25,
                kEdxSse2 = 1u << 26;
constexpr DWORD kEcxSse3 = 1u << 0, kEcxSsse3 = 1u << 9, kEcxSse41 = 1u << 19, kEcxSse42 = 1u << 20,
                kEcxOsxsave = 1u << 27, kEcxAvx = 1u << 28;
// CPUID leaf 7 (sub-leaf 0) EBX bit.
constexpr DWORD kEbx7Avx2 = 1u << 5;
// XCR0: the SSE (XMM) and AVX (upper YMM) register states.
constexpr DWORD kXcr0SseAvx = (1u << 1) | (1u << 2);
constexpr DWORD kMxcsrFlushToZero = 0x8000, kMxcsrDenormalsAreZero = 0x40;

// The process-wide CPU record. The probe fills it once (std::call_once, so concurrent
// first queries neither race nor probe twice); the masks are atomics because any thread
// may change the allow mask while others query.
struct CpuRecord {
  std::once_flag probeOnce;
  std::atomic<int> probeCount{0};
  // processor holds what CPUID reports, system what the probe takes the system to support, and
  // usable what may be used, together with the probe's class number.
  std::atomic<DWORD> usable{0}, processor{0}, system{0}, processorCount{0};
  std::atomic<DWORD> allow{0xFFFFFFFFu};
  std::atomic<DWORD> cpuClass{0};
} g_qvCPUSupport;

void ensureProbed() {
  // Threads that arrive during the first probe wait for it, so after this call the stored results
  // are complete.
  std::call_once(g_qvCPUSupport.probeOnce, [] {
    QVCPUPROBERESULT r = QvCPU_RunProbe(QvCPU_MachineSource());
    g_qvCPUSupport.usable.store(r.usable);
    g_qvCPUSupport.processor.store(r.processor);
    g_qvCPUSupport.system.store(r.system);
    g_qvCPUSupport.processorCount.store(r.processorCount);
    g_qvCPUSupport.probeCount.fetch_add(1);
  });
}

// A query mask of 0 means no filter.
DWORD allBitsIfZero(DWORD mask) { return mask ? mask : 0xFFFFFFFFu; }

bool cpuidUsable(const QVCPUPROBESOURCE& s) {
  return s.processorType == PROCESSOR_INTEL_PENTIUM || s.processorType == PROCESSOR_AMD_X8664;
}

void machineCpuid(void*, DWORD leaf, DWORD regs[4]) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a, b, c, d;
  // Sub-leaf 0 is passed each time since leaf 7 depends on it. regs keeps the order EAX, EBX, ECX,
  // EDX, by which the callers index.
  __cpuid_count(leaf, 0, a, b, c, d);
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
#else
  regs[0] = regs[1] = regs[2] = regs[3] = 0;
#endif
}

// Windows guards the MXCSR write with a structured-exception handler: a processor that
// does not implement denormals-are-zero raises a fault on the write. Here the same
// question is asked without a fault: FXSAVE reports which MXCSR bits the processor
// accepts (MXCSR_MASK; 0 there means the original default 0xFFBF, without DAZ).
bool machineSetFlushToZero(void*) {
#if defined(__x86_64__) || defined(__i386__)
  // FXSAVE needs 512 bytes aligned to 16; the accepted-bits mask lies in bytes 28 to 31.
  alignas(16) unsigned char area[512] = {};
  asm volatile("fxsave %0" : "=m"(area));
  DWORD accepted = (DWORD)area[28] | ((DWORD)area[29] << 8) | ((DWORD)area[30] << 16) | ((DWORD)area[31] << 24);
  if (accepted == 0) accepted = 0xFFBF;
  const DWORD wanted = kMxcsrFlushToZero | kMxcsrDenormalsAreZero;
  // With the default 0xFFBF the bit 0x40 is missing, so the answer is false and MXCSR stays as it
  // was; setting a bit the processor does not accept would fault.
  if ((wanted & ~accepted) != 0) return false;
  // MXCSR belongs to the thread: the mode changes for the thread that runs the probe.
  _mm_setcsr(_mm_getcsr() | wanted);
  return true;
#else
  return false;
#endif
}

DWORD machineXcr0(void*) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax, edx;
  // ECX 0 selects XCR0. The instruction faults unless OSXSAVE is set, so the caller tests that bit
  // first.
  asm volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return eax;
#else
  return 0;
#endif
}

// The bytes of one register as text, lowest first; a non-printable byte ends it.
size_t appendRegisterText(DWORD value, WCHAR* out) {
  WCHAR piece[5];
  QvFourCCToStringCPU((INT32)value, piece);
  size_t n = 0;
  while (piece[n]) out[n] = piece[n], ++n;
  return n;
}

bool isTrimmedSpace(WCHAR c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

// Shifts left within the same buffer, which needs room for length + 1 characters; text of blanks
// alone becomes empty.
void trimInPlace(WCHAR* text, size_t length) {
  size_t start = 0;
  while (start < length && isTrimmedSpace(text[start])) ++start;
  size_t end = length;
  while (end > start && isTrimmedSpace(text[end - 1])) --end;
  size_t n = 0;
  for (size_t i = start; i < end; ++i) text[n++] = text[i];
  text[n] = 0;
}
}  // namespace

// Turns the source's CPUID words into three feature sets. The order matters: the SSE result
// decides whether flush-to-zero is tried and whether later extensions become usable.
QVCPUPROBERESULT QvCPU_RunProbe(const QVCPUPROBESOURCE& s) {
  QVCPUPROBERESULT r = {};
  DWORD cls = 0;
  // Step 1: processor count and the class of the old processor types.
  r.processorCount = s.processorCount;
  if (s.processorType == PROCESSOR_INTEL_486)
    cls = 1;
  else if (s.processorType == PROCESSOR_INTEL_PENTIUM)
    cls = 2;

  // Step 2: the feature words of CPUID leaf 1, where CPUID exists.
  DWORD edx = 0, ecx = 0;
  if (cpuidUsable(s)) {
    DWORD regs[4];
    s.cpuid(s.context, 0, regs);
    LONG highestLeaf = (LONG)regs[0];
    if (highestLeaf >= 1) {
      s.cpuid(s.context, 1, regs);
      ecx = regs[2];
      edx = regs[3];
    }
  }

  if (edx & kEdxTsc) r.usable |= QVCPU_TSC, r.processor |= QVCPU_TSC;
  if (edx & kEdxCmov) {
    r.usable |= QVCPU_CMOV, r.processor |= QVCPU_CMOV;
    if (edx & kEdxFpu) r.usable |= QVCPU_FPU, r.processor |= QVCPU_FPU, cls = 3;
  }
  if (edx & kEdxMmx) r.processor |= QVCPU_MMX, r.system = QVCPU_MMX;

  Wrenfold_StartTrapBypass();
  bool sse = false;
  if (edx & kEdxSse) {
    r.processor |= QVCPU_SSE, r.system |= QVCPU_SSE, r.usable |= QVCPU_SSE;
    sse = true;
  }
  if (sse) {
    r.processor |= QVCPU_FLUSHTOZERO, r.usable |= QVCPU_FLUSHTOZERO;
    if (!s.setFlushToZero(s.context)) r.usable &= ~QVCPU_FLUSHTOZERO;
  }
  Wrenfold_EndTrapBypass();

  if (edx & kEdxSse2) {
    r.processor |= QVCPU_SSE2;
    if (sse) r.system |= QVCPU_SSE2, r.usable |= QVCPU_SSE2;
  }
  const struct {
    DWORD ecxBit, feature;
  } later[] = {{kEcxSse3, QVCPU_SSE3}, {kEcxSsse3, QVCPU_SSSE3}, {kEcxSse41, QVCPU_SSE41}, {kEcxSse42, QVCPU_SSE42}};
  for (const auto& f : later) {
    if (ecx & f.ecxBit) r.processor |= f.feature;
    // The system side depends on SSE alone; the feature becomes usable when the processor reports
    // it too. With SSE3 reported but no SSE, only processor gets the bit.
    if (sse) r.system |= f.feature;
    if ((r.processor & f.feature) && (r.system & f.feature)) r.usable |= f.feature;
  }
  // AVX is not made usable here, as this probe does not look at the saved register state;
  // QvCPU_KernelFeatures does.
  if (ecx & kEcxAvx) r.processor |= QVCPU_AVX;

  r.usable |= cls;
  return r;
}

// Answers from CPUID and XCR0 alone, without touching MXCSR or the shared record.
DWORD QvCPU_KernelFeatures(const QVCPUPROBESOURCE& s) {
  if (!cpuidUsable(s)) return 0;
  DWORD regs[4];
  s.cpuid(s.context, 0, regs);
  const DWORD highestLeaf = regs[0];
  if ((LONG)highestLeaf < 1) return 0;
  s.cpuid(s.context, 1, regs);
  const DWORD ecx = regs[2], edx = regs[3];
  const struct {
    DWORD word, bit, feature;
  } reported[] = {{edx, kEdxSse, QVCPU_SSE},     {edx, kEdxSse2, QVCPU_SSE2},   {ecx, kEcxSse3, QVCPU_SSE3},
                  {ecx, kEcxSsse3, QVCPU_SSSE3}, {ecx, kEcxSse41, QVCPU_SSE41}, {ecx, kEcxSse42, QVCPU_SSE42}};
  DWORD features = 0;
  for (const auto& f : reported)
    if (f.word & f.bit) features |= f.feature;
  // Both state bits are needed: XCR0 of 7 masks to 6 and passes, 3 masks to 2 and fails. A source
  // without an xcr0 function gets no AVX.
  const bool systemSavesAvx = (ecx & kEcxOsxsave) && s.xcr0 && (s.xcr0(s.context) & kXcr0SseAvx) == kXcr0SseAvx;
  if ((ecx & kEcxAvx) && systemSavesAvx) {
    features |= QVCPU_AVX;
    // AVX2 uses the same register state, so it stands on the AVX test.
    if ((LONG)highestLeaf >= 7) {
      s.cpuid(s.context, 7, regs);
      if (regs[1] & kEbx7Avx2) features |= QVCPU_KERNEL_AVX2;
    }
  }
  return features;
}

HRESULT QvCPU_VendorText(const QVCPUPROBESOURCE& s, WCHAR* text, size_t size) {
  // Three registers of four characters and a terminator make 13.
  if (!text || size < 13 || !cpuidUsable(s)) return E_FAIL;
  DWORD regs[4];
  s.cpuid(s.context, 0, regs);
  if ((LONG)regs[0] < 0) return E_FAIL;
  size_t n = 0;
  // Each piece starts where the last one ended, so a register cut short leaves no gap.
  n += appendRegisterText(regs[1], text + n);  // EBX, EDX, ECX
  n += appendRegisterText(regs[3], text + n);
  n += appendRegisterText(regs[2], text + n);
  trimInPlace(text, n);
  return S_OK;
}

HRESULT QvCPU_BrandText(const QVCPUPROBESOURCE& s, WCHAR* text, size_t size) {
  if (!text || size < 49 || !cpuidUsable(s)) return E_FAIL;
  DWORD regs[4];
  s.cpuid(s.context, 0, regs);
  if ((LONG)regs[0] < 1) return E_FAIL;
  s.cpuid(s.context, 0x80000000u, regs);
  // Compared unsigned, since extended leaf numbers have the top bit set.
  if (regs[0] < 0x80000004u) return E_FAIL;
  size_t n = 0;
  for (DWORD leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
    s.cpuid(s.context, leaf, regs);
    for (int i = 0; i < 4; ++i) n += appendRegisterText(regs[i], text + n);
  }
  trimInPlace(text, n);
  return S_OK;
}

QVCPUPROBESOURCE QvCPU_MachineSource() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  QVCPUPROBESOURCE s = {};
  s.processorType = info.dwProcessorType;
  s.processorCount = info.dwNumberOfProcessors;
  s.cpuid = machineCpuid;
  s.setFlushToZero = machineSetFlushToZero;
  s.xcr0 = machineXcr0;
  return s;
}

int QvCPU_ProbeCount() { return g_qvCPUSupport.probeCount.load(); }

DWORD QvGetCPUSupport(DWORD mask) {
  ensureProbed();
  // The class is added after the masks, so the query mask does not filter it out.
  return (g_qvCPUSupport.allow.load() & g_qvCPUSupport.usable.load() & allBitsIfZero(mask)) |
         g_qvCPUSupport.cpuClass.load();
}

DWORD QvGetOSSupport(DWORD mask) {
  ensureProbed();
  // The allow mask plays no part here.
  return g_qvCPUSupport.system.load() & allBitsIfZero(mask);
}

DWORD QvGetProcessorCount() {
  ensureProbed();
  return g_qvCPUSupport.processorCount.load();
}

DWORD QvGetCPUProcessorSupport(DWORD mask) {
  ensureProbed();
  return g_qvCPUSupport.allow.load() & g_qvCPUSupport.processor.load() & allBitsIfZero(mask);
}

DWORD QvGetCPUKernelSupport(DWORD mask) {
  // Worked out once, at the first call, while the allow mask is read anew each time, so later
  // changes still take effect.
  static const DWORD features = QvCPU_KernelFeatures(QvCPU_MachineSource());
  // AVX2 has no allow bit of its own: the AVX bit allows or disallows both.
  DWORD allow = g_qvCPUSupport.allow.load() & ~QVCPU_KERNEL_AVX2;
  if (allow & QVCPU_AVX) allow |= QVCPU_KERNEL_AVX2;
  return allow & features & allBitsIfZero(mask);
}

BOOL QvAllowCPUSupport(DWORD bits) {
  g_qvCPUSupport.allow.fetch_or(bits);
  return TRUE;
}

BOOL QvDisallowCPUSupport(DWORD bits) {
  g_qvCPUSupport.allow.fetch_and(~bits);
  return TRUE;
}

BOOL QvOnlyAllowCPUSupport(DWORD bits) {
  // A bit outside the extensions refuses the whole call and leaves the mask unchanged.
  if (bits & ~QVCPU_EXTENSIONS) return FALSE;
  DWORD old = g_qvCPUSupport.allow.load();
  // A failed exchange reloads old, so another thread's change is kept for the bits outside the
  // extensions.
  while (!g_qvCPUSupport.allow.compare_exchange_weak(old, (old & ~QVCPU_EXTENSIONS) | bits)) {
  }
  return TRUE;
}

BOOL QvSetCPUClassBySupport() {
  // fetch_and returns the value from before, hence the second masking. Clearing the class bits in
  // allow hides the probe's class in usable, so that cpuClass supplies it instead.
  DWORD allow = g_qvCPUSupport.allow.fetch_and(~QVCPU_CLASSMASK) & ~QVCPU_CLASSMASK;
  // The highest allowed extension decides: all allowed gives 6, without SSE2 it is 5.
  DWORD cls = (allow & QVCPU_SSE2) ? 6 : (allow & QVCPU_SSE) ? 5 : (allow & QVCPU_MMX) ? 4 : 0;
  g_qvCPUSupport.cpuClass.store(cls);
  return TRUE;
}

void QvCPU_FixAllowMask() {
  // Probing first matters: a later probe would store usable afresh and undo the cut.
  ensureProbed();
  // Bits disallowed now are gone from usable for good; allowing them later does not bring them
  // back to QvGetCPUSupport.
  g_qvCPUSupport.usable.fetch_and(g_qvCPUSupport.allow.load());
}

HRESULT QvGetCPUVendorText(WCHAR* text, size_t size) { return QvCPU_VendorText(QvCPU_MachineSource(), text, size); }
HRESULT QvGetCPUBrandText(WCHAR* text, size_t size) { return QvCPU_BrandText(QvCPU_MachineSource(), text, size); }

// text must hold 5 characters. The lowest byte comes first, so 0x44434241 reads ABCD; a byte
// outside 0x20 to 0x7E becomes a terminator there.
void QvFourCCToStringCPU(INT32 value, WCHAR* text) {
  if (!text) return;
  DWORD v = (DWORD)value;
  for (int i = 0; i < 4; ++i) {
    BYTE b = (BYTE)(v >> (8 * i));
    text[i] = (b >= 0x20 && b <= 0x7E) ? (WCHAR)b : 0;
  }
  text[4] = 0;
}
