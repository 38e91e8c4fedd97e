// QvList: creation, items, capacity, searches and sorts.
#include "kernel/list.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/heap.h"
#include "platform/memory.h"

namespace {
// An in-place list of ints.
tQVLIST* intList(INT32 initial = 16, INT32 increment = 16, DWORD options = QVLIST_OPT_INPLACE) {
  tQVLIST* list = nullptr;
  EXPECT_EQ(QvList_CreateExZ(&list, sizeof(int), initial, increment, options), S_OK);
  return list;
}

std::vector<int> items(tQVLIST* list) {
  std::vector<int> v;
  for (INT32 i = 0; i < list->count; ++i) v.push_back(*static_cast<int*>(QvList_GetItemPtr(list, i)));
  return v;
}

void append(tQVLIST* list, std::vector<int> values) {
  ASSERT_EQ(QvList_InsertList(list, -1, values.data(), (INT32)values.size()), S_OK);
}

// Every slot from the count to the capacity reads as zero bytes.
bool tailIsZero(tQVLIST* list) {
  const BYTE* p = list->data + (SIZE_T)list->count * list->stride;
  const BYTE* end = list->data + (SIZE_T)list->capacity * list->stride;
  return std::all_of(p, end, [](BYTE b) { return b == 0; });
}

int compareInts(ULONG_PTR, const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? -1 : x > y;
}

// An owned item holding one int.
void* newItem(int value) {
  int* p = static_cast<int*>(std::calloc(1, sizeof(int)));
  *p = value;
  return p;
}

int compareOwnedInts(ULONG_PTR, const void* a, const void* b) { return compareInts(0, a, b); }
}  // namespace

TEST(ListCreation, SizesAndOptions) {
  struct Case {
    INT32 initial, increment;
    INT32 capacity, expectedIncrement;
  } cases[] = {
      {0, 0, 16, 16}, {5, 3, 8, 4}, {1, 100000, 66560, 66560}, {20, 16, 32, 16}, {2, 4, 4, 4}, {-3, -1, 16, 16},
  };
  for (const Case& c : cases) {
    tQVLIST* list = intList(c.initial, c.increment);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->capacity, c.capacity) << c.initial << "/" << c.increment;
    EXPECT_EQ(list->increment, c.expectedIncrement) << c.initial << "/" << c.increment;
    EXPECT_EQ(list->count, 0);
    EXPECT_TRUE(tailIsZero(list));
    EXPECT_EQ(QvList_GetCreateOptions(list), QVLIST_OPT_INPLACE | QVLIST_OPT_ANYTHREAD);
    EXPECT_EQ(QvList_GetThreadOwner(list), GetCurrentThreadId());
    EXPECT_EQ(QvList_Destroy(list), S_OK);
  }
  tQVLIST* odd = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&odd, 5, 0, 0, QVLIST_OPT_INPLACE), S_OK);
  EXPECT_EQ(odd->stride, 8u);  // rounded up to a multiple of 4
  QvList_Destroy(odd);
  tQVLIST* pointers = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&pointers, 100, 0, 0, 0), S_OK);
  EXPECT_EQ(pointers->stride, 8u);  // the item size is ignored
  QvList_Destroy(pointers);
}

TEST(ListCreation, RefusedOptionsCreateNothing) {
  tQVLIST* list = reinterpret_cast<tQVLIST*>(0x1234);
  EXPECT_EQ(QvList_CreateExZ(&list, 4, 0, 0, QVLIST_OPT_INPLACE | QVLIST_OPT_OWNITEMS), E_FAIL);
  EXPECT_EQ(list, nullptr);
  tQVLIST* none = nullptr;
  EXPECT_EQ(QvList_CreateExZ(&none, 4, 0, 0, QVLIST_OPT_CALLERHEADER), E_FAIL);  // no caller memory
  // Global memory also backs operator new, so the failure is reset before anything is checked.
  platform::failGlobalAllocAfter(0);
  HRESULT hr = QvList_CreateExZ(&list, 4, 0, 0, QVLIST_OPT_INPLACE);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(QvList_Destroy(nullptr), S_OK);
}

TEST(ListCreation, CallerSuppliedHeader) {
  alignas(16) unsigned char memory[QVLIST_HEADER_SIZE];
  std::memset(memory, 0xAB, sizeof(memory));
  tQVLIST* list = reinterpret_cast<tQVLIST*>(memory);
  ASSERT_EQ(QvList_CreateExZ(&list, sizeof(int), 0, 0, QVLIST_OPT_INPLACE | QVLIST_OPT_CALLERHEADER), S_OK);
  EXPECT_EQ(list, reinterpret_cast<tQVLIST*>(memory));
  EXPECT_EQ(list->userData, 0u);  // the header was cleared
  append(list, {1, 2});
  EXPECT_TRUE(QvList_IsList(memory, QVLIST_HEADER_SIZE));
  EXPECT_EQ(QvList_Destroy(list), S_OK);
  EXPECT_FALSE(QvList_IsListFast(memory));  // the memory stays, the magic is gone
  EXPECT_EQ(std::memcmp(list->magic, "\0\0\0\0", 4), 0);
}

