// The bilinear sub-pixel scaler, QvDibScale_BilinearSubPixel: it prepares the record,
// chooses the kernel by the area steps, the minify flag and the pixel size, and runs it.
// The stretch drivers of 4-byte and float pixels are here with their row loop, their edge
// and inner rows and the plain interior kernel of 8-bit rows; the SSE2 interior kernel is
// beside them in scale_bilinear_sse2.cpp, and the area kernels that a shrinking axis takes
// with the minify flag are in scale_area.cpp.
#include "dib/scale_bilinear.h"

#include "dib/fixed14.h"
#include "dib/scale.h"
#include "dib/scale_area.h"
#include "dib/scale_walk.h"
#include "kernel/cpu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Where the bilinear kernels sample along one axis. The picture's pixels x0..x1-1 (the
// destination rectangle as passed, also where its image cuts it) sample the source from
// origin, the position of pixel x0, to their last position one step apart, the step out
// of the first pixel and the step into the last one (of three or more) shortened by those
// pixels' coverages c0 and c1. No sample reads at or beyond limit. For a destination
// inside its image this is the walk over its mapped source with the record's
// interpolation step; for one cut by its image it is the walk of the uncut picture, so
// that the visible part is sampled exactly where the uncut picture samples it.
struct Walk {
  int32_t origin, step, limit;
  int32_t x0, x1, c0, c1;
  // The step from pixel x to pixel x + 1.
  int32_t stepAfter(int32_t x) const {
    if (x == x0) return QvMul14(c0, step);
    if (x == x1 - 2 && x1 - x0 >= 3) return QvMul14(c1, step);
    return step;
  }
  // The source position of pixel x.
  int32_t at(int32_t x) const {
    if (x == x0) return origin;
    int64_t p = (int64_t)origin + stepAfter(x0) + (int64_t)(x - x0 - 1) * step;
    if (x == x1 - 1 && x1 - x0 >= 3) p += stepAfter(x1 - 2) - step;
    return (int32_t)p;
  }
  // The picture's own first and last pixel are its edges; a pixel next to a cut is not.
  bool isFirst(int32_t x) const { return x == x0; }
  bool isLast(int32_t x) const { return x == x1 - 1 && x1 - x0 >= 2; }
};

// Where the columns and the rows of a destination rectangle sample the source.
struct Frame {
  Walk columns, rows;
};

// One axis: d is the destination extent as passed, dc as cut by its image, sc the clipped
// source, m the mapped source, s the area step and k the record's interpolation step.
Walk walkOf(LONG dLo, LONG dHi, LONG dcLo, LONG dcHi, LONG scLo, LONG scHi, LONG mLo, LONG mHi, int32_t s, int32_t k) {
  Walk w;
  if (dcLo == dLo && dcHi == dHi) {
    QvScaleWalkAxis(dcLo, dcHi, w.x0, w.x1, w.c0, w.c1);
    w.origin = mLo;
    w.step = k;
    w.limit = QvPixelCeil14(mHi);
    return w;
  }
  // The uncut picture: the whole clipped source over the destination as passed, its first
  // and last pixels sampling the first and last pixels of its mapped source.
  const int64_t dw = (int64_t)dHi - dLo;
  const int64_t mappedHi = std::min<int64_t>(scHi, scLo + (int64_t)std::trunc((double)dw * s / QV_ONE14));
  w.step = 0;
  if (dw >= 2 * QV_ONE14) {
    const double v = std::trunc((double)(mappedHi - scLo - QV_ONE14) * QV_ONE14 / (double)(dw - QV_ONE14));
    w.step = v < 0.0 ? 0 : (int32_t)v;
  }
  w.limit = QvPixelCeil14(mappedHi);
  w.x0 = QvPixelFloor14(dLo);
  w.x1 = QvPixelCeil14(dHi);
  w.c0 = w.x1 - w.x0 == 1 ? (int32_t)dw : (int32_t)((int64_t)(w.x0 + 1) * QV_ONE14 - dLo);
  w.c1 = (int32_t)(dHi - (int64_t)(w.x1 - 1) * QV_ONE14);
  w.origin = scLo;
  return w;
}

