// The bilinear scaler's kernels that other files reach: the stretch drivers of 4-byte
// pixels (blue, green, red, alpha as u8) and 16-byte float pixels, and the interior kernel
// of 8-bit inner rows in its plain form (dib/scale_bilinear.cpp) and its SSE2 form
// (dib/scale_bilinear_sse2.cpp). The road of a bilinear copy:
//   QvDibScale_BilinearSubPixel  prepares the record and chooses the kernel
//   QvDibBilinear_Stretch8       the driver: the interior kernel chosen once by the
//                                processor's features, the edge rows on the calling
//                                thread, the inner rows in an OpenMP team
//   inner row                    the picture's first and last columns, and between them
//   QvDibBilinear_Interior8_*    the interior pixels
// Positions are 2.14 source coordinates.
#pragma once

#include "dib/dib_math.h"
#include "dib/fixed14.h"
#include "dib/subpixel_param.h"

#include <cstdint>

// Bilinear interpolation on both axes: the kernels that QvDibScale_BilinearSubPixel takes
// when no axis shrinks by area.
void QvDibBilinear_Stretch8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_StretchFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);

// The interior of an 8-bit inner row: count pixels stored unblended from dst on, the
// first sampled at source position sx, each next one kx further, between the source rows
// a and b with row fraction fy. The row's interior goes in pairs from its first pixel on;
// a run that begins with the second pixel of a pair has phase 1, and a run that reaches
// the end of the row's interior has endsRow set (an odd pixel there is not paired).
typedef void (*QvBilinearInterior8Fn)(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                      int32_t count, int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow);
// Plain form, the reference: 24-bit weights; phase and endsRow change nothing.
void QvDibBilinear_Interior8_Plain(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                   int32_t count, int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow);
// SSE2 form: two pixels a step in 16-bit lanes; may differ from the plain form by one.
// The odd pixel at the end of the row's interior is computed the plain way; a pixel whose
// partner lies outside the run is computed alone in the lanes, as it is in a pair.
void QvDibBilinear_Interior8_SSE2(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                  int32_t count, int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow);
// The interior kernel for a processor feature mask: with QVCPU_SSE2 (kernel/cpu.h) the
// SSE2 form.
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