TEST(ListIdentity, IsListChecksSizeReadabilityAndMagic) {
  tQVLIST* list = intList();
  EXPECT_TRUE(QvList_IsList(list, 136));
  EXPECT_FALSE(QvList_IsList(list, 128));
  EXPECT_TRUE(QvList_IsListFast(list));
  EXPECT_FALSE(QvList_IsList(nullptr, 136));
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  EXPECT_FALSE(QvList_IsList(page, 136));  // unreadable memory is refused, not touched
  munmap(page, 4096);
  QvList_Destroy(list);
}

TEST(ListItems, InsertBeyondTheEndAppends) {
  tQVLIST* list = intList();
  int three[] = {7, 8, 9};
  EXPECT_EQ(QvList_InsertList(list, 7, three, 3), S_OK);
  EXPECT_EQ(items(list), (std::vector<int>{7, 8, 9}));
  int front = 1;
  EXPECT_EQ(QvList_InsertList(list, 0, &front, 1), S_OK);
  int middle[] = {4, 5};
  EXPECT_EQ(QvList_InsertList(list, 2, middle, -2), S_OK);  // a negative count is its magnitude
  EXPECT_EQ(items(list), (std::vector<int>{1, 7, 4, 5, 8, 9}));
  EXPECT_EQ(QvList_InsertList(list, 0, nullptr, 1), E_FAIL);
  QvList_Destroy(list);
}

TEST(ListItems, GrowthKeepsItemsAndFailsCleanly) {
  tQVLIST* list = intList(4, 4);
  std::vector<int> values;
  for (int i = 0; i < 10; ++i) values.push_back(i);
  append(list, values);
  EXPECT_EQ(list->capacity, 16);  // 4, grown by the 10 items rounded up to the increment
  EXPECT_EQ(items(list), values);
  int more[7] = {1, 2, 3, 4, 5, 6, 7};  // beyond the capacity of 16
  platform::failGlobalAllocAfter(0);    // (global memory also backs operator new: reset before checking)
  HRESULT hr = QvList_InsertList(list, 0, more, 7);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_EQ(items(list), values);  // no partial insertion
  EXPECT_EQ(list->capacity, 16);
  EXPECT_EQ(QvList_GrowAllocated(list, 0), S_OK);
  EXPECT_EQ(list->capacity, 20);
  EXPECT_TRUE(tailIsZero(list));
  QvList_Destroy(list);
}

TEST(ListItems, DeletionClearsVacatedSlots) {
  tQVLIST* list = intList();
  append(list, {10, 11, 12, 13, 14});
  EXPECT_EQ(QvList_DeleteList(list, 2, -1, FALSE), S_OK);
  EXPECT_EQ(items(list), (std::vector<int>{10, 11}));
  EXPECT_TRUE(tailIsZero(list));
  EXPECT_EQ(QvList_DeleteList(list, 0, 0, TRUE), S_OK);  // nothing, not even shrinking
  EXPECT_EQ(list->capacity, 16);
  EXPECT_EQ(QvList_DeleteList(list, 5, 1, FALSE), E_FAIL);
  EXPECT_EQ(QvList_DeleteList(list, 1, 99, FALSE), S_OK);  // cut to the items there are
  EXPECT_EQ(items(list), (std::vector<int>{10}));
  EXPECT_EQ(QvList_DeleteList(list, -1, -1, FALSE), E_FAIL);  // no pending item
  QvList_Destroy(list);
}

TEST(ListItems, DeletionWithShrinking) {
  tQVLIST* list = intList(4, 4);
  std::vector<int> values(20, 1);
  append(list, values);
  ASSERT_EQ(list->capacity, 24);
  EXPECT_EQ(QvList_DeleteList(list, 5, -1, TRUE), S_OK);
  EXPECT_EQ(list->count, 5);
  EXPECT_EQ(list->capacity, 8);  // 19 free: 20 rounded up exceeds them, so 16 go
  EXPECT_EQ(items(list), std::vector<int>(5, 1));
  QvList_Destroy(list);
}

