// The library's formatted print: grammar, locale forms and the bounded answers.
#include "kernel/printf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <functional>
#include <thread>

#include "tests/kernel/locale_fixture.h"

namespace {
// The buffer is passed without its size, so a format used here has to print fewer than 1024
// characters. Comparing the returned count with the length up to the first zero catches a wrong
// count as well as a zero character written into the middle.
std::u16string print(const char16_t* format, ...) {
  WCHAR out[1024];
  va_list args;
  va_start(args, format);
  UINT n = QvVPrintF(out, format, args);
  va_end(args);
  EXPECT_EQ(n, std::u16string(out).size());
  return out;
}

struct Bounded {
  std::u16string text;
  HRESULT hr;
  UINT written;
};

// Size has to stay below 1024, because the element at that index is read afterwards. Filling the
// buffer with '#' first makes a write at that index visible, and starting the count at 12345
// exposes a call that never sets it.
Bounded printN(UINT size, const char16_t* format, ...) {
  WCHAR out[1024];
  for (WCHAR& c : out) c = u'#';
  UINT written = 12345;
  va_list args;
  va_start(args, format);
  HRESULT hr = QvNVPrintF(out, size, &written, format, args);
  va_end(args);
  EXPECT_EQ(out[size], u'#') << "wrote past the size";
  // With a size of zero not even a terminator can be written, so the buffer is still all '#' and
  // building a string from it would run off its end.
  Bounded b{size ? std::u16string(out) : std::u16string(), hr, written};
  if (size) {
    EXPECT_EQ(written, b.text.size());
  }
  return b;
}

// The print is held as a callable because each case has its own argument types, and it runs only
// inside runCases, under whatever locale is set up by then.
struct Case {
  const char16_t* expected;
  std::function<std::u16string()> run;
};

void runCases(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(narrow(cases[i].run()), narrow(cases[i].expected)) << "case " << i;
}
}  // namespace

TEST_F(LocaleTest, DibEngineFormat) {
  WCHAR out[64];
  UINT written = 0;
  EXPECT_EQ(QvCchPrintF(out, 64, &written, u"%dx%dx%d", 640, 480, 32), S_OK);
  EXPECT_EQ(std::u16string(out), u"640x480x32");
  // Three digits, an x, three digits, an x and two digits make 10; the terminator is not counted.
  EXPECT_EQ(written, 10u);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // This call also shows that the count pointer may be null.
  EXPECT_EQ(QvCchPrintF(out, 64, nullptr, u"%d", -2147483647 - 1), S_OK);
  EXPECT_EQ(std::u16string(out), u"-2147483648");
}

TEST_F(LocaleTest, StandardConversions) {
  int minusOne = -1;
  // The size prefixes decide how much of an argument is printed: 70000 under %hd keeps its low 16
  // bits, 70000 - 65536 = 4464, and -1 under %hu becomes 65535. %ld is given a plain int, so long
  // means 32 bits here, while %Ix prints all 64 bits. In the last case "$$" gives a dollar sign,
  // and both "$%" and "%%" give a percent sign.
  runCases({
      {u"[   42][42   ][00042][+42][ 42]", [] { return print(u"[%5d][%-5d][%05d][%+d][% d]", 42, 42, 42, 42, 42); }},
      {u"ff FF 0xff 0XFF 17", [] { return print(u"%x %X %#x %#X %o", 255, 255, 255, 255, 15); }},
      {u"4294967295 -1 005", [&] { return print(u"%u %i %.3d", minusOne, minusOne, 5); }},
      {u"1099511627776 -9223372036854775808", [] { return print(u"%I64d %I64d", 1ll << 40, LLONG_MIN); }},
      {u"18446744073709551615 ffffffffffffffff", [] { return print(u"%I64u %Ix", ~0ull, ~0ull); }},
      {u"-1 -1 4464 65535", [] { return print(u"%I32d %ld %hd %hu", -1, -1, 70000, -1); }},
      {u"123456789012", [] { return print(u"%lld", 123456789012ll); }},
      {u"1.500000 1.50 1.234568e+04 0.0001 1E-10",
       [] { return print(u"%f %.2f %e %g %G", 1.5, 1.5, 12345.678, 0.0001, 1e-10); }},
      {u"[   2.5][2.5   ]", [] { return print(u"[%6.1f][%-6.1f]", 2.5, 2.5); }},
      {u"abc [  abc][abc  ][ab]", [] { return print(u"%s [%5s][%-5s][%.2s]", u"abc", u"abc", u"abc", u"abc"); }},
      {u"A\u00e9 [ x][x ]", [] { return print(u"%c%c [%2c][%-2c]", u'A', 0xE9, u'x', u'x'); }},
      {u"bytes\u00e9 B", [] { return print(u"%hs %hc", "bytes\xe9", 'B'); }},
      {u"(null) (nu", [] { return print(u"%s %.3s", (const WCHAR*)nullptr, (const WCHAR*)nullptr); }},
      {u"[]", [] { return print(u"[%c]", 0); }},  // a zero character writes nothing
      {u"$ % % 100%", [] { return print(u"$$ $% %% 100%%"); }},
  });
}

