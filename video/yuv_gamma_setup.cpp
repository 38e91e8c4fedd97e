/*
 * Turns two gammas into a mode and eight numbers by building a temporary curve from their ratio,
 * copying its fields out and freeing it.
 */
#include "video/yuv_gamma_setup.h"

#include "dib/gamma.h"
#include "video/yuv_levels.h"

void QvYUVGammaSetup(DOUBLE videoGamma, DOUBLE dibGamma, INT* mode, FLOAT params[8]) {
  *mode = QVYUVGAMMA_NONE;
  for (int i = 0; i < 8; ++i) params[i] = 0.0f;
  DOUBLE ratio;
  const bool curved = QvYUV_GammaRatio(videoGamma, dibGamma, &ratio);
  QVGAMMACURVE curve;
  QvGammaCurve_Construct(&curve, (FLOAT)ratio);
  params[0] = curve.gamma;
  params[1] = curve.toe;
  params[2] = curve.offset;
  // A curve of the encoding form keeps the 0 from the loop above.
  if (!curve.form) params[3] = curve.scale;
  params[4] = curve.slope;
  if (curved) *mode = curve.form ? QVYUVGAMMA_ENCODE : QVYUVGAMMA_DECODE;
  QvGammaCurve_Free(&curve);
}
