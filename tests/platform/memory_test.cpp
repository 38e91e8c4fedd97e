#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
