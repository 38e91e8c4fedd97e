// Numbers as text: locale grouping, integers and doubles.
#include <gtest/gtest.h>

#include <climits>

#include "kernel/text.h"
#include "tests/kernel/locale_fixture.h"

namespace {
// Also checks that the answer is the length of the text written. The size may be at most 64, the
// real size of out, and must not be 0, since nothing would then be written and out would be read
// uninitialised.
std::u16string formatNumber(const char16_t* source, UINT size = 64) {
  WCHAR out[64];
  UINT n = QvFormatNumber(source, out, size);
  EXPECT_EQ(n, std::u16string(out).size());
  return out;
}
}  // namespace

TEST_F(LocaleTest, FormatNumberAfterStartUp) {
  startUp();
  struct Case {
    const char16_t *source, *expected;
  } cases[] = {
      {u"Total: -1234567.8", u"Total: -1,234,568"},  // prefix kept, fraction rounded away
      {u"007", u"007"},                              // "00" is prefix, "7" the number
      {u"1234", u"1,234"},
      {u"0.5", u"1"},
      {u"   42", u"   42"},
      {u"abc", u"abc"},
      {u"5 items", u""},  // not a plain number after the prefix: the text ends after it
      {u"", u""},
  };
  // The source is printed on failure, as the cases share this one line.
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.source), c.expected) << narrow(c.source);
}

TEST_F(LocaleTest, DecimalAndGroupedDecimal) {
  startUp();
  WCHAR out[64];
  QvFormatDecimalNumber(u"1234567.125", out, 64);
  EXPECT_EQ(std::u16string(out), u"1234567.125");
  // 0xFFFFFFFF keeps the decimals the source has, here all three. A smaller count rounds to it:
  // with 2, .125 becomes .13, and with 0, -0.5 becomes -1, the half going away from zero.
  QvFormatGroupDecimalNumber(u"1234567.125", out, 64, 0xFFFFFFFFu);
  EXPECT_EQ(std::u16string(out), u"1,234,567.125");
  QvFormatGroupDecimalNumber(u"1234567.125", out, 64, 2);
  EXPECT_EQ(std::u16string(out), u"1,234,567.13");
  QvFormatGroupDecimalNumber(u"x=-0.5", out, 64, 0);
  EXPECT_EQ(std::u16string(out), u"x=-1");

  // A second start-up within the test switches the separators: the comma now marks decimals and
  // the point groups. The source text still uses a point for its decimals.
  startUp(0x0407);
  QvFormatDecimalNumber(u"-1234.5", out, 64);
  EXPECT_EQ(std::u16string(out), u"-1234,5");
  QvFormatGroupDecimalNumber(u"-1234.5", out, 64, 0xFFFFFFFFu);
  EXPECT_EQ(std::u16string(out), u"-1.234,5");
}

// startUp is deliberately not called, so there are no locale separators to use. Asking for two
// decimals still pads .5 to .50.
TEST_F(LocaleTest, BeforeStartUpNoGroupingAndAPoint) {
  WCHAR out[64];
  EXPECT_EQ(formatNumber(u"1234567"), u"1234567");
  QvFormatGroupDecimalNumber(u"1234.5", out, 64, 2);
  EXPECT_EQ(std::u16string(out), u"1234.50");  // the fraction never runs into the digits
  QvFormatDecimalNumber(u"0.25", out, 64);
  EXPECT_EQ(std::u16string(out), u"0.25");
}

TEST_F(LocaleTest, FormatNumberWithinTheSize) {
  startUp();
  // "ab1,234" is seven characters, so with its terminator it just fills a size of 8. One less and
  // the number is dropped whole, not cut to "1,23", which would read as another value.
  EXPECT_EQ(formatNumber(u"ab1234", 8), u"ab1,234");
  EXPECT_EQ(formatNumber(u"ab1234", 7), u"ab");   // the number does not fit: prefix only
  EXPECT_EQ(formatNumber(u"abcdef", 4), u"abc");  // the prefix itself is cut
  WCHAR untouched = u'#';
  // With size 0 not even a terminator may be written, so a single character is enough to show any
  // write.
  EXPECT_EQ(QvFormatNumber(u"1", &untouched, 0), 0u);
  EXPECT_EQ(untouched, u'#');
}

