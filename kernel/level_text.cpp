// Level texts with a label, and their dB forms.
#include <climits>
#include <cmath>

#include "kernel/lang.h"
#include "kernel/lang_table.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "kernel/value_text.h"

namespace {
const UINT kLevelChars = 24;

// The answer before any number is written: "-Inf." at or below a threshold that is not
// 0, "Err." without room in the ring; else null with *text the ring's room.
const WCHAR* levelStart(bool belowThreshold, WCHAR** text) {
  if (belowThreshold) return QvGetString(g_qvKernelLang, &qvls_MinusInfinity);
  *text = QvGetTempStringBuffer(g_qvKernelLang, kLevelChars);
  return *text ? nullptr : QvGetString(g_qvKernelLang, &qvls_Err);
}

const WCHAR* labelled(WCHAR* text, const WCHAR* label) {
  if (label) QvStrCatW(text, label, kLevelChars);
  return text;
}

// "$.Nz" with N the decimals (1 to 9), or "$.Nf".
void decimalFormat(WCHAR* format, UINT decimals, WCHAR conversion) {
  format[0] = u'$';
  format[1] = u'.';
  format[2] = static_cast<WCHAR>(u'0' + decimals);
  format[3] = conversion;
  format[4] = 0;
}
}  // namespace

const WCHAR* QvGetLabeledStringFixed(INT32 value, UINT decimals, INT32 threshold, const WCHAR* label) {
  WCHAR* text = nullptr;
  if (const WCHAR* answer = levelStart(threshold != 0 && value <= threshold, &text)) return answer;
  const UINT d = decimals < 9 ? decimals : 9;
  if (d > 0) {
    // The fixed-point conversion reads an unsigned value: a negative level is its sign
    // and its magnitude.
    WCHAR format[8];
    decimalFormat(format, d, u'z');
    const DWORD magnitude = value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
    WCHAR* digits = text;
    if (value < 0) *digits++ = u'-';
    QvCchPrintF(digits, kLevelChars - static_cast<UINT>(digits - text), nullptr, format, magnitude);
  } else {
    QvCchPrintF(text, kLevelChars, nullptr, u"$d", value);
  }
  return labelled(text, label);
}

const WCHAR* QvGetLabeledStringFloat(FLOAT value, UINT decimals, FLOAT threshold, const WCHAR* label) {
  WCHAR* text = nullptr;
  if (const WCHAR* answer = levelStart(threshold != 0 && value <= threshold, &text)) return answer;
  const UINT d = decimals < 9 ? decimals : 9;
  if (d > 0) {
    WCHAR format[8];
    decimalFormat(format, d, u'f');
    QvCchPrintF(text, kLevelChars, nullptr, format, static_cast<double>(value));
  } else {
    // Truncated to an integer; a value beyond the integers (or not a number) is kept
    // within them.
    const double t = std::trunc(static_cast<double>(value));
    const INT32 whole = std::isnan(t) ? 0 : t <= INT_MIN ? INT_MIN : t >= INT_MAX ? INT_MAX : static_cast<INT32>(t);
    QvCchPrintF(text, kLevelChars, nullptr, u"$d", whole);
  }
  return labelled(text, label);
}

const WCHAR* QvGetdBStringFixed(INT32 value, UINT decimals, INT32 threshold, BOOL unit) {
  return QvGetLabeledStringFixed(value, decimals, threshold, unit ? QvGetString(g_qvKernelLang, &qvls_dB) : nullptr);
}

const WCHAR* QvGetdBStringFloat(FLOAT value, UINT decimals, FLOAT threshold, BOOL unit) {
  return QvGetLabeledStringFloat(value, decimals, threshold, unit ? QvGetString(g_qvKernelLang, &qvls_dB) : nullptr);
}
