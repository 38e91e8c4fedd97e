// QvDibBilinear_FrameOf: where the bilinear kernels sample a destination rectangle that
// its image may have cut; QvDibBilinear_Rows: the row loop of both drivers.
#include "dib/scale_bilinear.h"

#include "dib/fixed14.h"
#include "dib/scale_walk.h"
#include "kernel/cpu.h"

#include <algorithm>
#include <cmath>

namespace {

inline int64_t floor14(int64_t v) { return v >= 0 ? v / QV_ONE14 : -((-v + QV_FRACTION14) / QV_ONE14); }

// One axis: d is the destination extent as passed, dc as cut by its image, sc the clipped
// source, m the mapped source, s the area step and k the record's interpolation step.
QvBilinearWalk walkOf(LONG dLo, LONG dHi, LONG dcLo, LONG dcHi, LONG scLo, LONG scHi, LONG mLo, LONG mHi, int32_t s,
                      int32_t k) {
  QvBilinearWalk w;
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
  w.x0 = (int32_t)floor14(dLo);
  w.x1 = QvPixelCeil14(dHi);
  w.c0 = w.x1 - w.x0 == 1 ? (int32_t)dw : (int32_t)((int64_t)(w.x0 + 1) * QV_ONE14 - dLo);
  w.c1 = (int32_t)(dHi - (int64_t)(w.x1 - 1) * QV_ONE14);
  w.origin = scLo;
  return w;
}

}  // namespace

QvBilinearFrame QvDibBilinear_FrameOf(const QVSUBPIXELPARAM& p) {
  const RECT &d = p.dstRect, &dc = p.dstClipped, &sc = p.srcClipped, &m = p.srcMapped;
  return {walkOf(d.left, d.right, dc.left, dc.right, sc.left, sc.right, m.left, m.right, p.areaStep.x, p.interpStep.x),
          walkOf(d.top, d.bottom, dc.top, dc.bottom, sc.top, sc.bottom, m.top, m.bottom, p.areaStep.y, p.interpStep.y)};
}

void QvDibBilinear_Rows(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend, QvBilinearEdgeRowFn edgeRow,
                        QvBilinearInnerRowFn innerRow) {
  const QvScaleWalk w = QvScaleWalkOf(param.dstClipped);
  const QvBilinearFrame f = QvDibBilinear_FrameOf(param);
  const QvBilinearWalk& rows = f.rows;
  const int32_t lastRow = rows.limit - 1;
  // Read once per call. The float kernels have no second path, but the first probe in the
  // process also sets flush-to-zero on this thread, whichever kernel comes first.
  const uint32_t features = QvGetCPUSupport(0);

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
  for (int32_t y = from; y < to; ++y)
    innerRow(features, param, f, y, w.x0, w.x1, rows.at(y), noEdgeBlend, w.cx0, w.cx1);
  if (bottom) edge(w.y1 - 1, rows.c1);
}