TEST(ListCapacity, ShrinkingNeverDropsBelowTheCount) {
  tQVLIST* list = intList(64, 16);
  std::vector<int> values;
  for (int i = 0; i < 40; ++i) values.push_back(i);
  append(list, values);
  ASSERT_EQ(list->capacity, 64);
  // More than the 24 free slots are asked for: only whole increments of free slots go.
  EXPECT_EQ(QvList_ShrinkAllocated(list, 60), S_OK);
  EXPECT_EQ(list->capacity, 48);
  EXPECT_EQ(items(list), values);
  EXPECT_EQ(QvList_ShrinkAllocated(list, -1), S_OK);  // all free slots: 8, less than an increment
  EXPECT_EQ(list->capacity, 48);
  append(list, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(QvList_ShrinkAllocated(list, 1000), S_OK);
  EXPECT_EQ(list->capacity, 48);
  EXPECT_GE(list->capacity, list->count);
  QvList_Destroy(list);
}

TEST(ListCapacity, TheAllocatedSizeIsTheSlotsAskedForAndTheHeader) {
  // A list's own size is its header (136 bytes) and capacity x stride bytes of slots,
  // whatever room the heap gave them, through growing and shrinking alike.
  struct Case {
    SIZE_T itemSize;
    INT32 initial, increment;
    DWORD options;
    SSIZE_T created, grown, shrunk;  // after creation, one growth step, giving back every free slot
  } cases[] = {
      {0, 0, 0, 0, 16 * 8 + 136, 32 * 8 + 136, 8 + 136},  // an empty list keeps one slot's bytes
      {0, 5, 3, 0, 8 * 8 + 136, 12 * 8 + 136, 8 + 136},
      {6, 10, 4, QVLIST_OPT_INPLACE, 12 * 8 + 136, 16 * 8 + 136, 8 + 136},
      {1, 1, 0, QVLIST_OPT_INPLACE, 16 * 4 + 136, 32 * 4 + 136, 4 + 136},
      {12, 100, 7, QVLIST_OPT_INPLACE, 105 * 12 + 136, 112 * 12 + 136, 12 + 136},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.itemSize << ", " << c.initial << ", " << c.increment);
    tQVLIST* list = nullptr;
    ASSERT_EQ(QvList_CreateExZ(&list, c.itemSize, c.initial, c.increment, c.options), S_OK);
    EXPECT_EQ(QvList_AllocSize(list, -1), c.created);
    ASSERT_EQ(QvList_GrowAllocated(list, 1), S_OK);
    EXPECT_EQ(QvList_AllocSize(list, -1), c.grown);
    ASSERT_EQ(QvList_ShrinkAllocated(list, -1), S_OK);
    EXPECT_EQ(QvList_AllocSize(list, -1), c.shrunk);
    EXPECT_EQ(QvList_Destroy(list), S_OK);
  }
}

TEST(ListCapacity, ForcedItemCountLeavesVacatedSlotsZero) {
  tQVLIST* list = intList(4, 4);
  append(list, {5, 6, 7, 8});
  EXPECT_EQ(QvList_ArrayForceItemCount(list, 1, TRUE), S_OK);
  EXPECT_EQ(items(list), (std::vector<int>{5}));
  EXPECT_TRUE(tailIsZero(list));
  EXPECT_EQ(QvList_ArrayForceItemCount(list, 4, FALSE), S_OK);  // raised again: zero items, not the old ones
  EXPECT_EQ(items(list), (std::vector<int>{5, 0, 0, 0}));
  EXPECT_EQ(QvList_ArrayForceItemCount(list, 9, FALSE), S_OK);  // beyond the capacity: it grows
  EXPECT_EQ(list->count, 9);
  EXPECT_EQ(list->capacity, 12);
  EXPECT_EQ(items(list), (std::vector<int>{5, 0, 0, 0, 0, 0, 0, 0, 0}));
  tQVLIST* pointers = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&pointers, 0, 0, 0, 0), S_OK);
  EXPECT_EQ(QvList_ArrayForceItemCount(pointers, 3, FALSE), E_FAIL);  // in-place lists only
  QvList_Destroy(pointers);
  QvList_Destroy(list);
}

TEST(ListItems, MoveRange) {
  struct Case {
    INT32 from, to, count;
    HRESULT hr;
    std::vector<int> expected;
  } cases[] = {
      {5, 2, 3, S_OK, {0, 1, 5, 6, 7, 2, 3, 4}},
      {2, 5, 3, S_OK, {0, 1, 5, 6, 7, 2, 3, 4}},
      {0, 7, 1, S_OK, {1, 2, 3, 4, 5, 6, 7, 0}},
      {6, -4, -1, S_OK, {6, 7, 0, 1, 2, 3, 4, 5}},  // to below 0 is 0; count below 0 runs to the end
      {3, 3, 2, S_OK, {0, 1, 2, 3, 4, 5, 6, 7}},
      {-1, 0, 1, E_INVALIDARG, {0, 1, 2, 3, 4, 5, 6, 7}},
      {6, 0, 3, E_FAIL, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, 6, 3, E_FAIL, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    tQVLIST* list = intList();
    append(list, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(QvList_MoveRange(list, c.from, c.to, c.count), c.hr) << c.from << "->" << c.to;
    EXPECT_EQ(items(list), c.expected) << c.from << "->" << c.to;
    QvList_Destroy(list);
  }
}

TEST(ListItems, MoveRangeOfABlockLargerThanTheStackBuffer) {
  struct Big {
    int value;
    char padding[96];
  };
  tQVLIST* list = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&list, sizeof(Big), 0, 0, QVLIST_OPT_INPLACE), S_OK);
  std::vector<Big> values(10);
  for (int i = 0; i < 10; ++i) values[i].value = i;
  ASSERT_EQ(QvList_InsertList(list, 0, values.data(), 10), S_OK);
  EXPECT_EQ(QvList_MoveRange(list, 0, 4, 6), S_OK);  // 600 bytes
  std::vector<int> order;
  for (int i = 0; i < 10; ++i) order.push_back(static_cast<Big*>(QvList_GetItemPtr(list, i))->value);
  EXPECT_EQ(order, (std::vector<int>{6, 7, 8, 9, 0, 1, 2, 3, 4, 5}));
  QvList_Destroy(list);
}

