// Bilinear interpolation of 4-byte pixels: the driver, the edge rows, the inner rows and
// the plain interior kernel. The SSE2 interior kernel is in scale_bilinear8_sse2.cpp.
#include "dib/scale_bilinear.h"

#include "dib/scale_walk.h"
#include "kernel/cpu.h"

#include <cstring>

namespace {

// The source position of the k-th pixel of a row of n columns starting at sx0: the step
// out of the first column and the step into the last one are shortened by their coverages.
struct ColumnWalk {
  int32_t second;  // position of column x0 + 1
  int32_t kx;
  int32_t lastStep;  // step from column x1 - 2 into x1 - 1 (rows of three or more)
  ColumnWalk(int32_t sx0, int32_t kx, int32_t cx0, int32_t cx1)
      : second(sx0 + QvMul14(cx0, kx)), kx(kx), lastStep(QvMul14(cx1, kx)) {}
  // Position of the last column x1 - 1 of a row of n >= 2 columns.
  int32_t last(int32_t n) const { return n == 2 ? second : second + (n - 3) * kx + lastStep; }
};

inline void store8(uint8_t* dst, const uint8_t* value, int32_t coverage, BOOL noEdgeBlend) {
  if (noEdgeBlend)
    std::memcpy(dst, value, 4);
  else
    QvScaleBlendPixel8(dst, value, coverage);
}

}  // namespace

void QvDibBilinear_Interior8(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx, int32_t count,
                             int32_t columnLimit, int32_t fy) {
  for (int32_t n = 0; n < count; ++n, sx += kx, dst += 4) {
    const int32_t i = sx >> 14;
    QvDibBilinear_Sample8(dst, a, b, i, QvDibBilinear_Right(i, columnLimit), (uint32_t)(sx & 16383), (uint32_t)fy);
  }
}

QvBilinearInterior8Fn QvDibBilinear_Interior8For(uint32_t features) {
  static const QvBilinearInterior8Fn kernels[2] = {QvDibBilinear_Interior8, QvDibBilinear_Interior8SSE2};
  return kernels[(features & QVCPU_SSE2) ? 1 : 0];
}

void QvDibBilinear_EdgeRow8(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB, int32_t sx0, int32_t kx,
                            int32_t columnLimit, int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage, int32_t x0,
                            int32_t x1, BOOL noEdgeBlend) {
  const int32_t n = x1 - x0;
  if (n <= 0) return;
  const int32_t firstCoverage = (QvMul14(rowCoverage, cx0) * 255) / 16384;
  const int32_t rowOnly = (rowCoverage * 255) >> 14;
  const int32_t lastCoverage = (QvMul14(cx1, rowCoverage) * 255) / 16384;
  const ColumnWalk walk(sx0, kx, cx0, cx1);
  uint8_t value[4];
  int32_t sx = sx0;
  for (int32_t x = x0; x < x1 - 1 || x == x0; ++x) {
    const int32_t i = sx >> 14;
    QvDibBilinear_Sample8(value, srcRowA, srcRowB, i, QvDibBilinear_Right(i, columnLimit), (uint32_t)(sx & 16383),
                          (uint32_t)fy);
    store8(dstRow + 4 * (ptrdiff_t)x, value, x == x0 ? firstCoverage : rowOnly, noEdgeBlend);
    sx = x == x0 ? walk.second : sx + kx;
  }
  if (n >= 2) {
    sx = walk.last(n);
    const int32_t i = sx >> 14;
    QvDibBilinear_Sample8(value, srcRowA, srcRowB, i, QvDibBilinear_Right(i, columnLimit), (uint32_t)(sx & 16383),
                          (uint32_t)fy);
    store8(dstRow + 4 * (ptrdiff_t)(x1 - 1), value, lastCoverage, noEdgeBlend);
  }
}

