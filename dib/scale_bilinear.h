// Bilinear interpolation kernels of the scalers: 4-byte pixels (blue, green, red, alpha
// as u8) and 16-byte float pixels. The drivers write the first and last destination rows
// with an edge-row function on the calling thread and hand the rows between them to an
// OpenMP team, one inner-row call per row. Positions are 2.14 source coordinates.
#pragma once

#include "dib/subpixel_param.h"

#include <cstdint>

void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_StretchFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);

// One destination row whose pixels all carry rowCoverage: srcRowA is the source row above
// the samples, srcRowB its lower neighbour, fy the row fraction, sx0 the position of
// column x0 and columnLimit one past the last mapped source column.
void QvDibBilinear_EdgeRow8(uint8_t* dstRow, const uint8_t* srcRowA, const uint8_t* srcRowB, int32_t sx0, int32_t kx,
                            int32_t columnLimit, int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage, int32_t x0,
                            int32_t x1, BOOL noEdgeBlend);
void QvDibBilinear_EdgeRowFloat(float* dstRow, const float* srcRowA, const float* srcRowB, int32_t sx0, int32_t kx,
                                int32_t columnLimit, int32_t fy, int32_t cx0, int32_t cx1, int32_t rowCoverage,
                                int32_t x0, int32_t x1, BOOL noEdgeBlend);

// One fully covered destination row y sampling the source at row position sy; the
// source rows come from the record. features is the processor feature mask: with
// QVCPU_SSE2 (kernel/cpu.h) the interior pixels of 8-bit rows take the SSE2 path.
void QvDibBilinear_InnerRow8(uint32_t features, const QVSUBPIXELPARAM& param, int32_t y, int32_t x0, int32_t x1,
                             int32_t sy, int32_t columnLimit, BOOL noEdgeBlend, int32_t cx0, int32_t cx1, int32_t kx);
void QvDibBilinear_InnerRowFloat(uint32_t features, const QVSUBPIXELPARAM& param, int32_t y, int32_t x0, int32_t x1,
                                 int32_t sy, int32_t columnLimit, BOOL noEdgeBlend, int32_t cx0, int32_t cx1,
                                 float fcx0, float fcx1, int32_t kx);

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
