// Area-reduction kernels: both axes by area, rows by area with columns interpolated, and
// columns by area with rows interpolated. Each family walks the destination once; its
// 8-bit forms (32-bit or 64-bit sums) and its float form differ only in the pixel
// arithmetic, chosen at compile time.
#include "dib/scale_area.h"

#include "dib/fixed14.h"

#include <type_traits>

namespace {

const float kInv14 = 1.0f / QV_ONE14;

using Frame = QvScaleFrame;

inline bool wholePixel(int32_t cx, int32_t cy) { return cx == QV_ONE14 && cy == QV_ONE14; }

// The 8-bit coverage of a pixel from its column and row coverages.
inline int32_t coverage8(int32_t cx, int32_t cy) { return QvMul14(cx, cy) * 255 / QV_ONE14; }
inline float coverageFloat(int32_t cx, int32_t cy) { return (float)QvMul14(cx, cy) * kInv14; }

inline const uint8_t* srcPixel8(const QVSUBPIXELPARAM& p, int32_t row, int32_t column) {
  return QvScaleRow(p.srcBits, p.srcStride, row) + 4 * (ptrdiff_t)column;
}
// A source float pixel, read whatever the alignment of its row.
inline QvScalePixelF srcPixelFloat(const QVSUBPIXELPARAM& p, int32_t row, int32_t column) {
  return QvScaleLoadF(QvScaleRow(p.srcBits, p.srcStride, row) + 16 * (ptrdiff_t)column);
}
template <bool Float>
inline uint8_t* dstPixel(const QVSUBPIXELPARAM& p, int32_t y, int32_t x) {
  return QvScaleRow(p.dstBits, p.dstStride, y) + (Float ? 16 : 4) * (ptrdiff_t)x;
}

// Stores value[k] x scale as floats.
inline void storeFloat(uint8_t* d, const double* value, double scale) {
  float v[4];
  for (int k = 0; k < 4; ++k) v[k] = (float)(value[k] * scale);
  QvScaleStoreF(d, v);
}

// Mixes value[k] x scale into the old float pixel by the coverage c.
inline void blendFloat(uint8_t* d, const double* value, double scale, float c) {
  float v[4];
  for (int k = 0; k < 4; ++k) v[k] = (float)(value[k] * scale);
  QvScaleBlendPixelFloat(d, v, c);
}

// ---- Both axes by area ----------------------------------------------------------------

template <typename Sum, bool Float>
void shrinkXY(const QVSUBPIXELPARAM& p, BOOL noEdgeBlend) {
  const Frame f(p);
  const int32_t sx = p.areaStep.x, sy = p.areaStep.y;
  // What one whole destination pixel's sum is divided by.
  const double norm = Float ? 1.0 / (((double)sx / QV_ONE14) * ((double)sy / QV_ONE14))
                            : 1.0 / (double)(int64_t)((double)sx * (double)sy / QV_ONE14);
  int64_t py = f.m.top;
  for (int32_t y = f.w.y0; y < f.w.y1; ++y) {
    const int32_t cy = f.rowCoverage(y);
    const int32_t ny = QvMul14(cy, sy);
    const QvAreaSpan rows = QvAreaSpanOf(py, ny, f.rowEnd);
    int64_t px = f.m.left;
    for (int32_t x = f.w.x0; x < f.w.x1; ++x) {
      const int32_t cx = f.columnCoverage(x);
      const int32_t nx = QvMul14(cx, sx);
      const QvAreaSpan cols = QvAreaSpanOf(px, nx, f.colEnd);
      Sum sum[4] = {0, 0, 0, 0};
      for (int32_t r = rows.i0; r < rows.i1; ++r) {
        const int32_t wy = rows.weight(r);
        for (int32_t c = cols.i0; c < cols.i1; ++c) {
          const int32_t wx = cols.weight(c);
          if constexpr (Float) {
            // Weights as fractions, a corner's the product of its two.
            const float weight = ((float)wx * kInv14) * ((float)wy * kInv14);
            const QvScalePixelF s = srcPixelFloat(p, r, c);
            for (int k = 0; k < 4; ++k) sum[k] += (double)(weight * s.v[k]);
          } else {
            // Interior pixels weigh 16384, edge pixels their axis's edge weight, corners
            // trunc(wx x wy / 16384).
            const Sum weight = (Sum)(wy == QV_ONE14 ? wx : wx == QV_ONE14 ? wy : QvMul14(wx, wy));
            const uint8_t* s = srcPixel8(p, r, c);
            for (int k = 0; k < 4; ++k) sum[k] += (Sum)s[k] * weight;
          }
        }
      }
      uint8_t* d = dstPixel<Float>(p, y, x);
      const int64_t area = ((int64_t)nx * ny) / QV_ONE14;
      if (wholePixel(cx, cy) || noEdgeBlend) {
        if constexpr (Float)
          storeFloat(d, sum, norm);
        else
          for (int k = 0; k < 4; ++k) d[k] = (uint8_t)QvRoundHalfEvenToInt((double)sum[k] * norm + 1.5e-8);
      } else if (area >= 1) {
        if constexpr (Float) {
          blendFloat(d, sum, 1.0 / ((double)area / QV_ONE14), coverageFloat(cx, cy));
        } else {
          const int32_t c = coverage8(cx, cy);
          for (int k = 0; k < 4; ++k) d[k] = QvLerp255(d[k], (uint8_t)((int64_t)sum[k] / area), c);
        }
      }
      px += nx;
    }
    py += ny;
  }
}

// ---- Rows by area, columns interpolated ----------------------------------------------

// The column sample positions of the rows-by-area family: q from the mapped left edge,
// the step out of the first column shortened by its coverage, held on the last column.
struct InterpolatedColumn {
  int32_t i, j, f;
};
inline InterpolatedColumn interpolatedColumn(int64_t& q, int32_t lastColumn) {
  if (QvPixelFloor14(q) >= lastColumn) {
    q = (int64_t)lastColumn * QV_ONE14;
    return {lastColumn, lastColumn, 0};
  }
  const int32_t i = QvPixelFloor14(q);
  return {i, i + 1, (int32_t)(q & QV_FRACTION14)};
}

template <typename Sum, bool Float>
void shrinkY(const QVSUBPIXELPARAM& p, BOOL noEdgeBlend) {
  const Frame f(p);
  const int32_t sy = p.areaStep.y, kx = p.interpStep.x;
  const int32_t lastColumn = f.colEnd - 1;
  const float wholeScale = 1.0f / ((float)sy / QV_ONE14);  // float form only
  int64_t py = f.m.top;
  for (int32_t y = f.w.y0; y < f.w.y1; ++y) {
    const int32_t cy = f.rowCoverage(y);
    const int32_t ny = QvMul14(cy, sy);
    const QvAreaSpan rows = QvAreaSpanOf(py, ny, f.rowEnd);
    int64_t q = f.m.left;
    for (int32_t x = f.w.x0; x < f.w.x1; ++x) {
      const int32_t cx = f.columnCoverage(x);
      const InterpolatedColumn col = interpolatedColumn(q, lastColumn);
      Sum sum[4] = {0, 0, 0, 0};
      for (int32_t r = rows.i0; r < rows.i1; ++r) {
        const int32_t weight = rows.weight(r);
        if constexpr (Float) {
          const float fx = (float)col.f * kInv14;
          const QvScalePixelF left = srcPixelFloat(p, r, col.i), right = srcPixelFloat(p, r, col.j);
          for (int k = 0; k < 4; ++k) {
            const float sample = (right.v[k] - left.v[k]) * fx + left.v[k];
            sum[k] += weight == QV_ONE14 ? (double)sample : (double)(sample * ((float)weight * kInv14));
          }
        } else {
          const uint8_t* left = srcPixel8(p, r, col.i);
          const uint8_t* right = srcPixel8(p, r, col.j);
          for (int k = 0; k < 4; ++k) {
            const int32_t sample = left[k] * (QV_ONE14 - col.f) + right[k] * col.f;
            sum[k] += (Sum)(sample / QV_ONE14) * (Sum)weight;
          }
        }
      }
      uint8_t* d = dstPixel<Float>(p, y, x);
      if (wholePixel(cx, cy) || noEdgeBlend) {
        if constexpr (Float)
          storeFloat(d, sum, wholeScale);
        else
          for (int k = 0; k < 4; ++k) d[k] = (uint8_t)(sum[k] / (Sum)sy);
      } else if (ny != 0) {
        if constexpr (Float) {
          blendFloat(d, sum, 1.0f / ((float)ny / QV_ONE14), coverageFloat(cx, cy));
        } else {
          const int32_t c = coverage8(cx, cy);
          for (int k = 0; k < 4; ++k) d[k] = QvLerp255(d[k], (uint8_t)(sum[k] / (Sum)ny), c);
        }
      }
      q += x == f.w.x0 ? QvMul14(f.w.cx0, kx) : kx;
    }
    py += ny;
  }
}

// ---- Columns by area, rows interpolated ----------------------------------------------

// The sum over a column span of one source row: 8-bit pixels times their 2.14 weights;
// float pixels times their weights as fractions, whole ones at weight 1.
template <typename Sum, bool Float>
void rowSum(const QVSUBPIXELPARAM& p, int32_t row, const QvAreaSpan& cols, Sum* sum) {
  for (int k = 0; k < 4; ++k) sum[k] = 0;
  for (int32_t c = cols.i0; c < cols.i1; ++c) {
    const int32_t weight = cols.weight(c);
    if constexpr (Float) {
      const QvScalePixelF s = srcPixelFloat(p, row, c);
      for (int k = 0; k < 4; ++k)
        sum[k] += weight == QV_ONE14 ? (double)s.v[k] : (double)(s.v[k] * ((float)weight * kInv14));
    } else {
      const uint8_t* s = srcPixel8(p, row, c);
      for (int k = 0; k < 4; ++k) sum[k] += (Sum)s[k] * (Sum)weight;
    }
  }
}

template <typename Sum, bool Float>
void shrinkX(const QVSUBPIXELPARAM& p, BOOL noEdgeBlend) {
  using Value = std::conditional_t<Float, double, int64_t>;
  const Frame f(p);
  const int32_t sx = p.areaStep.x, ky = p.interpStep.y;
  const int32_t lastRow = f.rowEnd - 1;
  const double wholeScale = 1.0 / ((double)sx / QV_ONE14);  // float form only
  int64_t q = f.m.top;
  for (int32_t y = f.w.y0; y < f.w.y1; ++y) {
    const int32_t cy = f.rowCoverage(y);
    if (QvPixelFloor14(q) >= lastRow) q = (int64_t)lastRow * QV_ONE14;
    const int32_t a = QvPixelFloor14(q);
    const int32_t b = a >= lastRow ? a : a + 1;
    const int64_t fy = q & QV_FRACTION14;
    int64_t px = f.m.left;
    for (int32_t x = f.w.x0; x < f.w.x1; ++x) {
      const int32_t cx = f.columnCoverage(x);
      const int32_t nx = QvMul14(cx, sx);
      const QvAreaSpan cols = QvAreaSpanOf(px, nx, f.colEnd);
      Sum sa[4], sb[4];
      rowSum<Sum, Float>(p, a, cols, sa);
      rowSum<Sum, Float>(p, b, cols, sb);
      Value value[4];
      for (int k = 0; k < 4; ++k) {
        if constexpr (Float)
          value[k] = (sb[k] - sa[k]) * ((double)fy / QV_ONE14) + sa[k];
        else
          value[k] = ((int64_t)sa[k] * (QV_ONE14 - fy) + (int64_t)sb[k] * fy) / QV_ONE14;
      }
      uint8_t* d = dstPixel<Float>(p, y, x);
      if (wholePixel(cx, cy) || noEdgeBlend) {
        if constexpr (Float)
          storeFloat(d, value, wholeScale);
        else
          for (int k = 0; k < 4; ++k) d[k] = (uint8_t)(value[k] / sx);
      } else if (nx != 0) {
        if constexpr (Float) {
          blendFloat(d, value, 1.0 / ((double)nx / QV_ONE14), coverageFloat(cy, cx));
        } else {
          const int32_t c = coverage8(cy, cx);
          for (int k = 0; k < 4; ++k) d[k] = QvLerp255(d[k], (uint8_t)(value[k] / nx), c);
        }
      }
      px += nx;
    }
    q += y == f.w.y1 - 2 ? QvMul14(cy, ky) : ky;
  }
}

}  // namespace

