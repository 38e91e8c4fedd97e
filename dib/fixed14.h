// The 2.14 fixed-point unit of the DIB engine: rectangles, source positions, steps,
// coverages and weights count in 1/16384 of a pixel. A value's low 14 bits are its
// fraction of a pixel, the bits above them its whole pixels.
//
// The rounding of every routine (truncation toward zero, the floors and ceilings of
// negative values) is part of the engine's output, bit for bit: keep the operations as
// written.
#pragma once

#include <cstdint>

#include "platform/types.h"

// One pixel, half a pixel, and the fraction bits of a 2.14 value.
#define QV_ONE14 16384
#define QV_HALF14 8192
#define QV_FRACTION14 0x3FFF

// The whole pixel that holds a 2.14 position (the floor), and the pixel index one past
// the end of a 2.14 extent (the ceiling), formed as (((v - 1) | fraction) + 1) / one
// wide enough that values near the top of the 32-bit range do not wrap.
inline int32_t QvPixelFloor14(int64_t v) { return (int32_t)(v >> 14); }
inline int32_t QvPixelCeil14(int64_t v) { return (int32_t)((((v - 1) | QV_FRACTION14) + 1) / QV_ONE14); }

// Product of two 2.14 values: a x b / 16384 in double precision, truncated toward zero.
inline INT QvMul14(INT a, INT b) { return (INT)((DOUBLE)a * (DOUBLE)b / QV_ONE14); }

// 2.14 quotient: a x 16384 / b in double precision, truncated toward zero.
inline INT QvDiv14(INT a, INT b) { return (INT)((DOUBLE)a * QV_ONE14 / (DOUBLE)b); }

// Limits each of four 2.14 values to 0..16384.
inline void QvClampFraction14(INT* a, INT* b, INT* c, INT* d) {
  INT* v[4] = {a, b, c, d};
  for (INT* p : v) *p = *p < 0 ? 0 : (*p > QV_ONE14 ? QV_ONE14 : *p);
}

// 2.14 value rounded up to a whole pixel, still in 2.14: v when it has no fraction;
// otherwise t = v + 16384 with its fraction cleared (after adding 16383 when t is
// negative).
inline INT QvCeil14(INT v) {
  if ((v & QV_FRACTION14) == 0) return v;
  INT t = v + QV_ONE14;
  if (t < 0) t += QV_FRACTION14;
  return t & ~QV_FRACTION14;
}

// 2.14 value truncated toward zero to a whole pixel, still in 2.14.
inline INT QvFloor14(INT v) {
  if ((v & QV_FRACTION14) == 0) return v;
  if (v < 0) v += QV_FRACTION14;
  return v & ~QV_FRACTION14;
}
