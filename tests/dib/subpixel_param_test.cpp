#include "tests/dib/scale_image.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const int P = QV_ONE14;

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct Prepared {
  BOOL ok;
  QVSUBPIXELPARAM p;
};

Prepared prepare(SIZE dst, const RECT* dstRect, SIZE src, const RECT* srcRect) {
  static uint8_t dstBits[4], srcBits[4];
  Prepared r;
  r.ok = QvPrepareSubpixelParam(&r.p, dstBits, &dst, -400, dstRect, srcBits, &src, 800, srcRect);
  return r;
}

}  // namespace

TEST(PrepareSubpixelParam, NullRectanglesAreTheWholeImages) {
  const Prepared r = prepare({100, 50}, nullptr, {20, 10}, nullptr);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(same(r.p.dstRect, RECT{0, 0, 100 * P, 50 * P}));
  EXPECT_TRUE(same(r.p.dstClipped, RECT{0, 0, 100 * P, 50 * P}));
  EXPECT_TRUE(same(r.p.srcClipped, RECT{0, 0, 20 * P, 10 * P}));
  EXPECT_EQ(r.p.areaStep.x, 3276);  // trunc(20 x 16384 / 100)
  EXPECT_EQ(r.p.areaStep.y, 3276);
  // Mapped back through the truncated step the source loses a fraction at its far edges.
  EXPECT_TRUE(same(r.p.srcMapped, RECT{0, 0, 100 * 3276, 50 * 3276}));
  EXPECT_EQ(r.p.interpStep.x, 3143);  // trunc((327600 - 16384) x 16384 / (99 x 16384))
  EXPECT_EQ(r.p.interpStep.y, 3008);  // trunc((163800 - 16384) x 16384 / (49 x 16384))
  EXPECT_EQ(r.p.dstStride, -400);
  EXPECT_EQ(r.p.srcStride, 800);
  // The fields of the generic copy stay zero.
  EXPECT_EQ(r.p.dstHeader, nullptr);
  EXPECT_EQ(r.p.inverseMap, nullptr);
  EXPECT_EQ(r.p.flags, 0u);
}

TEST(PrepareSubpixelParam, DestinationOutsideItsImageCropsTheSourceInProportion) {
  // 100 source columns over 100 destination columns that start 10 columns left of the
  // image: the scale stays 1, the source loses its first 10 columns.
  const RECT d = {-10 * P, 0, 90 * P, 50 * P};
  const Prepared r = prepare({50, 50}, &d, {100, 50}, nullptr);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.p.areaStep.x, P);
  EXPECT_TRUE(same(r.p.dstClipped, RECT{0, 0, 50 * P, 50 * P}));
  EXPECT_TRUE(same(r.p.srcMapped, RECT{10 * P, 0, 60 * P, 50 * P}));
  EXPECT_EQ(r.p.interpStep.x, P);
}

TEST(PrepareSubpixelParam, SourceOutsideItsImageIsCutAndTheRestStretched) {
  const RECT s = {-10 * P, 0, 90 * P, 50 * P};
  const Prepared r = prepare({100, 50}, nullptr, {100, 50}, &s);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(same(r.p.srcClipped, RECT{0, 0, 90 * P, 50 * P}));
  EXPECT_EQ(r.p.areaStep.x, 14745);  // trunc(90 x 16384 / 100)
  EXPECT_EQ(r.p.areaStep.y, P);
}

TEST(PrepareSubpixelParam, MinimumSizesAndEmptyInput) {
  const RECT narrow1023 = {0, 0, 1023, P};
  const RECT narrow1024 = {0, 0, 1024, P};
  EXPECT_FALSE(prepare({4, 4}, &narrow1023, {4, 4}, nullptr).ok);
  EXPECT_TRUE(prepare({4, 4}, &narrow1024, {4, 4}, nullptr).ok);
  // A source of less than one pixel draws nothing.
  const RECT sliver = {0, 0, P - 1, 4 * P};
  EXPECT_FALSE(prepare({4, 4}, nullptr, {4, 4}, &sliver).ok);

  struct Case {
    const char* what;
    RECT dst, src;
  } cases[] = {
      {"empty destination", {P, P, P, 3 * P}, {0, 0, 4 * P, 4 * P}},
      {"inverted destination", {3 * P, 0, P, 4 * P}, {0, 0, 4 * P, 4 * P}},
      {"inverted source", {0, 0, 4 * P, 4 * P}, {0, 4 * P, 4 * P, 0}},
      {"destination far outside", {-2000000000, 0, -1999000000, 4 * P}, {0, 0, 4 * P, 4 * P}},
      {"source far outside", {0, 0, 4 * P, 4 * P}, {1900000000, 0, 2000000000, 4 * P}},
      {"destination beyond both ends", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, P, P}},
      {"destination wholly below", {0, 4 * P, 4 * P, 9 * P}, {0, 0, 4 * P, 4 * P}},
      {"negative source size", {0, 0, 4 * P, 4 * P}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const bool negativeSize = c.src.right == 0;
    const Prepared r =
        prepare({4, 4}, &c.dst, negativeSize ? SIZE{-4, 4} : SIZE{4, 4}, negativeSize ? nullptr : &c.src);
    EXPECT_FALSE(r.ok) << c.what;
  }
}

// One source pixel over 20000 destination pixels: the area step trunc(16384 / 20000 x 16384)
// is 0, which the mapping would divide by; it is taken as 1 and the whole source feeds the
// whole destination.
TEST(PrepareSubpixelParam, AreaStepBelowOneIsTakenAsOne) {
  const Prepared r = prepare({20000, 1}, nullptr, {1, 1}, nullptr);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.p.areaStep.x, 1);
  EXPECT_TRUE(same(r.p.dstClipped, RECT{0, 0, 20000 * P, P}));
  EXPECT_TRUE(same(r.p.srcMapped, RECT{0, 0, P, P}));
  EXPECT_EQ(r.p.interpStep.x, 0);
}

TEST(PrepareSubpixelParam, InterpolationStepIsZeroBelowTwoDestinationPixels) {
  const RECT d = {0, 0, P + P / 2, 4 * P};
  const Prepared r = prepare({4, 4}, &d, {4, 4}, nullptr);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.p.interpStep.x, 0);
  EXPECT_GT(r.p.interpStep.y, 0);
}
