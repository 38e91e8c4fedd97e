// Bilinear interpolation of 16-byte float pixels: the driver, the edge rows and the inner
// rows, in single precision. Values are not clamped.
#include "dib/scale_bilinear.h"

#include "dib/fixed14.h"
#include "dib/scale_walk.h"

#include <cstring>

namespace {

// The reciprocal of a power of two is exact in a float, so 2.14 fractions and coverages convert
// without rounding.
const float kInv14 = 1.0f / QV_ONE14;

// Pixel i of a row of float pixels, whatever the row's alignment.
inline QvScalePixelF px(const uint8_t* row, int32_t i) { return QvScaleLoadF(row + 16 * (ptrdiff_t)i); }

// Blends columns i and j of both rows by four products of the axis fractions: fraction 4096 and fy
// 0.5 give 0.375 and 0.125 in each row, 1 in all. The caller chooses j, so this function does no
// limit check.
inline void sampleFloat(float* out, const uint8_t* a, const uint8_t* b, int32_t i, int32_t j, int32_t fraction,
                        float fy) {
  const float fx = (float)fraction * kInv14;
  const float w00 = (1.0f - fx) * (1.0f - fy), w01 = fx * (1.0f - fy);
  const float w10 = (1.0f - fx) * fy, w11 = fx * fy;
  const QvScalePixelF ai = px(a, i), aj = px(a, j), bi = px(b, i), bj = px(b, j);
  for (int k = 0; k < 4; ++k) out[k] = w00 * ai.v[k] + w01 * aj.v[k] + w10 * bi.v[k] + w11 * bj.v[k];
}

// Takes fy already converted, since it is the same for a whole row. On the last mapped column both
// neighbours are column i, which leaves only the rows to be mixed.
inline void sampleAt(float* out, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t columnLimit, float fy) {
  const int32_t i = sx >> 14;
  sampleFloat(out, a, b, i, QvDibBilinear_Right(i, columnLimit), sx & QV_FRACTION14, fy);
}

// Stores a pixel, or mixes it into the old one by the coverage c unless c is exactly 1.
inline void storeFloat(uint8_t* dst, const float* value, float c, BOOL noEdgeBlend) {
  // Comparing for equality works because a full coverage of 16384 converts to exactly 1; such a
  // pixel is stored without reading the old one.
  if (noEdgeBlend || c == 1.0f)
    QvScaleStoreF(dst, value);
  else
    QvScaleBlendPixelFloat(dst, value, c);
}

inline const uint8_t* srcRow(const QVSUBPIXELPARAM& p, int32_t row) { return QvScaleRow(p.srcBits, p.srcStride, row); }

}  // namespace

void QvDibBilinear_EdgeRowFloat(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB,
                                const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1,
                                int32_t rowCoverage, int32_t x0, int32_t x1, BOOL noEdgeBlend) {
  if (x1 <= x0) return;
  const float row = (float)rowCoverage * kInv14;
  // Corner coverage is the product of both axes, kept as a fraction rather than cut to 255 steps:
  // 8192 and 4096 give 0.5 x 0.25 = 0.125.
  const float firstCoverage = ((float)cx0 * kInv14) * row;
  const float lastCoverage = row * ((float)cx1 * kInv14);
  const float ffy = (float)fy * kInv14;
  float value[4];
  for (int32_t x = x0; x < x1; ++x) {
    sampleAt(value, srcRowA, srcRowB, columns.at(x), columns.limit, ffy);
    // The test for x0 comes first, so a single column takes the first coverage, which the walk
    // sets to the rectangle's full width in that case.
    storeFloat(dstRow + 16 * (ptrdiff_t)x, value,
               x == x0       ? firstCoverage
               : x == x1 - 1 ? lastCoverage
                             : row,
               noEdgeBlend);
  }
}

// The unnamed feature mask is there to fit the driver's function type. A call writes only
// destination row y, so the rows can be shared out among threads.
void QvDibBilinear_InnerRowFloat(uint32_t, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame, int32_t y,
                                 int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0, int32_t cx1) {
  if (x1 <= x0) return;
  const float fcx0 = (float)cx0 * kInv14, fcx1 = (float)cx1 * kInv14;
  const QvBilinearWalk& columns = frame.columns;
  const int32_t lastRow = frame.rows.limit - 1, columnLimit = columns.limit;
  const int32_t row = sy >> 14;
  const float fy = (float)(sy & QV_FRACTION14) * kInv14;
  const uint8_t* a = srcRow(param, row);
  // The last mapped row is its own lower neighbour, which keeps the read inside the mapped source.
  const uint8_t* b = srcRow(param, row >= lastRow ? row : row + 1);
  uint8_t* dst = QvScaleRow(param.dstBits, param.dstStride, y);
  float value[4];

  const bool first = columns.isFirst(x0), last = columns.isLast(x1 - 1);
  if (first) {
    sampleAt(value, a, b, columns.origin, columnLimit, fy);
    storeFloat(dst + 16 * (ptrdiff_t)x0, value, fcx0, noEdgeBlend);
  }

  const int32_t from = first ? x0 + 1 : x0, to = last ? x1 - 1 : x1;
  int32_t sx = columns.at(from);
  // The position advances as a 2.14 integer, so no float error builds up along the row. Interior
  // pixels are stored unblended.
  for (int32_t x = from; x < to; ++x, sx += columns.step) {
    sampleAt(value, a, b, sx, columnLimit, fy);
    QvScaleStoreF(dst + 16 * (ptrdiff_t)x, value);
  }

  if (last) {
    // The position is taken afresh, so it does not depend on how many interior pixels the loop
    // drew.
    sx = columns.at(x1 - 1);
    const int32_t i = sx >> 14;
    if (i + 1 >= columnLimit) {
      // On the last mapped column only the rows are interpolated.
      const QvScalePixelF ai = px(a, i), bi = px(b, i);
      // Column i + 1 is not read here; with fy 0.25, values 2 and 4 give 2.5.
      for (int k = 0; k < 4; ++k) value[k] = (1.0f - fy) * ai.v[k] + fy * bi.v[k];
    } else {
      sampleFloat(value, a, b, i, i + 1, sx & QV_FRACTION14, fy);
    }
    storeFloat(dst + 16 * (ptrdiff_t)(x1 - 1), value, fcx1, noEdgeBlend);
  }
}

// The shared row loop deals in row pointers and column numbers; the 16-byte pixel size is known
// only to the two row functions passed to it.
void QvDibBilinear_StretchFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend) {
  QvDibBilinear_Rows(param, noEdgeBlend, QvDibBilinear_EdgeRowFloat, QvDibBilinear_InnerRowFloat);
}
