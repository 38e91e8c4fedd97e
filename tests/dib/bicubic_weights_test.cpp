/*
 * Checks the bicubic weight tables, one of integers and one of floats, both directly and through
 * the lookup functions that map a fraction to an entry. Each test calls the table initialiser
 * first, so it can run alone. An entry holds four weights for one phase; the integers are scaled
 * by 16384, so a float weight of -0.0703125 pairs with -1152.
 */
#include "dib/bicubic_weights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

TEST(BiCubicTables, EntriesAreExact) {
  QvDibInitBiCubicTables();
  struct Entry {
    int index;
    int32_t fixed[4];
    float real[4];  // exact in binary, except entry 4095 (checked below)
  } entries[] = {
      {0, {0, 16384, 0, 0}, {0.0f, 1.0f, 0.0f, 0.0f}},
      {1024, {-1152, 14208, 3712, -384}, {-0.0703125f, 0.8671875f, 0.2265625f, -0.0234375f}},
      {2048, {-1024, 9216, 9216, -1024}, {-0.0625f, 0.5625f, 0.5625f, -0.0625f}},
  };
  for (const Entry& e : entries) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(QvBiCubicTable14[e.index][k], e.fixed[k]) << e.index << "/" << k;
      EXPECT_EQ(QvBiCubicTableFloat[e.index][k], e.real[k]) << e.index << "/" << k;
    }
  }
  // Just short of a whole step nearly all the weight is on the third sample. These integers add up
  // to 16383, so code using the table cannot count on a sum of exactly 16384.
  const int32_t last[4] = {0, 2, 16383, -2};
  EXPECT_EQ(0, std::memcmp(QvBiCubicTable14[4095], last, sizeof last));
  EXPECT_NEAR(QvBiCubicTableFloat[4095][1], 0.000122, 1e-6);
  EXPECT_NEAR(QvBiCubicTableFloat[4095][2], 0.99999, 1e-5);
}

TEST(BiCubicTables, LookupDropsTheTwoLowFractionBits) {
  QvDibInitBiCubicTables();
  EXPECT_EQ(QvBiCubicWeights14(4096 * 4 - 1), QvBiCubicTable14[4095]);
  EXPECT_EQ(QvBiCubicWeights14(4099), QvBiCubicTable14[1024]);
  EXPECT_EQ(QvBiCubicWeightsFloat(8193), QvBiCubicTableFloat[2048]);
}

// Strictly rounded single-precision steps give a fixed spread of integer sums; a build
// that fused or widened the kernel arithmetic would shift these counts.
TEST(BiCubicTables, IntegerSumsOfAllEntries) {
  QvDibInitBiCubicTables();
  std::map<int, int> sums;
  for (int i = 0; i < QV_BICUBIC_PHASES; ++i) {
    const int32_t* w = QvBiCubicTable14[i];
    ++sums[w[0] + w[1] + w[2] + w[3]];
  }
  EXPECT_EQ(sums, (std::map<int, int>{{16383, 640}, {16384, 2822}, {16385, 634}}));
}
