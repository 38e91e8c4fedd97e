// QvList: creation, capacity, items and accessors.
#include <cstdlib>
#include <cstring>

#include "kernel/list_internal.h"
#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/pointer_check.h"
#include "platform/threads.h"

namespace qvlist {
namespace {
const char kMagic[4] = {'Q', 'L', 'S', 'T'};
}

// The mark is set at creation and zeroed on destruction or on a move to another header, so a stale
// header that is still readable is refused.
bool isLive(const tQVLIST* list) { return list && std::memcmp(list->magic, kMagic, 4) == 0; }
bool threadSafe(const tQVLIST* list) { return (list->options & QVLIST_OPT_THREADSAFE) != 0; }
bool inPlace(const tQVLIST* list) { return (list->options & QVLIST_OPT_INPLACE) != 0; }
bool ownsItems(const tQVLIST* list) { return (list->options & QVLIST_OPT_OWNITEMS) != 0; }
// QvList_CreateExZ adds ANYTHREAD to every list it makes, so such a list passes here whichever
// thread calls.
bool callerMayUse(const tQVLIST* list) {
  return (list->options & (QVLIST_OPT_THREADSAFE | QVLIST_OPT_ANYTHREAD)) || list->ownerThread == GetCurrentThreadId();
}

// The index is widened before multiplying, so the byte offset is not computed in 32 bits. The
// index itself is not checked; callers do that.
BYTE* slot(tQVLIST* list, INT32 index) { return list->data + (SIZE_T)index * list->stride; }

// An in-place list answers the address of the slot, which goes stale when the slots move; the
// other kind answers the pointer stored in the slot.
const void* itemOf(tQVLIST* list, INT32 index) {
  return inPlace(list) ? static_cast<const void*>(slot(list, index)) : reinterpret_cast<void**>(list->data)[index];
}

// Works in 4-byte steps because a stride is a multiple of 4: an item size rounded up, or the size
// of a pointer.
void swapSlots(tQVLIST* list, INT32 a, INT32 b) {
  if (a == b) return;
  BYTE *x = slot(list, a), *y = slot(list, b);
  for (SIZE_T i = 0; i < list->stride; i += 4) {
    DWORD t;
    std::memcpy(&t, x + i, 4);
    std::memcpy(x + i, y + i, 4);
    std::memcpy(y + i, &t, 4);
  }
}

// Clamps a requested range to the items present; a negative count means up to the end. With 10
// items, start 7 and count 5 become 7 and 3. False means the range is empty.
bool findRange(const tQVLIST* list, INT32* start, INT32* count) {
  if (*start < 0) *start = 0;
  if (*start >= list->count) return false;
  if (*count < 0 || *count > list->count - *start) *count = list->count - *start;
  return *count > 0;
}
}  // namespace qvlist

using namespace qvlist;

namespace {
constexpr INT32 kMaxIncrement = 66560;
constexpr DWORD kNoSerialize = HEAP_NO_SERIALIZE;

// The sum is formed in 64 bits, so adding the multiple cannot overflow: 20 with a multiple of 16
// gives 32.
INT32 roundUp(INT64 n, INT32 multiple) { return (INT32)((n + multiple - 1) / multiple * multiple); }

// The division tests for overflow before the product is formed. Fresh slots are zero, which the
// rest of the code relies on for slots beyond the count.
BYTE* allocateSlots(INT64 capacity, SIZE_T stride) {
  if (capacity < 0 || (capacity && stride > (SIZE_T)-1 / (SIZE_T)capacity)) return nullptr;
  return static_cast<BYTE*>(GlobalLock(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)capacity * stride)));
}

// Takes only memory that came from GlobalAlloc, since the handle is recovered from the address.
void freeSlots(BYTE* data) {
  if (!data) return;
  GlobalUnlock(GlobalHandle(data));
  GlobalFree(GlobalHandle(data));
}

// Both branches give zeroed memory. The item must go back through freeItem of a list with the same
// kind of heap.
void* allocateItem(tQVLIST* list, SIZE_T size) {
  if (list->privateHeap) return HeapAlloc(list->privateHeap, list->itemAllocFlags, size);
  return std::calloc(1, size ? size : 1);
}

void freeItem(tQVLIST* list, void* item) {
  if (!item) return;
  if (list->privateHeap)
    HeapFree(list->privateHeap, list->heapFlags, item);
  else
    std::free(item);
}

