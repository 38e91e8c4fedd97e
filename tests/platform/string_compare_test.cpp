#include "platform/string_compare.h"

#include <gtest/gtest.h>

TEST(StringCompare, OrdinalWithAndWithoutCase) {
  struct Case {
    const char16_t *a, *b;
    int exact, ignoringCase;
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", 1, 0},  // 'a' (0x61) after 'A' (0x41) by code unit
      {u"abc", u"abd", -1, -1},
      {u"ab", u"abc", -1, -1},                     // a prefix sorts first
      {u"Zeta", u"alpha", -1, 1},                  // ordinal: 'Z' < 'a'; folded: 'Z' > 'A'
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 1, 0},  // Latin-1 letters fold too
      {u"a_b", u"A[B", 1, 1},                      // '_' (0x5F) against '[' (0x5B) is not a letter
      {u"", u"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.exact);
    EXPECT_EQ(lstrcmpW(c.b, c.a), -c.exact);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.ignoringCase);
    EXPECT_EQ(lstrcmpiW(c.b, c.a), -c.ignoringCase);
  }
}

TEST(StringCompare, NullTextsSortFirst) {
  EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
  EXPECT_EQ(lstrcmpW(nullptr, u""), -1);
  EXPECT_EQ(lstrcmpiW(u"a", nullptr), 1);
}
