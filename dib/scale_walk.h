// What every scaler kernel shares: the walk over the clipped destination rectangle with
// the coverage of its first and last columns and rows and the source pixels it maps to,
// the blend of a partly covered pixel into its old value, and row addressing with signed
// strides.
#pragma once

#include "dib/dib_math.h"
#include "dib/fixed14.h"
#include "dib/subpixel_param.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The destination columns x0..x1-1 and rows y0..y1-1 that the clipped destination
// rectangle touches, and the 2.14 coverage of its first and last column and row (the
// first one is R - L when there is a single column; every other column is 16384).
struct QvScaleWalk {
  int32_t x0, x1, y0, y1;
  int32_t cx0, cx1, cy0, cy1;
};

inline void QvScaleWalkAxis(int32_t lo, int32_t hi, int32_t& first, int32_t& end, int32_t& c0, int32_t& c1) {
  first = QvPixelFloor14(lo);
  end = QvPixelCeil14(hi);
  c0 = end - first == 1 ? hi - lo : (int32_t)((int64_t)(first + 1) * QV_ONE14 - lo);
  c1 = (int32_t)(hi - (int64_t)(end - 1) * QV_ONE14);
}

inline QvScaleWalk QvScaleWalkOf(const RECT& dc) {
  QvScaleWalk w;
  QvScaleWalkAxis(dc.left, dc.right, w.x0, w.x1, w.cx0, w.cx1);
  QvScaleWalkAxis(dc.top, dc.bottom, w.y0, w.y1, w.cy0, w.cy1);
  return w;
}

// The coverage of column x (or row x) of a walk axis.
inline int32_t QvScaleCoverage(int32_t x, int32_t first, int32_t end, int32_t c0, int32_t c1) {
  if (x == first) return c0;
  if (x == end - 1) return c1;
  return QV_ONE14;
}

// A record's destination walk with the source pixels its mapped source rectangle m
// touches: columns firstColumn..colEnd-1 and rows firstRow..rowEnd-1.
struct QvScaleFrame {
  QvScaleWalk w;
  const RECT& m;
  int32_t firstColumn, colEnd, firstRow, rowEnd;
  explicit QvScaleFrame(const QVSUBPIXELPARAM& p)
      : w(QvScaleWalkOf(p.dstClipped)),
        m(p.srcMapped),
        firstColumn(QvPixelFloor14(p.srcMapped.left)),
        colEnd(QvPixelCeil14(p.srcMapped.right)),
        firstRow(QvPixelFloor14(p.srcMapped.top)),
        rowEnd(QvPixelCeil14(p.srcMapped.bottom)) {}
  int32_t columnCoverage(int32_t x) const { return QvScaleCoverage(x, w.x0, w.x1, w.cx0, w.cx1); }
  int32_t rowCoverage(int32_t y) const { return QvScaleCoverage(y, w.y0, w.y1, w.cy0, w.cy1); }
  // Whether destination pixel (x, y) lies on the walk's first or last column or row.
  bool border(int32_t x, int32_t y) const { return x == w.x0 || x == w.x1 - 1 || y == w.y0 || y == w.y1 - 1; }
};

// Row y of a buffer whose row 0 is at bits, rows stride bytes apart (stride may be negative).
inline uint8_t* QvScaleRow(void* bits, int32_t stride, int64_t y) {
  return static_cast<uint8_t*>(bits) + (ptrdiff_t)y * (ptrdiff_t)stride;
}
inline const uint8_t* QvScaleRow(const void* bits, int32_t stride, int64_t y) {
  return static_cast<const uint8_t*>(bits) + (ptrdiff_t)y * (ptrdiff_t)stride;
}

// Mixes a newly computed pixel into the old one by its coverage: 8-bit channels by c in
// 0..255 (QvLerp255: t = (new - old) x c + 128, old + (((t >> 8) + t) >> 8), clamped, which
// at c = 255 gives the new value exactly), float channels by c in 0..1 (QvLerpFloat).
inline void QvScaleBlendPixel8(uint8_t* dst, const uint8_t* value, int32_t c) {
  for (int k = 0; k < 4; ++k) dst[k] = QvLerp255(dst[k], value[k], c);
}

// Float pixels are read and written through memcpy: a caller's stride need not keep the
// rows of a float buffer on 4-byte boundaries.
struct QvScalePixelF {
  float v[4];
};
inline QvScalePixelF QvScaleLoadF(const uint8_t* p) {
  QvScalePixelF px;
  std::memcpy(px.v, p, sizeof px.v);
  return px;
}
inline void QvScaleStoreF(uint8_t* p, const float* v) { std::memcpy(p, v, 4 * sizeof(float)); }

inline void QvScaleBlendPixelFloat(uint8_t* dst, const float* value, float c) {
  QvScalePixelF old = QvScaleLoadF(dst);
  for (int k = 0; k < 4; ++k) old.v[k] = QvLerpFloat(old.v[k], value[k], c);
  QvScaleStoreF(dst, old.v);
}