Frame frameOf(const QVSUBPIXELPARAM& p) {
  const RECT &d = p.dstRect, &dc = p.dstClipped, &sc = p.srcClipped, &m = p.srcMapped;
  return {walkOf(d.left, d.right, dc.left, dc.right, sc.left, sc.right, m.left, m.right, p.areaStep.x, p.interpStep.x),
          walkOf(d.top, d.bottom, dc.top, dc.bottom, sc.top, sc.bottom, m.top, m.bottom, p.areaStep.y, p.interpStep.y)};
}

// The drivers' row loop: the picture's first and last rows, where they are visible, on the
// calling thread, the visible rows between them in an OpenMP team when they hold at least
// kTeamPixels pixels (fewer run on the calling thread, where a team would cost more than
// it saves). Each row is drawn as the picture's own row: a row that a band or the image
// cuts off from the picture's edge rows is an inner row, so that bands and clipped copies
// give the pixels of one uncut copy on both interior paths.
//
// edgeRow(dstRow, srcRowA, srcRowB, columns, fy, cx0, cx1, rowCoverage, x0, x1, noEdgeBlend)
// draws one destination row x0..x1-1 whose pixels all carry rowCoverage: srcRowA is the
// source row above the samples, srcRowB its lower neighbour, fy the row fraction; the
// columns sample along the column walk; cx0 and cx1 are the coverages of the row's first
// and last pixels. innerRow(frame, y, x0, x1, sy, cx0, cx1) draws the fully covered
// destination row y sampling the source at row position sy: of the visible columns
// x0..x1-1, the picture's own first and last (those of the frame's column walk) are edge
// pixels; every other one is an interior pixel. Rows of float pixels are addressed by byte
// and need not be 4-byte aligned.
const int64_t kTeamPixels = 32768;

template <class EdgeRow, class InnerRow>
void eachRow(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend, EdgeRow edgeRow, InnerRow innerRow) {
  const QvScaleWalk w = QvScaleWalkOf(param.dstClipped);
  const Frame f = frameOf(param);
  const Walk& rows = f.rows;
  const int32_t lastRow = rows.limit - 1;

  auto edge = [&](int32_t y, int32_t rowCoverage) {
    const int32_t sy = rows.at(y), row = sy >> 14;
    edgeRow(QvScaleRow(param.dstBits, param.dstStride, y), QvScaleRow(param.srcBits, param.srcStride, row),
            QvScaleRow(param.srcBits, param.srcStride, row >= lastRow ? row : row + 1), f.columns, sy & QV_FRACTION14,
            w.cx0, w.cx1, rowCoverage, w.x0, w.x1, noEdgeBlend);
  };

  const bool top = rows.isFirst(w.y0), bottom = rows.isLast(w.y1 - 1);
  if (top) edge(w.y0, rows.c0);
  const int32_t from = top ? w.y0 + 1 : w.y0, to = bottom ? w.y1 - 1 : w.y1;
  // A team only pays for itself on pictures of some size.
  const bool team = (int64_t)(to - from) * (w.x1 - w.x0) >= kTeamPixels;
#pragma omp parallel for schedule(static) if (team)
  for (int32_t y = from; y < to; ++y) innerRow(f, y, w.x0, w.x1, rows.at(y), w.cx0, w.cx1);
  if (bottom) edge(w.y1 - 1, rows.c1);
}

// ---- 4-byte pixels ----------------------------------------------------------------------

inline void store8(uint8_t* dst, const uint8_t* value, int32_t coverage, BOOL noEdgeBlend) {
  if (noEdgeBlend)
    std::memcpy(dst, value, 4);
  else
    QvScaleBlendPixel8(dst, value, coverage);
}

