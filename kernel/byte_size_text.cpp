// Byte counts as short texts: bytes, KB, MB or GB with two decimals.
//
// A kilobyte is 1024 bytes, a megabyte 1000 kilobytes and a gigabyte 1000 megabytes, so
// that the number before the unit stays near 1000 at most (1023999 bytes are
// "1000.00KB"). The decimals are rounded as the formatter's "%.2f" rounds them and take
// the locale's decimal separator, but no digit grouping, as that example shows.
#include "kernel/paths.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "kernel/text.h"

namespace {

const ULONGLONG kKilo = 1024;
const ULONGLONG kMegaLimit = 1024000;     // 0xFA000: from here on, megabytes
const ULONGLONG kGigaLimit = 1024000000;  // 0x3D090000: from here on, gigabytes
const UINT kOutCharacters = 32;

UINT byteSizeText(ULONGLONG bytes, WCHAR* out, const WCHAR* small, bool space) {
  if (!out) return 0;
  if (bytes < kKilo) {
    UINT written = 0;
    QvCchPrintF(out, kOutCharacters, &written, small, int(bytes));
    return written;
  }
  double value;
  const WCHAR* unit;
  if (bytes < kMegaLimit) {
    value = double(bytes) / 1024.0;
    if (value < 0.01) value = 0.01;
    unit = space ? u" KB" : u"KB";
  } else if (bytes < kGigaLimit) {
    value = double(bytes) / 1024000.0;
    unit = space ? u" MB" : u"MB";
  } else {
    value = double(bytes) / 1024000000.0;
    unit = space ? u" GB" : u"GB";
  }
  // "%.2f" as the formatter rounds it, then the locale's decimal separator.
  WCHAR number[kOutCharacters];
  if (FAILED(QvCchPrintF(number, kOutCharacters, nullptr, u"%.2f", value))) return 0;
  QvFormatDecimalNumber(number, out, kOutCharacters);
  QvStrCatW(out, unit, kOutCharacters);
  return UINT(QvStrLenW(out));
}

}  // namespace

UINT QvGetByteSizeText(ULONGLONG bytes, WCHAR* out) { return byteSizeText(bytes, out, u"%d", false); }
UINT QvGetByteSizeTextWithSpace(ULONGLONG bytes, WCHAR* out) { return byteSizeText(bytes, out, u"%d", true); }
UINT QvGetByteSizeText2(ULONGLONG bytes, WCHAR* out) { return byteSizeText(bytes, out, u"%d bytes", true); }
