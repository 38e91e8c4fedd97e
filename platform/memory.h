// Windows global memory over the C heap.
//
// Every block is fixed memory: the handle is the block's address, GlobalLock
// returns it and GlobalHandle maps it back. Blocks come from calloc/realloc and go
// back through free, so a block that crosses into the C++ runtime (whose default
// allocator is malloc) stays compatible. GlobalSize answers the block's usable
// size, which Windows also allows to exceed the requested size.
#pragma once

#include "platform/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
HGLOBAL GlobalHandle(LPCVOID pMem);
// Returns null on success, the handle on failure (as Windows does).
HGLOBAL GlobalFree(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);

namespace platform {
// Test seam: let the next `count` global allocations (and reallocations) made on the
// calling thread succeed, and fail every one after them, until reset with -1.
void failGlobalAllocAfter(long count);
}  // namespace platform
