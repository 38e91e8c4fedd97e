// Windows global memory over the C heap.
//
// Every block is fixed memory: the handle is the block's address, GlobalLock
// returns it and GlobalHandle maps it back. Blocks come from calloc/malloc/realloc
// and go back through free, so a block stays one that free() takes. GlobalSize
// answers the size that was asked for (by GlobalAlloc or the last GlobalReAlloc), as
// Windows does, whatever room the C heap gave the block: each block keeps that size
// in its last bytes, past the bytes asked for.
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
