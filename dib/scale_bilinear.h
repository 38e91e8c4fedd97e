// Bilinear interpolation kernels of the scalers: 4-byte pixels (blue, green, red, alpha
// as u8) and 16-byte float pixels. The drivers write the first and last destination rows
// with an edge-row function on the calling thread and hand the rows between them to an
// OpenMP team, one inner-row call per row. Positions are 2.14 source coordinates.
#pragma once

#include "dib/dib_math.h"
#include "dib/subpixel_param.h"

#include <cstdint>

// Where the bilinear kernels sample along one axis. The picture's pixels x0..x1-1 (the
// destination rectangle as passed, also where its image cuts it) sample the source from
// their first position to their last one step apart, the step out of the first pixel and
// the step into the last one (of three or more) shortened by those pixels' coverages c0
// and c1. first is the position of the first visible pixel; no sample reads at or beyond
// limit. For a destination inside its image this is the walk over its mapped source with
// the record's interpolation step; for one cut by its image it is the walk of the uncut
// picture, so that the visible part is sampled exactly where the uncut picture samples it:
// a picture drawn in bands, or partly outside its image, matches the one drawn whole.
struct QvBilinearWalk {
  int32_t first, step, limit;
  int32_t x0, x1, c0, c1;
  // The step from pixel x to pixel x + 1.
  int32_t stepAfter(int32_t x) const {
    if (x == x0) return QvMul14(c0, step);
    if (x == x1 - 2 && x1 - x0 >= 3) return QvMul14(c1, step);
    return step;
  }
  // In a run of visible pixels from..to-1 that starts at first: the position of the
  // second pixel, and of the last one (runs of two or more).
  int32_t second(int32_t from) const { return first + stepAfter(from); }
  int32_t last(int32_t from, int32_t to) const {
    return to - from == 2 ? second(from) : second(from) + (to - from - 3) * step + stepAfter(to - 2);
  }
};

struct QvBilinearFrame {
  QvBilinearWalk columns, rows;
};
QvBilinearFrame QvDibBilinear_FrameOf(const QVSUBPIXELPARAM& param);

// The drivers: first and last rows on the calling thread, the rows between them in an
// OpenMP team when they hold at least kTeamPixels pixels (fewer run on the calling thread,
// where a team would cost more than it saves).
const int64_t kTeamPixels = 32768;
void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_StretchFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);

// One destination row x0..x1-1 whose pixels all carry rowCoverage: srcRowA is the source
// row above the samples, srcRowB its lower neighbour, fy the row fraction; the columns
// sample along the column walk; cx0 and cx1 are the coverages of the row's first and
// last pixels.
void QvDibBilinear_EdgeRow8(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB,
                            const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage,
                            int32_t x0, int32_t x1, BOOL noEdgeBlend);
void QvDibBilinear_EdgeRowFloat(float* dstRow, const float* srcRowA, const float* srcRowB,
                                const QvBilinearWalk& columns, int32_t fy, int32_t cx0, int32_t cx1,
                                int32_t rowCoverage, int32_t x0, int32_t x1, BOOL noEdgeBlend);

// One fully covered destination row y sampling the source at row position sy; the
// source rows come from the record, the columns from the frame. features is the
// processor feature mask: with QVCPU_SSE2 (kernel/cpu.h) the interior pixels of 8-bit
// rows take the SSE2 path.
void QvDibBilinear_InnerRow8(uint32_t features, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame, int32_t y,
                             int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0, int32_t cx1);
void QvDibBilinear_InnerRowFloat(uint32_t features, const QVSUBPIXELPARAM& param, const QvBilinearFrame& frame,
                                 int32_t y, int32_t x0, int32_t x1, int32_t sy, BOOL noEdgeBlend, int32_t cx0,
                                 int32_t cx1, float fcx0, float fcx1);

// The interior of an 8-bit inner row: count pixels stored unblended from dst on, the
// first sampled at source position sx, each next one kx further, between the source rows
// a and b with row fraction fy.
typedef void (*QvBilinearInterior8Fn)(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                      int32_t count, int32_t columnLimit, int32_t fy);
// Plain form, the reference: 24-bit weights.
void QvDibBilinear_Interior8(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx, int32_t count,
                             int32_t columnLimit, int32_t fy);
// SSE2 form: two pixels a step in 16-bit lanes; may differ from the plain form by one.
void QvDibBilinear_Interior8SSE2(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                 int32_t count, int32_t columnLimit, int32_t fy);
// The interior kernel for a processor feature mask.
QvBilinearInterior8Fn QvDibBilinear_Interior8For(uint32_t features);

// The plain 8-bit sample of source columns i and j (its right neighbour) between rows a
// and b: 24-bit weights, rounded by + 0x800000 and >> 24.
inline void QvDibBilinear_Sample8(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t i, int32_t j, uint32_t fx,
                                  uint32_t fy) {
  const uint32_t w00 = ((16384u - fy) * (16384u - fx)) >> 4;
  const uint32_t w01 = ((16384u - fy) * fx) >> 4;
  const uint32_t w10 = (fy * (16384u - fx)) >> 4;
  const uint32_t w11 = (fy * fx) >> 4;
  const uint8_t* ai = a + 4 * (ptrdiff_t)i;
  const uint8_t* aj = a + 4 * (ptrdiff_t)j;
  const uint8_t* bi = b + 4 * (ptrdiff_t)i;
  const uint8_t* bj = b + 4 * (ptrdiff_t)j;
  for (int k = 0; k < 4; ++k) out[k] = (uint8_t)((ai[k] * w00 + aj[k] * w01 + bi[k] * w10 + bj[k] * w11 + 0x800000u) >> 24);
}

// The right neighbour of source column i: i + 1, or i itself on the last mapped column.
inline int32_t QvDibBilinear_Right(int32_t i, int32_t columnLimit) { return i + 1 >= columnLimit ? i : i + 1; }
