/*
 * Checks locale items, the default locale and number formatting for the two locales in use, 0x0409
 * and 0x0407. Two helpers turn the buffer calls into strings, with "<fail>" for a refusal, so that
 * the tables can compare results directly. The default locale is state of the whole process, so
 * the test that changes it runs in a fixture that puts 0x0409 back. Refusals are told apart by the
 * last error, which is cleared beforehand where a stale value could mislead.
 */
#include "platform/nls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {
// The returned length counts the terminator, hence n - 1. An item that is empty would give 1 and
// so stays distinct from a failure.
std::u16string item(LCID lcid, LCTYPE type) {
  WCHAR text[128];
  int n = GetLocaleInfoW(lcid, type, text, 128);
  return n > 0 ? std::u16string(text, n - 1) : u"<fail>";
}

struct DefaultLocale : ::testing::Test {
  // Runs even when an ASSERT leaves the test early, so later tests still find the English default.
  void TearDown() override { platform::setDefaultLocale(0x0409); }
};
}  // namespace

TEST(GetLocaleInfoW, ItemsOfBothLocales) {
  struct Case {
    LCTYPE type;
    const char16_t *english, *german;
  } cases[] = {
      {LOCALE_ILANGUAGE, u"0409", u"0407"}, {LOCALE_SENGLANGUAGE, u"English", u"German"},
      {LOCALE_ICOUNTRY, u"1", u"49"},       {LOCALE_SENGCOUNTRY, u"United States", u"Germany"},
      {LOCALE_SNEGATIVESIGN, u"-", u"-"},   {LOCALE_STHOUSAND, u",", u"."},
      {LOCALE_SDECIMAL, u".", u","},        {LOCALE_SGROUPING, u"3;0", u"3;0"},
      {LOCALE_IDIGITS, u"2", u"2"},         {LOCALE_ILZERO, u"1", u"1"},
      {LOCALE_STIME, u":", u":"},           {LOCALE_SLIST, u",", u";"},
      {LOCALE_IMEASURE, u"1", u"0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(item(0x0409, c.type), c.english) << c.type;
    EXPECT_EQ(item(0x0407, c.type), c.german) << c.type;
    // Asking without user overrides must give the same answer as the plain query.
    EXPECT_EQ(item(0x0409, c.type | LOCALE_NOUSEROVERRIDE), c.english) << c.type;
  }
}

TEST(GetLocaleInfoW, SizeQueryShortBufferAndUnknowns) {
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SLANGUAGE, nullptr, 0), 24);  // "English (United States)" + 1
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SLANGUAGE, small, 4), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // An unknown locale is an invalid parameter, while an unknown item of a known locale is reported
  // as invalid flags.
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_SDECIMAL, small, 4), 0);  // not in the table
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetLocaleInfoW(0x0409, 0x7777, small, 4), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
}

TEST_F(DefaultLocale, TestsSelectTheDefaultLocale) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(item(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u".");
  ASSERT_TRUE(platform::setDefaultLocale(0x0407));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  // One setting feeds both the user and the system default.
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0407u);
  EXPECT_EQ(item(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u",");
  // A refused locale leaves the previous choice in force, as the next line checks.
  EXPECT_FALSE(platform::setDefaultLocale(0x0411));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
}

namespace {
// Formats into a buffer and then asks for the size alone. Both calls must return the same length,
// terminator included.
std::u16string number(const char16_t* value, const NUMBERFMTW* format, LCID lcid = 0x0409) {
  WCHAR out[128];
  int n = GetNumberFormatW(lcid, 0, value, format, out, 128);
  if (n <= 0) return u"<fail>";
  EXPECT_EQ(n, GetNumberFormatW(lcid, 0, value, format, nullptr, 0));  // the size query agrees
  return std::u16string(out, n - 1);
}
}  // namespace

