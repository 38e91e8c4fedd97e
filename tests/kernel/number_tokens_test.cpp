// Reading numbers from the front of a text.
#include <gtest/gtest.h>

#include <climits>

#include "kernel/text.h"
#include "tests/kernel/locale_fixture.h"

namespace {
// Works for any reader that takes a text and an end pointer, and returns that reader's own type.
// The reader must set the end, even when it finds no number, because the distance is taken from
// it.
template <typename F>
auto readWithEnd(F read, const char16_t* text, size_t* consumed) {
  const WCHAR* end = nullptr;
  auto value = read(text, &end);
  *consumed = (size_t)(end - text);
  return value;
}
}  // namespace

// The consumed count includes leading white space, and is 0 when no number follows. It is checked
// for the signed reader only.
TEST_F(LocaleTest, DecimalTokens) {
  startUp();
  struct Case {
    const char16_t* text;
    LONGLONG asLong;
    DWORD asDWord;
    size_t consumed;
  } cases[] = {
      {u"5x", 5, 5, 1},
      {u"  0", 0, 0, 3},
      {u"abc", 0, 0, 0},
      {u"-42 rest", -42, 0, 3},             // the unsigned forms read a leading '-' as 0
      {u"1,234,567", 1234567, 1234567, 9},  // the locale thousands separator is skipped
      {u"12.75", 12, 12, 5},                // the fraction is read and ignored
      {u"\t\u00a0 9", 9, 9, 4},             // white space includes no-break space
      {u"4294967296", INT_MAX, 0, 10},      // signed saturates, unsigned wraps
      {u"-99999999999", INT_MIN, 0, 12},
  };
  for (const Case& c : cases) {
    size_t consumed;
    EXPECT_EQ(readWithEnd(QvTextToLongToken, c.text, &consumed), c.asLong) << narrow(c.text);
    EXPECT_EQ(consumed, c.consumed) << narrow(c.text);
    EXPECT_EQ(readWithEnd(QvTextToDWordToken, c.text, &consumed), c.asDWord) << narrow(c.text);
  }
  // The first value is exactly the minimum, the second one past the maximum, which saturates. The
  // end pointer may be null when only the value is wanted.
  EXPECT_EQ(QvTextToLongLongToken(u"-9223372036854775808", nullptr), LLONG_MIN);
  EXPECT_EQ(QvTextToLongLongToken(u"9223372036854775808", nullptr), LLONG_MAX);
  EXPECT_EQ(QvTextToDWordLongToken(u"18446744073709551616", nullptr), 0u);  // wraps
  EXPECT_EQ(QvTextToDWordLongToken(u"12345678901", nullptr), 12345678901ull);
  EXPECT_EQ(QvTextToLongToken(nullptr, nullptr), 0);
}

// Without a locale, the comma and the point both end the token, so one character is consumed.
TEST_F(LocaleTest, DecimalTokensBeforeStartUpReadDigitsOnly) {
  size_t consumed;
  EXPECT_EQ(readWithEnd(QvTextToLongToken, u"1,234", &consumed), 1);
  EXPECT_EQ(consumed, 1u);
  EXPECT_EQ(readWithEnd(QvTextToDWordToken, u"7.5", &consumed), 7u);
  EXPECT_EQ(consumed, 1u);
}

TEST_F(LocaleTest, GermanSeparatorsInTokens) {
  startUp(0x0407);
  size_t consumed;
  EXPECT_EQ(readWithEnd(QvTextToLongToken, u"1.234,5", &consumed), 1234);
  // All seven characters are consumed although the value is 1234: the decimal part is skipped
  // over, not left for the next read.
  EXPECT_EQ(consumed, 7u);
  EXPECT_DOUBLE_EQ(QvTextToDoubleToken(u"-1.234,5", nullptr, TRUE), -1234.5);
  EXPECT_DOUBLE_EQ(QvTextToDoubleToken(u"1,234.5", nullptr, FALSE), 1234.5);  // plain mode ignores the locale
}