TEST(ListOwnedItems, PointersAndThePendingItem) {
  tQVLIST* list = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&list, 0, 0, 0, QVLIST_OPT_OWNITEMS), S_OK);
  void* taken = newItem(1);
  EXPECT_EQ(QvList_InsertList(list, 0, &taken, 1), E_FAIL);  // the list takes pointers only with a negative count
  EXPECT_EQ(QvList_InsertList(list, 0, &taken, -1), S_OK);
  void* item = nullptr;
  EXPECT_EQ(QvList_AllocItem(list, 16, &item), S_OK);
  ASSERT_NE(item, nullptr);
  void* second = reinterpret_cast<void*>(1);
  EXPECT_EQ(QvList_AllocItem(list, 16, &second), E_FAIL);  // one pending item at a time
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(QvList_InsertList(list, 0, nullptr, -1), S_OK);
  EXPECT_EQ(list->pendingItem, nullptr);
  EXPECT_EQ(reinterpret_cast<void**>(list->data)[0], item);
  EXPECT_EQ(QvList_AllocItem(list, 8, &item), S_OK);
  EXPECT_EQ(QvList_DeleteList(list, -1, -1, FALSE), S_OK);  // frees the pending item
  EXPECT_EQ(list->pendingItem, nullptr);
  INT32 at = 99;
  int value = 42;
  EXPECT_EQ(QvList_AllocAndInsertItem(list, &value, sizeof(value), 1, &at), S_OK);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(*static_cast<int*>(reinterpret_cast<void**>(list->data)[1]), 42);
  EXPECT_EQ(QvList_AllocSize(list, 1), (SSIZE_T)_msize(reinterpret_cast<void**>(list->data)[1]));
  EXPECT_GE(QvList_AllocSize(list, -1), (SSIZE_T)(136 + 3 * sizeof(int)));
  EXPECT_EQ(QvList_DeleteList(list, 0, 1, FALSE), S_OK);  // freed by the list
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(QvList_Destroy(list), S_OK);  // frees the rest
}

TEST(ListOwnedItems, PrivateHeap) {
  tQVLIST* list = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&list, 0, 0, 0, QVLIST_OPT_OWNITEMS | QVLIST_OPT_PRIVATEHEAP), S_OK);
  ASSERT_NE(list->privateHeap, nullptr);
  EXPECT_EQ(list->itemAllocFlags, 9u);
  EXPECT_EQ(list->heapFlags, 1u);
  const char text[] = "abc";
  INT32 at = -5;
  ASSERT_EQ(QvList_AllocAndInsertItem(list, text, 4, -1, &at), S_OK);
  EXPECT_EQ(at, 0);
  ASSERT_EQ(QvList_ReAllocItem(list, 0, 64), S_OK);
  const char* grown = static_cast<const char*>(reinterpret_cast<void**>(list->data)[0]);
  EXPECT_STREQ(grown, "abc");
  EXPECT_TRUE(std::all_of(grown + 4, grown + 64, [](char c) { return c == 0; }));  // new bytes are zero
  EXPECT_EQ(QvList_AllocSize(list, 0), 64);
  EXPECT_EQ(QvList_ReAllocItem(list, 1, 8), E_FAIL);  // no such item
  platform::failHeapAllocAfter(0);
  EXPECT_EQ(QvList_AllocAndInsertItem(list, text, 4, 0, &at), E_OUTOFMEMORY);
  EXPECT_EQ(QvList_ReAllocItem(list, 0, 128), E_OUTOFMEMORY);
  platform::failHeapAllocAfter(-1);
  EXPECT_EQ(list->pendingItem, nullptr);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(QvList_AllocSize(list, 0), 64);  // the old item is kept
  EXPECT_EQ(QvList_Destroy(list), S_OK);     // the heap goes, with its items
}