// Each value goes through both the 32-bit and the 64-bit writers, so the table must stay within
// the range of LONG or the casts below would change it. INT_MIN is the edge case: its magnitude,
// 2147483648, does not fit a signed 32-bit integer.
TEST_F(LocaleTest, IntegersToText) {
  struct Case {
    LONGLONG value;
    const char16_t *plain, *grouped;
  } cases[] = {
      {0, u"0", u"0"},
      {7, u"7", u"7"},
      {-123, u"-123", u"-123"},
      {1234567, u"1234567", u"1,234,567"},
      {INT_MIN, u"-2147483648", u"-2,147,483,648"},
      {INT_MAX, u"2147483647", u"2,147,483,647"},
  };
  startUp();
  for (const Case& c : cases) {
    WCHAR out[64];
    EXPECT_EQ(QvLongToText((LONG)c.value, out, FALSE), std::u16string(c.plain).size());
    EXPECT_EQ(std::u16string(out), c.plain);
    EXPECT_EQ(QvLongToText((LONG)c.value, out, TRUE), std::u16string(c.grouped).size());
    EXPECT_EQ(std::u16string(out), c.grouped);
    QvLongLongToText(c.value, out, TRUE);
    EXPECT_EQ(std::u16string(out), c.grouped);
  }
  WCHAR out[64];
  // The 64-bit counterpart of INT_MIN: the magnitude, 2^63, is one more than LLONG_MAX.
  QvLongLongToText(LLONG_MIN, out, FALSE);
  EXPECT_EQ(std::u16string(out), u"-9223372036854775808");
  QvDWordToText(4294967295u, out, TRUE);
  EXPECT_EQ(std::u16string(out), u"4,294,967,295");
  QvDWordLongToText(18446744073709551615ull, out, FALSE);
  EXPECT_EQ(std::u16string(out), u"18446744073709551615");
}

// A plain number that does not fit keeps its leading characters, but the answer is 0, so a caller
// can tell a cut from a fit; the unsigned 64-bit writer is the exception and answers 3. A grouped
// number that does not fit leaves an empty text: "1,234,567" needs 10 with its terminator, and at
// 9 nothing of it is shown.
TEST_F(LocaleTest, BoundedIntegersToText) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer and one table
    // can hold writers of different types.
    UINT (*write)(WCHAR*, UINT);
    UINT size, answer;
    const char16_t* text;
  } cases[] = {
      {"size 1 writes only the terminator", [](WCHAR* d, UINT s) { return QvLongToTextN(-123, d, s, FALSE); }, 1, 0,
       u""},
      {"cut -123 to size 3", [](WCHAR* d, UINT s) { return QvLongToTextN(-123, d, s, FALSE); }, 3, 0, u"-1"},
      {"exact fit", [](WCHAR* d, UINT s) { return QvLongToTextN(-123, d, s, FALSE); }, 5, 4, u"-123"},
      {"zero at size 2", [](WCHAR* d, UINT s) { return QvLongToTextN(0, d, s, TRUE); }, 2, 1, u"0"},
      {"zero at size 1", [](WCHAR* d, UINT s) { return QvDWordToTextN(0, d, s, FALSE); }, 1, 0, u""},
      {"64-bit cut", [](WCHAR* d, UINT s) { return QvLongLongToTextN(123456, d, s, FALSE); }, 4, 0, u"123"},
      {"unsigned cut", [](WCHAR* d, UINT s) { return QvDWordToTextN(123456, d, s, FALSE); }, 4, 0, u"123"},
      {"unsigned 64-bit cut answers its length",
       [](WCHAR* d, UINT s) { return QvDWordLongToTextN(123456, d, s, FALSE); }, 4, 3, u"123"},
      {"grouped that does not fit", [](WCHAR* d, UINT s) { return QvLongToTextN(1234567, d, s, TRUE); }, 9, 0, u""},
      {"grouped that fits", [](WCHAR* d, UINT s) { return QvLongToTextN(1234567, d, s, TRUE); }, 10, 9, u"1,234,567"},
  };
  startUp();
  for (const Case& c : cases) {
    WCHAR out[16];
    // Filled first so that the check of out[c.size] can notice a write beyond the size. Sizes in
    // the table must therefore stay below 16.
    for (WCHAR& ch : out) ch = u'#';
    EXPECT_EQ(c.write(out, c.size), c.answer) << c.name;
    EXPECT_EQ(std::u16string(out), c.text) << c.name;
    EXPECT_EQ(out[c.size], u'#') << c.name;  // nothing past the size
  }
}

