// Private heaps of the Windows API, and the C runtime's block-size query.
//
// A private heap keeps its own blocks; HeapDestroy releases every block still in it.
// Heaps made without HEAP_NO_SERIALIZE take a lock on each call; with it, the caller
// serialises (as on Windows).
#pragma once

#include "platform/types.h"

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

// maximumSize 0: the heap grows as needed; otherwise allocations beyond it fail.
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
BOOL HeapDestroy(HANDLE heap);
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// With HEAP_ZERO_MEMORY the bytes a growth adds are zero. A failure keeps the old block.
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
// The size the block was allocated with; (SIZE_T)-1 for a null block.
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

// The usable size of a block from malloc, calloc or realloc.
size_t _msize(void* block);

namespace platform {
// Test seam: let the next `count` private-heap allocations (and reallocations) made on
// the calling thread succeed, and fail every one after them, until reset with -1.
void failHeapAllocAfter(long count);
}  // namespace platform