SIZE_T itemSize(tQVLIST* list, void* item) {
  if (!item) return 0;
  return list->privateHeap ? HeapSize(list->privateHeap, list->heapFlags, item) : _msize(item);
}

void** pointerSlots(tQVLIST* list) { return reinterpret_cast<void**>(list->data); }

// The first checks of every operation: a live list the caller may use.
bool usable(tQVLIST* list) { return isLive(list) && callerMayUse(list); }
}  // namespace

// With CALLERHEADER, *out must point at the caller's memory on entry and is wiped here; otherwise
// *out is purely an output and stays null on failure.
HRESULT QvList_CreateExZ(tQVLIST** out, SIZE_T itemSize, INT32 initialCount, INT32 increment, DWORD options) {
  if (!out) return E_INVALIDARG;
  options |= QVLIST_OPT_ANYTHREAD;
  const bool callerHeader = (options & QVLIST_OPT_CALLERHEADER) != 0;
  if (callerHeader) {
    if (!*out) return E_FAIL;
    std::memset(*out, 0, sizeof(tQVLIST));
  } else {
    *out = nullptr;
  }
  // An in-place item lives inside the slots and has no block of its own to free, so the two
  // options exclude each other.
  if ((options & QVLIST_OPT_INPLACE) && (options & QVLIST_OPT_OWNITEMS)) return E_FAIL;
  tQVLIST* list = callerHeader ? *out : static_cast<tQVLIST*>(std::calloc(1, sizeof(tQVLIST)));
  if (!list) return E_OUTOFMEMORY;

  std::memcpy(list->magic, "QLST", 4);
  if (options & QVLIST_OPT_INPLACE) {
    if (itemSize == 0 || itemSize > (SIZE_T)-1 / 2) {
      std::memset(list->magic, 0, 4);
      if (!callerHeader) std::free(list);
      return E_INVALIDARG;  // an in-place item needs a size
    }
    // Rounds up to a multiple of 4, so 10 bytes take a stride of 12; swapSlots depends on it.
    list->stride = (itemSize + 3) & ~(SIZE_T)3;
  } else {
    list->stride = sizeof(void*);
  }
  // Values below 1 take the default of 16, while 1 to 3 are raised to 4. A count of 20 with an
  // increment of 16 then gives 32 slots.
  if (initialCount < 1) initialCount = 16;
  if (initialCount < 4) initialCount = 4;
  if (increment < 1) increment = 16;
  if (increment < 4) increment = 4;
  if (increment > kMaxIncrement) increment = kMaxIncrement;
  INT64 capacity = roundUp(initialCount, increment);
  list->data = allocateSlots(capacity, list->stride);
  if (!list->data) {
    // A caller's header outlives this failure, so its mark is cleared to keep it from passing as a
    // live list.
    std::memset(list->magic, 0, 4);
    if (!callerHeader) std::free(list);
    return E_OUTOFMEMORY;
  }
  // Set up only after the slots exist, so the failure returns above have no critical section to
  // delete.
  if (options & QVLIST_OPT_THREADSAFE) InitializeCriticalSection(&list->lock);
  list->options = options;
  list->capacity = (INT32)capacity;
  list->increment = increment;
  list->ownerThread = GetCurrentThreadId();
  if (options & QVLIST_OPT_OWNITEMS) {
    if (options & QVLIST_OPT_PRIVATEHEAP) {
      list->privateHeap = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
      if (!list->privateHeap) {
        // Slots, options and lock are in place by now, so the ordinary destruction can undo them
        // all.
        QvList_Destroy(list);
        if (callerHeader) std::memset(list->magic, 0, 4);
        return E_OUTOFMEMORY;
      }
    }
    // The private heap does no locking of its own; its calls rely on the list's lock or on the
    // caller's care.
    list->heapFlags = kNoSerialize;
    list->itemAllocFlags = kNoSerialize | HEAP_ZERO_MEMORY;
  }
  *out = list;
  return S_OK;
}

