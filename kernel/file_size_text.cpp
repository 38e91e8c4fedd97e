// File sizes as text with their localized unit.
#include <cmath>

#include "kernel/lang.h"
#include "kernel/lang_internal.h"
#include "kernel/lang_table.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "kernel/value_text.h"

namespace {
const size_t kNumber = 64;

// v (at least 0.97) as the unit's number: whole from 100 on, else 3 significant digits,
// cut rather than rounded.
void scaledNumber(double v, WCHAR* out) {
  if (v >= 100) {
    QvCchPrintF(out, kNumber, nullptr, u"$.0f", std::nearbyint(v - 0.499999985));
    return;
  }
  const double cut = v >= 10 ? std::trunc(v * 10) / 10 + 0.01 : std::trunc(v * 100) / 100 + 0.001;
  QvCchPrintF(out, kNumber, nullptr, u"$.4g", cut);
  out[out[0] == u'.' ? 3 : 4] = 0;
}

// The unit text with its "%1" filled by the number, put in as text.
UINT compose(QVLANGSTRINGID* unit, const WCHAR* number, WCHAR* dest, UINT cch) {
  return static_cast<UINT>(qvlang::fillPlaces(QvGetString(g_qvKernelLang, unit), &number, 1, dest, cch));
}
}  // namespace

UINT QvFormatFileSize(LONGLONG size, WCHAR* dest, UINT cch, BOOL longBytes) {
  if (!dest || cch < 1) return 0;
  static QVLANGSTRINGID* const kUnits[] = {&qvls_UnitKB, &qvls_UnitMB, &qvls_UnitGB, &qvls_UnitTB, &qvls_UnitPB};
  WCHAR number[kNumber];
  if (size < 999) {
    QvCchPrintF(number, kNumber, nullptr, u"%I64d", size < 0 ? 0LL : size);
    return compose(longBytes ? &qvls_UnitBytes : &qvls_UnitB, number, dest, cch);
  }
  for (int k = 1; k <= 5; ++k) {  // KB to PB: below 999 x 1024^k
    if (size < (999LL << (10 * k))) {
      scaledNumber(static_cast<double>(size) / static_cast<double>(1LL << (10 * k)), number);
      return compose(kUnits[k - 1], number, dest, cch);
    }
  }
  if (size < 0x7000000000000000LL) {
    scaledNumber(static_cast<double>(size / (1LL << 50)) / 1024, number);
    return compose(&qvls_UnitEB, number, dest, cch);
  }
  return static_cast<UINT>(QvStrCopyNW(dest, QvGetString(g_qvKernelLang, &qvls_MoreThan9YB), cch));
}
