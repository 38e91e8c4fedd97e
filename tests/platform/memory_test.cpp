#include "platform/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The pages of [p, p + bytes) that are in memory, by the kernel's account.
size_t residentPages(const void* p, size_t bytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
  const size_t length = reinterpret_cast<uintptr_t>(p) + bytes - first;
  std::vector<unsigned char> states((length + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(first), length, states.data()) != 0) return SIZE_MAX;
  size_t resident = 0;
  for (unsigned char state : states) resident += state & 1;
  return resident;
}

}  // namespace

TEST(GlobalMemory, FixedBlockIsItsOwnHandle) {
  HGLOBAL h = GlobalAlloc(GPTR, 100);
  ASSERT_NE(h, nullptr);
  void* p = GlobalLock(h);
  EXPECT_EQ(p, h);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_GE(GlobalSize(h), 100u);
  const unsigned char* bytes = static_cast<unsigned char*>(p);
  for (SIZE_T i = 0; i < GlobalSize(h); ++i) ASSERT_EQ(bytes[i], 0) << i;
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, TheSizeOfABlockIsTheSizeAskedFor) {
  // Whatever room the C heap gives a block, its size is the request, through every
  // reallocation, with and without zero-filling.
  const SIZE_T sizes[] = {0, 1, 5, 8, 23, 24, 100, 4095, 65536, 1000001};
  for (const UINT flags : {UINT(GMEM_FIXED), UINT(GPTR), UINT(GHND)})
    for (const SIZE_T size : sizes) {
      HGLOBAL h = GlobalAlloc(flags, size);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(GlobalSize(h), size) << flags;
      GlobalFree(h);
    }
  HGLOBAL h = GlobalAlloc(GPTR, 100);
  for (const SIZE_T size : {SIZE_T(5), SIZE_T(3000), SIZE_T(0), SIZE_T(17), SIZE_T(1000001), SIZE_T(24)})
    for (const UINT flags : {UINT(0), UINT(GMEM_ZEROINIT), UINT(GMEM_MOVEABLE | GMEM_ZEROINIT)}) {
      h = GlobalReAlloc(h, size, flags);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(GlobalSize(h), size) << flags;
    }
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MODIFY), h);  // an attribute change keeps the size
  EXPECT_EQ(GlobalSize(h), 24u);
  GlobalFree(h);
  // A request the address space cannot hold with the block's record fails.
  EXPECT_EQ(GlobalAlloc(GPTR, SIZE_T(-1)), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T(-4)), nullptr);
}

TEST(GlobalMemory, ZeroFillingReallocationClearsOnlyTheGrowth) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  std::memset(h, 0xAB, 16);
  HGLOBAL g = GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  const unsigned char* bytes = static_cast<unsigned char*>(g);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
  for (SIZE_T i = 16; i < GlobalSize(g); ++i) ASSERT_EQ(bytes[i], 0) << i;
  // Shrinking and growing again must not bring back old bytes.
  std::memset(g, 0xCD, 4096);
  g = GlobalReAlloc(g, 8, GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  g = GlobalReAlloc(g, 1024, GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  bytes = static_cast<unsigned char*>(g);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0xCD) << i;
  for (SIZE_T i = 8; i < 1024; ++i) ASSERT_EQ(bytes[i], 0) << i;
  GlobalFree(g);
  // Nor bytes that a block without zero-filling brought from its earlier use.
  void* used = std::malloc(24);
  std::memset(used, 0xEE, 24);
  std::free(used);
  h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(h, nullptr);
  std::memset(h, 0x11, 8);
  g = GlobalReAlloc(h, 1024, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  bytes = static_cast<unsigned char*>(g);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0x11) << i;
  for (SIZE_T i = 8; i < 1024; ++i) ASSERT_EQ(bytes[i], 0) << i;
  GlobalFree(g);
}

TEST(GlobalMemory, ZeroByteRequestGivesAUniqueBlock) {
  HGLOBAL a = GlobalAlloc(GPTR, 0), b = GlobalAlloc(GPTR, 0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  GlobalFree(a);
  GlobalFree(b);
}

TEST(GlobalMemory, InjectedFailureAndNullHandles) {
  platform::failGlobalAllocAfter(1);
  HGLOBAL first = GlobalAlloc(GPTR, 8);
  HGLOBAL second = GlobalAlloc(GPTR, 8);
  EXPECT_EQ(GlobalReAlloc(first, 64, 0), nullptr);  // the original survives a failed reallocation
  platform::failGlobalAllocAfter(-1);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  EXPECT_EQ(GlobalReAlloc(nullptr, 8, 0), nullptr);
  GlobalFree(first);
}

TEST(GlobalMemory, AZeroFilledBlockIsZeroedOnceAndItsFreshPagesAreNotTouched) {
  // The heap gives a block this large fresh pages, which read as zero without being
  // written: a second zero fill would bring every page of it into memory. Only the
  // ends of the block, where the heap and the block keep their records, may be there
  // (with a huge page, 2 MB at either end): everything between is untouched.
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "ThreadSanitizer's calloc writes every block it gives";
#endif
  const size_t bytes = size_t(256) << 20, margin = size_t(2) << 20;
  for (const UINT flags : {UINT(GPTR), UINT(GHND)}) {
    HGLOBAL h = GlobalAlloc(flags, bytes);
    ASSERT_NE(h, nullptr);
    const unsigned char* p = static_cast<const unsigned char*>(GlobalLock(h));
    EXPECT_EQ(residentPages(p + margin, bytes - 2 * margin), 0u) << flags;
    for (const size_t at : {size_t(0), bytes / 2, bytes - 1}) EXPECT_EQ(p[at], 0) << at;
    GlobalFree(h);
  }
}
