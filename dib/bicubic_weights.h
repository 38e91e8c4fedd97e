// The cubic convolution weight tables: 4096 phases of the kernel with a = -0.5, four taps
// each, shared by the bicubic scaler and the A-buffer's bicubic texture samplers.
//
// Entry i (t = i / 4096) holds the weights of the taps whose pixel centres lie 1 + t, t,
// 1 - t and 2 - t pixel widths from the sample point, once as floats and once as 2.14
// integers (each trunc(weight x 16384) in single precision, so an entry may sum to 16383
// or 16385).
#pragma once

#include "dib/dib_math.h"

#define QV_BICUBIC_PHASES 4096

// The process-wide tables, filled by QvDibInitBiCubicTables.
extern INT QvBiCubicTable14[QV_BICUBIC_PHASES][4];
extern FLOAT QvBiCubicTableFloat[QV_BICUBIC_PHASES][4];

// The four weights of a 2.14 fraction f (0..16383): entry f >> 2.
inline const INT* QvBiCubicWeights14(INT f) { return QvBiCubicTable14[f >> 2]; }
inline const FLOAT* QvBiCubicWeightsFloat(INT f) { return QvBiCubicTableFloat[f >> 2]; }

// Builds both tables on the first call; later calls return at once. Concurrent first
// calls are serialised, so no caller reads a table before it is complete.
void QvDibInitBiCubicTables();
