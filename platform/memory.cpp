#include "platform/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/failure_seam.h"

namespace {
thread_local long t_allocationsBeforeFailure = -1;

bool injectedFailure() { return platform::detail::failThisAllocation(t_allocationsBeforeFailure); }

// The bytes of a block past its requested size are kept zero: a zero-filling growth
// clears from the old usable size on, and must not bring back bytes that a shrink cut
// off or that the allocator handed out uncleared.
void clearBeyond(void* p, SIZE_T requested) {
  size_t usable = malloc_usable_size(p);
  if (usable > requested) std::memset(static_cast<char*>(p) + requested, 0, usable - requested);
}
}  // namespace

namespace platform {
void failGlobalAllocAfter(long count) { t_allocationsBeforeFailure = count; }
}  // namespace platform

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (injectedFailure()) return nullptr;
  // A request of 0 bytes still gives a unique block, as the Windows heap does.
  const SIZE_T bytes = dwBytes ? dwBytes : 1;
  // calloc hands out the whole usable block zeroed, fresh pages of a large one without
  // touching them: a zero-filled block is not written again here.
  if (uFlags & GMEM_ZEROINIT) return std::calloc(1, bytes);
  void* p = std::malloc(bytes);
  if (p) clearBeyond(p, dwBytes);
  return p;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  if (!hMem) return nullptr;
  if (uFlags & GMEM_MODIFY) return hMem;  // attribute change only; every block is fixed
  if (injectedFailure()) return nullptr;
  size_t oldSize = malloc_usable_size(hMem);
  void* p = std::realloc(hMem, dwBytes ? dwBytes : 1);
  if (!p) return nullptr;
  clearBeyond(p, (uFlags & GMEM_ZEROINIT) && dwBytes > oldSize ? oldSize : dwBytes);
  return p;
}

LPVOID GlobalLock(HGLOBAL hMem) { return hMem; }

BOOL GlobalUnlock(HGLOBAL hMem) { return FALSE; }  // a fixed block is never locked

HGLOBAL GlobalHandle(LPCVOID pMem) { return const_cast<void*>(pMem); }

HGLOBAL GlobalFree(HGLOBAL hMem) {
  std::free(hMem);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) { return hMem ? malloc_usable_size(hMem) : 0; }