// Frees the items only if the list owns them, then the slots and, unless the caller supplied it,
// the header. Null counts as success.
HRESULT QvList_Destroy(tQVLIST* list) {
  if (!list) return S_OK;
  if (!isLive(list)) return E_INVALIDARG;
  if (!callerMayUse(list)) return E_FAIL;
  {
    // The inner block ends before the critical section is deleted below, so the lock is no longer
    // held by then.
    Lock lock(list);
    if (ownsItems(list)) {
      if (!list->privateHeap) {
        for (INT32 i = 0; i < list->count; ++i) freeItem(list, pointerSlots(list)[i]);
        // An item allocated but never inserted is in no slot, so the loop above misses it.
        freeItem(list, list->pendingItem);
      }
    }
    list->pendingItem = nullptr;
    std::memset(list->data, 0, (SIZE_T)list->capacity * list->stride);
    if (list->privateHeap) HeapDestroy(list->privateHeap);  // every item at once
    list->privateHeap = nullptr;
    freeSlots(list->data);
    list->data = nullptr;
    list->count = list->capacity = 0;
    std::memset(list->magic, 0, 4);
  }
  // The options are left untouched above because this test and the next still read them.
  if (threadSafe(list)) DeleteCriticalSection(&list->lock);
  if (!(list->options & QVLIST_OPT_CALLERHEADER)) std::free(list);
  return S_OK;
}

// Moves only the header into the caller's memory; the slots and items stay where they are, so
// pointers to them remain good. On success the old header is freed and *list becomes null.
HRESULT QvList_ConvertToInPlace(tQVLIST** list, tQVLIST* header) {
  if (!list || !header || !*list || !isLive(*list)) return E_INVALIDARG;
  tQVLIST* old = *list;
  // The old header is freed at the end, which is possible only if QvList_CreateExZ allocated it.
  if (old->options & QVLIST_OPT_CALLERHEADER) return E_FAIL;
  // A thread-safe list is held here while it moves. When another thread holds it, the
  // list is in use and stays as it is; a hold of the calling thread (a caller may hold
  // the lock across calls) is released in order before the old lock is deleted, and
  // carried over to the moved list's lock, which the caller then leaves as before.
  LONG callerHolds = 0;
  if (threadSafe(old)) {
    if (!TryEnterCriticalSection(&old->lock)) return E_FAIL;
    // The count includes the entry just made. If the caller already held the lock twice it reads
    // 3, so the new lock is entered twice and the old one left three times.
    callerHolds = old->lock.RecursionCount - 1;
  }
  std::memcpy(header, old, sizeof(tQVLIST));
  // Makes QvList_Destroy leave the header's memory to its owner.
  header->options |= QVLIST_OPT_CALLERHEADER;
  if (threadSafe(old)) {
    // A critical section must not be copied: the copy would take over the old one's
    // state (owner, recursion, waiters). The moved list gets a lock of its own.
    InitializeCriticalSection(&header->lock);
    for (LONG i = 0; i < callerHolds; ++i) EnterCriticalSection(&header->lock);
    for (LONG i = 0; i <= callerHolds; ++i) LeaveCriticalSection(&old->lock);
    DeleteCriticalSection(&old->lock);
  }
  std::memset(old->magic, 0, 4);
  std::free(old);
  *list = nullptr;
  return S_OK;
}

// Checks the size and readability first, because isLive reads the mark through the pointer. The
// fast form below omits both checks and needs a readable pointer or null.
BOOL QvList_IsList(const void* p, SIZE_T size) {
  return size == sizeof(tQVLIST) && !IsBadReadPtr(p, sizeof(tQVLIST)) && isLive(static_cast<const tQVLIST*>(p));
}

BOOL QvList_IsListFast(const void* p) { return isLive(static_cast<const tQVLIST*>(p)); }

// The failure value can also be stored as user data, so the result alone does not tell the two
// apart.
ULONG_PTR QvList_GetUserData(tQVLIST* list) {
  if (!list || !callerMayUse(list)) return 0xFFFFFFFFu;
  return list->userData;
}

ULONG_PTR QvList_SetUserData(tQVLIST* list, ULONG_PTR value) {
  if (!list || !callerMayUse(list)) return 0xFFFFFFFFu;
  return QvList_ExchangePointer(&list->userData, value);
}

DWORD QvList_GetCreateOptions(tQVLIST* list) { return list ? list->options : 0; }
ULONG_PTR QvList_GetSortCriteria(tQVLIST* list) { return list ? list->sortCriteria : 0; }
DWORD QvList_GetThreadOwner(tQVLIST* list) { return list ? list->ownerThread : 0; }

// Thread 0 stands for the calling thread.
HRESULT QvList_SetThreadOwner(tQVLIST* list, DWORD threadId) {
  if (!list) return E_INVALIDARG;
  list->ownerThread = threadId ? threadId : GetCurrentThreadId();
  return S_OK;
}

// Answers an empty text and -1 for any list.
INT32 QvList_GetFileAndLine(tQVLIST*, WCHAR* text) {
  if (text) text[0] = 0;
  return -1;
}

