// The C runtime's formatting of one printf conversion, with the Windows meanings.
//
// This is what the library's formatted print and FormatMessageW insertions hand single
// conversions to. A conversion is parsed from its own characters only (flags - + space
// # 0, a width, a '.' precision, a size h l ll I I32 I64, then the conversion
// character); anything else makes it invalid, and an invalid conversion is never
// formatted. Widths and precisions come from the text only, never from arguments.
//   h: 16-bit integers, 8-bit characters and texts;  l, I32 or none: 32-bit integers
//   and wide characters and texts;  ll, I64 and I (pointer size): 64-bit integers.
#pragma once

#include "platform/types.h"

namespace platform {

enum class ConversionSize { None, Short, Long, LongLong, I32, I64, IPtr };

struct WideConversion {
  bool valid = false;
  bool minus = false, plus = false, space = false, hash = false, zero = false;
  long width = -1, precision = -1;  // -1: not given
  ConversionSize size = ConversionSize::None;
  WCHAR conversion = 0;  // the last character

  bool is64() const {
    return size == ConversionSize::LongLong || size == ConversionSize::I64 || size == ConversionSize::IPtr;
  }
  bool narrow() const { return size == ConversionSize::Short; }
};

// text: the characters after '%', the conversion character last.
WideConversion parseWideConversion(const WCHAR* text, size_t length);

// Integers (conversion d, i, u, x, X or o) and doubles (e, E, f, g, G), printed as the C
// runtime prints them in its "C" locale, into out of `capacity` characters (terminated).
// Answers the length, or -1 when the text would not fit (nothing usable is written).
long formatWideInteger(const WideConversion& c, bool isSigned, ULONGLONG value, WCHAR* out, size_t capacity);
long formatWideDouble(const WideConversion& c, double value, WCHAR* out, size_t capacity);

// Characters and texts (c, s), padded to the width; a text is read up to its terminator
// or the precision, whichever comes first, and a null text reads "(null)". A zero
// character writes nothing. Writes at most `capacity` characters to out (unterminated)
// and answers the length of the whole text.
size_t formatWideCharacter(const WideConversion& c, unsigned value, WCHAR* out, size_t capacity);
size_t formatWideText(const WideConversion& c, const void* text, WCHAR* out, size_t capacity);

}  // namespace platform