TEST_F(LocaleTest, PrecisionBoundsTheTextRead) {
  // There is no zero after these two characters, so %.2s has to stop by its precision and may not
  // look for a terminator first.
  const WCHAR unterminated[2] = {u'o', u'k'};
  EXPECT_EQ(print(u"%.2s!", unterminated), u"ok!");
}

TEST_F(LocaleTest, GroupingFollowsTheLocale) {
  // This has to come before startUp, since it shows that '$' acts like '%' while no locale record
  // is loaded.
  EXPECT_EQ(print(u"$d %d", 1234567, 1234567), u"1234567 1234567");  // before start-up: no grouping
  startUp();
  // Width is applied to the bare digits and the separators are added afterwards: 1234 under $8d is
  // padded with four spaces to eight characters, and the comma makes it nine. The 'z' form with a
  // precision takes an integer scaled by that many decimals, so 12345 under .2 is 123.45. An
  // inline number that is unclosed or has no digits, such as "$(12" or "$(-)", is left as text.
  runCases({
      {u"1,234,567 1234567", [] { return print(u"$d %d", 1234567, 1234567); }},
      {u"-1,234,567 4,294,967,295 12", [] { return print(u"$i $u $d", -1234567, -1, 12); }},
      {u"1,234,567,890,123", [] { return print(u"$I64d", 1234567890123ll); }},
      {u"[    1,234][1,234    ]", [] { return print(u"[$8d][$-8d]", 1234, 1234); }},  // padding stays padding
      {u"+1,234 fffff", [] { return print(u"$+d $x", 1234, 0xFFFFF); }},              // hexadecimal is never grouped
      {u"1,234.500000 1,234.50 1234.5 1e+20", [] { return print(u"$f $.2f $g $g", 1234.5, 1234.5, 1234.5, 1e20); }},
      {u"123.45 123.45 1,234,567.89", [] { return print(u"$.2z %.2z $.2z", 12345, 12345, 123456789); }},
      {u"5 [    5] -1", [] { return print(u"%z [%5z] $z", 5, 5, -1); }},  // other 'z' forms print as 'd'
      {u"1,234.5 -5.25 1,234 $(12 $(-)", [] { return print(u"$(1234.5) $(-5.25) $(1,234) $(12 $(-)"); }},
  });
}

// A number whose grouped form outgrows the 260-character conversion buffer (1e200 is
// 207 characters as "%f", 273 grouped) is still written whole, or cut to the size.
TEST_F(LocaleTest, GroupedNumbersLongerThanTheConversionBuffer) {
  startUp();
  const std::u16string grouped =
      u"99,999,999,999,999,996,973,312,221,251,036,165,947,450,327,545,502,362,648,241,750,950,346,848,435,554,"
      u"075,534,196,338,404,706,251,868,027,512,415,973,882,408,182,135,734,368,278,484,639,385,041,047,239,877,"
      u"871,023,591,066,789,981,811,181,813,306,167,128,854,888,448.000000";
  EXPECT_EQ(print(u"$f", 1e200), grouped);
  // Here too the padding is worked out before grouping: 250 - 207 = 43 spaces follow the number,
  // and the 66 separators come on top of the 250.
  EXPECT_EQ(print(u"[$-250f]", 1e200), u"[" + grouped + std::u16string(250 - 207, u' ') + u"]");  // padding kept
  // A size of 101 leaves room for 100 characters and the terminator, so the expected text is the
  // first 100 of the grouped form.
  Bounded cut = printN(101, u"$f", 1e200);
  EXPECT_EQ(cut.text, grouped.substr(0, 100));
  EXPECT_EQ(cut.hr, QV_E_BUFFERTOOSMALL);
  // The same for an inline number: 250 digits, 83 separators.
  std::u16string ones(250, u'1'), groupedOnes = u"1";
  // One leading digit and 83 groups of three make the 250 digits, hence 83 commas.
  for (int i = 0; i < 83; ++i) groupedOnes += u",111";
  EXPECT_EQ(print((u"$(" + ones + u")").c_str()), groupedOnes);
}

