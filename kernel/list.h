// QvList: the common library's growable array.
//
// A header (tQVLIST) with one zero-filled block of global memory holding the slots.
// A list holds pointers (8-byte slots) or items stored by value ("in place": the slot
// is the item size rounded up to a multiple of 4; callers pass in-place items spaced by
// that stride). A list of pointers may own its items: the list then allocates them
// (QvList_AllocItem, QvList_AllocAndInsertItem) and frees them, from the C heap or
// from a private heap of its own. A thread-safe list takes its own critical section in
// every operation; a caller may hold it across several calls (it is re-entrant).
//
// Invariants: 0 <= count <= capacity; the slots at and beyond count are zero bytes.
// Results are HRESULTs (S_OK, E_FAIL, E_OUTOFMEMORY, E_INVALIDARG), or an index (-1
// for none).
#pragma once

#include "platform/export.h"
#include "platform/hresult.h"
#include "platform/sync.h"
#include "platform/threads.h"
#include "platform/types.h"

#define QVLIST_OPT_THREADSAFE 0x80000000u
#define QVLIST_OPT_ANYTHREAD 0x40000000u  // added to every list by creation
#define QVLIST_OPT_PRIVATEHEAP 0x10000000u
#define QVLIST_OPT_CALLERHEADER 0x00000008u
#define QVLIST_OPT_INPLACE 0x00000004u
#define QVLIST_OPT_OWNITEMS 0x00000002u

#define QVLIST_HEADER_SIZE 136

struct tQVLIST {
  INT32 count;
  SIZE_T stride;          // bytes per slot
  BYTE* data;             // capacity x stride bytes of global memory
  CRITICAL_SECTION lock;  // initialised for a thread-safe list only
  char magic[4];          // "QLST" while the list lives
  DWORD options;          // creation options, with QVLIST_OPT_ANYTHREAD
  ULONG_PTR userData;
  ULONG_PTR sortCriteria;  // handed to every comparator first
  DWORD ownerThread;
  INT32 capacity;
  INT32 increment;  // growth step in slots, 4 to 66560
  HANDLE privateHeap;
  DWORD itemAllocFlags;  // heap flags for allocating items (with HEAP_ZERO_MEMORY)
  DWORD heapFlags;       // heap flags for freeing them
  void* pendingItem;     // allocated by QvList_AllocItem, not yet inserted
};
static_assert(sizeof(tQVLIST) == QVLIST_HEADER_SIZE, "list header layout");

// comparator(criteria, a, b): negative when a sorts before b, 0 when equal. In the sorted
// finds a is the key as given; items are passed as the slot's address (in place) or as
// the stored pointer.
typedef int (*QVLIST_COMPAREPROC)(ULONG_PTR criteria, const void* a, const void* b);
// callback(parameter, item) answers 0 for the item searched.
typedef int (*QVLIST_FINDPROC)(ULONG_PTR parameter, const void* item);

// Creation: item size (in-place lists), initial count (below 1: 16; at least 4),
// increment (below 1: 16; 4 to 66560). With QVLIST_OPT_CALLERHEADER *list must point to
// QVLIST_HEADER_SIZE bytes of the caller's memory; otherwise it receives a new header.
QV_API HRESULT QvList_CreateExZ(tQVLIST** list, SIZE_T itemSize, INT32 initialCount, INT32 increment, DWORD options);
// Frees owned items, the slots and the lock, clears the magic and frees the header unless
// the caller supplied it. A null list answers S_OK.
QV_API HRESULT QvList_Destroy(tQVLIST* list);
// Moves a heap-allocated header into the caller's QVLIST_HEADER_SIZE bytes (a
// thread-safe list gets a fresh critical section there, held as often as the calling
// thread held the old one); *list becomes null and the caller's header is the list from
// then on. No other thread may use the list meanwhile: a thread-safe list whose lock
// another thread holds is left as it is (E_FAIL).
QV_API HRESULT QvList_ConvertToInPlace(tQVLIST** list, tQVLIST* header);
QV_API BOOL QvList_IsList(const void* p, SIZE_T size);
QV_API BOOL QvList_IsListFast(const void* p);

// Accessors (no lock). On a list bound to another thread (see QvList_SetThreadOwner) the
// user-data pair answers 0xFFFFFFFF and changes nothing.
QV_API ULONG_PTR QvList_GetUserData(tQVLIST* list);
QV_API ULONG_PTR QvList_SetUserData(tQVLIST* list, ULONG_PTR value);  // answers the previous value
QV_API DWORD QvList_GetCreateOptions(tQVLIST* list);
QV_API ULONG_PTR QvList_GetSortCriteria(tQVLIST* list);
QV_API DWORD QvList_GetThreadOwner(tQVLIST* list);
QV_API HRESULT QvList_SetThreadOwner(tQVLIST* list, DWORD threadId);  // 0: the calling thread
// No creation site is recorded: writes an empty text and answers -1.
QV_API INT32 QvList_GetFileAndLine(tQVLIST* list, WCHAR* text);
QV_API INT32 QvList_IsValidIndexSlow(tQVLIST* list, INT32 index);