inline void sample8At(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t columnLimit, int32_t fy) {
  const int32_t i = sx >> 14;
  QvDibBilinear_Sample8(out, a, b, i, QvDibBilinear_Right(i, columnLimit), (uint32_t)(sx & QV_FRACTION14),
                        (uint32_t)fy);
}

void QvDibBilinear_EdgeRow8(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB, const Walk& columns,
                            int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage, int32_t x0, int32_t x1,
                            BOOL noEdgeBlend) {
  if (x1 <= x0) return;
  const int32_t firstCoverage = (QvMul14(rowCoverage, cx0) * 255) / QV_ONE14;
  const int32_t rowOnly = (rowCoverage * 255) >> 14;
  const int32_t lastCoverage = (QvMul14(cx1, rowCoverage) * 255) / QV_ONE14;
  uint8_t value[4];
  for (int32_t x = x0; x < x1; ++x) {
    sample8At(value, srcRowA, srcRowB, columns.at(x), columns.limit, fy);
    store8(dstRow + 4 * (ptrdiff_t)x, value,
           x == x0       ? firstCoverage
           : x == x1 - 1 ? lastCoverage
                         : rowOnly,
           noEdgeBlend);
  }
}

void QvDibBilinear_InnerRow8(QvBilinearInterior8Fn interior, const QVSUBPIXELPARAM& param, const Frame& frame,
                             int32_t y, int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0,
                             int32_t cx1) {
  if (x1 <= x0) return;
  const Walk& columns = frame.columns;
  const int32_t lastRow = frame.rows.limit - 1, columnLimit = columns.limit;
  const int32_t row = sy >> 14;
  const int32_t fy = sy & QV_FRACTION14;
  const uint8_t* a = QvScaleRow(param.srcBits, param.srcStride, row);
  const uint8_t* b = QvScaleRow(param.srcBits, param.srcStride, row >= lastRow ? row : row + 1);
  uint8_t* dst = QvScaleRow(param.dstBits, param.dstStride, y);
  uint8_t value[4];

  const bool first = columns.isFirst(x0), last = columns.isLast(x1 - 1);
  if (first) {
    sample8At(value, a, b, columns.origin, columnLimit, fy);
    store8(dst + 4 * (ptrdiff_t)x0, value, (cx0 * 255) >> 14, noEdgeBlend);
  }

  // The interior pairs run from the picture's second column on, also where a cut hides
  // some of them.
  const int32_t from = first ? x0 + 1 : x0, to = last ? x1 - 1 : x1;
  if (to > from)
    interior(dst + 4 * (ptrdiff_t)from, a, b, columns.at(from), columns.step, to - from, columnLimit, fy,
             (from - columns.x0 - 1) & 1, to == columns.x1 - 1);

  if (last) {
    const int32_t sx = columns.at(x1 - 1);
    const int32_t i = sx >> 14;
    if (i + 1 >= columnLimit) {
      // On the last mapped column only the rows are interpolated.
      const uint8_t* ai = a + 4 * (ptrdiff_t)i;
      const uint8_t* bi = b + 4 * (ptrdiff_t)i;
      for (int k = 0; k < 4; ++k) value[k] = (uint8_t)((ai[k] * (QV_ONE14 - fy) + bi[k] * fy + QV_HALF14) >> 14);
    } else {
      QvDibBilinear_Sample8(value, a, b, i, i + 1, (uint32_t)(sx & QV_FRACTION14), (uint32_t)fy);
    }
    store8(dst + 4 * (ptrdiff_t)(x1 - 1), value, (cx1 * 255) >> 14, noEdgeBlend);
  }
}

// ---- Float pixels -----------------------------------------------------------------------

const float kInv14 = 1.0f / QV_ONE14;

// Pixel i of a row of float pixels, whatever the row's alignment.
inline QvScalePixelF px(const uint8_t* row, int32_t i) { return QvScaleLoadF(row + 16 * (ptrdiff_t)i); }

