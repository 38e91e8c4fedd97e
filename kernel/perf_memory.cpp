// Aligned blocks and the processor's clock counter of the performance wrappers.
#include <x86intrin.h>

#include <cstdlib>

#include "kernel/perf.h"

namespace {
// A cache line: every vector the primitives work on starts on one.
const size_t kAlignment = 64;
}  // namespace

void* QvPerfsMalloc_8u(INT32 length) {
  if (length <= 0) return nullptr;
  void* block = nullptr;
  return posix_memalign(&block, kAlignment, (size_t)length) == 0 ? block : nullptr;
}

void QvPerfsFree(void* block) { std::free(block); }

UINT64 QvPerfGetCpuClocks() { return __rdtsc(); }
