// QvList: finds, sorted finds and sorts.
#include <cstring>

#include "kernel/list_internal.h"

using namespace qvlist;

// In place, the whole slot is compared, so item must point to stride readable bytes, the rounding
// bytes included, and a null item matches nothing. In a pointer list only the pointer value
// counts, not what it points to, so a null item can match a null slot.
INT32 QvList_FindSpecificItemRange(tQVLIST* list, INT32 start, INT32 count, const void* item) {
  if (!isLive(list) || !callerMayUse(list)) return -1;
  Lock lock(list);
  if (!findRange(list, &start, &count)) return -1;
  for (INT32 i = start; i < start + count; ++i) {
    if (inPlace(list) ? (item && std::memcmp(slot(list, i), item, list->stride) == 0) : itemOf(list, i) == item)
      return i;
  }
  return -1;
}

// The callback runs with the lock held. The range is fixed before the first call, so a callback
// must not remove items, or the loop would run past the new end.
INT32 QvList_FindItemRange(tQVLIST* list, INT32 start, INT32 count, ULONG_PTR parameter, QVLIST_FINDPROC callback) {
  if (!isLive(list) || !callerMayUse(list) || !callback) return -1;
  Lock lock(list);
  if (!findRange(list, &start, &count)) return -1;
  for (INT32 i = start; i < start + count; ++i)
    if (callback(parameter, itemOf(list, i)) == 0) return i;
  return -1;
}

// A halving search: n items from lo to hi; the probe is the middle item, or the lower of
// the two middle items when n is even.
INT32 QvList_FindSortedItemRange(tQVLIST* list, const void* key, INT32 start, INT32 count,
                                 QVLIST_COMPAREPROC comparator) {
  if (!isLive(list) || !callerMayUse(list) || !comparator) return -1;
  Lock lock(list);
  if (!findRange(list, &start, &count)) return -1;
  const ULONG_PTR criteria = list->sortCriteria;
  INT32 lo = start, hi = start + count - 1, n = count;
  // n stays equal to hi - lo + 1. Six items from 0 give half 3 and below 2, so the probe is 2,
  // with 2 items before it and 3 after.
  while (lo <= hi) {
    INT32 half = n / 2;
    if (half == 0) {
      if (n == 0) return -1;
      return comparator(criteria, key, itemOf(list, lo)) == 0 ? lo : -1;
    }
    INT32 below = (n & 1) ? half : half - 1;  // items before the probe
    INT32 mid = lo + below;
    int r = comparator(criteria, key, itemOf(list, mid));
    // Among several equal items this is the one probed first, not necessarily the lowest index.
    if (r == 0) return mid;
    if (r < 0) {
      hi = mid - 1;
      n = below;
    } else {
      lo = mid + 1;
      n = half;
    }
  }
  return -1;
}

INT32 QvList_FindSortedInsertIndexRange(tQVLIST* list, const void* key, INT32 start, INT32 count,
                                        QVLIST_COMPAREPROC comparator) {
  if (!isLive(list) || !callerMayUse(list) || !comparator) return -1;
  Lock lock(list);
  if (start < 0) start = 0;
  // findRange fails alike for an empty range and a start past the end, so the second case must be
  // caught before it.
  if (start > list->count) return -1;
  if (!findRange(list, &start, &count)) return 0;
  const ULONG_PTR criteria = list->sortCriteria;
  INT32 lo = start, hi = start + count - 1, n = count, candidate = start;
  // candidate holds the answer when one side of the probe runs empty. For 10, 20, 30, 40 and key
  // 25, probe 1 moves lo to 2, then probe 2 sets candidate to 2 and hi to 1, which ends the loop
  // with 2.
  while (lo <= hi) {
    INT32 half = n / 2;
    if (half == 0) return comparator(criteria, key, itemOf(list, lo)) > 0 ? lo + 1 : lo;
    INT32 below = (n & 1) ? half : half - 1;
    INT32 mid = lo + below;
    int r = comparator(criteria, key, itemOf(list, mid));
    if (r == 0) return mid;  // before the equal item
    if (r < 0) {
      candidate = mid;
      hi = mid - 1;
      n = below;
    } else {
      candidate = mid + 1;
      lo = mid + 1;
      n = half;
    }
  }
  return candidate;
}

// Selection sort: the largest of 0..last moves to last, for last from the end down.
HRESULT QvList_Sort(tQVLIST* list, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator) {
  if (!isLive(list) || !callerMayUse(list)) return E_FAIL;
  Lock lock(list);
  // Stored before the comparator is checked, so a call with a null comparator only changes the
  // criteria that later sorted finds use.
  list->sortCriteria = criteria;
  if (!comparator || list->count < 2) return S_OK;
  for (INT32 last = list->count - 1; last >= 1; --last) {
    INT32 largest = 0;
    for (INT32 i = 1; i <= last; ++i)
      if (comparator(criteria, itemOf(list, i), itemOf(list, largest)) > 0) largest = i;
    if (largest != last) swapSlots(list, largest, last);
  }
  return S_OK;
}

namespace {
// Positions p are 1-based over the items; sift-down of p within the first m positions.
void siftDown(tQVLIST* list, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator, INT32 p, INT32 m) {
  auto item = [&](INT32 position) { return itemOf(list, position - 1); };
  // Callers keep 2 * p <= m, so the left child exists; the right one is read only while j < m.
  INT32 j = 2 * p;
  if (j < m && comparator(criteria, item(j + 1), item(j)) > 0) ++j;
  for (;;) {
    if (comparator(criteria, item(j), item(p)) > 0) swapSlots(list, j - 1, p - 1);
    p = j;
    j = 2 * p;
    // A lone child at position m stays uncompared and may exceed its parent, but not the root.
    // QvList_HeapSort's next swap takes it to the root, and the following sift places it.
    if (j >= m) break;
    if (comparator(criteria, item(j + 1), item(j)) > 0) ++j;
  }
}
}  // namespace

HRESULT QvList_HeapSort(tQVLIST* list, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator) {
  if (!isLive(list) || !callerMayUse(list)) return E_FAIL;
  Lock lock(list);
  list->sortCriteria = criteria;
  INT32 n = list->count;
  if (!comparator || n < 2) return S_OK;
  // Positions above n / 2 have no children, and position 1 is sifted by the first round below.
  for (INT32 p = n / 2; p >= 2; --p) siftDown(list, criteria, comparator, p, n);
  for (INT32 m = n; m >= 2; --m) {
    siftDown(list, criteria, comparator, 1, m);
    swapSlots(list, 0, m - 1);
  }
  return S_OK;
}

HRESULT QvList_SortTo(tQVLIST* dest, tQVLIST* source, ULONG_PTR criteria, QVLIST_COMPAREPROC comparator) {
  if (!isLive(dest) || !isLive(source) || !callerMayUse(dest) || !callerMayUse(source)) return E_FAIL;
  // Each insert would raise the count this loop runs to, so it might never end.
  if (dest == source) return E_INVALIDARG;
  Lock lock(source);
  dest->sortCriteria = criteria;
  if (!comparator) return S_OK;
  for (INT32 i = 0; i < source->count; ++i) {
    const void* key = itemOf(source, i);
    INT32 at = QvList_FindSortedInsertIndexRange(dest, key, 0, -1, comparator);
    // The insert copies a slot from this address: the item's own bytes in place, otherwise the
    // local variable holding the pointer. Both lists must therefore be of the same kind and
    // stride.
    QvList_InsertList(dest, at, inPlace(source) ? key : static_cast<const void*>(&key), 1);
  }
  return S_OK;
}