TEST_F(LocaleTest, CommaDecimalLocale) {
  // Under 0x0407 the point groups and the comma marks decimals. '$' forms follow that, and so does
  // 'z' even after '%', though without grouping; a plain %f keeps its point.
  startUp(0x0407);
  runCases({
      {u"1.234,50 0,5 1234.500000", [] { return print(u"$.2f $g %f", 1234.5, 0.5, 1234.5); }},
      {u"123,45 1.234.567,89", [] { return print(u"%.2z $.2z", 12345, 123456789); }},
      {u"1.234.567", [] { return print(u"$d", 1234567); }},
  });
}

TEST_F(LocaleTest, FixedPointBeforeStartUpKeepsItsPoint) { EXPECT_EQ(print(u"%.2z $.3z", 12345, 5), u"123.45 0.005"); }

TEST_F(LocaleTest, SeparatorItems) {
  EXPECT_EQ(print(u"[$:][$*][$,][$!.]"), u"[][][][.]");  // before start-up: empty, the selector stays
  startUp();
  // The '!' and '&' forms give different answers only for the colon: "$!:" writes ':' while "$&:"
  // writes '.'. The bars keep the nine answers apart.
  EXPECT_EQ(print(u"$:|$*|$,|$!:|$!.|$!,|$&:|$&.|$&,"), u":|.|,|:|.|,|.|.|,");
  EXPECT_EQ(print(u"%:%*"), u":.");
  startUp(0x0407);
  // A further startUp replaces the separators of the earlier one, and these items follow the new
  // locale at once.
  EXPECT_EQ(print(u"$*$,"), u",;");
}

namespace {
// Kernel start-up: the locale record and the token list with the time-code tokens.
struct TokenTest : LocaleTest {
  void SetUp() override {
    LocaleTest::SetUp();
    ASSERT_EQ(QvPrintF_CreateTokenList(), S_OK);
  }
  // The list goes before the base fixture, in the reverse order of SetUp. ReplaceAndDelete
  // destroys the list itself, so this call has to cope with there being none.
  void TearDown() override {
    QvPrintF_DestroyTokenList();
    LocaleTest::TearDown();
  }
  // Call this after startUp, because the values come from the separators in g_qvInternationals. It
  // returns void since ASSERT_TRUE can only be used in such a function.
  static void registerTimeCodeTokens() {
    ASSERT_TRUE(QvPrintF_AddToken(u"SMPTE.Whole", g_qvInternationals.smpteWholeSeparator));
    ASSERT_TRUE(QvPrintF_AddToken(u"SMPTE.NonDrop", g_qvInternationals.smpteNonDropSeparator));
    ASSERT_TRUE(QvPrintF_AddToken(u"SMPTE.Drop", g_qvInternationals.smpteDropSeparator));
  }
};
}  // namespace

TEST_F(TokenTest, RegisteredTokens) {
  startUp();
  registerTimeCodeTokens();
  EXPECT_EQ(print(u"$(SMPTE.Drop)"), u",");
  EXPECT_EQ(print(u"01$(SMPTE.Whole)02$(SMPTE.NonDrop)03"), u"01:02.03");
  EXPECT_EQ(print(u"$(smpte.DROP)"), u",");  // names compare without regard to case
  // An unknown name and a name without its closing bracket are both written back unchanged.
  EXPECT_EQ(print(u"$(NoSuchToken) $(Open"), u"$(NoSuchToken) $(Open");
  std::u16string longName(300, u'n');
  EXPECT_EQ(print((u"$(" + longName + u")").c_str()), u"$(" + longName + u")");  // no name is that long
}

