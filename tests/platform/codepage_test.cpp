/*
 * Checks the conversions between bytes and UTF-16 for code page 1252 and UTF-8, along with the
 * code page queries. Two helpers turn a conversion into one comparable string, so most tests are
 * tables of input and expected output; a failed call appears as text holding its last error.
 * Length rules, short buffers and bad arguments are tested on the raw calls, because there the
 * return value, the last error and the untouched part of the buffer all matter.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

// Converts a whole text (no terminator) and answers the result, or "<fail N>" with the
// last error.
std::u16string toWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  // Room for the short table entries only; a text needing more than 64 units would come back as a
  // failure.
  WCHAR out[64];
  // Cleared first, so that the number in the failure text can only come from this conversion.
  SetLastError(0);
  int n = MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), out, 64);
  // An empty input ends up here too, since a source length of 0 is an invalid parameter.
  if (!n) {
    std::string fail = "<fail " + std::to_string(GetLastError()) + ">";
    return std::u16string(fail.begin(), fail.end());
  }
  return std::u16string(out, n);
}

// The reverse helper, with the same failure text. def and used go straight to the call; leave def
// null for UTF-8, which rejects a default character.
std::string toBytes(UINT cp, const std::u16string& text, DWORD flags = 0, LPCSTR def = nullptr, BOOL* used = nullptr) {
  char out[64];
  SetLastError(0);
  int n = WideCharToMultiByte(cp, flags, text.data(), int(text.size()), out, 64, def, used);
  if (!n) return "<fail " + std::to_string(GetLastError()) + ">";
  return std::string(out, n);
}

}  // namespace

TEST(CodePage1252, EveryByteReadsAsItsCharacterAndWritesBack) {
  // Samples from the range where 1252 departs from Latin-1, such as 0x80 for the euro sign U+20AC,
  // and its edges. The five undefined bytes 81, 8D, 8F, 90 and 9D read as the control characters
  // of the same number.
  const struct {
    unsigned char byte;
    char16_t wide;
  } named[] = {{0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
               {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D},
               {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const auto& c : named) EXPECT_EQ(toWide(1252, std::string(1, char(c.byte))), std::u16string(1, c.wide));

  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  WCHAR wide[256];
  // One byte gives one unit, so 256 units are enough. The explicit length makes the zero byte at
  // the front ordinary data.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, all.data(), 256, wide, 256), 256);
  char back[256];
  // Starts as TRUE, so the check below passes only if the call itself writes FALSE.
  BOOL used = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 256, nullptr, &used), 256);
  EXPECT_EQ(std::string(back, 256), all);
  EXPECT_FALSE(used);
}

TEST(CodePage1252, CharactersWithoutAByteBecomeTheDefaultCharacter) {
  struct Case {
    std::u16string text;
    const char* def;
    std::string bytes;
  } cases[] = {
      {u"a\u0100b", nullptr, "a?b"},     // no look-alike 'A'
      {u"a\u0100b", "#", "a#b"},         // the caller's default
      {u"\u0080\u009F", nullptr, "??"},  // C1 controls other than the five undefined bytes
      {u"\u20AC\u00E9", nullptr, "\x80\xE9"},
      {u"x\U0001F600y", nullptr, "x?y"},            // one character, two units, one default
      {std::u16string(u"\xD800z"), nullptr, "?z"},  // an unpaired surrogate
  };
  for (const Case& c : cases) {
    BOOL used = FALSE;
    EXPECT_EQ(toBytes(1252, c.text, 0, c.def, &used), c.bytes);
    // The expected flag is read off the expected bytes: "a#b" holds a default character, so TRUE;
    // "\x80\xE9" holds none, so FALSE. A case whose text itself contains ? or # would break this.
    EXPECT_EQ(used, c.bytes.find_first_of("?#") != std::string::npos ? TRUE : FALSE);
    // Refusing best-fit characters changes nothing, because the conversion has no look-alikes even
    // without the flag.
    EXPECT_EQ(toBytes(1252, c.text, WC_NO_BEST_FIT_CHARS, c.def), c.bytes);
  }
}

TEST(CodePageUtf8, EncodesCharactersAndReplacesUnpairedSurrogates) {
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"A", "A"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(u"a\xD83D"), "a\xEF\xBF\xBD"},  // a high surrogate at the end
      {std::u16string(u"\xDE00"
                      u"b"),
       "\xEF\xBF\xBD"
       "b"},  // a low surrogate alone
      {std::u16string(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toBytes(CP_UTF8, c.text), c.bytes);
    // The bytes EF BF BD in the expected output mark a case with an unpaired surrogate, so a
    // genuine U+FFFD must not be used as input here. With WC_ERR_INVALID_CHARS such a text fails
    // as a whole with 1113, ERROR_NO_UNICODE_TRANSLATION.
    const bool wellFormed = c.bytes.find("\xEF\xBF\xBD") == std::string::npos;
    EXPECT_EQ(toBytes(CP_UTF8, c.text, WC_ERR_INVALID_CHARS), wellFormed ? c.bytes : "<fail 1113>");
  }
  // A pair cut by the source length is a lone high surrogate.
  const char16_t pair[] = u"\U0001F600";
  char out[8];
  // A source length of 1 shows the call only D83D; it must not look past the count to find the
  // DE00 that follows.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, pair, 1, out, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");
}

TEST(CodePageUtf8, DecodesAndReplacesEachMaximalIllFormedSubsequence) {
  // One U+FFFD replaces the longest run that could still have begun a character. After E0 the
  // second byte must be A0 to BF, so in E0 80 80 the lead fails alone and each 80 is a stray:
  // three replacements. E2 82 is a good beginning that merely stops, so it gives one.
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"A\xC3\xA9", u"A\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong: C0 never leads
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                            // cut short: one replacement
      {"\xE2\x82"
       "A",
       u"\uFFFDA"},  // the byte that broke it is read again
      {"\xF5"
       "A\x80",
       u"\uFFFDA\uFFFD"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // zeros inside a counted text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toWide(CP_UTF8, c.bytes), c.text);
    const bool wellFormed = c.text.find(u'\uFFFD') == std::u16string::npos;
    WCHAR out[16];
    SetLastError(0);
    // In strict mode one bad sequence makes the whole call answer 0. For good input the result
    // counts UTF-16 units, not characters, so F0 9F 98 80 gives 2.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), int(c.bytes.size()), out, 16);
    EXPECT_EQ(n, wellFormed ? int(c.text.size()) : 0);
    if (!wellFormed) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    }
  }
}

TEST(CodePageUtf8, EveryBmpCharacterAndSomeOthersRoundTrip) {
  std::u16string all;
  // Starts at 1 because the last check passes the text as a terminated string, which a zero would
  // cut short. Surrogates are left out since they are not characters and would come back as
  // U+FFFD.
  for (char32_t c = 1; c < 0x10000; ++c)
    if (c < 0xD800 || c > 0xDFFF) all += char16_t(c);
  all += u"\U00010000\U0001F600\U0010FFFF";
  // A null destination of size 0 asks for the length needed. The real call then gets exactly that
  // many bytes, with no spare room for a terminator, which a counted source does not produce.
  const int need = WideCharToMultiByte(CP_UTF8, 0, all.data(), int(all.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(need, '\0');
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, all.data(), int(all.size()), &bytes[0], need, nullptr, nullptr), need);
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), need, nullptr, 0);
  ASSERT_EQ(units, int(all.size()));
  std::u16string back(units, u'\0');
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), need, &back[0], units), units);
  EXPECT_EQ(back, all);
  EXPECT_EQ(platform::wideFromUtf8(platform::utf8FromWide(all.c_str()).c_str()), all);
}

TEST(CodePageLengths, TerminatorSizeQueryAndShortBuffers) {
  // -1 converts and counts the terminator; an explicit length does neither.
  WCHAR wide[8];
  // Three characters and the terminator make 4.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab\xE9", -1, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"ab\u00E9\0", 4));
  // The filler would reveal a terminator written after a counted conversion.
  for (WCHAR& w : wide) w = u'#';
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab\xE9", 3, wide, 8), 3);
  EXPECT_EQ(wide[3], u'#');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC", -1, nullptr, 0), 2);
  // The euro sign takes three bytes in UTF-8 and one in 1252, so with the terminator the answers
  // are 4 here and 2 below.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 2);

  // Too small: 0 with ERROR_INSUFFICIENT_BUFFER, the whole characters that fit written.
  char bytes[8] = "#######";
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\u20ACb", -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(bytes, 3), "a##");  // the euro sign's three bytes do not fit in two
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(bytes, 3), "abc");  // no room for the terminator
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, bytes, 4, nullptr, nullptr), 4);
  for (WCHAR& w : wide) w = u'#';
  SetLastError(0);
  // The first character leaves one unit free, while U+1F600 needs two.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xF0\x9F\x98\x80", 5, wide, 2), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(wide[0], u'a');
  EXPECT_EQ(wide[1], u'#');  // half a pair is never written
}

TEST(CodePageArguments, BadArgumentsFlagsAndCodePagesFail) {
  WCHAR wide[8];
  char bytes[8];
  // For the overlap case: the source covers bytes 0 to 2 and the destination begins at byte 2, so
  // they share one byte.
  char shared[16] = "abc";
  struct Case {
    const char* what;
    // The calls are stored and run later in the loop. They capture the buffers by reference, so
    // those must be declared before the table and outlive it.
    std::function<int()> call;
    DWORD error;
  } cases[] = {
      {"null source", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"source length 0", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"source length -2", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"negative size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1); }, ERROR_INVALID_PARAMETER},
      {"null destination", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 8); },
       ERROR_INVALID_PARAMETER},
      {"overlap", [&] { return MultiByteToWideChar(CP_ACP, 0, shared, 3, reinterpret_cast<WCHAR*>(shared + 2), 4); },
       ERROR_INVALID_PARAMETER},
      {"double-byte page", [&] { return MultiByteToWideChar(932, 0, "a", 1, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"UTF-8 precomposed", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8); },
       ERROR_INVALID_FLAGS},
      {"composite", [&] { return MultiByteToWideChar(1252, MB_COMPOSITE, "a", 1, wide, 8); }, ERROR_INVALID_FLAGS},
      {"wide null source", [&] { return WideCharToMultiByte(1252, 0, nullptr, 1, bytes, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide length 0", [&] { return WideCharToMultiByte(1252, 0, u"a", 0, bytes, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide null destination", [&] { return WideCharToMultiByte(1252, 0, u"a", 1, nullptr, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"UTF-8 default char", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 8, "?", nullptr); },
       ERROR_INVALID_PARAMETER},
      {"1252 invalid-chars flag",
       [&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, bytes, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {"composite check",
       [&] { return WideCharToMultiByte(1252, WC_COMPOSITECHECK, u"a", 1, bytes, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {"UTF-7", [&] { return WideCharToMultiByte(65000, 0, u"a", 1, bytes, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Reset for each case, so an error left by the case before cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST(CodePageInfo, AnsiPageIsSingleByte1252) {
  EXPECT_EQ(GetACP(), 1252u);
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  // A zero in the first entry means the list of lead-byte ranges is empty.
  EXPECT_EQ(info.LeadByte[0], 0);
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  SetLastError(0);
  // Double-byte pages are refused here just as they are by the conversions.
  EXPECT_FALSE(GetCPInfo(936, &info));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetCPInfo(1252, nullptr));
  for (int b = 0; b < 256; ++b) {
    EXPECT_FALSE(IsDBCSLeadByte(BYTE(b)));
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_ACP, BYTE(b)));
  }
  const char text[] = "a\xE9";
  // With single-byte characters each step is one byte, also over E9.
  EXPECT_EQ(CharNextA(text), text + 1);
  EXPECT_EQ(CharNextA(text + 1), text + 2);
  EXPECT_EQ(CharNextA(text + 2), text + 2);  // stays on the terminator
  EXPECT_EQ(CharNextA(nullptr), nullptr);
}
