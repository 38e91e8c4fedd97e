// Bicubic kernels of the scalers: cubic convolution over four source pixels per axis with
// the shared weight tables (bicubic_weights.h), on both axes (dib/scale_bicubic.cpp, with
// the entry point QvDibScale_BiCubicSubPixel that chooses among them), or, with the minify
// flag and one axis shrinking, area averaging on that axis and cubic interpolation on the
// other (dib/scale_bicubic_shrink.cpp). The cubic kernels step by the area steps. All run
// on the calling thread.
#pragma once

#include "dib/subpixel_param.h"

#include <cstdint>

// Cubic on both axes. srcSize gives the source width, inside which the column taps read
// neighbouring pixels as they are.
void QvDibBiCubic_StretchFloat(const QVSUBPIXELPARAM& param, const SIZE& srcSize, BOOL noEdgeBlend);
void QvDibBiCubic_Stretch8(const QVSUBPIXELPARAM& param, const SIZE& srcSize, BOOL noEdgeBlend);
// Rows by area, columns cubic.
void QvDibBiCubic_ShrinkYFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBiCubic_ShrinkY8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBiCubic_ShrinkY8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
// Columns by area, rows cubic.
void QvDibBiCubic_ShrinkXFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBiCubic_ShrinkX8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBiCubic_ShrinkX8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);

// One pixel from four per-tap sums of four channels and the four weights of one table
// entry. Float: each channel (sum of weight x tap sum) x scale in double precision, alpha
// clamped to 0..1. 8-bit: each channel (sum of trunc(tap sum x weight / 16384) + 8192) /
// divisor, truncated and clamped to 0..255; the products in double precision, or in
// 64-bit integers for the wide form.
void QvDibBiCubic_CombineTapsFloat(float* out, const double sums[4][4], const float* weights, double scale);
void QvDibBiCubic_CombineTaps8(uint8_t* out, const uint32_t sums[4][4], const int32_t* weights, int64_t divisor);
void QvDibBiCubic_CombineTaps8Wide(uint8_t* out, const uint64_t sums[4][4], const int32_t* weights, int64_t divisor);
