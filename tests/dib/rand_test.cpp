#include <gtest/gtest.h>

#include <cstddef>

#include "dib/rand.h"

TEST(Rand, LayoutThatCallersReadDirectly) {
  EXPECT_EQ(offsetof(QVRAND, i), 0u);
  EXPECT_EQ(offsetof(QVRAND, j), 4u);
  EXPECT_EQ(offsetof(QVRAND, next), 8u);
  EXPECT_EQ(offsetof(QVRAND, words), 260u);
  EXPECT_EQ(sizeof(QVRAND), 1260u);
}

TEST(Rand, SeededState) {
  QVRAND* r = QvRand_Create(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i, 0);
  EXPECT_EQ(r->j, 103);
  for (int k = 0; k < 249; ++k) ASSERT_EQ(r->next[k], k + 1);
  EXPECT_EQ(r->next[249], 0);
  // The first three 15-bit draws of seed 1 (41, 18467, 6334) make words[249].
  EXPECT_EQ(r->words[249], 41u * 4 + 18467u * 131072 + 6334u);
  EXPECT_EQ(r->words[249], 0x90461962u);
  // The diagonal: word 3 + 7m has bit 31 - m set and every bit above it clear.
  for (int m = 0; m < 32; ++m) {
    const DWORD w = r->words[3 + 7 * m];
    EXPECT_EQ(w >> (31 - m), 1u) << m;
  }
  QvRand_Free(r);
}

TEST(Rand, Draws) {
  const struct {
    DWORD seed;
    DWORD first[3];
  } cases[] = {{1, {0xB26D75B2u, 0xFE934CFBu, 0xE9029E6Du}}, {0, {0x67AA3E9Bu, 0xB4BABE45u, 0xEAB4E47Eu}}};
  for (const auto& c : cases) {
    QVRAND* r = QvRand_Create(c.seed);
    ASSERT_NE(r, nullptr);
    const DWORD expectFirst = r->words[0] ^ r->words[103];
    const DWORD first = QvRand_Next(r);
    EXPECT_EQ(first, expectFirst);
    EXPECT_EQ(first, c.first[0]);
    EXPECT_EQ(r->words[0], first);
    EXPECT_EQ(QvRand_Next(r), c.first[1]);
    EXPECT_EQ(QvRand_Next(r), c.first[2]);
    QvRand_Free(r);
  }

  // The same seed gives the same sequence; re-seeding restarts it; the indices
  // wrap around the 250 words in step.
  QVRAND *a = QvRand_Create(12345), *b = QvRand_Create(12345);
  DWORD firstOfA = 0;
  for (int n = 0; n < 600; ++n) {
    const DWORD va = QvRand_Next(a);
    if (n == 0) firstOfA = va;
    ASSERT_EQ(va, QvRand_Next(b)) << n;
  }
  EXPECT_EQ(a->i, 600 % 250);
  EXPECT_EQ(a->j, (103 + 600) % 250);
  QvRand_Seed(a, 12345);
  EXPECT_EQ(QvRand_Next(a), firstOfA);
  QvRand_Free(a);
  QvRand_Free(b);
  QvRand_Free(nullptr);
}
