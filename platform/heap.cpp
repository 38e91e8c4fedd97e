/*
 * Builds private heaps on malloc by placing a header before each block and linking the headers
 * into a circular list per heap. Allocation, resizing and freeing keep that list and the heap's
 * byte count in step, under the heap's mutex unless it was made without serialising. HeapDestroy
 * walks the list to free what is left.
 */
#include "platform/heap.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/failure_seam.h"

namespace {
thread_local long t_allocationsBeforeFailure = -1;

bool injectedFailure() { return platform::detail::failThisAllocation(t_allocationsBeforeFailure); }

// Every block of a heap carries this header in front of it and sits in the heap's list.
struct alignas(16) Block {
  // With 8-byte pointers and sizes the header fills 32 bytes, a multiple of 16, so the caller's
  // bytes behind it keep the header's 16-byte alignment.
  Block *prev, *next;
  SIZE_T size;
  struct Heap* heap;
};

struct Heap {
  Block head;  // the list's sentinel
  std::mutex mutex;
  bool serialize;
  SIZE_T maximum, used = 0;
};

struct Guard {
  Heap* heap;
  explicit Guard(Heap* h) : heap(h) {
    if (heap->serialize) heap->mutex.lock();
  }
  ~Guard() {
    if (heap->serialize) heap->mutex.unlock();
  }
};

// Steps back one header, so p must be the exact pointer that HeapAlloc or HeapReAlloc returned and
// must not have been freed.
Block* blockOf(LPCVOID p) { return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p))) - 1; }

void link(Heap* h, Block* b) {
  b->heap = h;
  b->prev = &h->head;
  b->next = h->head.next;
  h->head.next->prev = b;
  h->head.next = b;
}

void unlink(Block* b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
}

// Counts requested bytes only, not headers. With maximum 100, used 80 and oldSize 30, a newSize of
// 50 fits (80 - 30 + 50 = 100) and 51 does not.
bool fits(const Heap* h, SIZE_T oldSize, SIZE_T newSize) {
  return h->maximum == 0 || h->used - oldSize + newSize <= h->maximum;
}
}  // namespace

namespace platform {
void failHeapAllocAfter(long count) { t_allocationsBeforeFailure = count; }
}  // namespace platform

HANDLE HeapCreate(DWORD options, SIZE_T, SIZE_T maximumSize) {
  void* memory = std::calloc(1, sizeof(Heap));
  if (!memory) return nullptr;
  Heap* h = new (memory) Heap;
  // An empty list is the sentinel pointing at itself, which spares link and unlink any null
  // checks.
  h->head.prev = h->head.next = &h->head;
  h->serialize = !(options & HEAP_NO_SERIALIZE);
  h->maximum = maximumSize;
  return h;
}

// Takes no lock, so no other thread may still be using the heap.
BOOL HeapDestroy(HANDLE heap) {
  if (!heap) return FALSE;
  Heap* h = static_cast<Heap*>(heap);
  for (Block* b = h->head.next; b != &h->head;) {
    Block* next = b->next;
    std::free(b);
    b = next;
  }
  h->~Heap();
  std::free(h);
  return TRUE;
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  // The size limit keeps the header plus bytes from wrapping around to a small allocation.
  if (!heap || bytes > ((SIZE_T)-1) / 2) return nullptr;
  Heap* h = static_cast<Heap*>(heap);
  Guard guard(h);
  if (injectedFailure() || !fits(h, 0, bytes)) return nullptr;
  Block* b = static_cast<Block*>((flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(Block) + bytes)
                                                            : std::malloc(sizeof(Block) + bytes));
  if (!b) return nullptr;
  b->size = bytes;
  link(h, b);
  h->used += bytes;
  return b + 1;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
  if (!heap || !block || bytes > ((SIZE_T)-1) / 2) return nullptr;
  Heap* h = static_cast<Heap*>(heap);
  Guard guard(h);
  Block* b = blockOf(block);
  SIZE_T oldSize = b->size;
  if (injectedFailure() || !fits(h, oldSize, bytes)) return nullptr;
  if ((flags & HEAP_REALLOC_IN_PLACE_ONLY) && bytes > oldSize) return nullptr;
  // realloc may move the header, which would leave the neighbours pointing at freed memory, so the
  // block leaves the list first. On failure it goes back with its size and the heap's count
  // unchanged.
  unlink(b);
  Block* moved = static_cast<Block*>(std::realloc(b, sizeof(Block) + bytes));
  if (!moved) {
    link(h, b);
    return nullptr;
  }
  link(h, moved);
  moved->size = bytes;
  h->used = h->used - oldSize + bytes;
  if ((flags & HEAP_ZERO_MEMORY) && bytes > oldSize)
    std::memset(reinterpret_cast<char*>(moved + 1) + oldSize, 0, bytes - oldSize);
  return moved + 1;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
  if (!heap) return FALSE;
  if (!block) return TRUE;
  Heap* h = static_cast<Heap*>(heap);
  Guard guard(h);
  Block* b = blockOf(block);
  unlink(b);
  h->used -= b->size;
  std::free(b);
  return TRUE;
}

SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID block) {
  if (!heap || !block) return (SIZE_T)-1;
  Heap* h = static_cast<Heap*>(heap);
  Guard guard(h);
  return blockOf(block)->size;
}

// Asks malloc directly, so it does not suit private heap blocks, whose pointers lie past a header.
// The answer may exceed the size requested.
size_t _msize(void* block) { return block ? malloc_usable_size(block) : 0; }