TEST(ListOwnedItems, MoveItemsBetweenHeapLists) {
  tQVLIST *source = nullptr, *dest = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&source, 0, 0, 0, QVLIST_OPT_OWNITEMS), S_OK);
  ASSERT_EQ(QvList_CreateExZ(&dest, 0, 0, 0, QVLIST_OPT_OWNITEMS | QVLIST_OPT_THREADSAFE), S_OK);
  for (int v : {1, 2, 3, 4}) {
    void* p = newItem(v);
    ASSERT_EQ(QvList_InsertList(source, -1, &p, -1), S_OK);
  }
  for (int v : {10, 20}) {
    void* p = newItem(v);
    ASSERT_EQ(QvList_InsertList(dest, -1, &p, -1), S_OK);
  }
  auto values = [](tQVLIST* l) {
    std::vector<int> v;
    for (INT32 i = 0; i < l->count; ++i) v.push_back(*static_cast<int*>(reinterpret_cast<void**>(l->data)[i]));
    return v;
  };
  EXPECT_EQ(QvList_MoveItemsBetweenHeapLists(dest, 1, source, 1, 2), S_OK);
  EXPECT_EQ(values(dest), (std::vector<int>{10, 2, 3, 20}));
  EXPECT_EQ(values(source), (std::vector<int>{1, 4}));
  EXPECT_EQ(QvList_GetCreateOptions(source) & QVLIST_OPT_OWNITEMS, QVLIST_OPT_OWNITEMS);
  EXPECT_EQ(QvList_MoveItemsBetweenHeapLists(dest, -1, source, 0, 0), S_OK);
  EXPECT_EQ(QvList_MoveItemsBetweenHeapLists(dest, -1, source, 1, 2), E_FAIL);  // beyond the source
  EXPECT_EQ(QvList_MoveItemsBetweenHeapLists(dest, -1, dest, 0, 1), E_INVALIDARG);
  EXPECT_EQ(QvList_MoveItemsBetweenHeapLists(dest, -1, source, 0, -1), S_OK);  // all of them, to the end
  EXPECT_EQ(values(dest), (std::vector<int>{10, 2, 3, 20, 1, 4}));
  EXPECT_EQ(source->count, 0);
  tQVLIST* heapList = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&heapList, 0, 0, 0, QVLIST_OPT_OWNITEMS | QVLIST_OPT_PRIVATEHEAP), S_OK);
  ASSERT_EQ(QvList_AllocAndInsertItem(heapList, nullptr, 4, -1, nullptr), S_OK);
  EXPECT_EQ(QvList_MoveItemsBetweenHeapLists(dest, -1, heapList, 0, 1), E_FAIL);  // its items belong to its heap
  QvList_Destroy(heapList);
  // Each item is freed once, by the list that holds it (the sanitizers would tell).
  QvList_Destroy(source);
  QvList_Destroy(dest);
}

// The caller may hold a thread-safe list's lock while converting it (as callers of a
// thread-safe list may): its hold moves with the list, onto a lock of the moved list's
// own (a byte copy would hand the new header the old lock's state), and the old lock is
// released before it is deleted.
TEST(ListThreadSafety, AConvertedListKeepsTheCallersHoldOnALockOfItsOwn) {
  for (LONG holds : {0, 1, 2}) {
    SCOPED_TRACE(holds);
    tQVLIST* list = nullptr;
    ASSERT_EQ(QvList_CreateExZ(&list, sizeof(int), 0, 0, QVLIST_OPT_INPLACE | QVLIST_OPT_THREADSAFE), S_OK);
    append(list, {1, 2, 3});
    for (LONG i = 0; i < holds; ++i) EnterCriticalSection(&list->lock);
    alignas(16) tQVLIST header;
    tQVLIST* moving = list;
    ASSERT_EQ(QvList_ConvertToInPlace(&moving, &header), S_OK);
    EXPECT_EQ(moving, nullptr);
    EXPECT_EQ(header.lock.RecursionCount, holds);
    bool otherThreadGotIt = false;
    auto tryFromAnotherThread = [&] {
      std::thread([&] {
        otherThreadGotIt = TryEnterCriticalSection(&header.lock);
        if (otherThreadGotIt) LeaveCriticalSection(&header.lock);
      }).join();
    };
    tryFromAnotherThread();
    EXPECT_EQ(otherThreadGotIt, holds == 0);  // held by the caller still
    for (LONG i = 0; i < holds; ++i) LeaveCriticalSection(&header.lock);
    tryFromAnotherThread();
    EXPECT_TRUE(otherThreadGotIt);
    // A second thread locks the converted list, works on it under its lock, unlocks it.
    HRESULT inserted = E_FAIL;
    std::thread([&] {
      EnterCriticalSection(&header.lock);
      int value = 4;
      inserted = QvList_InsertList(&header, -1, &value, 1);
      LeaveCriticalSection(&header.lock);
    }).join();
    EXPECT_EQ(inserted, S_OK);
    EXPECT_EQ(header.lock.RecursionCount, 0);
    EXPECT_EQ(QvList_GetCreateOptions(&header) & QVLIST_OPT_CALLERHEADER, QVLIST_OPT_CALLERHEADER);
    EXPECT_EQ(items(&header), (std::vector<int>{1, 2, 3, 4}));
    tQVLIST* again = &header;
    alignas(16) tQVLIST other;
    EXPECT_EQ(QvList_ConvertToInPlace(&again, &other), E_FAIL);  // already in caller memory
    EXPECT_EQ(QvList_ConvertToInPlace(nullptr, &other), E_INVALIDARG);
    EXPECT_EQ(QvList_Destroy(&header), S_OK);
  }
}

