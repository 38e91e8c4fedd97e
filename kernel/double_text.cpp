// Doubles as decimal text with a fixed number of decimals.
#include <cmath>
#include <cstring>

#include "kernel/strings.h"
#include "kernel/text.h"

namespace {
constexpr UINT kUnboundedSize = 64;
constexpr UINT kMaxDecimals = 9;

// The rounding half-unit uses single-precision powers of ten, as the library always has:
// 0.5 x 10^-d is then slightly off for d > 0, which decides a few exact halves.
const float kNegativePowers[kMaxDecimals + 1] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 1e-5f, 1e-6f, 1e-7f, 1e-8f, 1e-9f};
const ULONGLONG kPowers[kMaxDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The plain text: [-]integer[.decimals]. Answers its length.
UINT buildText(double value, UINT decimals, WCHAR* out) {
  UINT d = decimals < kMaxDecimals ? decimals : kMaxDecimals;
  double a = std::fabs(value) + 0.5 * (double)kNegativePowers[d];
  if (std::isnan(a)) a = 0;  // not a number: written as zero
  const double two63 = 9223372036854775808.0;
  ULONGLONG whole = 0, fraction = 0;
  if (a >= 2 * two63) {
    whole = ~0ull;  // beyond the integer range (infinity included): the largest integer
  } else {
    whole = a >= two63 ? ((ULONGLONG)(a - two63) | (1ull << 63)) : (ULONGLONG)a;
    fraction = (ULONGLONG)((a - (double)whole) * (double)kPowers[d]);
    if (fraction >= kPowers[d]) fraction = kPowers[d] - 1;  // a rounding carry never adds a digit
  }
  UINT n = 0;
  if (value < 0 && (whole || fraction)) out[n++] = u'-';
  n += (UINT)QvStrDigitsW(whole, out + n);
  if (d > 0) {
    UINT start = n;
    n += (UINT)QvStrDigitsW(fraction + kPowers[d], out + n);
    out[start] = u'.';  // the leading '1' of fraction + 10^d: exactly d zero-padded decimals
  }
  out[n] = 0;
  return n;
}

UINT write(WCHAR* dest, UINT size, bool bounded, double value, UINT decimals, BOOL group) {
  if (!dest || (bounded && size == 0)) return 0;
  WCHAR text[48];
  UINT length = buildText(value, decimals, text);
  if (group) {
    UINT d = decimals < kMaxDecimals ? decimals : kMaxDecimals;
    return QvFormatGroupDecimalNumber(text, dest, bounded ? size : kUnboundedSize, d);
  }
  if (bounded && length >= size) length = size - 1;
  std::memcpy(dest, text, length * sizeof(WCHAR));
  dest[length] = 0;
  return length;
}
}  // namespace

UINT QvDoubleToText(WCHAR* dest, double value, UINT decimals, BOOL group) {
  return write(dest, 0, false, value, decimals, group);
}

UINT QvDoubleToTextN(WCHAR* dest, UINT size, double value, UINT decimals, BOOL group) {
  return write(dest, size, true, value, decimals, group);
}