INT32 QvList_IsValidIndexSlow(tQVLIST* list, INT32 index) {
  if (!usable(list)) return 0;
  Lock lock(list);
  return index >= 0 && index <= list->count - 1 ? 1 : 0;
}

// The argument is the number of slots to add, not the new capacity. It is rounded up to the
// increment: 20 with an increment of 16 adds 32, and anything below 1 adds one increment.
HRESULT QvList_GrowAllocated(tQVLIST* list, INT32 slots) {
  if (!usable(list)) return E_FAIL;
  Lock lock(list);
  INT64 added = slots < 1 ? list->increment : roundUp(slots, list->increment);
  INT64 capacity = (INT64)list->capacity + added;
  if (capacity > INT32_MAX) return E_OUTOFMEMORY;
  BYTE* data = allocateSlots(capacity, list->stride);
  if (!data) return E_OUTOFMEMORY;
  // The old block is freed only after the copy, so a failed allocation leaves the list unchanged.
  // Addresses of in-place items change here.
  std::memcpy(data, list->data, (SIZE_T)list->capacity * list->stride);
  freeSlots(list->data);
  list->data = data;
  list->capacity = (INT32)capacity;
  return S_OK;
}

// Gives back whole increments only. With capacity 48, 20 items and an increment of 16, 28 slots
// are free; 28 rounds to 32, which is too many, so 16 go and 32 remain.
HRESULT QvList_ShrinkAllocated(tQVLIST* list, INT32 slots) {
  if (!usable(list)) return E_FAIL;
  Lock lock(list);
  INT32 free = list->capacity - list->count;
  // Never more than the free slots: the capacity must not fall below the count.
  INT32 wanted = (slots < 0 || slots > free) ? free : slots;
  INT32 removed = roundUp(wanted, list->increment);
  if (removed > free) removed -= list->increment;
  if (removed <= 0) return S_OK;
  INT32 capacity = list->capacity - removed;
  SIZE_T bytes = (SIZE_T)capacity * list->stride;
  // An empty list can reach capacity 0; one slot's worth of memory is kept so that the block never
  // has size 0.
  if (bytes < list->stride) bytes = list->stride;
  HGLOBAL block = GlobalReAlloc(GlobalHandle(list->data), bytes, GMEM_ZEROINIT);
  if (!block) return E_OUTOFMEMORY;
  list->data = static_cast<BYTE*>(GlobalLock(block));
  list->capacity = capacity;
  return S_OK;
}

// Sets the count directly, for in-place lists only. Items gained this way are zero, since slots
// beyond the count are kept zero.
HRESULT QvList_ArrayForceItemCount(tQVLIST* list, INT32 count, BOOL) {
  if (!usable(list) || !inPlace(list)) return E_FAIL;
  if (count < 0) return E_INVALIDARG;
  Lock lock(list);
  if (count > list->capacity) {
    HRESULT hr = QvList_GrowAllocated(list, count - list->capacity);
    if (FAILED(hr)) return hr;
  }
  if (count < list->count) {
    // The dropped items' slots become zero again, as every slot beyond the count is, so
    // that raising the count later gives zero items and not the old bytes.
    std::memset(slot(list, count), 0, (SIZE_T)(list->count - count) * list->stride);
  }
  list->count = count;
  return S_OK;
}

// A negative index asks for the whole list: slots, header and owned items. For one item it is the
// size of its block if the list owns it, else the stride.
SSIZE_T QvList_AllocSize(tQVLIST* list, INT32 index) {
  if (!usable(list)) return -1;
  Lock lock(list);
  if (index < 0) {
    SIZE_T total = GlobalSize(GlobalHandle(list->data)) + sizeof(tQVLIST);
    if (ownsItems(list))
      for (INT32 i = 0; i < list->count; ++i) total += itemSize(list, pointerSlots(list)[i]);
    return (SSIZE_T)total;
  }
  if (index >= list->count) return -1;
  if (!ownsItems(list)) return (SSIZE_T)list->stride;
  return (SSIZE_T)itemSize(list, pointerSlots(list)[index]);
}