TEST_F(TokenTest, ReplaceAndDelete) {
  EXPECT_TRUE(QvPrintF_AddToken(u"Name", u"first"));
  EXPECT_TRUE(QvPrintF_AddToken(u"NAME", u"second"));  // replaces, whatever the case
  EXPECT_EQ(print(u"$(name)"), u"second");
  EXPECT_TRUE(QvPrintF_AddToken(u"Empty", nullptr));
  EXPECT_EQ(print(u"[$(Empty)]"), u"[]");
  // The names go in out of order and in mixed case, so a lookup cannot depend on the order of
  // insertion. Each value equals its name as registered, which is why $(B) prints "b" and $(c)
  // prints "C".
  for (const char16_t* n : {u"b", u"D", u"a", u"C"}) EXPECT_TRUE(QvPrintF_AddToken(n, n));
  EXPECT_EQ(print(u"$(a)$(B)$(c)$(d)"), u"abCD");
  EXPECT_TRUE(QvPrintF_DeleteToken(u"name"));
  EXPECT_FALSE(QvPrintF_DeleteToken(u"name"));
  EXPECT_EQ(print(u"$(Name)"), u"$(Name)");
  EXPECT_EQ(QvPrintF_CreateTokenList(), S_OK);  // a second creation changes nothing
  EXPECT_EQ(print(u"$(a)"), u"a");
  // Without a list, lookups leave the item as text and adding reports failure.
  QvPrintF_DestroyTokenList();
  EXPECT_EQ(print(u"$(a)"), u"$(a)");
  EXPECT_FALSE(QvPrintF_AddToken(u"a", u"x"));  // no list
}

// Size 3 holds two characters and the terminator. A token value cut this way still answers S_OK,
// unlike the %s text in BoundedAnswers, which is cut with 0x8007007A.
TEST_F(TokenTest, FoundValueIsCutWithoutAnErrorCode) {
  ASSERT_TRUE(QvPrintF_AddToken(u"Long", u"abcdef"));
  Bounded b = printN(3, u"$(Long)");
  EXPECT_EQ(b.text, u"ab");
  EXPECT_EQ(b.hr, S_OK);
}

TEST_F(TokenTest, LookupsSeeWholeValuesWhileTokensChange) {
  // The token has to exist before the writer starts; otherwise an early lookup would print "$(T)"
  // and count as torn.
  ASSERT_TRUE(QvPrintF_AddToken(u"T", u"aaaaaaaa"));
  std::thread writer([] {
    // The two values differ in every letter and in length, 8 against 12, so a mixture of them or a
    // wrong length matches neither.
    for (int i = 0; i < 2000; ++i) QvPrintF_AddToken(u"T", i % 2 ? u"aaaaaaaa" : u"bbbbbbbbbbbb");
  });
  bool torn = false;
  for (int i = 0; i < 2000; ++i) {
    WCHAR out[32];
    QvPrintF(out, u"$(T)");
    std::u16string v(out);
    torn |= v != u"aaaaaaaa" && v != u"bbbbbbbbbbbb";
  }
  // The writer has to end before the test does, because TearDown destroys the list it is changing.
  writer.join();
  EXPECT_FALSE(torn);
}

// This uses the plain locale fixture, so no token list exists: startUp alone does not make the
// SMPTE names known, and the empty name in "$()" is text as well.
TEST_F(LocaleTest, TokensBeforeTheTokenListExist) {
  startUp();
  EXPECT_EQ(print(u"$(SMPTE.Drop) $(NoSuchToken) $(Open"), u"$(SMPTE.Drop) $(NoSuchToken) $(Open");
  EXPECT_EQ(print(u"a$()b"), u"a$()b");
}

