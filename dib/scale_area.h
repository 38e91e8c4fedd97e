// Area-reduction kernels of the scalers: with the minify flag a shrinking axis is
// averaged over the source that each destination pixel covers instead of sampled. Three
// families by the shrinking axes, each with a float form (16-byte pixels) and two 8-bit
// forms that differ only in the width of their sums (32-bit within the bound that the
// scaler checks, 64-bit beyond it). All run on the calling thread.
#pragma once

#include "dib/subpixel_param.h"

// Both axes by area.
void QvDibBilinear_ShrinkXYFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_ShrinkXY8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_ShrinkXY8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
// Rows by area, columns interpolated.
void QvDibBilinear_ShrinkYFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_ShrinkY8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_ShrinkY8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
// Columns by area, rows interpolated.
void QvDibBilinear_ShrinkXFloat(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_ShrinkX8(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
void QvDibBilinear_ShrinkX8Wide(const QVSUBPIXELPARAM& param, BOOL noEdgeBlend);