// A list whose lock another thread holds is in use: it is not converted, and stays as
// it was for the holder and everyone after it.
TEST(ListThreadSafety, AListHeldByAnotherThreadIsNotConverted) {
  tQVLIST* list = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&list, sizeof(int), 0, 0, QVLIST_OPT_INPLACE | QVLIST_OPT_THREADSAFE), S_OK);
  append(list, {1, 2, 3});
  std::promise<void> held, release;
  std::thread holder([&] {
    EnterCriticalSection(&list->lock);
    held.set_value();
    release.get_future().wait();
    append(list, {4});
    LeaveCriticalSection(&list->lock);
  });
  held.get_future().wait();
  alignas(16) tQVLIST header;
  std::memset(&header, 0, sizeof header);
  tQVLIST* moving = list;
  EXPECT_EQ(QvList_ConvertToInPlace(&moving, &header), E_FAIL);
  EXPECT_EQ(moving, list);
  EXPECT_FALSE(QvList_IsListFast(&header));
  release.set_value();
  holder.join();
  EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list->lock.RecursionCount, 0);
  EXPECT_EQ(QvList_Destroy(list), S_OK);
}

namespace {
// Whether the thread `tid` of this process sleeps (state 'S': here, waiting for a lock).
bool threadSleeps(DWORD tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');  // the state follows the parenthesised name
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Runs `waiter` on another thread while this one holds the list's lock, and `holder` here
// once that thread waits for the lock; answers what `waiter` answered.
HRESULT whileOneWaits(tQVLIST* list, const std::function<HRESULT()>& waiter, const std::function<void()>& holder) {
  EnterCriticalSection(&list->lock);
  std::atomic<DWORD> tid{0};
  HRESULT answer = S_FALSE;
  std::thread waiting([&] {
    tid = GetCurrentThreadId();
    answer = waiter();
  });
  while (!tid.load() || !threadSleeps(tid.load())) std::this_thread::yield();
  holder();
  LeaveCriticalSection(&list->lock);
  waiting.join();
  return answer;
}
}  // namespace

// An operation that checks its arguments before it waits for the lock checks them again
// when it has it: what the holder changed meanwhile counts.
TEST(ListThreadSafety, ChecksHoldWhenTheLockIsTaken) {
  tQVLIST* list = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&list, 0, 0, 0, QVLIST_OPT_OWNITEMS | QVLIST_OPT_THREADSAFE), S_OK);
  ASSERT_EQ(QvList_AllocAndInsertItem(list, nullptr, 8, -1, nullptr), S_OK);
  // The item to resize goes away meanwhile.
  HRESULT resized = whileOneWaits(
      list, [&] { return QvList_ReAllocItem(list, 0, 64); },
      [&] { EXPECT_EQ(QvList_DeleteList(list, 0, 1, FALSE), S_OK); });
  EXPECT_EQ(resized, E_FAIL);
  EXPECT_TRUE(tailIsZero(list));  // nothing was stored beyond the count
  // A pending item appears meanwhile: it is not replaced (and lost).
  void* mine = nullptr;
  void* theirs = nullptr;
  HRESULT allocated = whileOneWaits(
      list, [&] { return QvList_AllocItem(list, 8, &theirs); },
      [&] { EXPECT_EQ(QvList_AllocItem(list, 8, &mine), S_OK); });
  EXPECT_EQ(allocated, E_FAIL);
  EXPECT_EQ(theirs, nullptr);
  EXPECT_EQ(list->pendingItem, mine);
  QvList_Destroy(list);
}

TEST(ListThreadSafety, ConcurrentInsertionsAllArrive) {
  tQVLIST* list = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&list, sizeof(int), 4, 4, QVLIST_OPT_INPLACE | QVLIST_OPT_THREADSAFE), S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([list, t] {
      for (int i = 0; i < 500; ++i) {
        int v = t * 1000 + i;
        QvList_InsertList(list, 0, &v, 1);
      }
    });
  for (auto& t : threads) t.join();
  std::vector<int> all = items(list);
  std::sort(all.begin(), all.end());
  std::vector<int> expected;
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 500; ++i) expected.push_back(t * 1000 + i);
  EXPECT_EQ(all, expected);
  QvList_Destroy(list);
}

