// The cubic convolution weight tables shared by the bicubic scaler and the A-buffer's
// texture samplers: 4096 phases of the kernel with a = -0.5, four taps each.
//
// Entry i (t = i / 4096) holds the weights of the four taps whose pixel centres lie
// 1 + t, t, 1 - t and 2 - t pixel widths from the sample point, once as floats and once
// as 2.14 integers (each trunc(weight x 16384) in single precision, so an entry may sum
// to 16383 or 16385). A 2.14 fraction f (0..16383) selects entry f >> 2.
#pragma once

#include <cstdint>

#define QV_BICUBIC_PHASES 4096

extern float QvBiCubicTableFloat[QV_BICUBIC_PHASES][4];
extern int32_t QvBiCubicTable14[QV_BICUBIC_PHASES][4];

// Builds both tables on the first call; later calls return at once. Concurrent first
// calls are serialised, so no caller reads a table before it is complete.
void QvDibInitBiCubicTables();

// The four 2.14 weights, or the four float weights, of the 2.14 fraction f (0..16383).
inline const int32_t* QvBiCubicWeights14(int32_t f) { return QvBiCubicTable14[f >> 2]; }
inline const float* QvBiCubicWeightsFloat(int32_t f) { return QvBiCubicTableFloat[f >> 2]; }
