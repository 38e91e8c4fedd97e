// What the converters from DIBs into YUV images share: the ordered dither, the
// quantizer, the readers of the two DIB kinds (with the gamma step of float DIBs), the
// encoder of luma and chroma values, and the set-up of a call.
#pragma once

#include <cstdint>
#include <cstring>

#include "dib/gamma.h"
#include "dib/pixel_types.h"
#include "dib/yuv_layout.h"
#include "video/yuv_levels.h"
#include "video/yuv_param.h"
#include "video/yuv_pixel_ops.h"

// The 4 x 4 ordered-dither index matrix divided by 16: row (row index & 3), column
// (pixel or chroma sample index & 3).
extern const FLOAT g_qvYUVDither[4][4];

struct QvRgb {
  FLOAT r, g, b;
};
inline QvRgb operator+(const QvRgb& a, const QvRgb& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Readers: the red, green and blue values of the pixel at p.
struct QvDibRead8 {
  static constexpr int kPixelBytes = 4;
  QvRgb operator()(const BYTE* p) const { return {(FLOAT)p[2], (FLOAT)p[1], (FLOAT)p[0]}; }
};
struct QvDibReadFloat {
  static constexpr int kPixelBytes = 16;
  QvRgb operator()(const BYTE* p) const {
    FLOAT v[3];
    std::memcpy(v, p, sizeof v);
    return {v[2], v[1], v[0]};
  }
};
struct QvDibReadFloatGamma {
  static constexpr int kPixelBytes = 16;
  const QVGAMMACURVE* curve;
  QvRgb operator()(const BYTE* p) const {
    FLOAT v[3];
    std::memcpy(v, p, sizeof v);
    QvRgb c;
    QvGammaCurveTriple(curve, v[0], v[1], v[2], &c.r, &c.g, &c.b);
    return c;
  }
};

// Luma and chroma values before the dither, by the encode levels of the DIB kind and
// the layout. Luma: the Y row applied to the pixel (8-bit DIBs, luma scale 0), or
// offset + scale x that (float DIBs). Chroma: centre + chroma scale x the Cb or Cr row
// applied to the channel sums of the pixels that share the sample (the same sum as the
// sum of the rows applied to each pixel).
struct QvYUVEncoder {
  QVYUVENCODELEVELS l;
  static FLOAT dot(const FLOAT w[3], const QvRgb& c) { return w[0] * c.r + w[1] * c.g + w[2] * c.b; }
  FLOAT luma(const QvRgb& c) const {
    const FLOAT d = dot(l.yRow, c);
    return l.lumaScale == 0.0f ? d : l.lumaOffset + l.lumaScale * d;
  }
  FLOAT cb(const QvRgb& sum) const { return l.chromaCentre + l.chromaScale * dot(l.cbRow, sum); }
  FLOAT cr(const QvRgb& sum) const { return l.chromaCentre + l.chromaScale * dot(l.crRow, sum); }
};

struct QvDibToYUVJob {
  INT width, height;
  BYTE* yuv;
  QVYUVPLANES planes;
  const BYTE* dibBits;
  INT dibStride;
  bool field;

  // YUV row r comes from the DIB row height - 1 - r strides above the bits.
  const BYTE* dibRow(INT r) const { return dibBits + (ptrdiff_t)(height - 1 - r) * dibStride; }
  BYTE* lumaRow(INT r) const { return yuv + (ptrdiff_t)r * planes.lumaRowBytes; }
  BYTE* uRow(INT r) const { return yuv + planes.uOffset + (ptrdiff_t)r * planes.uRowBytes; }
  BYTE* vRow(INT r) const { return yuv + planes.vOffset + (ptrdiff_t)r * planes.vRowBytes; }
};

constexpr int64_t kQvDibToYUVTeamPixels = 32768;
inline bool QvDibToYUVTeam(const QvDibToYUVJob& j) { return (int64_t)j.width * j.height >= kQvDibToYUVTeamPixels; }

// Sets up a call and runs body(job, encoder, reader) with the reader of the DIB kind:
// for float DIBs the levels that the DIB-side gamma chooses (exactly 0.0: code values;
// anything else: studio) and, when the DIB-side and video-side gammas differ by more
// than 0.1 %, their ratio's curve over a table of 256 steps (1024 for v210), applied to
// each channel before the weights. E_OUTOFMEMORY, nothing written, when that table
// cannot be had.
template <bool Float, class Body>
HRESULT QvDibToYUVEncode(QVPIXELTYPE yuvType, const BITMAPINFOHEADER* yuvHeader, BYTE* yuvBits,
                         const QVYUVPLANES* planes, const QVYUVPARAM* param, DOUBLE dibGamma, const BYTE* dibBits,
                         INT dibStride, Body body) {
  const QVYUVCOEFFS* c = QvYUV_GetCoeffs(param->matrix, yuvHeader->biWidth, yuvHeader->biHeight);
  const QvYUVEncoder enc{
      QvYUV_GetEncodeLevels(Float ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32, dibGamma, yuvType, c)};
  const QvDibToYUVJob job{yuvHeader->biWidth,
                          yuvHeader->biHeight,
                          yuvBits,
                          *planes,
                          dibBits,
                          dibStride,
                          QvYUV_IsFieldMode(param->fieldMode)};
  if constexpr (!Float) {
    body(job, enc, QvDibRead8());
    return S_OK;
  } else {
    DOUBLE ratio;
    if (!QvYUV_GammaRatio(dibGamma, param->videoGamma, &ratio)) {
      body(job, enc, QvDibReadFloat());
      return S_OK;
    }
    QVGAMMACURVE curve;
    if (!QvYUVBuildCurve(&curve, ratio, yuvType)) return E_OUTOFMEMORY;
    body(job, enc, QvDibReadFloatGamma{&curve});
    QvGammaCurve_Free(&curve);
    return S_OK;
  }
}
