// The bicubic sub-pixel scaler, QvDibScale_BiCubicSubPixel: it prepares the record and
// chooses the kernel by the area steps, the minify flag and the pixel size. Cubic
// interpolation on both axes is here, for 8-bit and float pixels: a vertical pass over
// four row taps for each tap column, kept in a ring of the last four columns, then a
// horizontal pass. With one axis shrinking by area the kernels of scale_bicubic_shrink.cpp
// take the copy, with both the area kernels of scale_area.cpp.
#include "dib/scale_bicubic.h"

#include "dib/bicubic_weights.h"
#include "dib/fixed14.h"
#include "dib/scale.h"
#include "dib/scale_area.h"
#include "dib/scale_walk.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The step from one destination pixel's sample to the next: out of the first pixel and
// into the last one (of three or more) shortened by their coverages.
inline int32_t stepAfter(int32_t index, int32_t first, int32_t end, int32_t c0, int32_t c1, int32_t step) {
  if (index == first) return QvMul14(c0, step);
  if (index == end - 2) return QvMul14(c1, step);
  return step;
}

// The vertical results of the last four tap columns, so that each source column is
// passed through the row taps once per destination row.
template <typename Value>
struct ColumnRing {
  int32_t column[4] = {-1, -1, -1, -1};
  Value value[4][4];
  int next = 0;
  template <typename Compute>
  const Value* get(int32_t c, Compute compute) {
    for (int k = 0; k < 4; ++k)
      if (column[k] == c) return value[k];
    const int slot = next;
    next = (next + 1) & 3;
    column[slot] = c;
    compute(c, value[slot]);
    return value[slot];
  }
};

struct Taps {
  int32_t index[4];
  int32_t fraction;
};

// The four row taps of position P, clamped into the mapped rows.
inline Taps rowTaps(int64_t p, int32_t firstRow, int32_t lastRow) {
  Taps t;
  const int32_t i = (int32_t)(p >> 14);
  for (int k = 0; k < 4; ++k) t.index[k] = clampTo(i - 2 + k, firstRow, lastRow);
  t.fraction = (int32_t)(p & QV_FRACTION14);
  return t;
}

// The four column taps: as they are inside the image (2 <= i <= width - 2), else clamped
// into the mapped columns.
inline Taps columnTaps(int64_t p, int32_t width, int32_t firstColumn, int32_t lastColumn) {
  Taps t;
  const int64_t i = p >> 14;
  const bool inside = i >= 2 && i <= (int64_t)width - 2;
  for (int k = 0; k < 4; ++k) {
    const int64_t c = i - 2 + k;
    t.index[k] = inside ? (int32_t)c : (int32_t)std::clamp<int64_t>(c, firstColumn, lastColumn);
  }
  t.fraction = (int32_t)(p & QV_FRACTION14);
  return t;
}

