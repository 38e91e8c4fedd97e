/*
 * Turns a gamma ratio into kernel arguments by building a temporary curve, copying its numbers out
 * and freeing it.
 */
#include "dib/opencl_gamma_params.h"

#include "dib/gamma.h"

void QvOCLGammaParams(DOUBLE ratio, INT* mode, FLOAT params[8]) {
  QVGAMMACURVE curve;
  QvGammaCurve_Construct(&curve, (FLOAT)ratio);
  params[0] = curve.gamma;
  params[1] = curve.toe;
  params[2] = curve.offset;
  params[3] = curve.form ? 0.0f : curve.scale;
  params[4] = curve.slope;
  params[5] = params[6] = params[7] = 0.0f;
  // Ratio 1.0005 gives QVOCLGAMMA_NONE, yet params are filled all the same.
  const bool curved = ratio < 0.999 || ratio > 1.001;
  *mode = !curved ? QVOCLGAMMA_NONE : curve.form ? QVOCLGAMMA_ENCODE : QVOCLGAMMA_DECODE;
  QvGammaCurve_Free(&curve);
}