// Runs without startUp, so the decimal sign is a point and nothing is grouped. Halves are rounded
// away from zero, as 2.5 and -1.5 show, apart from the case marked in the table.
TEST_F(LocaleTest, DoublesToText) {
  struct Case {
    double value;
    UINT decimals;
    const char16_t* expected;
  } cases[] = {
      {-0.001, 2, u"0.00"},  // a negative value that rounds to zero has no sign
      {2.5, 0, u"3"},
      {-1.5, 0, u"-2"},
      {123.456, 2, u"123.46"},
      {0.0005, 3, u"0.001"},
      {1.0 / 3, 12, u"0.333333333"},  // 12 decimals act as 9
      {0.375, 2, u"0.37"},            // the single-precision half-unit decides exact halves
      {0.25, 1, u"0.3"},
      {1e19, 0, u"10000000000000000000"},  // beyond 2^63
      {-7, 3, u"-7.000"},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    UINT n = QvDoubleToText(out, c.value, c.decimals, FALSE);
    EXPECT_EQ(std::u16string(out), c.expected) << c.value;
    EXPECT_EQ(n, std::u16string(c.expected).size());
  }
}

TEST_F(LocaleTest, DoublesGroupedAndBounded) {
  startUp();
  WCHAR out[64];
  QvDoubleToText(out, 1234567.891, 2, TRUE);
  EXPECT_EQ(std::u16string(out), u"1,234,567.89");
  // Four characters and the terminator fill the size of 5, so the cut falls right after the point.
  // Unlike the bounded LONG writer, this one answers the length it wrote.
  EXPECT_EQ(QvDoubleToTextN(out, 5, 123.456, 2, FALSE), 4u);
  EXPECT_EQ(std::u16string(out), u"123.");
  startUp(0x0407);
  QvDoubleToText(out, -1234.5, 1, TRUE);
  EXPECT_EQ(std::u16string(out), u"-1.234,5");
}

// The lowest byte comes first: 0x30313276 holds 0x76, 0x32, 0x31, 0x30 from the bottom up, which
// reads "v210". A space is printable and stays, while 0x00, 0x7F, 0x80 and 0xFF become dots.
TEST(FourCCToString, NonPrintableBytesShowAsDots) {
  struct Case {
    DWORD code;
    const char16_t* text;
  } cases[] = {
      {0x59565955, u"UYVY"}, {0x30313276, u"v210"}, {0x00000000, u"...."}, {0x7F204120, u" A ."}, {0x80FF3132, u"21.."},
  };
  for (const Case& c : cases) {
    // Four characters, a terminator and one spare cell that must keep its '#'.
    WCHAR text[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    QvFourCCToString(c.code, text);
    EXPECT_EQ(std::u16string(text), c.text);
    EXPECT_EQ(text[5], u'#');  // five characters, no more
  }
}
