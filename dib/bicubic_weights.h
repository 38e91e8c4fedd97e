// Building the cubic convolution weight tables that dib_math.h declares
// (QvBiCubicTable14, QvBiCubicTableFloat) and looks up (QvBiCubicWeights14,
// QvBiCubicWeightsFloat): 4096 phases of the kernel with a = -0.5, four taps each.
//
// Entry i (t = i / 4096) holds the weights of the taps whose pixel centres lie 1 + t, t,
// 1 - t and 2 - t pixel widths from the sample point, once as floats and once as 2.14
// integers (each trunc(weight x 16384) in single precision, so an entry may sum to 16383
// or 16385). The bicubic scaler and the A-buffer's bicubic texture samplers share them.
#pragma once

#include "dib/dib_math.h"

#define QV_BICUBIC_PHASES 4096

// Builds both tables on the first call; later calls return at once. Concurrent first
// calls are serialised, so no caller reads a table before it is complete.
void QvDibInitBiCubicTables();
