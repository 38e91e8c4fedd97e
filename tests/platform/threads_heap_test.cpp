/*
 * Exercises thread ids, interlocked exchanges, private heaps, block sizes and the readable-range
 * test. The threaded tests let workers write to slots of their own and join them before reading,
 * so the results need no lock. The heap tests release leftover blocks by destroying the heap. The
 * range tests map pages, take access away from some of them and probe on both sides of the border;
 * they assume pages of 4096 bytes.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/heap.h"
#include "platform/pointer_check.h"
#include "platform/threads.h"

TEST(Threads, IdsAreStablePerThreadAndDistinct) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  std::vector<DWORD> ids(4);
  std::vector<std::thread> threads;
  // The vector already has its four elements, so no thread can move it while another writes. The
  // index is captured by value because the loop goes on changing it.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&ids, i] { ids[i] = GetCurrentThreadId(); });
  for (auto& t : threads) t.join();
  std::set<DWORD> distinct(ids.begin(), ids.end());
  distinct.insert(mine);
  // Four workers and this thread.
  EXPECT_EQ(distinct.size(), 5u);
}

TEST(Threads, InterlockedExchanges) {
  volatile LONG value = 5;
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(value, 9);
  int a, b;
  PVOID volatile p = &a;
  EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
  EXPECT_EQ(p, &b);
  // Many threads exchanging: every value handed in comes out exactly once.
  volatile LONG slot = -1;
  std::vector<LONG> seen[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread t hands in t * 1000 to t * 1000 + 999, so no two threads share a value.
      for (LONG i = 0; i < 1000; ++i) seen[t].push_back(InterlockedExchange(&slot, t * 1000 + i));
    });
  for (auto& t : threads) t.join();
  std::multiset<LONG> all;
  for (auto& s : seen) all.insert(s.begin(), s.end());
  // The value put in last was never returned to anyone and still sits in the slot. With it, 4000
  // returned values make 4001, among them the initial -1.
  all.insert((LONG)slot);
  EXPECT_EQ(all.size(), 4001u);
  EXPECT_EQ(all.count(-1), 1u);
  for (LONG v = 0; v < 4000; ++v) ASSERT_EQ(all.count((v / 1000) * 1000 + v % 1000), 1u);
}

TEST(PrivateHeap, AllocateResizeFreeAndDestroy) {
  HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
  ASSERT_NE(heap, nullptr);
  char* p = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(HeapSize(heap, 0, p), 100u);
  std::memset(p, 'x', 100);
  p = static_cast<char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 300));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 'x');
  // The zeroing flag covers the grown part, bytes 100 to 299, while the old 100 keep their
  // contents.
  for (int i = 100; i < 300; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(HeapSize(heap, 0, p), 300u);
  // The result is not stored in p, because a refused resize leaves the old block in place.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, p, 600), nullptr);  // cannot grow in place
  void* q = HeapAlloc(heap, 0, 10);
  EXPECT_TRUE(HeapFree(heap, 0, q));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  for (int i = 0; i < 50; ++i) HeapAlloc(heap, 0, 64);  // left for HeapDestroy to release
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(PrivateHeap, MaximumSizeAndInjectedFailures) {
  HANDLE heap = HeapCreate(0, 0, 1000);
  void* a = HeapAlloc(heap, 0, 600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 600), nullptr);  // beyond the maximum
  // 600 + 400 reaches the maximum of 1000 exactly, which is still allowed; 600 + 600 was not.
  EXPECT_NE(HeapAlloc(heap, 0, 400), nullptr);
  platform::failHeapAllocAfter(1);
  void* ok = HeapAlloc(heap, 0, 0);
  void* refused = HeapAlloc(heap, 0, 0);
  // Injection is switched off before the checks, so it cannot reach allocations made later.
  platform::failHeapAllocAfter(-1);
  EXPECT_NE(ok, nullptr);
  EXPECT_EQ(refused, nullptr);
  // A null block gives the error value -1 here, whereas _msize below answers 0.
  EXPECT_EQ(HeapSize(heap, 0, nullptr), (SIZE_T)-1);
  HeapDestroy(heap);
}

TEST(CRuntime, BlockSize) {
  void* p = std::malloc(40);
  // The allocator may round a block up, so its size is only bounded from below.
  EXPECT_GE(_msize(p), 40u);
  std::free(p);
  EXPECT_EQ(_msize(nullptr), 0u);
}

TEST(IsBadReadPtr, MappedUnmappedAndUnreadable) {
  int value = 0;
  EXPECT_FALSE(IsBadReadPtr(&value, sizeof(value)));
  EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
  // An empty range touches no memory, so even null passes.
  EXPECT_FALSE(IsBadReadPtr(nullptr, 0));
  char* pages = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + 4096, 4096, PROT_NONE), 0);
  EXPECT_FALSE(IsBadReadPtr(pages, 4096));
  // 4000 + 200 = 4200, which is 104 bytes past the border at 4096.
  EXPECT_TRUE(IsBadReadPtr(pages + 4000, 200));  // runs into the unreadable page
  EXPECT_TRUE(IsBadReadPtr(pages + 4096, 1));
  munmap(pages, 8192);
  EXPECT_TRUE(IsBadReadPtr(pages, 1));  // no longer mapped
}

TEST(IsBadReadPtr, RangesOfManyPages) {
  // More pages than one probe call takes, then an unreadable one.
  const size_t page = 4096, pages = 1500;
  // The one extra page becomes the unreadable guard directly behind the range.
  char* p =
      static_cast<char*>(mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(p, MAP_FAILED);
  ASSERT_EQ(mprotect(p + pages * page, page, PROT_NONE), 0);
  EXPECT_FALSE(IsBadReadPtr(p, pages * page));
  EXPECT_FALSE(IsBadReadPtr(p + 17, pages * page - 17));
  EXPECT_TRUE(IsBadReadPtr(p, pages * page + 1));
  // Shifting the start by one byte pushes the last byte into the guard page.
  EXPECT_TRUE(IsBadReadPtr(p + 1, pages * page));
  ASSERT_EQ(mprotect(p + 1200 * page, page, PROT_NONE), 0);  // a hole in the second call's pages
  EXPECT_TRUE(IsBadReadPtr(p, 1300 * page));
  // Ends directly before the hole at page 1200.
  EXPECT_FALSE(IsBadReadPtr(p, 1200 * page));
  munmap(p, (pages + 1) * page);
  // A range that would run past the end of the address space.
  EXPECT_TRUE(IsBadReadPtr(&page, ~(UINT_PTR)0));
}
