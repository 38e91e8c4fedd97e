// The module's operator new hands out zero-filled blocks and answers null on exhaustion.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "platform/memory.h"

namespace {
struct Record {
  int a;
  double b;
  void* c;
  char text[64];
};

// Defeats the compiler's knowledge that operator new never returns null.
template <typename T>
T* opaque(T* p) {
  asm volatile("" : "+r"(p));
  return p;
}
}  // namespace

TEST(GlobalAllocation, BlocksStartZeroFilled) {
  // Dirty the heap first, so that zeros are not just fresh pages.
  for (int i = 0; i < 16; ++i) {
    char* junk = new char[sizeof(Record) * 4];
    std::memset(junk, 0x5A, sizeof(Record) * 4);
    delete[] junk;
  }
  Record* r = opaque(new Record);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->a, 0);
  EXPECT_EQ(r->b, 0.0);
  EXPECT_EQ(r->c, nullptr);
  for (char ch : r->text) EXPECT_EQ(ch, 0);
  delete r;
  int* arr = opaque(new int[1000]);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(arr[i], 0);
  delete[] arr;
}

TEST(GlobalAllocation, ExhaustionGivesNullAndNoException) {
  platform::failGlobalAllocAfter(0);
  Record* r = nullptr;
  int* arr = nullptr;
  EXPECT_NO_THROW(r = opaque(new Record));
  EXPECT_NO_THROW(arr = opaque(new int[10]));
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(arr, nullptr);
  delete r;  // null does nothing
  delete[] arr;
}

// Mixing the forms is deliberate here: they are one allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
TEST(GlobalAllocation, EitherDeleteReleasesEitherNewAndGlobalBlocks) {
  void* p = ::operator new(32);
  ::operator delete[](p);
  void* q = ::operator new[](32);
  ::operator delete(q);
  // A block taken from global memory directly may be released through delete[].
  void* g = GlobalLock(GlobalAlloc(GPTR, 48));
  ::operator delete[](g);
}
