/*
 * Scales an integer by a fraction, working on unsigned magnitudes and putting the sign back last.
 */
#include "platform/muldiv.h"

#include <cstdint>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = (int64_t)number * numerator;
  bool negative = (product < 0) != (denominator < 0);
  uint64_t p = product < 0 ? 0 - (uint64_t)product : (uint64_t)product;
  uint64_t d = denominator < 0 ? 0 - (uint64_t)(int64_t)denominator : (uint64_t)denominator;
  // Adding half the divisor rounds halves up: 5 * 1 / 2 gives (5 + 1) / 2 = 3.
  uint64_t q = (p + d / 2) / d;
  // A negative result may reach 2^31, one more than a positive one.
  if (negative ? q > (uint64_t)INT32_MAX + 1 : q > (uint64_t)INT32_MAX) return -1;
  return negative ? (int)(0 - (int64_t)q) : (int)q;
}