// Rounding works on the decimal digits and comes before grouping and the sign: 999999.5 becomes
// 1000000 and only then gets its separators, and -0.4 becomes 0 and loses its minus. Grouping 32
// splits 12345678 from the right into 678, 45, 23 and 1.
TEST(GetNumberFormatW, RoundsGroupsAndSigns) {
  // Arrays rather than literals, because NUMBERFMTW holds pointers to writable characters.
  WCHAR point[] = u".", comma[] = u",", empty[] = u"", blank[] = u" ";
  struct Case {
    const char16_t* value;
    UINT digits, leadingZero, grouping, negativeOrder;
    WCHAR *decimal, *thousand;
    const char16_t* expected;
  } cases[] = {
      {u"1234567.8", 0, 1, 3, 1, empty, comma, u"1,234,568"},
      {u"-1234567.8", 0, 1, 3, 1, empty, comma, u"-1,234,568"},
      {u"1234567", 2, 1, 3, 1, point, comma, u"1,234,567.00"},
      {u"0.125", 2, 1, 0, 1, point, comma, u"0.13"},  // half away from zero
      {u"-0.125", 2, 1, 0, 1, point, comma, u"-0.13"},
      {u"9.999", 2, 1, 3, 1, point, comma, u"10.00"},  // the carry reaches the integer
      {u"999999.5", 0, 1, 3, 1, point, comma, u"1,000,000"},
      {u"-0.4", 0, 1, 3, 1, point, comma, u"0"},  // no "-0"
      {u"0.5", 1, 0, 3, 1, point, comma, u".5"},  // without a leading zero
      {u".5", 1, 1, 3, 1, point, comma, u"0.5"},
      {u"007", 0, 1, 3, 1, point, comma, u"7"},
      {u"12345678", 0, 1, 32, 1, point, comma, u"1,23,45,678"},  // 3 then 2
      {u"12345678", 0, 1, 4, 1, point, blank, u"1234 5678"},
      {u"-5", 0, 1, 0, 0, point, comma, u"(5)"},
      {u"-5", 0, 1, 0, 2, point, comma, u"- 5"},
      {u"-5", 0, 1, 0, 3, point, comma, u"5-"},
      {u"-5", 0, 1, 0, 4, point, comma, u"5 -"},
      {u"1.5", 2, 1, 3, 1, empty, comma, u"150"},  // an empty separator is written as given
  };
  for (const Case& c : cases) {
    // The structure has the negative order last, after the separators, unlike the table above.
    NUMBERFMTW f = {c.digits, c.leadingZero, c.grouping, c.decimal, c.thousand, c.negativeOrder};
    EXPECT_EQ(number(c.value, &f), c.expected)
        << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value));
  }
}

TEST(GetNumberFormatW, LocaleFormatWhenNoneIsGiven) {
  // Without a format the locale supplies two decimals, groups of three and both separators, so
  // .567 rounds to .57. The input keeps "." as its decimal point in either locale.
  EXPECT_EQ(number(u"-1234.567", nullptr, 0x0409), u"-1,234.57");
  EXPECT_EQ(number(u"-1234.567", nullptr, 0x0407), u"-1.234,57");
}

TEST(GetNumberFormatW, RefusesWhatIsNotAPlainNumber) {
  WCHAR point[] = u".", comma[] = u",";
  // Valid in itself, so each refusal in the loop is due to the value. Even "1,234" is refused,
  // although the comma is the thousands separator of this format.
  NUMBERFMTW f = {0, 1, 3, point, comma, 1};
  const char16_t* bad[] = {u"", u"-", u".", u"1.2.3", u"+5", u" 5", u"5 ", u"1,234", u"--1", u"12a"};
  WCHAR out[32];
  for (const char16_t* v : bad) {
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatW(0x0409, 0, v, &f, out, 32), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  NUMBERFMTW badOrder = f;
  // Orders 0 to 4 exist, one for each way of writing a negative number. 5 is refused although the
  // value is positive and would never use it.
  badOrder.NegativeOrder = 5;
  EXPECT_EQ(GetNumberFormatW(0x0409, 0, u"1", &badOrder, out, 32), 0);
  NUMBERFMTW badGrouping = f;
  // Refused although a single digit has nothing to group, so the format is checked before it is
  // applied.
  badGrouping.Grouping = 10;
  EXPECT_EQ(GetNumberFormatW(0x0409, 0, u"1", &badGrouping, out, 32), 0);
  // The flag is refused when the caller brings a format of its own.
  EXPECT_EQ(GetNumberFormatW(0x0409, LOCALE_NOUSEROVERRIDE, u"1", &f, out, 32), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
}

TEST(GetNumberFormatW, ShortBufferWritesNothing) {
  WCHAR point[] = u".", comma[] = u",";
  NUMBERFMTW f = {0, 1, 3, point, comma, 1};
  WCHAR out[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
  SetLastError(0);
  EXPECT_EQ(GetNumberFormatW(0x0409, 0, u"12345", &f, out, 6), 0);  // "12,345" needs 7
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(out[0], u'#');
  // "1,234" and its terminator fill the six places exactly.
  EXPECT_EQ(GetNumberFormatW(0x0409, 0, u"1234", &f, out, 6), 6);
  EXPECT_EQ(std::u16string(out), u"1,234");
}
