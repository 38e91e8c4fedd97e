// The rounding rules of the position formats, defined for every double.
#include <cmath>
#include <cstdint>

#include "kernel/position_internal.h"

namespace {

const double kTwo63 = 9223372036854775808.0;

// A double already without a fraction, into the 64-bit range.
LONGLONG saturate(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= kTwo63) return INT64_MAX;
  if (whole < -kTwo63) return INT64_MIN;
  return LONGLONG(whole);
}

}  // namespace

namespace position {

LONGLONG truncated(double value) { return saturate(std::trunc(value)); }
LONGLONG floored(double value) { return saturate(std::nearbyint(value - 0.499999985)); }
LONGLONG nearest(double value) { return saturate(std::nearbyint(value)); }
bool usable(double divisor) { return divisor > 0 && std::isfinite(divisor); }

LONGLONG add(LONGLONG a, LONGLONG b) {
  LONGLONG sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

LONGLONG negate(LONGLONG a) { return a == INT64_MIN ? INT64_MAX : -a; }

}  // namespace position
