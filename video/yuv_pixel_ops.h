// The small pixel operations that the CPU converters between YUV images and DIBs
// share, all in single precision unless they say otherwise.
#pragma once

#include "dib/dib_math.h"
#include "dib/gamma.h"
#include "dib/pixel_types.h"
#include "platform/windows.h"

// The chroma terms of one chroma sample: (V - c) x R-from-Cr for red, (U - c) x
// G-from-Cb + (V - c) x G-from-Cr for green, (U - c) x B-from-Cb for blue. weights
// holds Cr to R, Cb to G, Cr to G, Cb to B.
struct QvYUVTerms {
  FLOAT red, green, blue;
};
inline QvYUVTerms QvYUVChromaTerms(INT u, INT v, INT centre, const FLOAT weights[4]) {
  const FLOAT cu = (FLOAT)(u - centre), cv = (FLOAT)(v - centre);
  return {cv * weights[0], cu * weights[1] + cv * weights[2], cu * weights[3]};
}

// 0..255, rounded to nearest with halves upward (1.5e-8 added in double precision, so
// that a half that single precision holds exactly still rounds up).
inline BYTE QvClampByte(DOUBLE v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return (BYTE)QvRoundHalfEvenToInt(v + 1.5e-8);
}

// Four bytes blue, green, red, 255: each channel luma + its term, limited to 0..255 in
// single precision and rounded by QvClampByte.
inline void QvYUVWritePixel8(BYTE* d, FLOAT luma, const QvYUVTerms& t) {
  auto channel = [luma](FLOAT term) {
    FLOAT v = luma + term;
    v = v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
    return QvClampByte(v);
  };
  d[0] = channel(t.blue);
  d[1] = channel(t.green);
  d[2] = channel(t.red);
  d[3] = 255;
}

// The same from a 10-bit luma, first scaled by 0.25.
inline void QvYUVWritePixel10(BYTE* d, INT luma, const QvYUVTerms& t) { QvYUVWritePixel8(d, (FLOAT)luma * 0.25f, t); }

inline void QvStoreFloats(BYTE* d, FLOAT b, FLOAT g, FLOAT r, FLOAT a) {
  const FLOAT v[4] = {b, g, r, a};
  std::memcpy(d, v, sizeof v);
}

// Four floats y + blue, y + green, y + red, 1.0 with y = (luma - offset) x scale,
// unlimited.
inline void QvYUVFloatPixel(BYTE* d, INT luma, INT offset, FLOAT scale, const QvYUVTerms& t) {
  const FLOAT y = (FLOAT)(luma - offset) * scale;
  QvStoreFloats(d, y + t.blue, y + t.green, y + t.red, 1.0f);
}

// As QvYUVFloatPixel, each colour passed through the curve's float table.
inline void QvYUVFloatPixelGamma(BYTE* d, INT luma, INT offset, FLOAT scale, const QvYUVTerms& t,
                                 const QVGAMMACURVE* curve) {
  const FLOAT y = (FLOAT)(luma - offset) * scale;
  QvStoreFloats(d, QvGammaCurve_LookupFloat(curve, y + t.blue), QvGammaCurve_LookupFloat(curve, y + t.green),
                QvGammaCurve_LookupFloat(curve, y + t.red), 1.0f);
}

// The blue, green and red floats of a pixel through the curve, handed back as red,
// green and blue.
inline void QvGammaCurveTriple(const QVGAMMACURVE* curve, FLOAT blue, FLOAT green, FLOAT red, FLOAT* outRed,
                               FLOAT* outGreen, FLOAT* outBlue) {
  *outBlue = QvGammaCurve_LookupFloat(curve, blue);
  *outGreen = QvGammaCurve_LookupFloat(curve, green);
  *outRed = QvGammaCurve_LookupFloat(curve, red);
}

// YUV codes written from RGB: limited to 1..254 (8-bit) or 4..1019 (10-bit), then
// truncated (0.499999985 subtracted in double precision before rounding to nearest).
// The limits come first, so a NaN takes the lower one.
inline INT QvClampTrunc(FLOAT v, FLOAT lo, FLOAT hi) {
  v = v > lo ? v : lo;
  v = v < hi ? v : hi;
  return QvFloorToInt((DOUBLE)v);
}
inline BYTE QvClampTruncY8(FLOAT v) { return (BYTE)QvClampTrunc(v, 1.0f, 254.0f); }
inline INT QvClampTruncY10(FLOAT v) { return QvClampTrunc(v, 4.0f, 1019.0f); }

// The curve of a conversion between gammas of that ratio, with its float table of 256
// steps (1024 for v210: entry i at i / 1023). False, the curve freed, when the table
// cannot be had; otherwise the caller frees it.
inline bool QvYUVBuildCurve(QVGAMMACURVE* curve, DOUBLE ratio, QVPIXELTYPE yuvType) {
  QvGammaCurve_Construct(curve, (FLOAT)ratio);
  QvGammaCurve_BuildFloatTable(curve, yuvType == QVPIXELTYPE_V210 ? 1024 : 256);
  if (curve->floatTable) return true;
  QvGammaCurve_Free(curve);
  return false;
}
