// The slanted part of an edge that crosses a pixel from its left side to its right
// side, as ABufferPrepareSegment sets it up and ABufferColumnSum sums it, from the two
// heights alone.
//
// Such a part runs from x = 0 to x = 16384. Its n + 1 sub-rows r0 to r1 - 1 take the
// upper end's x in row r0 and x1 + k x step in row r0 + 1 + k, where step is 16384 / n
// (truncated) toward the lower end and x1 is f x step / 16384 (truncated) from the
// upper end, f = 512 - (yu & 511) from 1 to 512. So the sum of the sub-columns depends
// on n and t = f x (16384 / n) / 16384 alone, which is at most (16384 / n) / 32: when
// the part falls to the right, sum (t + k s) >> 9 over k < n (s = 16384 / n); when it
// rises to the right, 32 for row r0 and (16384 - t - k s) >> 9 = 32 - ceil((t + k s) /
// 512) for the others. Both sums are tabled for every n and t (2081 of each).
#pragma once

#include <cstdint>

#include "dib/abuffer_internal.h"

struct ABufferSideToSideSums {
  static constexpr INT kEntries = 2081;
  INT offset[32];           // where the entries of n begin (n = 1 to 31)
  uint16_t down[kEntries];  // sum over k < n of (t + k s) >> 9
  uint16_t up[kEntries];    // sum over k < n of ceil((t + k s) / 512)
  constexpr ABufferSideToSideSums() : offset(), down(), up() {
    INT at = 0;
    for (INT n = 1; n < 32; ++n) {
      offset[n] = at;
      const INT s = QV_ONE14 / n;
      for (INT t = 0; t <= s / 32; ++t, ++at) {
        INT d = 0, u = 0;
        for (INT k = 0; k < n; ++k) {
          const INT v = t + k * s;
          d += v >> ABUFFER_SUBPIXEL_SHIFT;
          u += (v + 511) >> ABUFFER_SUBPIXEL_SHIFT;
        }
        down[at] = (uint16_t)d;
        up[at] = (uint16_t)u;
      }
    }
  }
};
inline constexpr ABufferSideToSideSums kABufferSideToSideSums{};

// The sub-rows [*r0, *r1) (empty when *r1 <= *r0) and the sum of the sub-columns of the
// part from (0, a) to (16384, b), heights in 2.14 within the pixel (limited to it as
// ABufferPrepareSegment limits them).
inline INT ABufferSideToSideSum(INT a, INT b, INT* r0, INT* r1) {
  a = ABufferClampUnit(a);
  b = ABufferClampUnit(b);
  // The upper end has the smaller y; for equal y it is the right end.
  const bool falls = a < b;
  const INT yu = falls ? a : b, yl = falls ? b : a;
  *r0 = yu >> ABUFFER_SUBPIXEL_SHIFT;
  *r1 = yl >> ABUFFER_SUBPIXEL_SHIFT;
  const INT n = *r1 - *r0 - 1;
  if (n < 1) return falls || n < 0 ? 0 : 32;
  const INT s = ABufferDivideSteps(QV_ONE14, n);
  const INT t = ((*r0 * 512 - yu + 512) * s) >> 14;
  const INT at = kABufferSideToSideSums.offset[n] + t;
  return falls ? kABufferSideToSideSums.down[at] : 32 * (n + 1) - kABufferSideToSideSums.up[at];
}
