/*
 * Checks the tick count and the performance counter, first with their default sources and then
 * with replacements, and checks MulDiv's rounding and failure answers. A replaced source stays in
 * force for later calls, so the test that sets them ends with resetClocks.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/muldiv.h"

TEST(Clocks, MonotonicSources) {
  DWORD t0 = GetTickCount();
  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000000);
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  EXPECT_GE(b.QuadPart, a.QuadPart);
  EXPECT_GE(GetTickCount() - t0, 0u);
  // Unsigned subtraction keeps the difference right even if the count wraps to zero between the
  // two reads.
  EXPECT_LE(GetTickCount() - t0, 60000u);  // ticks count milliseconds, not finer units
}

namespace {
DWORD ticks() { return 77; }
LONGLONG counter() { return 12345; }
}  // namespace

TEST(Clocks, SeamsReplaceAndWithdrawSources) {
  platform::setTickCountSource(ticks);
  platform::setPerformanceCounterSource(3579545, counter);
  LARGE_INTEGER v;
  EXPECT_EQ(GetTickCount(), 77u);
  ASSERT_TRUE(QueryPerformanceFrequency(&v));
  EXPECT_EQ(v.QuadPart, 3579545);
  ASSERT_TRUE(QueryPerformanceCounter(&v));
  EXPECT_EQ(v.QuadPart, 12345);
  // A frequency of 0 with no counter stands for a machine without one: both queries fail, and the
  // frequency query also clears v.
  platform::setPerformanceCounterSource(0, nullptr);
  EXPECT_FALSE(QueryPerformanceFrequency(&v));
  EXPECT_EQ(v.QuadPart, 0);
  EXPECT_FALSE(QueryPerformanceCounter(&v));
  platform::resetClocks();
  EXPECT_TRUE(QueryPerformanceCounter(&v));
}

TEST(MulDiv, RoundsAndReportsOverflow) {
  // MulDiv answers -1 both for a zero denominator and for a result outside int.
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {1193181, 1000000, 1193181, 1000000},
      {10, 1, 4, 3},  // 2.5 rounds away from zero
      {-10, 1, 4, -3},
      {10, -1, 4, -3},
      {-10, -1, -4, -3},  // 10 / -4
      {7, 1, 3, 2},
      {INT_MAX, 2, 2, INT_MAX},  // the product needs 64 bits
      {INT_MAX, 2, 1, -1},       // the result does not fit
      {INT_MIN, 1, 1, INT_MIN},
      {5, 5, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
}
