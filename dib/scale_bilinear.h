// Bilinear interpolation kernels of the scalers: 4-byte pixels (blue, green, red, alpha
// as u8) and 16-byte float pixels. The drivers write the first and last destination rows
// with an edge-row function on the calling thread and hand the rows between them to an
// OpenMP team, one inner-row call per row. Positions are 2.14 source coordinates.
#pragma once

#include "dib/dib_math.h"
#include "dib/fixed14.h"
#include "dib/subpixel_param.h"

#include <cstdint>

// Where the bilinear kernels sample along one axis. The picture's pixels x0..x1-1 (the
// destination rectangle as passed, also where its image cuts it) sample the source from
// origin, the position of pixel x0, to their last position one step apart, the step out
// of the first pixel and the step into the last one (of three or more) shortened by those
// pixels' coverages c0 and c1. No sample reads at or beyond limit. For a destination
// inside its image this is the walk over its mapped source with the record's
// interpolation step; for one cut by its image it is the walk of the uncut picture, so
// that the visible part is sampled exactly where the uncut picture samples it.
struct QvBilinearWalk {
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

struct QvBilinearFrame {
  QvBilinearWalk columns, rows;
};
QvBilinearFrame QvDibBilinear_FrameOf(const QVSUBPIXELPARAM& param);

// The drivers: the picture's first and last rows, where they are visible, on the calling
// thread, the visible rows between them in an OpenMP team when they hold at least
// kTeamPixels pixels (fewer run on the calling thread, where a team would cost more than
// it saves). Each row is drawn as the picture's own row: a row that a band or the image
// cuts off from the picture's edge rows is an inner row, so that bands and clipped copies
// give the pixels of one uncut copy on both interior paths.
const int64_t kTeamPixels = 32768;
void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_StretchFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);

// One destination row x0..x1-1 whose pixels all carry rowCoverage: srcRowA is the source
// row above the samples, srcRowB its lower neighbour, fy the row fraction; the columns
// sample along the column walk; cx0 and cx1 are the coverages of the row's first and
// last pixels. Rows of float pixels are addressed by byte and need not be 4-byte aligned.
void QvDibBilinear_EdgeRow8(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB,
                            const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage,
                            int32_t x0, int32_t x1, BOOL noEdgeBlend);
void QvDibBilinear_EdgeRowFloat(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB,
                                const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1,
                                int32_t rowCoverage, int32_t x0, int32_t x1, BOOL noEdgeBlend);

// One fully covered destination row y sampling the source at row position sy; the
// source rows come from the record, the columns from the frame. Of the visible columns
// x0..x1-1, the picture's own first and last (those of the frame's column walk) are edge
// pixels; every other one is an interior pixel. features is the processor feature
// mask: with QVCPU_SSE2 (kernel/cpu.h) the interior pixels of 8-bit rows take the SSE2
// path.
void QvDibBilinear_InnerRow8(uint32_t features, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame, int32_t y,
                             int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0, int32_t cx1);
void QvDibBilinear_InnerRowFloat(uint32_t features, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame,
                                 int32_t y, int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0,
                                 int32_t cx1);

// The row loop that both drivers share, over the row functions of their pixel size.
typedef void (*QvBilinearEdgeRowFn)(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB,
                                    const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1,
                                    int32_t rowCoverage, int32_t x0, int32_t x1, BOOL noEdgeBlend);
typedef void (*QvBilinearInnerRowFn)(uint32_t features, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame,
                                     int32_t y, int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0,
                                     int32_t cx1);
void QvDibBilinear_Rows(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend, QvBilinearEdgeRowFn edgeRow,
                        QvBilinearInnerRowFn innerRow);

// The interior of an 8-bit inner row: count pixels stored unblended from dst on, the
// first sampled at source position sx, each next one kx further, between the source rows
// a and b with row fraction fy. The row's interior goes in pairs from its first pixel on;
// a run that begins with the second pixel of a pair has phase 1, and a run that reaches
// the end of the row's interior has endsRow set (an odd pixel there is not paired).
typedef void (*QvBilinearInterior8Fn)(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                      int32_t count, int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow);
// Plain form, the reference: 24-bit weights; phase and endsRow change nothing.
void QvDibBilinear_Interior8(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx, int32_t count,
                             int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow);
// SSE2 form: two pixels a step in 16-bit lanes; may differ from the plain form by one.
// The odd pixel at the end of the row's interior is computed the plain way; a pixel whose
// partner lies outside the run is computed alone in the lanes, as it is in a pair.
void QvDibBilinear_Interior8SSE2(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                 int32_t count, int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow);
// The interior kernel for a processor feature mask.
QvBilinearInterior8Fn QvDibBilinear_Interior8For(uint32_t features);

// The plain 8-bit sample of source columns i and j (its right neighbour) between rows a
// and b: 24-bit weights, rounded by + 0x800000 and >> 24.
inline void QvDibBilinear_Sample8(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t i, int32_t j, uint32_t fx,
                                  uint32_t fy) {
  const uint32_t w00 = ((QV_ONE14 - fy) * (QV_ONE14 - fx)) >> 4;
  const uint32_t w01 = ((QV_ONE14 - fy) * fx) >> 4;
  const uint32_t w10 = (fy * (QV_ONE14 - fx)) >> 4;
  const uint32_t w11 = (fy * fx) >> 4;
  const uint8_t* ai = a + 4 * (ptrdiff_t)i;
  const uint8_t* aj = a + 4 * (ptrdiff_t)j;
  const uint8_t* bi = b + 4 * (ptrdiff_t)i;
  const uint8_t* bj = b + 4 * (ptrdiff_t)j;
  for (int k = 0; k < 4; ++k)
    out[k] = (uint8_t)((ai[k] * w00 + aj[k] * w01 + bi[k] * w10 + bj[k] * w11 + 0x800000u) >> 24);
}

// The right neighbour of source column i: i + 1, or i itself on the last mapped column.
inline int32_t QvDibBilinear_Right(int32_t i, int32_t columnLimit) { return i + 1 >= columnLimit ? i : i + 1; }
