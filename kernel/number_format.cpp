// Locale grouping of numeric texts.
#include "kernel/number_format.h"

#include <cstring>

#include "kernel/locale_record.h"
#include "kernel/strings.h"
#include "kernel/text.h"

int QvGetNumberFormat(LCID locale, const WCHAR* value, NUMBERFMTW* format, WCHAR* out, int size) {
  if (format) format->NegativeOrder = 1;
  int n = GetNumberFormatW(locale, 0, value, format, out, size);
  const _qvinternationals& r = g_qvInternationals;
  DWORD signLength = r.negativeSignLength;
  // n counts the terminator: a text that begins with the sign is longer than the sign, and
  // a shorter one is not compared past its end.
  if (n > 0 && (DWORD)n > signLength && signLength && !(signLength == 1 && r.negativeSign[0] == u'-') &&
      std::memcmp(out, r.negativeSign, signLength * sizeof(WCHAR)) == 0) {
    out[0] = u'-';
    std::memmove(out + 1, out + signLength, (n - signLength) * sizeof(WCHAR));  // terminator included
    n -= (int)signLength - 1;
  }
  return n;
}

namespace {
// Where the number starts: '-', '.', a digit other than '0', or a '0' followed by '.'.
bool startsNumber(const WCHAR* p) {
  return *p == u'-' || *p == u'.' || (*p >= u'1' && *p <= u'9') || (*p == u'0' && p[1] == u'.');
}

UINT countDecimals(const WCHAR* source) {
  const WCHAR* point = nullptr;
  for (const WCHAR* p = source; *p; ++p)
    if (*p == u'.') point = p;
  return point ? (UINT)QvStrLenW(point + 1) : 0;
}

// Before kernel start-up the record has no decimal separator; decimals then use '.' and a
// leading zero, so that a fraction never runs into the integer digits.
WCHAR* decimalSeparator() {
  _qvinternationals& r = g_qvInternationals;
  static WCHAR point[] = u".";
  return r.decimalSeparatorLength ? r.decimalSeparator : point;
}
UINT leadingZero() { return g_qvInternationals.decimalSeparatorLength ? g_qvInternationals.leadingZero : 1; }

UINT formatAfterPrefix(const WCHAR* source, WCHAR* dest, UINT size, NUMBERFMTW& format) {
  if (!dest || size == 0) return 0;
  if (!source) {
    dest[0] = 0;
    return 0;
  }
  UINT n = 0;
  const WCHAR* p = source;
  while (*p && !startsNumber(p) && n + 1 < size) dest[n++] = *p++;
  dest[n] = 0;
  if (!*p || n + 1 >= size) return n;
  int written = QvGetNumberFormat(LOCALE_USER_DEFAULT, p, &format, dest + n, (int)(size - n));
  if (written <= 0) {
    dest[n] = 0;
    return n;
  }
  return n + (UINT)written - 1;
}
}  // namespace

UINT QvFormatNumber(const WCHAR* source, WCHAR* dest, UINT size) {
  static WCHAR empty[] = u"";
  NUMBERFMTW format = {};
  format.NumDigits = 0;
  format.LeadingZero = leadingZero();
  format.Grouping = g_qvInternationals.grouping;
  format.lpDecimalSep = empty;
  format.lpThousandSep = g_qvInternationals.thousandSeparator;
  return formatAfterPrefix(source, dest, size, format);
}

UINT QvFormatDecimalNumber(const WCHAR* source, WCHAR* dest, UINT size) {
  NUMBERFMTW format = {};
  format.NumDigits = source ? countDecimals(source) : 0;
  format.LeadingZero = leadingZero();
  format.Grouping = 0;
  format.lpDecimalSep = decimalSeparator();
  format.lpThousandSep = g_qvInternationals.thousandSeparator;
  return formatAfterPrefix(source, dest, size, format);
}

UINT QvFormatGroupDecimalNumber(const WCHAR* source, WCHAR* dest, UINT size, UINT decimals) {
  NUMBERFMTW format = {};
  format.NumDigits = decimals == 0xFFFFFFFFu ? (source ? countDecimals(source) : 0) : decimals;
  format.LeadingZero = leadingZero();
  format.Grouping = g_qvInternationals.grouping;
  format.lpDecimalSep = decimalSeparator();
  format.lpThousandSep = g_qvInternationals.thousandSeparator;
  return formatAfterPrefix(source, dest, size, format);
}