// A null items with count -1 inserts the pending item. Otherwise a negative count gives the number
// of slots to copy by its magnitude, the form an owning list requires. An index out of range
// appends.
HRESULT QvList_InsertList(tQVLIST* list, INT32 index, const void* items, INT32 count) {
  if (!usable(list)) return E_FAIL;
  Lock lock(list);
  const void* source = items;
  INT64 n;
  void* pending = list->pendingItem;
  if (!items) {
    if (count != -1 || !pending) return E_FAIL;
    source = &pending;
    n = 1;
  } else if (count < 0) {
    // Widened before negating, because the magnitude of the lowest INT32 does not fit in an INT32.
    n = -(INT64)count;
  } else {
    if (ownsItems(list)) return E_FAIL;  // such a list takes pointers only with a negative count
    n = count;
  }
  if ((INT64)list->count + n > INT32_MAX) return E_OUTOFMEMORY;
  if (index < 0 || index > list->count) index = list->count;
  if (list->capacity < list->count + n) {
    HRESULT hr = QvList_GrowAllocated(list, (INT32)n);
    if (FAILED(hr)) return hr;
  }
  // Opens the gap: with 5 items, index 2 and n 3, slots 2 to 4 move to 5 to 7. The ranges may
  // overlap, hence memmove.
  std::memmove(slot(list, index + (INT32)n), slot(list, index), (SIZE_T)(list->count - index) * list->stride);
  std::memcpy(slot(list, index), source, (SIZE_T)n * list->stride);
  list->count += (INT32)n;
  list->pendingItem = nullptr;
  return S_OK;
}

// Both arguments negative discard the pending item. A negative count alone deletes from index to
// the end, so index 3 of 8 items removes 5.
HRESULT QvList_DeleteList(tQVLIST* list, INT32 index, INT32 count, BOOL shrink) {
  if (!usable(list)) return E_FAIL;
  Lock lock(list);
  if (index < 0 && count < 0) {
    if (!list->pendingItem) return E_FAIL;
    freeItem(list, list->pendingItem);
    list->pendingItem = nullptr;
    return S_OK;
  }
  if (index >= 0 && count < 0) count = list->count - index;
  // Tested before the index, so deleting nothing succeeds even where the index is out of range.
  if (count < 1) return S_OK;
  if (index < 0 || index >= list->count) return E_FAIL;
  INT32 k = count < list->count - index ? count : list->count - index;
  if (ownsItems(list))
    for (INT32 i = index; i < index + k; ++i) freeItem(list, pointerSlots(list)[i]);
  std::memmove(slot(list, index), slot(list, index + k), (SIZE_T)(list->count - index - k) * list->stride);
  // Clears the vacated tail, keeping slots beyond the count zero and leaving no second copy of a
  // moved pointer.
  std::memset(slot(list, list->count - k), 0, (SIZE_T)k * list->stride);
  list->count -= k;
  // Shrinks only when more than one increment is free. The deletion stands even if the shrinking
  // fails, so its result is not passed on.
  if (shrink && list->capacity - list->count > list->increment)
    QvList_ShrinkAllocated(list, list->capacity - list->count);
  return S_OK;
}

// Here to is where the block's first item ends up. Moving 2 items from 1 to 3 in a b c d e saves b
// c, shifts d e down to 1 and writes b c at 3, giving a d e b c.
HRESULT QvList_MoveRange(tQVLIST* list, INT32 from, INT32 to, INT32 count) {
  if (!usable(list)) return E_FAIL;
  Lock lock(list);
  if (from < 0) return E_INVALIDARG;
  if (to < 0) to = 0;
  // Takes as many items as fit at both positions: 5 items, from 1 and to 3 give 2.
  if (count < 0) count = list->count - (from > to ? from : to);
  if ((INT64)from + count > list->count || (INT64)to + count > list->count) return E_FAIL;
  if (count < 1 || from == to) return S_OK;
  SIZE_T bytes = (SIZE_T)count * list->stride;
  BYTE stack[512];
  BYTE* saved = stack;
  if (bytes > sizeof(stack)) {
    saved = static_cast<BYTE*>(GlobalLock(GlobalAlloc(GMEM_FIXED, bytes)));
    if (!saved) return E_OUTOFMEMORY;
  }
  std::memcpy(saved, slot(list, from), bytes);
  if (from > to)
    std::memmove(slot(list, to + count), slot(list, to), (SIZE_T)(from - to) * list->stride);
  else
    std::memmove(slot(list, from), slot(list, from + count), (SIZE_T)(to - from) * list->stride);
  std::memcpy(slot(list, to), saved, bytes);
  if (saved != stack) freeSlots(saved);
  return S_OK;
}