void QvDibBilinear_InnerRow8(uint32_t features, const QVSUBPIXELPARAM& param, int32_t y, int32_t x0, int32_t x1,
                             int32_t sy, int32_t columnLimit, BOOL noEdgeBlend, int32_t cx0, int32_t cx1, int32_t kx) {
  const int32_t n = x1 - x0;
  if (n <= 0) return;
  const int32_t lastRow = QvScaleCeil14(param.srcMapped.bottom) - 1;
  const int32_t row = sy >> 14;
  const int32_t fy = sy & 16383;
  const uint8_t* a = QvScaleRow(param.srcBits, param.srcStride, row);
  const uint8_t* b = QvScaleRow(param.srcBits, param.srcStride, row >= lastRow ? row : row + 1);
  uint8_t* dst = QvScaleRow(param.dstBits, param.dstStride, y);
  const int32_t ml = param.srcMapped.left;
  const ColumnWalk walk(ml, kx, cx0, cx1);
  uint8_t value[4];

  int32_t i = ml >> 14;
  QvDibBilinear_Sample8(value, a, b, i, QvDibBilinear_Right(i, columnLimit), (uint32_t)(ml & 16383), (uint32_t)fy);
  store8(dst + 4 * (ptrdiff_t)x0, value, (cx0 * 255) >> 14, noEdgeBlend);
  if (n < 2) return;

  if (n > 2) QvDibBilinear_Interior8For(features)(dst + 4 * (ptrdiff_t)(x0 + 1), a, b, walk.second, kx, n - 2, columnLimit, fy);

  const int32_t sx = walk.last(n);
  i = sx >> 14;
  if (i + 1 >= columnLimit) {
    // On the last mapped column only the rows are interpolated.
    const uint8_t* ai = a + 4 * (ptrdiff_t)i;
    const uint8_t* bi = b + 4 * (ptrdiff_t)i;
    for (int k = 0; k < 4; ++k) value[k] = (uint8_t)((ai[k] * (16384 - fy) + bi[k] * fy + 8192) >> 14);
  } else {
    QvDibBilinear_Sample8(value, a, b, i, i + 1, (uint32_t)(sx & 16383), (uint32_t)fy);
  }
  store8(dst + 4 * (ptrdiff_t)(x1 - 1), value, (cx1 * 255) >> 14, noEdgeBlend);
}

void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend) {
  const QvScaleWalk w = QvScaleWalkOf(param.dstClipped);
  const RECT& m = param.srcMapped;
  const int32_t columnLimit = QvScaleCeil14(m.right);
  const int32_t lastRow = QvScaleCeil14(m.bottom) - 1;
  const int32_t kx = param.interpStep.x, ky = param.interpStep.y;
  const uint32_t features = QvGetCPUSupport(0);

  auto edgeRow = [&](int32_t y, int32_t sy, int32_t rowCoverage) {
    const int32_t row = sy >> 14;
    QvDibBilinear_EdgeRow8(QvScaleRow(param.dstBits, param.dstStride, y),
                           QvScaleRow(param.srcBits, param.srcStride, row),
                           QvScaleRow(param.srcBits, param.srcStride, row >= lastRow ? row : row + 1), m.left, kx,
                           columnLimit, sy & 16383, w.cx0, w.cx1, rowCoverage, w.x0, w.x1, noEdgeBlend);
  };

  edgeRow(w.y0, m.top, w.cy0);
  const int32_t second = m.top + QvMul14(w.cy0, ky);
  const int32_t innerRows = w.y1 - w.y0 - 2;
#pragma omp parallel for schedule(static) if (innerRows > 1)
  for (int32_t y = w.y0 + 1; y <= w.y1 - 2; ++y)
    QvDibBilinear_InnerRow8(features, param, y, w.x0, w.x1, second + (y - w.y0 - 1) * ky, columnLimit, noEdgeBlend,
                            w.cx0, w.cx1, kx);
  if (w.y1 - w.y0 >= 2) {
    int32_t sy = second + (w.y1 - w.y0 - 2) * ky;
    if (w.y1 - w.y0 >= 3) sy += QvMul14(w.cy1, ky) - ky;
    edgeRow(w.y1 - 1, sy, w.cy1);
  }
}
