// The disparity row kernel: one worked pair, and every SIMD form equal to the plain
// form bit for bit, whatever the count.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effect/vertical_disparity.h"
#include "kernel/cpu.h"

TEST(VerticalDisparity, OnePairIsTheWarpedRowDifferenceOverTheHeight) {
  // Left: y + 10; right: y / 2 (through a homogeneous coordinate of 2).
  const DisparityRows rows = {{0, 1, 10, 0, 0, 1}, {0, 1, 0, 0, 0, 2}};
  const double lx[] = {5}, ly[] = {20}, rx[] = {7}, ry[] = {100};
  // |30 - 50| / 100
  EXPECT_EQ(verticalDisparitySumPlain(rows, lx, ly, rx, ry, 1, 100.0), 0.2);
  EXPECT_EQ(verticalDisparitySumKernel()(rows, lx, ly, rx, ry, 1, 100.0), 0.2);
  EXPECT_EQ(verticalDisparitySumPlain(rows, lx, ly, rx, ry, 0, 100.0), 0.0);
}

TEST(VerticalDisparity, SimdFormsMatchThePlainFormToTheBit) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> coordinate(-50.0, 2000.0), small(-1e-4, 1e-4), near1(0.9, 1.1),
      offset(-80.0, 80.0);
  std::vector<VerticalDisparitySum> forms = {verticalDisparitySumSse2};
  if (QvGetCPUKernelSupport(QVCPU_AVX)) forms.push_back(verticalDisparitySumAvx);
  for (int trial = 0; trial < 40; ++trial) {
    DisparityRows rows;
    for (double* m : {rows.left, rows.right}) {
      m[0] = small(rng) * 100;
      m[1] = near1(rng);
      m[2] = offset(rng);
      m[3] = small(rng);
      m[4] = small(rng);
      m[5] = near1(rng);
    }
    const size_t count = trial < 20 ? size_t(trial) : size_t(rng() % 3000);
    std::vector<double> lx(count), ly(count), rx(count), ry(count);
    for (size_t i = 0; i < count; ++i) {
      lx[i] = coordinate(rng);
      ly[i] = coordinate(rng);
      rx[i] = coordinate(rng);
      ry[i] = coordinate(rng);
    }
    const double plain = verticalDisparitySumPlain(rows, lx.data(), ly.data(), rx.data(), ry.data(), count, 1080.0);
    for (const VerticalDisparitySum form : forms)
      EXPECT_EQ(form(rows, lx.data(), ly.data(), rx.data(), ry.data(), count, 1080.0), plain) << "count " << count;
  }
}

// The kernel is chosen through the CPU query and its allow mask, so that a test can
// take each SIMD form away and reach the plain one.
TEST(VerticalDisparity, TheChosenFormFollowsTheAllowMask) {
  struct AllowAgain {
    ~AllowAgain() { QvAllowCPUSupport(QVCPU_AVX | QVCPU_SSE2); }
  } allowAgain;  // a failed expectation leaves no feature taken away
  const bool avx = QvGetCPUKernelSupport(QVCPU_AVX) != 0;
  EXPECT_EQ(verticalDisparitySumKernel(), avx ? verticalDisparitySumAvx : verticalDisparitySumSse2);
  QvDisallowCPUSupport(QVCPU_AVX);
  EXPECT_EQ(verticalDisparitySumKernel(), verticalDisparitySumSse2);
  QvDisallowCPUSupport(QVCPU_SSE2);
  EXPECT_EQ(verticalDisparitySumKernel(), verticalDisparitySumPlain);
  QvAllowCPUSupport(QVCPU_AVX | QVCPU_SSE2);
  EXPECT_EQ(verticalDisparitySumKernel(), avx ? verticalDisparitySumAvx : verticalDisparitySumSse2);
}