TEST(ListAccessors, UserDataOwnerAndCreationSite) {
  tQVLIST* list = intList();
  EXPECT_EQ(QvList_SetUserData(list, 77), 0u);
  EXPECT_EQ(QvList_SetUserData(list, 78), 77u);
  EXPECT_EQ(QvList_GetUserData(list), 78u);
  EXPECT_EQ(QvList_SetThreadOwner(list, 1234), S_OK);
  EXPECT_EQ(QvList_GetThreadOwner(list), 1234u);
  EXPECT_EQ(QvList_GetUserData(list), 78u);  // every list is usable from any thread
  EXPECT_EQ(QvList_SetThreadOwner(list, 0), S_OK);
  EXPECT_EQ(QvList_GetThreadOwner(list), GetCurrentThreadId());
  WCHAR text[4] = {u'x'};
  EXPECT_EQ(QvList_GetFileAndLine(list, text), -1);
  EXPECT_EQ(text[0], 0);
  append(list, {1});
  EXPECT_EQ(QvList_IsValidIndexSlow(list, 0), 1);
  EXPECT_EQ(QvList_IsValidIndexSlow(list, 1), 0);
  EXPECT_TRUE(QvList_IsValidIndex(list, 0));
  EXPECT_FALSE(QvList_IsValidIndex(nullptr, 0));
  EXPECT_EQ(QvList_AllocSize(list, 0), 4);
  QvList_Destroy(list);
}

TEST(ListSearch, LinearFinds) {
  tQVLIST* list = intList();
  append(list, {4, 8, 15, 16, 23, 42, 15});
  int key = 15;
  EXPECT_EQ(QvList_FindSpecificItemRange(list, -5, -1, &key), 2);
  EXPECT_EQ(QvList_FindSpecificItemRange(list, 3, -1, &key), 6);
  EXPECT_EQ(QvList_FindSpecificItemRange(list, 3, 3, &key), -1);
  EXPECT_EQ(QvList_FindSpecificItemRange(list, 7, 1, &key), -1);  // a start at the end
  auto above20 = [](ULONG_PTR limit, const void* item) { return *static_cast<const int*>(item) > (int)limit ? 0 : 1; };
  EXPECT_EQ(QvList_FindItemRange(list, 0, -1, 20, above20), 4);
  EXPECT_EQ(QvList_FindItemRange(list, 5, 100, 20, above20), 5);
  EXPECT_EQ(QvList_FindItemRange(list, 0, 4, 20, above20), -1);
  QvList_Destroy(list);
  tQVLIST* pointers = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&pointers, 0, 0, 0, 0), S_OK);
  int a = 1, b = 2;
  QvList_InsertItem(pointers, -1, &a);
  QvList_InsertItem(pointers, -1, &b);
  EXPECT_EQ(QvList_FindSpecificItemRange(pointers, 0, -1, &b), 1);  // the same pointer
  QvList_Destroy(pointers);
}

TEST(ListSearch, SortedFindAndInsertIndex) {
  static int comparisons = 0;
  auto counting = [](ULONG_PTR, const void* a, const void* b) {
    ++comparisons;
    return compareInts(0, a, b);
  };
  tQVLIST* one = intList();
  append(one, {5});
  int key = 5;
  comparisons = 0;
  EXPECT_EQ(QvList_FindSortedItemRange(one, &key, 0, -1, counting), 0);
  EXPECT_EQ(comparisons, 1);  // a list of one item compares exactly once
  QvList_Destroy(one);

  tQVLIST* list = intList();
  append(list, {1, 3, 3, 7, 9});
  int big = 100, three = 3, small = -4, four = 4;
  EXPECT_EQ(QvList_FindSortedInsertIndexRange(list, &big, 0, -1, compareInts), 5);  // the count
  INT32 at = QvList_FindSortedInsertIndexRange(list, &three, 0, -1, compareInts);
  EXPECT_EQ(items(list)[at], 3);  // before an equal item
  EXPECT_EQ(QvList_FindSortedInsertIndexRange(list, &small, 0, -1, compareInts), 0);
  EXPECT_EQ(QvList_FindSortedInsertIndexRange(list, &four, 0, -1, compareInts), 3);
  EXPECT_EQ(QvList_FindSortedInsertIndexRange(list, &four, 2, 0, compareInts), 0);    // empty range
  EXPECT_EQ(QvList_FindSortedInsertIndexRange(list, &four, 6, -1, compareInts), -1);  // past the end
  EXPECT_EQ(QvList_FindSortedItemRange(list, &four, 0, -1, compareInts), -1);
  EXPECT_EQ(QvList_FindSortedItemRange(list, &four, 5, -1, compareInts), -1);
  QvList_Destroy(list);

  tQVLIST* empty = intList();
  EXPECT_EQ(QvList_FindSortedInsertIndexRange(empty, &four, 0, -1, compareInts), 0);
  EXPECT_EQ(QvList_FindSortedItemRange(empty, &four, 0, -1, compareInts), -1);
  QvList_Destroy(empty);
}