inline void sampleFloat(float* out, const uint8_t* a, const uint8_t* b, int32_t i, int32_t j, int32_t fraction,
                        float fy) {
  const float fx = (float)fraction * kInv14;
  const float w00 = (1.0f - fx) * (1.0f - fy), w01 = fx * (1.0f - fy);
  const float w10 = (1.0f - fx) * fy, w11 = fx * fy;
  const QvScalePixelF ai = px(a, i), aj = px(a, j), bi = px(b, i), bj = px(b, j);
  for (int k = 0; k < 4; ++k) out[k] = w00 * ai.v[k] + w01 * aj.v[k] + w10 * bi.v[k] + w11 * bj.v[k];
}

inline void sampleFloatAt(float* out, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t columnLimit, float fy) {
  const int32_t i = sx >> 14;
  sampleFloat(out, a, b, i, QvDibBilinear_Right(i, columnLimit), sx & QV_FRACTION14, fy);
}

// Stores a pixel, or mixes it into the old one by the coverage c unless c is exactly 1.
inline void storeFloat(uint8_t* dst, const float* value, float c, BOOL noEdgeBlend) {
  if (noEdgeBlend || c == 1.0f)
    QvScaleStoreF(dst, value);
  else
    QvScaleBlendPixelFloat(dst, value, c);
}

inline const uint8_t* srcRow(const QVSUBPIXELPARAM& p, int32_t row) { return QvScaleRow(p.srcBits, p.srcStride, row); }

void QvDibBilinear_EdgeRowFloat(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB, const Walk& columns,
                                int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage, int32_t x0, int32_t x1,
                                BOOL noEdgeBlend) {
  if (x1 <= x0) return;
  const float row = (float)rowCoverage * kInv14;
  const float firstCoverage = ((float)cx0 * kInv14) * row;
  const float lastCoverage = row * ((float)cx1 * kInv14);
  const float ffy = (float)fy * kInv14;
  float value[4];
  for (int32_t x = x0; x < x1; ++x) {
    sampleFloatAt(value, srcRowA, srcRowB, columns.at(x), columns.limit, ffy);
    storeFloat(dstRow + 16 * (ptrdiff_t)x, value,
               x == x0       ? firstCoverage
               : x == x1 - 1 ? lastCoverage
                             : row,
               noEdgeBlend);
  }
}

void QvDibBilinear_InnerRowFloat(const QVSUBPIXELPARAM& param, const Frame& frame, int32_t y, int32_t x0, int32_t x1,
                                 int32_t sy, BOOL noEdgeBlend, int32_t cx0, int32_t cx1) {
  if (x1 <= x0) return;
  const float fcx0 = (float)cx0 * kInv14, fcx1 = (float)cx1 * kInv14;
  const Walk& columns = frame.columns;
  const int32_t lastRow = frame.rows.limit - 1, columnLimit = columns.limit;
  const int32_t row = sy >> 14;
  const float fy = (float)(sy & QV_FRACTION14) * kInv14;
  const uint8_t* a = srcRow(param, row);
  const uint8_t* b = srcRow(param, row >= lastRow ? row : row + 1);
  uint8_t* dst = QvScaleRow(param.dstBits, param.dstStride, y);
  float value[4];

  const bool first = columns.isFirst(x0), last = columns.isLast(x1 - 1);
  if (first) {
    sampleFloatAt(value, a, b, columns.origin, columnLimit, fy);
    storeFloat(dst + 16 * (ptrdiff_t)x0, value, fcx0, noEdgeBlend);
  }

  const int32_t from = first ? x0 + 1 : x0, to = last ? x1 - 1 : x1;
  int32_t sx = columns.at(from);
  for (int32_t x = from; x < to; ++x, sx += columns.step) {
    sampleFloatAt(value, a, b, sx, columnLimit, fy);
    QvScaleStoreF(dst + 16 * (ptrdiff_t)x, value);
  }

  if (last) {
    sx = columns.at(x1 - 1);
    const int32_t i = sx >> 14;
    if (i + 1 >= columnLimit) {
      // On the last mapped column only the rows are interpolated.
      const QvScalePixelF ai = px(a, i), bi = px(b, i);
      for (int k = 0; k < 4; ++k) value[k] = (1.0f - fy) * ai.v[k] + fy * bi.v[k];
    } else {
      sampleFloat(value, a, b, i, i + 1, sx & QV_FRACTION14, fy);
    }
    storeFloat(dst + 16 * (ptrdiff_t)(x1 - 1), value, fcx1, noEdgeBlend);
  }
}

}  // namespace

