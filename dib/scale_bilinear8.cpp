// Bilinear interpolation of 4-byte pixels: the driver, the edge rows, the inner rows and
// the plain interior kernel. The SSE2 interior kernel is in scale_bilinear8_sse2.cpp.
#include "dib/scale_bilinear.h"

#include "dib/fixed14.h"
#include "dib/scale_walk.h"
#include "kernel/cpu.h"

#include <cstring>

namespace {

// With noEdgeBlend set the coverage is ignored and the old pixel is replaced whole; otherwise
// coverage must already be scaled to 0..255.
inline void store8(uint8_t* dst, const uint8_t* value, int32_t coverage, BOOL noEdgeBlend) {
  if (noEdgeBlend)
    std::memcpy(dst, value, 4);
  else
    QvScaleBlendPixel8(dst, value, coverage);
}

// The low 14 bits of sx are the column fraction, the rest the column: 40960 gives column 2 and
// fraction 8192, halfway to column 3. Only the right neighbour is held to columnLimit, so sx must
// already lie on a mapped column.
inline void sampleAt(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t columnLimit, int32_t fy) {
  const int32_t i = sx >> 14;
  QvDibBilinear_Sample8(out, a, b, i, QvDibBilinear_Right(i, columnLimit), (uint32_t)(sx & QV_FRACTION14),
                        (uint32_t)fy);
}

}  // namespace

void QvDibBilinear_Interior8(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx, int32_t count,
                             int32_t columnLimit, int32_t fy, int32_t, BOOL) {
  // Pixel n depends on nothing but sx + n x kx, so a run may be cut anywhere without changing a
  // value.
  for (int32_t n = 0; n < count; ++n, sx += kx, dst += 4) sampleAt(dst, a, b, sx, columnLimit, fy);
}

QvBilinearInterior8Fn QvDibBilinear_Interior8For(uint32_t features) {
  static const QvBilinearInterior8Fn kernels[2] = {QvDibBilinear_Interior8, QvDibBilinear_Interior8SSE2};
  return kernels[(features & QVCPU_SSE2) ? 1 : 0];
}

void QvDibBilinear_EdgeRow8(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB,
                            const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage,
                            int32_t x0, int32_t x1, BOOL noEdgeBlend) {
  if (x1 <= x0) return;
  // A corner pixel is covered by the product of its column and row coverage: 8192 and 8192 give
  // 4096, which becomes 63 of 255, while the pixels between the corners get 127 from the row
  // alone.
  const int32_t firstCoverage = (QvMul14(rowCoverage, cx0) * 255) / QV_ONE14;
  const int32_t rowOnly = (rowCoverage * 255) >> 14;
  const int32_t lastCoverage = (QvMul14(cx1, rowCoverage) * 255) / QV_ONE14;
  uint8_t value[4];
  for (int32_t x = x0; x < x1; ++x) {
    sampleAt(value, srcRowA, srcRowB, columns.at(x), columns.limit, fy);
    store8(dstRow + 4 * (ptrdiff_t)x, value,
           x == x0       ? firstCoverage
           : x == x1 - 1 ? lastCoverage
                         : rowOnly,
           noEdgeBlend);
  }
}

void QvDibBilinear_InnerRow8(uint32_t features, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame, int32_t y,
                             int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0, int32_t cx1) {
  if (x1 <= x0) return;
  const QvBilinearWalk& columns = frame.columns;
  const int32_t lastRow = frame.rows.limit - 1, columnLimit = columns.limit;
  const int32_t row = sy >> 14;
  const int32_t fy = sy & QV_FRACTION14;
  const uint8_t* a = QvScaleRow(param.srcBits, param.srcStride, row);
  // On the last mapped row b is the same row as a, so no row past the mapped source is read.
  const uint8_t* b = QvScaleRow(param.srcBits, param.srcStride, row >= lastRow ? row : row + 1);
  uint8_t* dst = QvScaleRow(param.dstBits, param.dstStride, y);
  uint8_t value[4];

  // A column that a cut has made the outermost one is not the picture's edge: it goes to the
  // interior kernel and cx0 or cx1 stays unused.
  const bool first = columns.isFirst(x0), last = columns.isLast(x1 - 1);
  if (first) {
    sampleAt(value, a, b, columns.origin, columnLimit, fy);
    store8(dst + 4 * (ptrdiff_t)x0, value, (cx0 * 255) >> 14, noEdgeBlend);
  }

  // The interior pairs run from the picture's second column on, also where a cut hides
  // some of them.
  const int32_t from = first ? x0 + 1 : x0, to = last ? x1 - 1 : x1;
  // The phase keeps the pairs where the uncut picture has them: with columns.x0 = 10 the pairs are
  // 11-12 and 13-14, so a run from 14 has phase 1. Nothing runs when the edge columns leave no
  // pixel between them.
  if (to > from)
    QvDibBilinear_Interior8For(features)(dst + 4 * (ptrdiff_t)from, a, b, columns.at(from), columns.step, to - from,
                                         columnLimit, fy, (from - columns.x0 - 1) & 1, to == columns.x1 - 1);

  if (last) {
    const int32_t sx = columns.at(x1 - 1);
    const int32_t i = sx >> 14;
    if (i + 1 >= columnLimit) {
      // On the last mapped column only the rows are interpolated.
      const uint8_t* ai = a + 4 * (ptrdiff_t)i;
      const uint8_t* bi = b + 4 * (ptrdiff_t)i;
      // The two weights add up to exactly 16384, so the sum needs one rounding and cannot pass
      // 255: 100 and 200 with fy = 4096 give 125.
      for (int k = 0; k < 4; ++k) value[k] = (uint8_t)((ai[k] * (QV_ONE14 - fy) + bi[k] * fy + QV_HALF14) >> 14);
    } else {
      QvDibBilinear_Sample8(value, a, b, i, i + 1, (uint32_t)(sx & QV_FRACTION14), (uint32_t)fy);
    }
    store8(dst + 4 * (ptrdiff_t)(x1 - 1), value, (cx1 * 255) >> 14, noEdgeBlend);
  }
}

void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend) {
  QvDibBilinear_Rows(param, noEdgeBlend, QvDibBilinear_EdgeRow8, QvDibBilinear_InnerRow8);
}
