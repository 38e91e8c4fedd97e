/*
 * Checks what QvGetInat, QvGetInatN and QvSetLangID do with the global locale record, both empty
 * and filled for English (United States) or German. The fixture zeroes the record around each
 * test, so startUp has to run before an item can be expected to hold a value.
 */
#include <gtest/gtest.h>

#include "tests/kernel/locale_fixture.h"

TEST_F(LocaleTest, BeforeStartUpEveryItemIsEmpty) {
  WCHAR out[64] = {u'x'};
  EXPECT_EQ(QvGetInat(24, out), 0u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvGetInat(1, out), 0u);
  EXPECT_EQ(QvGetInat(100, nullptr), 0u);
}

TEST_F(LocaleTest, ItemsAfterStartUp) {
  startUp();
  // A text item answers its length without the terminator, 23 for "English (United States)". Item
  // 1 answers the hex digits of the locale read as decimal: 0x0409 gives 409.
  struct Case {
    INT32 item;
    DWORD answer;
    const char16_t* text;
  } cases[] = {
      {0, 0x0409, u""},
      {1, 409, u""},
      {4, 1, u""},  // numbers
      {2, 23, u"English (United States)"},
      {3, 7, u"English"},
      {24, 1, u"."},
      {40, 1, u","},
      {60, 1, u":"},
      {100, 1, u":"},
      {101, 1, u"."},
      {102, 1, u","},
      {120, 1, u"."},
      {121, 1, u"."},
      {5, 0, u""},
      {-1, 0, u""},
      {999, 0, u""},  // no such item
  };
  for (const Case& c : cases) {
    WCHAR out[64] = {u'x', u'y'};
    EXPECT_EQ(QvGetInat(c.item, out), c.answer) << c.item;
    EXPECT_EQ(std::u16string(out), c.text) << c.item;
  }
  EXPECT_EQ(g_qvInternationals.size, (DWORD)QVINAT_SIZE);
  EXPECT_EQ(std::u16string(g_qvInternationals.minusSign), u"-");
  EXPECT_EQ(g_qvInternationals.grouping, 3u);
  EXPECT_EQ(g_qvInternationals.leadingZero, 1u);
}

TEST_F(LocaleTest, GermanItems) {
  startUp(0x0407);
  WCHAR out[64];
  EXPECT_EQ(QvGetInat(1, out), 407u);
  EXPECT_EQ(QvGetInat(24, out), 1u);
  EXPECT_EQ(std::u16string(out), u",");
  EXPECT_EQ(QvGetInat(40, out), 1u);
  EXPECT_EQ(std::u16string(out), u";");
  EXPECT_EQ(std::u16string(g_qvInternationals.thousandSeparator), u".");
}

TEST_F(LocaleTest, BoundedCopy) {
  startUp();
  // cch counts the terminator: 5 leaves room for "Engl", 1 for an empty text. A number item
  // answers its number even then.
  struct Case {
    INT32 item;
    UINT cch;
    DWORD answer;
    const char16_t* text;
  } cases[] = {
      {3, 64, 7, u"English"}, {3, 8, 7, u"English"}, {3, 5, 4, u"Engl"},
      {100, 2, 1, u":"},      {100, 1, 0, u""},      {4, 1, 1, u""},
  };
  for (const Case& c : cases) {
    WCHAR out[64] = {u'x', u'y'};
    EXPECT_EQ(QvGetInatN(c.item, out, c.cch), c.answer) << c.item << "/" << c.cch;
    EXPECT_EQ(std::u16string(out), c.text) << c.item << "/" << c.cch;
  }
  WCHAR untouched[2] = {u'x', 0};
  EXPECT_EQ(QvGetInatN(3, untouched, 0), 0xFFFFFFFFu);
  EXPECT_EQ(untouched[0], u'x');
}

TEST_F(LocaleTest, LanguageAbbreviation) {
  struct Case {
    const char16_t* given;
    const char16_t* stored;
  } cases[] = {{nullptr, u"ENU"}, {u"", u"ENU"}, {u"DEU", u"DEU"}, {u"FRANCAIS", u"FRA"}, {u"J", u"J"}};
  // The cases share one record, so "J" after "FRA" passes only if the shorter text is terminated
  // and its length stored anew.
  for (const Case& c : cases) {
    EXPECT_EQ(QvSetLangID(c.given), 0u);
    EXPECT_EQ(std::u16string(g_qvInternationals.languageAbbreviation), c.stored);
    EXPECT_EQ(g_qvInternationals.languageAbbreviationLength, std::u16string(c.stored).size());
  }
}