void QvDibBilinear_Interior8_Plain(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                   int32_t count, int32_t columnLimit, int32_t fy, int32_t, BOOL) {
  for (int32_t n = 0; n < count; ++n, sx += kx, dst += 4) sample8At(dst, a, b, sx, columnLimit, fy);
}

QvBilinearInterior8Fn QvDibBilinear_Interior8For(uint32_t features) {
  static const QvBilinearInterior8Fn kernels[2] = {QvDibBilinear_Interior8_Plain, QvDibBilinear_Interior8_SSE2};
  return kernels[(features & QVCPU_SSE2) ? 1 : 0];
}

void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend) {
  // The interior kernel, chosen once per call.
  const QvBilinearInterior8Fn interior = QvDibBilinear_Interior8For(QvGetCPUSupport(0));
  eachRow(param, noEdgeBlend, QvDibBilinear_EdgeRow8,
          [&](const Frame& f, int32_t y, int32_t x0, int32_t x1, int32_t sy, int32_t cx0, int32_t cx1) {
            QvDibBilinear_InnerRow8(interior, param, f, y, x0, x1, sy, noEdgeBlend, cx0, cx1);
          });
}

void QvDibBilinear_StretchFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend) {
  // The float rows have one path, but the first processor probe in the process also sets
  // flush-to-zero on this thread, whichever kernel comes first.
  QvGetCPUSupport(0);
  eachRow(param, noEdgeBlend, QvDibBilinear_EdgeRowFloat,
          [&](const Frame& f, int32_t y, int32_t x0, int32_t x1, int32_t sy, int32_t cx0, int32_t cx1) {
            QvDibBilinear_InnerRowFloat(param, f, y, x0, x1, sy, noEdgeBlend, cx0, cx1);
          });
}

HRESULT QvDibScale_BilinearSubPixel(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                    const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                    int bytesPerPixel, BOOL minify, BOOL noEdgeBlend) {
  QVSUBPIXELPARAM param;
  if (!QvPrepareSubpixelParam(&param, dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride, srcRect))
    return S_OK;
  const int32_t sx = param.areaStep.x, sy = param.areaStep.y;
  const bool isFloat = bytesPerPixel == 16;
  const bool shrinkX = minify && sx > QV_ONE14, shrinkY = minify && sy > QV_ONE14;
  void (*kernel)(const QVSUBPIXELPARAM&, BOOL);
  if (!shrinkX && !shrinkY)
    kernel = isFloat ? QvDibBilinear_StretchFloat : QvDibBilinear_Stretch8;
  else if (shrinkX && shrinkY)
    kernel = isFloat                      ? QvDibArea_ShrinkXYFloat
             : QvAreaNarrowSumsXY(sx, sy) ? QvDibArea_ShrinkXY8
                                          : QvDibArea_ShrinkXY8Wide;
  else if (shrinkY)
    kernel = isFloat ? QvDibArea_ShrinkYFloat : QvAreaNarrowSumsY(sy) ? QvDibArea_ShrinkY8 : QvDibArea_ShrinkY8Wide;
  else
    kernel = isFloat ? QvDibArea_ShrinkXFloat : QvAreaNarrowSumsX(sx) ? QvDibArea_ShrinkX8 : QvDibArea_ShrinkX8Wide;
  kernel(param, noEdgeBlend);
  return S_OK;
}
