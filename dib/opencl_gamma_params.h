// The gamma curve of an OpenCL kernel, as numbers: the DIB copy and the YUV
// conversions hand their kernels a mode and eight floats instead of a curve record.
#pragma once

#include "platform/windows.h"

// Gamma modes of the kernels.
enum : INT {
  QVOCLGAMMA_NONE = 0,     // the ratio lies within 0.999 to 1.001: no curve
  QVOCLGAMMA_DECODE = 1,   // the decoding form of the curve (a ratio above 1)
  QVOCLGAMMA_ENCODE = -1,  // the encoding form (a ratio of 1 or below)
};

// The mode and parameters of the curve of gamma ratio (taken in single precision,
// as QvGammaCurve_Init takes it): its gamma, toe threshold, offset, scale (0 in the
// encoding form) and slope, then three zeros.
void QvOCLGammaParams(DOUBLE ratio, INT* mode, FLOAT params[8]);
