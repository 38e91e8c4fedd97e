// The gamma set-up that the YUV OpenCL kernels receive as arguments: the curve that
// the float converters from YUV into DIBs apply, as numbers.
#pragma once

#include "platform/windows.h"

// Gamma modes.
enum : INT {
  QVYUVGAMMA_NONE = 0,     // the ratio lies within 0.999 to 1.001: no curve
  QVYUVGAMMA_DECODE = 1,   // a ratio above 1
  QVYUVGAMMA_ENCODE = -1,  // a ratio below 1
};

// From the video-side and the DIB-side gamma (each 0.0 meaning 2.2222222222222223,
// then limited to 0.5..4.0; ratio video / DIB): the mode, and in params the curve's
// gamma, toe threshold, offset, scale (0 for a curve of the encoding form) and slope,
// then three zeros.
void QvYUVGammaSetup(DOUBLE videoGamma, DOUBLE dibGamma, INT* mode, FLOAT params[8]);