// Every sorted list of up to 7 items drawn from 0..3, every key from -1 to 4.
TEST(ListSearch, HalvingSearchesOverAllSmallSortedLists) {
  for (int length = 0; length <= 7; ++length) {
    std::vector<int> values(length, 0);
    for (;;) {
      tQVLIST* list = intList();
      if (length) append(list, values);
      for (int key = -1; key <= 4; ++key) {
        bool present = std::find(values.begin(), values.end(), key) != values.end();
        INT32 found = QvList_FindSortedItemRange(list, &key, 0, -1, compareInts);
        if (present) {
          ASSERT_GE(found, 0);
          EXPECT_EQ(values[found], key);
        } else {
          EXPECT_EQ(found, -1);
        }
        INT32 at = QvList_FindSortedInsertIndexRange(list, &key, 0, -1, compareInts);
        ASSERT_GE(at, 0);
        ASSERT_LE(at, length);
        if (at > 0) {
          EXPECT_LE(values[at - 1], key);
        }
        if (at < length) {
          EXPECT_GE(values[at], key);
        }
      }
      QvList_Destroy(list);
      // The next non-decreasing sequence over 0..3.
      int i = length - 1;
      while (i >= 0 && values[i] == 3) --i;
      if (i < 0) break;
      ++values[i];
      for (int j = i + 1; j < length; ++j) values[j] = values[i];
    }
  }
}

TEST(ListSort, SmallCasesAndCriteria) {
  using SortFn = HRESULT (*)(tQVLIST*, ULONG_PTR, QVLIST_COMPAREPROC);
  for (SortFn sort : {QvList_Sort, QvList_HeapSort}) {
    tQVLIST* list = intList();
    append(list, {3, 1, 2});
    EXPECT_EQ(sort(list, 0, compareInts), S_OK);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sort(list, 55, nullptr), S_OK);  // nothing to compare with: unchanged
    EXPECT_EQ(QvList_GetSortCriteria(list), 55u);
    QvList_Destroy(list);
    tQVLIST* one = intList();
    append(one, {9});
    EXPECT_EQ(sort(one, 0, compareInts), S_OK);
    EXPECT_EQ(items(one), (std::vector<int>{9}));
    QvList_Destroy(one);
  }
}

// Both sorts over every arrangement of up to 7 items (with repeated values), and the
// criteria reach the comparator.
TEST(ListSort, AllSmallPermutations) {
  static ULONG_PTR seenCriteria = 0;
  auto descendingWhenAsked = [](ULONG_PTR criteria, const void* a, const void* b) {
    seenCriteria = criteria;
    int r = compareInts(0, a, b);
    return criteria == 1 ? -r : r;
  };
  using SortFn = HRESULT (*)(tQVLIST*, ULONG_PTR, QVLIST_COMPAREPROC);
  for (SortFn sort : {QvList_Sort, QvList_HeapSort}) {
    for (int length = 2; length <= 7; ++length) {
      std::vector<int> values;
      for (int i = 0; i < length; ++i) values.push_back(i / 2);  // pairs of equal values
      std::sort(values.begin(), values.end());
      do {
        for (ULONG_PTR criteria : {0u, 1u}) {
          tQVLIST* list = intList();
          append(list, values);
          ASSERT_EQ(sort(list, criteria, descendingWhenAsked), S_OK);
          std::vector<int> expected = values;
          std::sort(expected.begin(), expected.end());
          if (criteria == 1) std::reverse(expected.begin(), expected.end());
          ASSERT_EQ(items(list), expected);
          EXPECT_EQ(seenCriteria, criteria);
          QvList_Destroy(list);
        }
      } while (std::next_permutation(values.begin(), values.end()));
    }
  }
}

TEST(ListSort, SortToInsertsInOrder) {
  tQVLIST* source = intList();
  tQVLIST* dest = intList();
  append(source, {5, 2, 9, 2, 7});
  append(dest, {3, 8});
  EXPECT_EQ(QvList_SortTo(dest, source, 12, compareInts), S_OK);
  EXPECT_EQ(items(dest), (std::vector<int>{2, 2, 3, 5, 7, 8, 9}));
  EXPECT_EQ(QvList_GetSortCriteria(dest), 12u);
  EXPECT_EQ(items(source), (std::vector<int>{5, 2, 9, 2, 7}));
  QvList_Destroy(source);
  QvList_Destroy(dest);

  tQVLIST *pointerSource = nullptr, *pointerDest = nullptr;
  ASSERT_EQ(QvList_CreateExZ(&pointerSource, 0, 0, 0, 0), S_OK);
  ASSERT_EQ(QvList_CreateExZ(&pointerDest, 0, 0, 0, 0), S_OK);
  int a = 4, b = 1, c = 3;
  for (int* p : {&a, &b, &c}) QvList_InsertItem(pointerSource, -1, p);
  EXPECT_EQ(QvList_SortTo(pointerDest, pointerSource, 0, compareOwnedInts), S_OK);
  void** slots = reinterpret_cast<void**>(pointerDest->data);
  EXPECT_EQ(pointerDest->count, 3);
  EXPECT_EQ(slots[0], &b);
  EXPECT_EQ(slots[1], &c);
  EXPECT_EQ(slots[2], &a);
  QvList_Destroy(pointerSource);
  QvList_Destroy(pointerDest);
}