// The end shows how far a read got even when the value is 0: "x" consumes nothing, but a lone "-"
// is consumed. The comma in "1,000.125" is skipped in both modes.
TEST_F(LocaleTest, DoubleTokens) {
  startUp();
  struct Case {
    const char16_t* text;
    BOOL locale;
    double value;
    size_t consumed;
  } cases[] = {
      {u"3.25", TRUE, 3.25, 4},
      {u" -0.5kg", TRUE, -0.5, 5},
      {u"1,000.125", FALSE, 1000.125, 9},
      {u"1,000.125", TRUE, 1000.125, 9},
      {u"x", FALSE, 0, 0},
      {u"-", FALSE, 0, 1},
      {u".5", FALSE, 0.5, 2},
  };
  for (const Case& c : cases) {
    const WCHAR* end = nullptr;
    EXPECT_DOUBLE_EQ(QvTextToDoubleToken(c.text, &end, c.locale), c.value) << narrow(c.text);
    EXPECT_EQ((size_t)(end - c.text), c.consumed) << narrow(c.text);
  }
}

// In "0xg" the prefix counts as read, so two characters are consumed for a value of 0. The nine
// digits of 0x123456789 need more than 32 bits, and the DWORD form keeps 0x23456789.
TEST(HexTokens, PrefixCaseAndWrap) {
  struct Case {
    const char16_t* text;
    ULONGLONG value;
    size_t consumed;
  } cases[] = {
      {u"  0XfF", 255, 6}, {u"0x1A2b!", 0x1A2B, 6},           {u"ff", 255, 2}, {u"0xg", 0, 2},
      {u"g", 0, 0},        {u"123456789", 0x123456789ull, 9},
  };
  for (const Case& c : cases) {
    size_t consumed;
    EXPECT_EQ(readWithEnd(QvHexToDWordLongToken, c.text, &consumed), c.value) << narrow(c.text);
    EXPECT_EQ(consumed, c.consumed) << narrow(c.text);
    EXPECT_EQ(QvHexToDWordToken(c.text, nullptr), (DWORD)c.value) << narrow(c.text);  // the 32-bit form wraps
  }
}

// The default stands in when no number is read, and the result is then brought into the range from
// minimum to maximum.
TEST_F(LocaleTest, ExFormsDefaultAndClamp) {
  const WCHAR* end = nullptr;
  EXPECT_EQ(QvTextToLongTokenEx(u"abc", 7, 0, 100, &end), 7);
  EXPECT_EQ(QvTextToLongTokenEx(u"  0", 7, 0, 100, nullptr), 0);  // a real zero
  EXPECT_EQ(QvTextToLongTokenEx(u"5x", 7, 0, 100, &end), 5);
  EXPECT_EQ(*end, u'x');
  EXPECT_EQ(QvTextToLongTokenEx(u"0abc", 7, 0, 100, nullptr), 7);     // reads as "not a number"
  EXPECT_EQ(QvTextToLongTokenEx(u"abc", 700, 0, 100, nullptr), 100);  // the default is clamped too
  EXPECT_EQ(QvTextToLongTokenEx(u"-50", 7, -10, 10, nullptr), -10);
  // The default of 3 is not used here: the zero read from the empty text is raised to the minimum,
  // 1.
  EXPECT_EQ(QvTextToDWordTokenEx(u"", 3, 1, 9, nullptr), 1u);  // an empty text is a zero
  EXPECT_EQ(QvTextToLongLongTokenEx(u"123456789012", 0, 0, LLONG_MAX, nullptr), 123456789012ll);
  EXPECT_EQ(QvTextToDWordLongTokenEx(u"q", 5, 0, 10, nullptr), 5u);
  EXPECT_EQ(QvHexToDWordTokenEx(u"zz", 0xAB, 0, 0xFFFF, nullptr), 0xABu);
  // 0xFFFF is above the maximum and comes down to 0x100.
  EXPECT_EQ(QvHexToDWordLongTokenEx(u"ffff", 0, 0, 0x100, nullptr), 0x100u);
  EXPECT_DOUBLE_EQ(QvTextToDoubleTokenEx(u"n/a", 1.5, 0, 10, nullptr, FALSE), 1.5);
  EXPECT_DOUBLE_EQ(QvTextToDoubleTokenEx(u"99.5", 1.5, 0, 10, nullptr, FALSE), 10);
}
