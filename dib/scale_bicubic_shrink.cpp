// Bicubic kernels with one axis reduced by area: rows by area with columns cubic, and
// columns by area with rows cubic; 8-bit with 32-bit or 64-bit sums, and float. The four
// area sums of the taps are combined with the cubic weights of the other axis.
#include "dib/scale_bicubic.h"

#include "dib/bicubic_weights.h"
#include "dib/fixed14.h"
#include "dib/scale_area.h"

#include <algorithm>
#include <cmath>

namespace {

const float kInv14 = 1.0f / QV_ONE14;

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

inline const uint8_t* pixel8(const QVSUBPIXELPARAM& p, int32_t row, int32_t column) {
  return QvScaleRow(p.srcBits, p.srcStride, row) + 4 * (ptrdiff_t)column;
}
// A source float pixel, read whatever the alignment of its row.
inline QvScalePixelF pixelFloat(const QVSUBPIXELPARAM& p, int32_t row, int32_t column) {
  return QvScaleLoadF(QvScaleRow(p.srcBits, p.srcStride, row) + 16 * (ptrdiff_t)column);
}

using Frame = QvScaleFrame;

// The four taps of a 2.14 position, clamped into [first, end).
inline void taps(int64_t p, int32_t first, int32_t end, int32_t* index) {
  const int32_t i = (int32_t)(p >> 14);
  for (int k = 0; k < 4; ++k) index[k] = clampTo(i - 2 + k, first, end - 1);
}

inline int32_t coverage8(int32_t a, int32_t b) { return QvMul14(a, b) * 255 / QV_ONE14; }

// 8-bit area sum over a span: first x first weight, between x 16384, last x last weight.
// pick(i) gives the source pixel at span position i.
template <typename Sum, typename Pick>
void spanSum8(const QvAreaSpan& s, Pick pick, Sum* sum) {
  for (int k = 0; k < 4; ++k) sum[k] = 0;
  for (int32_t i = s.i0; i < s.i1; ++i) {
    const Sum weight = (Sum)s.weight(i);
    const uint8_t* v = pick(i);
    for (int k = 0; k < 4; ++k) sum[k] += (Sum)v[k] * weight;
  }
}

// Float area sum: the first and last pixels weighted by their fractions in single
// precision, the pixels between at weight 1, accumulated in double precision.
template <typename Pick>
void spanSumFloat(const QvAreaSpan& s, Pick pick, double* sum) {
  for (int k = 0; k < 4; ++k) sum[k] = 0;
  for (int32_t i = s.i0; i < s.i1; ++i) {
    const int32_t weight = s.weight(i);
    const QvScalePixelF v = pick(i);
    for (int k = 0; k < 4; ++k)
      sum[k] += weight == QV_ONE14 ? (double)v.v[k] : (double)(v.v[k] * ((float)weight * kInv14));
  }
}

template <typename Sum>
void combine8(uint8_t* out, const Sum sums[4][4], const int32_t* weights, int64_t divisor);
template <>
void combine8<uint32_t>(uint8_t* out, const uint32_t sums[4][4], const int32_t* weights, int64_t divisor) {
  QvDibBiCubic_CombineTaps8(out, sums, weights, divisor);
}
template <>
void combine8<uint64_t>(uint8_t* out, const uint64_t sums[4][4], const int32_t* weights, int64_t divisor) {
  QvDibBiCubic_CombineTaps8Wide(out, sums, weights, divisor);
}

// Writes a pixel of a one-axis kernel: whole pixels (and every pixel with no-edge-blend)
// are normalised by the whole step; a partly covered one by its own span, into a scratch
// pixel blended by its coverage, and left as it is when the span is 0.
template <typename Sum>
void write8(uint8_t* d, const Sum sums[4][4], const int32_t* weights, int32_t cx, int32_t cy, int32_t step,
            int32_t span, BOOL noEdgeBlend) {
  if ((cx == QV_ONE14 && cy == QV_ONE14) || noEdgeBlend) {
    combine8(d, sums, weights, step);
  } else if (span != 0) {
    uint8_t scratch[4];
    combine8(scratch, sums, weights, span);
    QvScaleBlendPixel8(d, scratch, coverage8(cx, cy));
  }
}

void writeFloat(uint8_t* d, const double sums[4][4], const float* weights, int32_t cx, int32_t cy, int32_t step,
                int32_t span, BOOL noEdgeBlend) {
  if ((cx == QV_ONE14 && cy == QV_ONE14) || noEdgeBlend) {
    float value[4];
    QvDibBiCubic_CombineTapsFloat(value, sums, weights, 1.0 / ((double)step / QV_ONE14));
    QvScaleStoreF(d, value);
  } else if (span != 0) {
    float scratch[4];
    QvDibBiCubic_CombineTapsFloat(scratch, sums, weights, 1.0 / ((double)span / QV_ONE14));
    QvScaleBlendPixelFloat(d, scratch, (float)QvMul14(cx, cy) * kInv14);
  }
}

// ---- Rows by area, columns cubic -------------------------------------------------------

template <typename Sum, bool Float>
void shrinkY(const QVSUBPIXELPARAM& p, BOOL noEdgeBlend) {
  const Frame f(p);
  const int32_t sx = p.areaStep.x, sy = p.areaStep.y;
  int64_t py = p.srcMapped.top;
  for (int32_t y = f.w.y0; y < f.w.y1; ++y) {
    const int32_t cy = f.rowCoverage(y);
    const int32_t ny = QvMul14(cy, sy);
    const QvAreaSpan rows = QvAreaSpanOf(py, ny, f.rowEnd);
    uint8_t* dstRow = QvScaleRow(p.dstBits, p.dstStride, y);
    int64_t px = (int64_t)p.srcMapped.left + sx / 2 + QV_HALF14;
    for (int32_t x = f.w.x0; x < f.w.x1; ++x) {
      const int32_t cx = f.columnCoverage(x);
      int32_t column[4];
      taps(px, f.firstColumn, f.colEnd, column);
      const int32_t fraction = (int32_t)(px & QV_FRACTION14);
      if constexpr (Float) {
        double sums[4][4];
        for (int k = 0; k < 4; ++k)
          spanSumFloat(
              rows, [&](int32_t r) { return pixelFloat(p, r, column[k]); }, sums[k]);
        writeFloat(dstRow + 16 * (ptrdiff_t)x, sums, QvBiCubicWeightsFloat(fraction), cx, cy, sy, ny, noEdgeBlend);
      } else {
        Sum sums[4][4];
        for (int k = 0; k < 4; ++k)
          spanSum8(
              rows, [&](int32_t r) { return pixel8(p, r, column[k]); }, sums[k]);
        write8(dstRow + 4 * (ptrdiff_t)x, sums, QvBiCubicWeights14(fraction), cx, cy, sy, ny, noEdgeBlend);
      }
      px += QvMul14(sx, cx);
    }
    py += ny;
  }
}

// ---- Columns by area, rows cubic -------------------------------------------------------

template <typename Sum, bool Float>
void shrinkX(const QVSUBPIXELPARAM& p, BOOL noEdgeBlend) {
  const Frame f(p);
  const int32_t sx = p.areaStep.x, sy = p.areaStep.y;
  int64_t py = (int64_t)p.srcMapped.top + sy / 2 + QV_HALF14;
  for (int32_t y = f.w.y0; y < f.w.y1; ++y) {
    const int32_t cy = f.rowCoverage(y);
    int32_t row[4];
    taps(py, f.firstRow, f.rowEnd, row);
    const int32_t fraction = (int32_t)(py & QV_FRACTION14);
    uint8_t* dstRow = QvScaleRow(p.dstBits, p.dstStride, y);
    int64_t px = p.srcMapped.left;
    for (int32_t x = f.w.x0; x < f.w.x1; ++x) {
      const int32_t cx = f.columnCoverage(x);
      const int32_t nx = QvMul14(cx, sx);
      const QvAreaSpan cols = QvAreaSpanOf(px, nx, f.colEnd);
      if constexpr (Float) {
        double sums[4][4];
        for (int k = 0; k < 4; ++k)
          spanSumFloat(
              cols, [&](int32_t c) { return pixelFloat(p, row[k], c); }, sums[k]);
        writeFloat(dstRow + 16 * (ptrdiff_t)x, sums, QvBiCubicWeightsFloat(fraction), cx, cy, sx, nx, noEdgeBlend);
      } else {
        Sum sums[4][4];
        for (int k = 0; k < 4; ++k)
          spanSum8(
              cols, [&](int32_t c) { return pixel8(p, row[k], c); }, sums[k]);
        write8(dstRow + 4 * (ptrdiff_t)x, sums, QvBiCubicWeights14(fraction), cx, cy, sx, nx, noEdgeBlend);
      }
      px += nx;
    }
    // Only the step after the next-to-last row is shortened by that row's coverage.
    py += y == f.w.y1 - 2 ? QvMul14(cy, sy) : sy;
  }
}

}  // namespace