TEST_F(LocaleTest, MalformedSpecificationsAreWrittenAsTheyStand) {
  int sentinel = 12345;
  // "%n..." never writes through its argument; the argument is still taken, so that the
  // conversions after it keep theirs.
  EXPECT_EQ(print(u"%nd|%d", &sentinel, 7), u"%nd|7");
  EXPECT_EQ(sentinel, 12345);
  const WCHAR* wild = reinterpret_cast<const WCHAR*>(0x10);  // never read through
  EXPECT_EQ(print(u"%ns|%s", wild, u"ok"), u"%ns|ok");
  // The arguments 1, 2.0 and 3 match the d, f and d that end three of these five forms, so each
  // has the right type if it is taken.
  EXPECT_EQ(print(u"%5:|%-!|%I6d|%.2.3f|%lh d", 1, 2.0, 3), u"%5:|%-!|%I6d|%.2.3f|%lh d");
  EXPECT_EQ(print(u"%n"), u"%n");  // no conversion character before the end
}

TEST_F(LocaleTest, BoundedAnswers) {
  struct Expect {
    Bounded got;
    const char16_t* text;
    HRESULT hr;
  };
  // Size counts the terminator, so 5 leaves four characters. The error code depends on the kind of
  // item that was cut, not just on the loss: 123456 cut to "1234" is an error for %d but S_OK for
  // %5d.
  Expect cases[] = {
      {printN(5, u"%d", 123456), u"1234", QV_E_BUFFERTOOSMALL},    // a bare integer that does not fit
      {printN(3, u"abcdef"), u"ab", S_OK},                         // plain characters end without an error
      {printN(5, u"%5d", 123456), u"1234", S_OK},                  // a printed conversion is cut without one
      {printN(4, u"%s", u"abcdef"), u"abc", (HRESULT)0x8007007A},  // a cut text
      {printN(4, u"[%3c]", u'x'), u"[  ", (HRESULT)0x8007007A},
      {printN(64, u"a%300db", 1), u"ab", (HRESULT)0x8007007A},  // a conversion too long for its buffer is dropped
      {printN(8, u"$(Abc)"), u"", QV_E_BUFFERTOOSMALL},         // 3 + 4 is not below the 7 left
      {printN(9, u"$(Abc)"), u"$(Abc)", S_OK},
      {printN(1, u"abc"), u"", S_OK},
      {printN(11, u"%d", 1234567890), u"1234567890", S_OK},
  };
  for (const Expect& c : cases) {
    EXPECT_EQ(narrow(c.got.text), narrow(c.text));
    EXPECT_EQ(c.got.hr, c.hr) << narrow(c.text);
  }
  // The count is that of the characters kept, 4, not the 6 that the whole number needs.
  EXPECT_EQ(printN(5, u"%d", 123456).written, 4u);
  EXPECT_EQ(print(u"a%300db", 1), u"ab");
}

TEST_F(LocaleTest, BoundedLocaleForms) {
  startUp();
  Bounded grouped = printN(6, u"$d", 1234567);
  EXPECT_EQ(grouped.hr, QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(grouped.text, u"1,234");
  // The full text would be "x1,234.56"; four characters fit, and the x uses one of them.
  Bounded fixed = printN(5, u"x$.2z", 123456);
  EXPECT_EQ(fixed.hr, QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(fixed.text, u"x1,2");
  // A separator item that does not fit.
  std::memcpy(g_qvInternationals.timeSeparator, u"::", 6);
  // The length is stored beside the text and has to agree with it: the six bytes copied are two
  // colons and a terminator. Size 3 then has room for 'a' and just one colon, while size 5 takes
  // "a::b" exactly.
  g_qvInternationals.timeSeparatorLength = 2;
  Bounded item = printN(3, u"a$:b");
  EXPECT_EQ(item.hr, QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(item.text, u"a:");
  EXPECT_EQ(printN(5, u"a$:b").text, u"a::b");
}

TEST(PrintFArguments, MissingOrZeroSize) {
  WCHAR out[4] = {u'#', u'#', u'#', u'#'};
  UINT written = 9;
  // A size of zero leaves the buffer alone but still resets the count, here from 9 to 0.
  EXPECT_EQ(QvCchPrintF(out, 0, &written, u"abc"), QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(QvCchPrintF(nullptr, 4, &written, u"abc"), E_INVALIDARG);
  EXPECT_EQ(QvCchPrintF(out, 4, &written, nullptr), E_INVALIDARG);
  // When only the format is missing, the buffer is usable and is left as an empty, terminated
  // string.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvPrintF(out, nullptr), 0u);
}