void QvDibArea_ShrinkXY8(const QVSUBPIXELPARAM& p, BOOL n) { shrinkXY<uint32_t, false>(p, n); }
void QvDibArea_ShrinkXY8Wide(const QVSUBPIXELPARAM& p, BOOL n) { shrinkXY<uint64_t, false>(p, n); }
void QvDibArea_ShrinkXYFloat(const QVSUBPIXELPARAM& p, BOOL n) { shrinkXY<double, true>(p, n); }
void QvDibArea_ShrinkY8(const QVSUBPIXELPARAM& p, BOOL n) { shrinkY<uint32_t, false>(p, n); }
void QvDibArea_ShrinkY8Wide(const QVSUBPIXELPARAM& p, BOOL n) { shrinkY<uint64_t, false>(p, n); }
void QvDibArea_ShrinkYFloat(const QVSUBPIXELPARAM& p, BOOL n) { shrinkY<double, true>(p, n); }
void QvDibArea_ShrinkX8(const QVSUBPIXELPARAM& p, BOOL n) { shrinkX<uint32_t, false>(p, n); }
void QvDibArea_ShrinkX8Wide(const QVSUBPIXELPARAM& p, BOOL n) { shrinkX<uint64_t, false>(p, n); }
void QvDibArea_ShrinkXFloat(const QVSUBPIXELPARAM& p, BOOL n) { shrinkX<double, true>(p, n); }