void QvDibBiCubic_CombineTapsFloat(float* out, const double sums[4][4], const float* weights, double scale) {
  for (int ch = 0; ch < 4; ++ch) {
    double v = 0;
    for (int k = 0; k < 4; ++k) v += (double)weights[k] * sums[k][ch];
    out[ch] = (float)(v * scale);
  }
  out[3] = std::clamp(out[3], 0.0f, 1.0f);
}

void QvDibBiCubic_CombineTaps8(uint8_t* out, const uint32_t sums[4][4], const int32_t* weights, int64_t divisor) {
  for (int ch = 0; ch < 4; ++ch) {
    int64_t v = 0;
    for (int k = 0; k < 4; ++k) v += (int64_t)std::trunc((double)sums[k][ch] * (double)weights[k] / QV_ONE14);
    out[ch] = (uint8_t)std::clamp<int64_t>((v + QV_HALF14) / divisor, 0, 255);
  }
}

void QvDibBiCubic_CombineTaps8Wide(uint8_t* out, const uint64_t sums[4][4], const int32_t* weights, int64_t divisor) {
  for (int ch = 0; ch < 4; ++ch) {
    int64_t v = 0;
    for (int k = 0; k < 4; ++k) v += (int64_t)sums[k][ch] * weights[k] / QV_ONE14;
    out[ch] = (uint8_t)std::clamp<int64_t>((v + QV_HALF14) / divisor, 0, 255);
  }
}

void QvDibBiCubic_ShrinkY8(const QVSUBPIXELPARAM& p, BOOL n) { shrinkY<uint32_t, false>(p, n); }
void QvDibBiCubic_ShrinkY8Wide(const QVSUBPIXELPARAM& p, BOOL n) { shrinkY<uint64_t, false>(p, n); }
void QvDibBiCubic_ShrinkYFloat(const QVSUBPIXELPARAM& p, BOOL n) { shrinkY<double, true>(p, n); }
void QvDibBiCubic_ShrinkX8(const QVSUBPIXELPARAM& p, BOOL n) { shrinkX<uint32_t, false>(p, n); }
void QvDibBiCubic_ShrinkX8Wide(const QVSUBPIXELPARAM& p, BOOL n) { shrinkX<uint64_t, false>(p, n); }
void QvDibBiCubic_ShrinkXFloat(const QVSUBPIXELPARAM& p, BOOL n) { shrinkX<double, true>(p, n); }
