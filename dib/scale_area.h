// Area-reduction kernels of the scalers: with the minify flag a shrinking axis is
// averaged over the source that each destination pixel covers instead of sampled. Three
// families by the shrinking axes, each with a float form (16-byte pixels) and two 8-bit
// forms that differ only in the width of their sums (32-bit within the bound that
// QvAreaNarrowSums* checks, 64-bit beyond it). All run on the calling thread. The
// bilinear scaler takes all three families (dib/scale_bilinear.cpp), the bicubic one the
// first; its own one-axis kernels (dib/scale_bicubic_shrink.cpp) sum the same spans.
#pragma once

#include "dib/fixed14.h"
#include "dib/scale_walk.h"
#include "dib/subpixel_param.h"

// Both axes by area.
void QvDibArea_ShrinkXYFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibArea_ShrinkXY8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibArea_ShrinkXY8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
// Rows by area, columns interpolated.
void QvDibArea_ShrinkYFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibArea_ShrinkY8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibArea_ShrinkY8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
// Columns by area, rows interpolated.
void QvDibArea_ShrinkXFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibArea_ShrinkX8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibArea_ShrinkX8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);

// Whether the 32-bit sums of an 8-bit area kernel hold for the area steps: while the
// largest sum of a destination pixel stays below 2^29 - 1. An axis by area touches at
// most (s + 2 x 16384) / 16384 source pixels of weight up to 16384 and value up to 255
// (QvAreaTapBound); XY multiplies the two axes, Y is the rows alone, and X the columns
// over two interpolated rows.
inline double QvAreaTapBound(int32_t step) { return ((double)step + 2 * QV_ONE14) / QV_ONE14 * QV_ONE14 * 255.0; }
inline bool QvAreaNarrowSumsXY(int32_t sx, int32_t sy) {
  return ((double)sy + 2 * QV_ONE14) / QV_ONE14 * QvAreaTapBound(sx) < 536870911.0;
}
inline bool QvAreaNarrowSumsY(int32_t sy) { return QvAreaTapBound(sy) < 536870911.0; }
inline bool QvAreaNarrowSumsX(int32_t sx) { return QvAreaTapBound(sx) * 2.0 < 536870911.0; }

// The source span of a destination pixel on an axis reduced by area: a pixel of coverage
// c covers trunc(c x s / 16384) of the source (s the area step); the spans of a row or
// column follow each other without gaps from the mapped source edge on.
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
