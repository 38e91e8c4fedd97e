// Reading numbers from the front of a text.
#include <charconv>
#include <cstring>

#include "kernel/locale_record.h"
#include "kernel/strings.h"
#include "kernel/text.h"

namespace {
constexpr int kNumberCapacity = 64;  // a normalised number text holds at most 63 characters

// Compared one character at a time: a text may end before an item of several
// characters does, and nothing past its terminator is read.
bool matches(const WCHAR* p, const WCHAR* item, DWORD length) {
  if (!length) return false;
  for (DWORD i = 0; i < length; ++i)
    if (p[i] != item[i]) return false;
  return true;
}

// Copies the number at the front of text as plain ASCII ('-', digits, '.') into out and
// answers the position of the first character not taken. In locale mode the locale
// thousands separator is skipped and the locale decimal separator read as '.'; in plain
// mode ',' is skipped and '.' read as itself.
const WCHAR* normalise(const WCHAR* text, bool localeMode, char (&out)[kNumberCapacity]) {
  const _qvinternationals& r = g_qvInternationals;
  const WCHAR* p = QvStrSkipSpaceW(text);
  int n = 0;
  if (*p == u'-') out[n++] = '-', ++p;
  while (n < kNumberCapacity - 1) {
    if (localeMode) {
      if (matches(p, r.thousandSeparator, r.thousandSeparatorLength)) {
        p += r.thousandSeparatorLength;
        continue;
      }
      if (matches(p, r.decimalSeparator, r.decimalSeparatorLength)) {
        out[n++] = '.';
        p += r.decimalSeparatorLength;
        continue;
      }
    } else {
      if (*p == u',') {
        ++p;
        continue;
      }
      if (*p == u'.') {
        out[n++] = '.';
        ++p;
        continue;
      }
    }
    if (!QvIsDigitW(*p)) break;
    out[n++] = (char)*p++;
  }
  out[n] = 0;
  return p;
}

void setEnd(const WCHAR** end, const WCHAR* at) {
  if (end) *end = at;
}

template <typename U>
U readUnsigned(const WCHAR* text, const WCHAR** end) {
  if (!text) return setEnd(end, text), 0;
  char number[kNumberCapacity];
  setEnd(end, normalise(text, true, number));
  U value = 0;
  for (const char* p = number; *p >= '0' && *p <= '9'; ++p) value = (U)(value * 10 + (U)(*p - '0'));  // wraps
  return value;
}

template <typename S>
S readSigned(const WCHAR* text, const WCHAR** end, S lowest, S highest) {
  if (!text) return setEnd(end, text), 0;
  char number[kNumberCapacity];
  setEnd(end, normalise(text, true, number));
  const char* p = number;
  bool negative = *p == '-';
  if (negative) ++p;
  // Accumulated towards the sign, saturating as the standard conversions do.
  S value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    if (negative) {
      if (value < (lowest + digit) / 10) return lowest;
      value = (S)(value * 10 - digit);
    } else {
      if (value > (highest - digit) / 10) return highest;
      value = (S)(value * 10 + digit);
    }
  }
  return value;
}

template <typename U>
U readHex(const WCHAR* text, const WCHAR** end) {
  if (!text) return setEnd(end, text), 0;
  const WCHAR* p = QvStrSkipSpaceW(text);
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) p += 2;
  U value = 0;
  for (;; ++p) {
    unsigned digit;
    if (*p >= u'0' && *p <= u'9')
      digit = *p - u'0';
    else if (*p >= u'a' && *p <= u'f')
      digit = *p - u'a' + 10;
    else if (*p >= u'A' && *p <= u'F')
      digit = *p - u'A' + 10;
    else
      break;
    value = (U)((value << 4) | digit);
  }
  setEnd(end, p);
  return value;
}

// An Ex form: a text that did not start with a number gives the default; then clamping.
template <typename T>
T withDefault(T value, const WCHAR* stop, T def, T minimum, T maximum) {
  if (value == 0 && stop && *stop && !QvIsSpaceW(*stop)) value = def;
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}
}  // namespace

DWORD QvTextToDWordToken(const WCHAR* text, const WCHAR** end) { return readUnsigned<DWORD>(text, end); }
ULONGLONG QvTextToDWordLongToken(const WCHAR* text, const WCHAR** end) { return readUnsigned<ULONGLONG>(text, end); }
LONG QvTextToLongToken(const WCHAR* text, const WCHAR** end) {
  return readSigned<LONG>(text, end, INT32_MIN, INT32_MAX);
}
LONGLONG QvTextToLongLongToken(const WCHAR* text, const WCHAR** end) {
  return readSigned<LONGLONG>(text, end, INT64_MIN, INT64_MAX);
}
DWORD QvHexToDWordToken(const WCHAR* text, const WCHAR** end) { return readHex<DWORD>(text, end); }
ULONGLONG QvHexToDWordLongToken(const WCHAR* text, const WCHAR** end) { return readHex<ULONGLONG>(text, end); }

double QvTextToDoubleToken(const WCHAR* text, const WCHAR** end, BOOL locale) {
  if (!text) return setEnd(end, text), 0.0;
  char number[kNumberCapacity];
  setEnd(end, normalise(text, locale != 0, number));
  double value = 0;
  // from_chars reads independently of the process locale; a text without digits is 0.
  std::from_chars(number, number + std::strlen(number), value);
  return value;
}

#define QV_TOKEN_EX(Name, Base, T)                                            \
  T Name(const WCHAR* text, T def, T minimum, T maximum, const WCHAR** end) { \
    const WCHAR* stop = nullptr;                                              \
    T value = Base(text, &stop);                                              \
    setEnd(end, stop);                                                        \
    return withDefault<T>(value, stop, def, minimum, maximum);                \
  }
QV_TOKEN_EX(QvTextToDWordTokenEx, QvTextToDWordToken, DWORD)
QV_TOKEN_EX(QvTextToDWordLongTokenEx, QvTextToDWordLongToken, ULONGLONG)
QV_TOKEN_EX(QvTextToLongTokenEx, QvTextToLongToken, LONG)
QV_TOKEN_EX(QvTextToLongLongTokenEx, QvTextToLongLongToken, LONGLONG)
QV_TOKEN_EX(QvHexToDWordTokenEx, QvHexToDWordToken, DWORD)
QV_TOKEN_EX(QvHexToDWordLongTokenEx, QvHexToDWordLongToken, ULONGLONG)
#undef QV_TOKEN_EX

double QvTextToDoubleTokenEx(const WCHAR* text, double def, double minimum, double maximum, const WCHAR** end,
                             BOOL locale) {
  const WCHAR* stop = nullptr;
  double value = QvTextToDoubleToken(text, &stop, locale);
  setEnd(end, stop);
  return withDefault<double>(value, stop, def, minimum, maximum);
}