// Capacity. Growth adds `slots` (the increment below 1) rounded up to the increment.
// Shrinking removes up to `slots` free slots (all free slots below 0), in whole
// increments; the capacity never falls below the count.
QV_API HRESULT QvList_GrowAllocated(tQVLIST* list, INT32 slots);
QV_API HRESULT QvList_ShrinkAllocated(tQVLIST* list, INT32 slots);
// In-place lists only: a larger count adds zero items, a smaller one drops the items
// beyond it (their slots become zero again). `trim` has no effect.
QV_API HRESULT QvList_ArrayForceItemCount(tQVLIST* list, INT32 count, BOOL trim);
// Bytes used: index below 0, the whole list (owned items, slots, header); otherwise that
// item's block (in place: the stride). -1 for an invalid list or index.
QV_API SSIZE_T QvList_AllocSize(tQVLIST* list, INT32 index);

// Items. InsertList copies count slots from items at index (below 0 or past the end: at
// the end). A list that owns its items takes pointers only with a negative count (their
// number negated), and the pending item with a null items pointer and count -1.
QV_API HRESULT QvList_InsertList(tQVLIST* list, INT32 index, const void* items, INT32 count);
// Deletes count items from index (count below 0: to the end; index and count both below
// 0: frees the pending item); owned items are freed. With `shrink` the capacity is
// trimmed when more than one increment is free.
QV_API HRESULT QvList_DeleteList(tQVLIST* list, INT32 index, INT32 count, BOOL shrink);
// Moves count items so that the first of them ends at index `to`.
QV_API HRESULT QvList_MoveRange(tQVLIST* list, INT32 from, INT32 to, INT32 count);
QV_API HRESULT QvList_AllocItem(tQVLIST* list, SIZE_T size, void** item);
// Allocates an owned item, copies size bytes from source into it (when given), inserts it
// at index and stores where (-1 on failure, when nothing is kept).
QV_API HRESULT QvList_AllocAndInsertItem(tQVLIST* list, const void* source, SIZE_T size, INT32 index,
                                         INT32* insertedAt);
QV_API HRESULT QvList_ReAllocItem(tQVLIST* list, INT32 index, SIZE_T size);
// Moves count owned items (below 0: all from sourceStart) from one owning list to another
// at destIndex (below 0: the end), keeping their order. Both must take their items from
// the C heap (no private heaps), and must be two lists.
QV_API HRESULT QvList_MoveItemsBetweenHeapLists(tQVLIST* dest, INT32 destIndex, tQVLIST* source, INT32 sourceStart,
                                                INT32 count);

// Search and order. Ranges: a start below 0 means 0; a count below 0, or beyond the end,
// means up to the end; an empty range or a start at or past the end answers -1
// (QvList_FindSortedInsertIndexRange: an empty range answers 0, a start past the end -1).
QV_API INT32 QvList_FindSpecificItemRange(tQVLIST* list, INT32 start, INT32 count, const void* item);
QV_API INT32 QvList_FindItemRange(tQVLIST* list, INT32 start, INT32 count, ULONG_PTR parameter,
                                  QVLIST_FINDPROC callback);
QV_API INT32 QvList_FindSortedItemRange(tQVLIST* list, const void* key, INT32 start, INT32 count,
                                        QVLIST_COMPAREPROC comparator);
QV_API INT32 QvList_FindSortedInsertIndexRange(tQVLIST* list, const void* key, INT32 start, INT32 count,
                                               QVLIST_COMPAREPROC comparator);
// Ascending sorts (equal items keep no particular order); both store criteria in the list.
QV_API HRESULT QvList_Sort(tQVLIST* list, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator);
QV_API HRESULT QvList_HeapSort(tQVLIST* list, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator);
// Inserts every item of source into dest at its sorted place (single failures ignored).
QV_API HRESULT QvList_SortTo(tQVLIST* dest, tQVLIST* source, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator);

// Inline accessors: no lock, no checks.
inline BOOL QvList_IsValidIndex(const tQVLIST* list, INT32 index) {
  return list && index >= 0 && index <= list->count - 1;
}
inline HRESULT QvList_InsertItem(tQVLIST* list, INT32 index, void* pointer) {
  return QvList_InsertList(list, index, &pointer, 1);
}
inline void* QvList_GetItemPtr(tQVLIST* list, INT32 index) { return list->data + (SIZE_T)index * list->stride; }
inline void QvList_SetItem(tQVLIST* list, INT32 index, void* pointer) {
  reinterpret_cast<void**>(list->data)[index] = pointer;
}
// Exchanges two in-place slots, 4 bytes at a time.
inline void QvList_SwapItems(tQVLIST* list, INT32 a, INT32 b) {
  DWORD* x = reinterpret_cast<DWORD*>(QvList_GetItemPtr(list, a));
  DWORD* y = reinterpret_cast<DWORD*>(QvList_GetItemPtr(list, b));
  for (SIZE_T i = 0; i < list->stride / 4; ++i) {
    DWORD t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}
// An atomic exchange of a pointer-size value; answers the previous value.
inline ULONG_PTR QvList_ExchangePointer(ULONG_PTR volatile* target, ULONG_PTR value) {
  return (ULONG_PTR)InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(target), (PVOID)value);
}
inline void QvList_ExchangeDWords(DWORD* a, DWORD* b) {
  DWORD t = *a;
  *a = *b;
  *b = t;
}
