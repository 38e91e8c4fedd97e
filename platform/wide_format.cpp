/*
 * Parses one printf conversion into a WideConversion and prints a value by it. Numbers take a
 * detour: the parsed fields are turned back into a narrow format string, snprintf prints into a
 * fixed buffer of kNarrow characters, and widen copies the result to the caller. Characters and
 * texts skip snprintf and go through pad, which handles width itself. The two paths differ on
 * overflow: numbers answer -1, while pad cuts the output and still answers the full length.
 */
#include "platform/wide_format.h"

#include <locale.h>

#include <cstdio>
#include <cstring>

namespace platform {
namespace {
bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Moves p past the digits and answers 0 when there are none, so a lone '.' means precision 0.
long readCount(const WCHAR*& p, const WCHAR* end) {
  long v = 0;
  while (p < end && isDigit(*p)) {
    // Further digits are consumed but not added, which keeps v below 10000000 and free of
    // overflow.
    if (v < 1000000) v = v * 10 + (*p - u'0');  // a count this large never fits any buffer
    ++p;
  }
  return v;
}

// The C runtime prints numbers in its "C" locale, whatever locale the process set.
locale_t cLocale() {
  // Created on first use and kept for the life of the process.
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
  return c;
}

// A narrow conversion format rebuilt from the parsed fields only.
void narrowSpec(const WideConversion& c, const char* length, char conversion, char (&out)[48]) {
  int n = 0;
  out[n++] = '%';
  if (c.minus) out[n++] = '-';
  if (c.plus) out[n++] = '+';
  if (c.space) out[n++] = ' ';
  if (c.hash) out[n++] = '#';
  if (c.zero) out[n++] = '0';
  if (c.width >= 0) n += std::snprintf(out + n, 12, "%ld", c.width);
  if (c.precision >= 0) n += std::snprintf(out + n, 13, ".%ld", c.precision);
  while (*length) out[n++] = *length++;
  out[n++] = conversion;
  out[n] = 0;
}

constexpr size_t kNarrow = 512;

long widen(const char* narrow, int printed, WCHAR* out, size_t capacity) {
  // snprintf answers the length it wanted, so a value of kNarrow or more means the text was cut. A
  // large double printed with %.300f can get here although tooLong let it pass.
  if (printed < 0 || (size_t)printed >= capacity || (size_t)printed >= kNarrow) return -1;
  // The bound includes printed itself, which copies the terminator.
  for (int i = 0; i <= printed; ++i) out[i] = (WCHAR)(unsigned char)narrow[i];
  return printed;
}

bool tooLong(const WideConversion& c, size_t capacity) {
  size_t limit = capacity < kNarrow ? capacity : kNarrow;
  return (c.width >= 0 && (size_t)c.width >= limit) || (c.precision >= 0 && (size_t)c.precision >= limit);
}

size_t pad(const WideConversion& c, const WCHAR* wide, const char* bytes, size_t n, WCHAR* out, size_t capacity) {
  size_t width = c.width > 0 ? (size_t)c.width : 0;
  size_t padding = width > n ? width - n : 0;
  size_t at = 0;
  // Counts each character but stores only those that fit, so at ends as the untruncated length.
  // Width 5 with 2 characters adds 3 spaces.
  auto put = [&](WCHAR ch) {
    if (at < capacity) out[at] = ch;
    ++at;
  };
  if (!c.minus)
    for (size_t i = 0; i < padding; ++i) put(u' ');
  for (size_t i = 0; i < n; ++i) put(bytes ? (WCHAR)(unsigned char)bytes[i] : wide[i]);
  if (c.minus)
    for (size_t i = 0; i < padding; ++i) put(u' ');
  return at;
}
}  // namespace

WideConversion parseWideConversion(const WCHAR* text, size_t length) {
  WideConversion c;
  if (!text || length == 0) return c;
  c.conversion = text[length - 1];
  // Reads the fields in their fixed order, stopping short of the conversion character. "08.3lld"
  // gives zero, width 8, precision 3, LongLong and 'd'.
  const WCHAR* p = text;
  const WCHAR* end = text + length - 1;
  for (; p < end; ++p) {
    if (*p == u'-')
      c.minus = true;
    else if (*p == u'+')
      c.plus = true;
    else if (*p == u' ')
      c.space = true;
    else if (*p == u'#')
      c.hash = true;
    else if (*p == u'0')
      c.zero = true;
    else
      break;
  }
  if (p < end && isDigit(*p)) c.width = readCount(p, end);
  if (p < end && *p == u'.') {
    ++p;
    c.precision = readCount(p, end);
  }
  if (p < end) {
    if (*p == u'h')
      c.size = ConversionSize::Short, ++p;
    else if (*p == u'l' && p + 1 < end && p[1] == u'l')
      c.size = ConversionSize::LongLong, p += 2;
    else if (*p == u'l')
      c.size = ConversionSize::Long, ++p;
    else if (*p == u'I') {
      // The digits must lie before the conversion character: "I64d" leaves exactly three
      // characters here, while a plain "Id" is pointer size.
      if (end - p >= 3 && p[1] == u'6' && p[2] == u'4')
        c.size = ConversionSize::I64, p += 3;
      else if (end - p >= 3 && p[1] == u'3' && p[2] == u'2')
        c.size = ConversionSize::I32, p += 3;
      else
        c.size = ConversionSize::IPtr, ++p;
    }
  }
  // A leftover character, such as a '*' width, stops p early and makes the conversion invalid.
  c.valid = p == end;
  return c;
}

long formatWideInteger(const WideConversion& c, bool isSigned, ULONGLONG value, WCHAR* out, size_t capacity) {
  if (!c.valid || tooLong(c, capacity)) return -1;
  char conversion = (char)c.conversion;
  if (conversion == 'i') conversion = 'd';
  if (!std::strchr("duxXo", conversion)) return -1;
  char format[48], narrow[kNarrow];
  int printed;
  if (c.is64()) {
    narrowSpec(c, "ll", conversion, format);
    printed = isSigned ? std::snprintf(narrow, kNarrow, format, (long long)value)
                       : std::snprintf(narrow, kNarrow, format, (unsigned long long)value);
  } else {
    // Only the low 32 bits are passed on, so 0xFFFFFFFF prints as -1 when signed. With "h",
    // snprintf narrows further: 0x12345 as x prints 2345.
    narrowSpec(c, c.size == ConversionSize::Short ? "h" : "", conversion, format);
    printed = isSigned ? std::snprintf(narrow, kNarrow, format, (int)(DWORD)value)
                       : std::snprintf(narrow, kNarrow, format, (unsigned)(DWORD)value);
  }
  return widen(narrow, printed, out, capacity);
}

long formatWideDouble(const WideConversion& c, double value, WCHAR* out, size_t capacity) {
  if (!c.valid || tooLong(c, capacity)) return -1;
  char conversion = (char)c.conversion;
  if (!std::strchr("eEfgG", conversion)) return -1;
  char format[48], narrow[kNarrow];
  narrowSpec(c, "", conversion, format);
  // uselocale switches the calling thread only, and the previous locale must be put back before
  // returning. Otherwise the decimal separator could follow the process's locale.
  locale_t previous = uselocale(cLocale());
  int printed = std::snprintf(narrow, kNarrow, format, value);
  uselocale(previous);
  return widen(narrow, printed, out, capacity);
}

size_t formatWideCharacter(const WideConversion& c, unsigned value, WCHAR* out, size_t capacity) {
  WCHAR ch = c.narrow() ? (WCHAR)(unsigned char)value : (WCHAR)value;
  // A zero character has length 0, so only the padding for the width remains.
  return pad(c, &ch, nullptr, ch ? 1 : 0, out, capacity);
}

size_t formatWideText(const WideConversion& c, const void* text, WCHAR* out, size_t capacity) {
  size_t limit = c.precision >= 0 ? (size_t)c.precision : (size_t)-1;
  size_t n = 0;
  if (!text) {
    // The precision cuts the substitute as well: 3 gives "(nu".
    n = 6 < limit ? 6 : limit;
    return pad(c, u"(null)", nullptr, n, out, capacity);
  }
  if (c.narrow()) {
    const char* bytes = static_cast<const char*>(text);
    while (n < limit && bytes[n]) ++n;
    return pad(c, nullptr, bytes, n, out, capacity);
  }
  // The limit is tested before each character is read, so a text with a precision needs no
  // terminator within it.
  const WCHAR* wide = static_cast<const WCHAR*>(text);
  while (n < limit && wide[n]) ++n;
  return pad(c, wide, nullptr, n, out, capacity);
}

}  // namespace platform
