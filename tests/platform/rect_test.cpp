/*
 * Checks the RECT helpers against fixed inputs: intersection, setting, offsetting and the
 * emptiness test. The intersection table runs each pair in both argument orders, since the result
 * must not depend on which rectangle comes first. Right and bottom edges lie outside a rectangle,
 * so two that merely touch share nothing.
 */
#include "platform/rect.h"

#include <gtest/gtest.h>

#include <climits>

static bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(IntersectRect, TableOfCases) {
  struct Case {
    RECT a, b, expected;
    BOOL result;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, TRUE},      // inside
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE},  // touching edges only
      {{0, 0, 10, 10}, {-5, -5, 0, 20}, {0, 0, 0, 0}, FALSE},
      {{0, 0, 10, 10}, {3, 3, 3, 8}, {0, 0, 0, 0}, FALSE},  // no width
      {{0, 0, 10, 10}, {8, 2, 4, 6}, {0, 0, 0, 0}, FALSE},  // inverted
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {1, 2, 3, 4}, {1, 2, 3, 4}, TRUE},
      {{-2000000000, 0, -1999999990, 5}, {0, 0, 100, 100}, {0, 0, 0, 0}, FALSE},
  };
  for (const Case& c : cases) {
    // The sevens show that a failed intersection still writes the output, as four zeros.
    RECT out = {7, 7, 7, 7};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result);
    EXPECT_TRUE(same(out, c.expected)) << out.left << "," << out.top << "," << out.right << "," << out.bottom;
    RECT swapped;
    EXPECT_EQ(IntersectRect(&swapped, &c.b, &c.a), c.result);
    EXPECT_TRUE(same(swapped, c.expected));
  }
}

TEST(IntersectRect, OutputMayAliasAnInputAndNullsFail) {
  RECT a = {0, 0, 10, 10}, b = {4, -3, 30, 6};
  // The result is max(0, 4), max(0, -3), min(10, 30), min(10, 6), so storing one edge early must
  // not spoil the others.
  EXPECT_TRUE(IntersectRect(&a, &a, &b));
  EXPECT_TRUE(same(a, RECT{4, 0, 10, 6}));
  RECT out = {1, 1, 2, 2};
  EXPECT_FALSE(IntersectRect(&out, nullptr, &b));
  EXPECT_TRUE(same(out, RECT{0, 0, 0, 0}));
  EXPECT_FALSE(IntersectRect(nullptr, &a, &b));
}

TEST(RectHelpers, SetOffsetAndEmptiness) {
  RECT r;
  EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
  EXPECT_FALSE(IsRectEmpty(&r));
  EXPECT_TRUE(OffsetRect(&r, 10, -20));
  EXPECT_TRUE(same(r, RECT{11, -18, 13, -16}));
  EXPECT_TRUE(SetRectEmpty(&r));
  EXPECT_TRUE(IsRectEmpty(&r));
  RECT inverted = {5, 0, 4, 9};
  EXPECT_TRUE(IsRectEmpty(&inverted));
  EXPECT_TRUE(IsRectEmpty(nullptr));
  // Moving right by 2 takes INT_MAX past the top of the range, round to INT_MIN + 1.
  RECT edge = {INT_MAX - 1, 0, INT_MAX, 1};
  EXPECT_TRUE(OffsetRect(&edge, 2, 0));  // wraps, no undefined behaviour
  EXPECT_EQ(edge.right, INT_MIN + 1);
}