// The block is held as the pending item until QvList_InsertList places it or QvList_DeleteList
// discards it, so the list still owns it in the meantime.
HRESULT QvList_AllocItem(tQVLIST* list, SIZE_T size, void** item) {
  if (item) *item = nullptr;
  if (!usable(list) || !item || !ownsItems(list)) return E_FAIL;
  // What other threads change (the pending item here, the count in the resize) is looked
  // at under the lock: a check made before it could be stale by the time it is taken.
  Lock lock(list);
  if (list->pendingItem) return E_FAIL;  // one pending item at a time
  void* p = allocateItem(list, size);
  if (!p) return E_OUTOFMEMORY;
  list->pendingItem = p;
  *item = p;
  return S_OK;
}

HRESULT QvList_AllocAndInsertItem(tQVLIST* list, const void* source, SIZE_T size, INT32 index, INT32* insertedAt) {
  if (insertedAt) *insertedAt = -1;
  if (!usable(list)) return E_FAIL;
  // Held across both calls so that no other thread can take or replace the pending item in
  // between; the calls enter the same lock again, which a critical section allows.
  Lock lock(list);
  void* item = nullptr;
  HRESULT hr = QvList_AllocItem(list, size, &item);
  if (FAILED(hr)) return hr;  // nothing of this call's to undo (an earlier pending item stays)
  if (source) std::memcpy(item, source, size);
  // Repeats the index rule of QvList_InsertList, and must be worked out before the insertion
  // raises the count.
  INT32 at = (index < 0 || index > list->count) ? list->count : index;
  hr = QvList_InsertList(list, index, nullptr, -1);
  if (FAILED(hr)) {
    freeItem(list, item);
    list->pendingItem = nullptr;
    return hr;
  }
  if (insertedAt) *insertedAt = at;
  return S_OK;
}

// The block may move, so earlier pointers to the item go stale. On failure the slot keeps the old
// block.
HRESULT QvList_ReAllocItem(tQVLIST* list, INT32 index, SIZE_T size) {
  if (!usable(list) || !ownsItems(list) || index < 0) return E_FAIL;
  Lock lock(list);
  if (index >= list->count) return E_FAIL;
  void* old = pointerSlots(list)[index];
  void* p = list->privateHeap ? HeapReAlloc(list->privateHeap, list->itemAllocFlags, old, size)
                              : std::realloc(old, size ? size : 1);
  if (!p) return E_OUTOFMEMORY;
  pointerSlots(list)[index] = p;
  return S_OK;
}

// Hands over the item blocks themselves without copying them, using the destination's pending item
// as the carrier.
HRESULT QvList_MoveItemsBetweenHeapLists(tQVLIST* dest, INT32 destIndex, tQVLIST* source, INT32 sourceStart,
                                         INT32 count) {
  if (!usable(dest) || !usable(source)) return E_FAIL;
  if (dest == source) return E_INVALIDARG;  // moving within one list would free what it keeps
  Lock destLock(dest);
  Lock sourceLock(source);
  if (!ownsItems(dest) || !ownsItems(source) || dest->pendingItem) return E_FAIL;
  // An item from a private heap must be freed to that heap: such lists keep their items.
  if (dest->privateHeap || source->privateHeap) return E_FAIL;
  if (destIndex < 0 || destIndex > dest->count) destIndex = dest->count;
  if (sourceStart < 0) return E_FAIL;
  if (count < 0) count = source->count - sourceStart;
  if (count == 0) return S_OK;
  if ((INT64)sourceStart + count > source->count || count < 0) return E_FAIL;
  HRESULT hr = S_OK;
  source->options &= ~QVLIST_OPT_OWNITEMS;  // its slots are deleted without freeing the items
  // Goes from last to first while inserting at the same index, which keeps the order: for A B C, C
  // goes in first, then B before it, then A. Items moved before a failure stay in the destination.
  for (INT32 i = sourceStart + count - 1; i >= sourceStart; --i) {
    dest->pendingItem = pointerSlots(source)[i];
    hr = QvList_InsertList(dest, destIndex, nullptr, -1);
    if (FAILED(hr)) break;
    hr = QvList_DeleteList(source, i, 1, FALSE);
    if (FAILED(hr)) break;
  }
  // Restored after a failure as well, since the source still owns the items left in it.
  source->options |= QVLIST_OPT_OWNITEMS;
  // After a failed insertion the item is still in the source, so the destination must not keep it
  // as pending and free it later.
  dest->pendingItem = nullptr;
  return hr;
}
