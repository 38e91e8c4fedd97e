// The source span of a destination pixel on an axis reduced by area: a pixel of coverage
// c covers trunc(c x s / 16384) of the source (s the area step); the spans of a row or
// column follow each other without gaps from the mapped source edge on.
#pragma once

#include "dib/fixed14.h"
#include "dib/scale_walk.h"

struct QvAreaSpan {
  int32_t i0, i1;       // the source pixels i0..i1-1 that the span touches
  int32_t first, last;  // 2.14 weights of pixel i0 and (when i1 - i0 >= 2) pixel i1 - 1
  int32_t weight(int32_t i) const { return i == i0 ? first : i == i1 - 1 ? last : QV_ONE14; }
};

// The span from position p of length n. limit is one past the last mapped source pixel:
// a span never reaches beyond it, even where rounding of extreme rectangles would let it.
inline QvAreaSpan QvAreaSpanOf(int64_t p, int64_t n, int32_t limit) {
  QvAreaSpan s;
  s.i0 = QvPixelFloor14(p);
  s.i1 = QvPixelCeil14(p + n);
  if (s.i1 - s.i0 < 2) {
    s.first = (int32_t)n;
    s.last = s.first;  // the same pixel
  } else {
    s.first = (int32_t)((int64_t)(s.i0 + 1) * QV_ONE14 - p);
    s.last = (int32_t)(p + n - (int64_t)(s.i1 - 1) * QV_ONE14);
  }
  if (s.i1 > limit) s.i1 = limit;
  if (s.i0 > s.i1) s.i0 = s.i1;
  return s;
}
