#include "platform/string_compare.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(StringCompare, CharUpperTextsAndSingleCharacters) {
  WCHAR text[] = u"abc\u00e9\u00ff\u00f7z1";
  EXPECT_EQ(CharUpperW(text), text);
  EXPECT_EQ(std::u16string(text), u"ABC\u00c9\u0178\u00f7Z1");
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(UINT_PTR(u'q')))), UINT_PTR(u'Q'));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(UINT_PTR(u'5')))), UINT_PTR(u'5'));
}

TEST(StringCompare, LogicalOrderComparesNumbersByValue) {
  struct Case {
    const char16_t *a, *b;
    int order;
  } cases[] = {
      {u"take2.wav", u"take10.wav", -1},  // ordinally '1' < '2'; by value 2 < 10
      {u"take10.wav", u"take10.wav", 0},
      {u"Take10", u"take10", 0},  // without case
      {u"a01", u"a1", 0},         // leading zeros do not count
      {u"a1b", u"a1c", -1},
      {u"a9", u"a", 1},
      {u"1", u"a", -1},                                           // a digit sorts before other characters
      {u"x99999999999999999999", u"x100000000000000000000", -1},  // longer than 64 bits
      {u"", u"", 0},
      {u"", u"a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrCmpLogicalW(c.a, c.b), c.order);
    EXPECT_EQ(StrCmpLogicalW(c.b, c.a), -c.order);
  }
  EXPECT_EQ(StrCmpLogicalW(nullptr, u"a"), -1);
  EXPECT_EQ(StrCmpLogicalW(nullptr, nullptr), 0);
}
