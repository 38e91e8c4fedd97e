#include "platform/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/failure_seam.h"

namespace {
thread_local long t_allocationsBeforeFailure = -1;

bool injectedFailure() { return platform::detail::failThisAllocation(t_allocationsBeforeFailure); }
}  // namespace

namespace platform {
void failGlobalAllocAfter(long count) { t_allocationsBeforeFailure = count; }
}  // namespace platform

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (injectedFailure()) return nullptr;
  // calloc of 0 bytes still gives a unique block, as the Windows heap does.
  void *p = (uFlags & GMEM_ZEROINIT) ? std::calloc(1, dwBytes ? dwBytes : 1) : std::malloc(dwBytes ? dwBytes : 1);
  if (p && (uFlags & GMEM_ZEROINIT)) {
    // Zero the whole usable block, so that a later zero-filling reallocation
    // only has to clear what it adds.
    std::memset(p, 0, malloc_usable_size(p));
  }
  return p;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  if (!hMem) return nullptr;
  if (uFlags & GMEM_MODIFY) return hMem;  // attribute change only; every block is fixed
  if (injectedFailure()) return nullptr;
  size_t oldSize = malloc_usable_size(hMem);
  void *p = std::realloc(hMem, dwBytes ? dwBytes : 1);
  if (!p) return nullptr;
  if (uFlags & GMEM_ZEROINIT) {
    size_t newSize = malloc_usable_size(p);
    if (newSize > oldSize) std::memset(static_cast<char *>(p) + oldSize, 0, newSize - oldSize);
  }
  return p;
}

LPVOID GlobalLock(HGLOBAL hMem) { return hMem; }

BOOL GlobalUnlock(HGLOBAL hMem) { return FALSE; }  // a fixed block is never locked

HGLOBAL GlobalHandle(LPCVOID pMem) { return const_cast<void *>(pMem); }

HGLOBAL GlobalFree(HGLOBAL hMem) {
  std::free(hMem);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) { return hMem ? malloc_usable_size(hMem) : 0; }
