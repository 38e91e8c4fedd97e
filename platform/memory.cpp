#include "platform/memory.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/failure_seam.h"

namespace {
thread_local long t_allocationsBeforeFailure = -1;

bool injectedFailure() { return platform::detail::failThisAllocation(t_allocationsBeforeFailure); }

// Each block remembers the size it was asked for in a record at the end of the C
// heap's block (the last bytes of its usable size), so that the block itself stays a
// plain calloc/malloc block that free() takes.
constexpr SIZE_T kRecord = sizeof(SIZE_T);

SIZE_T* recordOf(void* p) { return reinterpret_cast<SIZE_T*>(static_cast<char*>(p) + malloc_usable_size(p) - kRecord); }

// The C heap's block for a request, with room for the record; null when the request
// cannot be met (also when the record would not fit in the address space).
SIZE_T heapBytes(SIZE_T requested) { return requested > SIZE_MAX - kRecord ? 0 : requested + kRecord; }

void* remember(void* p, SIZE_T requested) {
  if (p) std::memcpy(recordOf(p), &requested, kRecord);
  return p;
}
}  // namespace

namespace platform {
void failGlobalAllocAfter(long count) { t_allocationsBeforeFailure = count; }
}  // namespace platform

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (injectedFailure()) return nullptr;
  const SIZE_T bytes = heapBytes(dwBytes);
  if (!bytes) return nullptr;
  // calloc hands out fresh pages of a large block without touching them: a zero-filled
  // block is not written again here (beyond its record).
  return remember((uFlags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes), dwBytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  if (!hMem) return nullptr;
  if (uFlags & GMEM_MODIFY) return hMem;  // attribute change only; every block is fixed
  if (injectedFailure()) return nullptr;
  const SIZE_T oldSize = GlobalSize(hMem), bytes = heapBytes(dwBytes);
  if (!bytes) return nullptr;
  void* p = std::realloc(hMem, bytes);
  if (!p) return nullptr;
  // A zero-filling growth clears from the old size on: the bytes past it were the
  // record, the heap's slack, or what a shrink cut off.
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > oldSize) std::memset(static_cast<char*>(p) + oldSize, 0, dwBytes - oldSize);
  return remember(p, dwBytes);
}

LPVOID GlobalLock(HGLOBAL hMem) { return hMem; }

BOOL GlobalUnlock(HGLOBAL hMem) { return FALSE; }  // a fixed block is never locked

HGLOBAL GlobalHandle(LPCVOID pMem) { return const_cast<void*>(pMem); }

HGLOBAL GlobalFree(HGLOBAL hMem) {
  std::free(hMem);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  if (!hMem) return 0;
  SIZE_T requested;
  std::memcpy(&requested, recordOf(hMem), kRecord);
  return requested;
}