// Cubic on both axes, one walk for both pixel sizes: 8-bit pixels with the 2.14 integer
// weights, float pixels with the float weights.
template <bool Float>
void stretch(const QVSUBPIXELPARAM& p, const SIZE& srcSize, BOOL noEdgeBlend) {
  using Weight = std::conditional_t<Float, float, int32_t>;  // also the vertical results
  const QvScaleFrame g(p);
  const QvScaleWalk& w = g.w;
  const int32_t sx = p.areaStep.x, sy = p.areaStep.y;
  auto weights = [](int32_t fraction) -> const Weight* {
    if constexpr (Float)
      return QvBiCubicWeightsFloat(fraction);
    else
      return QvBiCubicWeights14(fraction);
  };
  int64_t py = (int64_t)p.srcMapped.top + sy / 2 + QV_HALF14;
  for (int32_t y = w.y0; y < w.y1; py += stepAfter(y, w.y0, w.y1, w.cy0, w.cy1, sy), ++y) {
    const Taps rows = rowTaps(py, g.firstRow, g.rowEnd - 1);
    const Weight* wy = weights(rows.fraction);
    const uint8_t* src[4];
    for (int k = 0; k < 4; ++k) src[k] = QvScaleRow(p.srcBits, p.srcStride, rows.index[k]);
    // The vertical pass over the four row taps of source column c.
    auto vertical = [&](int32_t c, Weight* out) {
      if constexpr (Float) {
        QvScalePixelF t[4];
        for (int k = 0; k < 4; ++k) t[k] = QvScaleLoadF(src[k] + 16 * (ptrdiff_t)c);
        for (int ch = 0; ch < 4; ++ch)
          out[ch] = t[0].v[ch] * wy[0] + t[1].v[ch] * wy[1] + t[2].v[ch] * wy[2] + t[3].v[ch] * wy[3];
      } else {
        for (int ch = 0; ch < 4; ++ch) {
          int32_t sum = 0;
          for (int k = 0; k < 4; ++k) sum += src[k][4 * (ptrdiff_t)c + ch] * wy[k];
          out[ch] = (sum + QV_HALF14) / QV_ONE14;
        }
      }
    };
    ColumnRing<Weight> ring;
    uint8_t* dstRow = QvScaleRow(p.dstBits, p.dstStride, y);
    const int32_t rowCoverage = QvScaleCoverage(y, w.y0, w.y1, w.cy0, w.cy1);
    int64_t px = (int64_t)p.srcMapped.left + sx / 2 + QV_HALF14;
    for (int32_t x = w.x0; x < w.x1; px += stepAfter(x, w.x0, w.x1, w.cx0, w.cx1, sx), ++x) {
      const Taps cols = columnTaps(px, srcSize.cx, g.firstColumn, g.colEnd - 1);
      const Weight* wx = weights(cols.fraction);
      const Weight* v[4];
      for (int k = 0; k < 4; ++k) v[k] = ring.get(cols.index[k], vertical);
      const bool blend = g.border(x, y) && !noEdgeBlend;
      const int32_t columnCoverage = QvScaleCoverage(x, w.x0, w.x1, w.cx0, w.cx1);
      if constexpr (Float) {
        // Colours keep their overshoot; alpha stays within 0..1.
        float value[4];
        for (int ch = 0; ch < 4; ++ch)
          value[ch] = v[0][ch] * wx[0] + v[1][ch] * wx[1] + v[2][ch] * wx[2] + v[3][ch] * wx[3];
        value[3] = std::clamp(value[3], 0.0f, 1.0f);
        uint8_t* d = dstRow + 16 * (ptrdiff_t)x;
        if (blend)
          QvScaleBlendPixelFloat(d, value, ((float)columnCoverage / QV_ONE14) * ((float)rowCoverage / QV_ONE14));
        else
          QvScaleStoreF(d, value);
      } else {
        uint8_t value[4];
        for (int ch = 0; ch < 4; ++ch) {
          const int32_t sum = v[0][ch] * wx[0] + v[1][ch] * wx[1] + v[2][ch] * wx[2] + v[3][ch] * wx[3];
          value[ch] = (uint8_t)clampTo((sum + QV_HALF14) / QV_ONE14, 0, 255);
        }
        uint8_t* d = dstRow + 4 * (ptrdiff_t)x;
        if (blend)
          QvScaleBlendPixel8(d, value, QvMul14(columnCoverage, rowCoverage) * 255 / QV_ONE14);
        else
          std::memcpy(d, value, 4);
      }
    }
  }
}

}  // namespace

void QvDibBiCubic_Stretch8(const QVSUBPIXELPARAM& p, const SIZE& srcSize, BOOL noEdgeBlend) {
  stretch<false>(p, srcSize, noEdgeBlend);
}

void QvDibBiCubic_StretchFloat(const QVSUBPIXELPARAM& p, const SIZE& srcSize, BOOL noEdgeBlend) {
  stretch<true>(p, srcSize, noEdgeBlend);
}

HRESULT QvDibScale_BiCubicSubPixel(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                   const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                   int bytesPerPixel, BOOL minify, BOOL noEdgeBlend) {
  QVSUBPIXELPARAM param;
  if (!QvPrepareSubpixelParam(&param, dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride, srcRect))
    return S_OK;
  QvDibInitBiCubicTables();
  const int32_t sx = param.areaStep.x, sy = param.areaStep.y;
  const bool isFloat = bytesPerPixel == 16;
  const bool shrinkX = minify && sx > QV_ONE14, shrinkY = minify && sy > QV_ONE14;
  // A shrink on both axes is the same area reduction for both scalers.
  if (shrinkX && shrinkY)
    return QvDibScale_BilinearSubPixel(dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride, srcRect,
                                       bytesPerPixel, minify, noEdgeBlend);
  if (shrinkY) {
    const auto kernel = isFloat                 ? QvDibBiCubic_ShrinkYFloat
                        : QvAreaNarrowSumsY(sy) ? QvDibBiCubic_ShrinkY8
                                                : QvDibBiCubic_ShrinkY8Wide;
    kernel(param, noEdgeBlend);
  } else if (shrinkX) {
    const auto kernel = isFloat                 ? QvDibBiCubic_ShrinkXFloat
                        : QvAreaNarrowSumsX(sx) ? QvDibBiCubic_ShrinkX8
                                                : QvDibBiCubic_ShrinkX8Wide;
    kernel(param, noEdgeBlend);
  } else if (isFloat) {
    QvDibBiCubic_StretchFloat(param, *srcSize, noEdgeBlend);
  } else {
    QvDibBiCubic_Stretch8(param, *srcSize, noEdgeBlend);
  }
  return S_OK;
}
