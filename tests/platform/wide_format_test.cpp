/*
 * Checks how a printf-style conversion is parsed and how integers, reals, texts and characters are
 * then written as UTF-16. The helpers parse a conversion given without its percent sign, format
 * one value into a local buffer and return the result as a string, with a marker for a refusal.
 * Parsing and formatting are thus tested together, apart from the grammar test, which looks at the
 * parsed fields alone.
 */
#include "platform/wide_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using platform::parseWideConversion;
using platform::WideConversion;

namespace {
WideConversion conversion(const std::u16string& text) { return parseWideConversion(text.data(), text.size()); }

std::u16string integer(const std::u16string& text, ULONGLONG value, bool isSigned = true) {
  WCHAR out[64];
  long n = platform::formatWideInteger(conversion(text), isSigned, value, out, 64);
  // A negative count has to be caught before the string is built, where it would turn into a huge
  // length.
  return n < 0 ? u"<refused>" : std::u16string(out, n);
}

std::u16string real(const std::u16string& text, double value) {
  WCHAR out[64];
  long n = platform::formatWideDouble(conversion(text), value, out, 64);
  return n < 0 ? u"<refused>" : std::u16string(out, n);
}
}  // namespace

TEST(WideConversion, GrammarAndSizes) {
  struct Case {
    const char16_t* text;
    bool valid;
    platform::ConversionSize size;
  } cases[] = {
      {u"d", true, platform::ConversionSize::None},       {u"-+ #012.5d", true, platform::ConversionSize::None},
      {u"hd", true, platform::ConversionSize::Short},     {u"ld", true, platform::ConversionSize::Long},
      {u"lld", true, platform::ConversionSize::LongLong}, {u"I64d", true, platform::ConversionSize::I64},
      {u"I32d", true, platform::ConversionSize::I32},     {u"Id", true, platform::ConversionSize::IPtr},
      {u"nd", false, platform::ConversionSize::None},     {u"*d", false, platform::ConversionSize::None},
      {u"5-d", false, platform::ConversionSize::None},    {u"I6d", false, platform::ConversionSize::None},
      {u"lhd", false, platform::ConversionSize::Long},    {u".2.3f", false, platform::ConversionSize::None},
  };
  for (const Case& c : cases) {
    WideConversion w = conversion(c.text);
    EXPECT_EQ(w.valid, c.valid) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // The size is compared for valid conversions alone, so the sizes listed with invalid ones have
    // no effect.
    if (c.valid) {
      EXPECT_EQ(w.size, c.size);
    }
  }
}

TEST(WideConversion, Numbers) {
  EXPECT_EQ(integer(u"d", (ULONGLONG)-7), u"-7");
  EXPECT_EQ(integer(u"u", 0xFFFFFFFFull, false), u"4294967295");
  EXPECT_EQ(integer(u"ld", 0xFFFFFFFFull), u"-1");  // l is 32-bit
  EXPECT_EQ(integer(u"I64d", (ULONGLONG)LLONG_MIN), u"-9223372036854775808");
  // h keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(integer(u"hd", 70000), u"4464");
  // The width of 10 includes the 0x prefix, which leaves eight digits to fill with zeros.
  EXPECT_EQ(integer(u"#010x", 255, false), u"0x000000ff");
  EXPECT_EQ(integer(u"nd", 1), u"<refused>");
  EXPECT_EQ(integer(u"f", 1), u"<refused>");    // not an integer conversion
  EXPECT_EQ(integer(u"70d", 1), u"<refused>");  // longer than the buffer
  // 1234.5 lies exactly between two results with three decimals, and the tie goes to the even
  // digit 4.
  EXPECT_EQ(real(u"+.3e", 1234.5), u"+1.234e+03");
  EXPECT_EQ(real(u"g", 0.5), u"0.5");
  EXPECT_EQ(real(u"d", 0.5), u"<refused>");
}

TEST(WideConversion, TextsAndCharacters) {
  WCHAR out[16];
  size_t n = platform::formatWideText(conversion(u"6.2s"), u"abcdef", out, 16);
  // The precision of 2 cuts the text to ab, then the width of 6 adds four blanks in front.
  EXPECT_EQ(std::u16string(out, n), u"    ab");
  // h makes s read a narrow string, and the minus sign puts the padding behind the text.
  n = platform::formatWideText(conversion(u"-4hs"), "xy", out, 16);
  EXPECT_EQ(std::u16string(out, n), u"xy  ");
  n = platform::formatWideText(conversion(u"s"), nullptr, out, 16);
  EXPECT_EQ(std::u16string(out, n), u"(null)");
  n = platform::formatWideCharacter(conversion(u"3c"), u'\u00e9', out, 16);
  EXPECT_EQ(std::u16string(out, n), u"  \u00e9");
  // Cut to the room given; the answer is the whole length.
  n = platform::formatWideText(conversion(u"s"), u"abcdef", out, 4);
  EXPECT_EQ(n, 6u);
  // The string takes the 4 units of room and not n, since units beyond them were not written by
  // this call.
  EXPECT_EQ(std::u16string(out, 4), u"abcd");
}
