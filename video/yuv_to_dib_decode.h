// What the converters from YUV images into DIBs share: the job (where the output rows
// go, where the YUV rows are), the pixel writers of the two DIB kinds, and the set-up
// of a call (matrix, levels, the gamma curve of float DIBs) that hands a converter's
// row loop the writer it needs.
#pragma once

#include <cstdint>

#include "dib/gamma.h"
#include "dib/pixel_types.h"
#include "dib/yuv_layout.h"
#include "video/yuv_levels.h"
#include "video/yuv_param.h"
#include "video/yuv_pixel_ops.h"

struct QvYUVToDibJob {
  BYTE* dibBits;
  INT dibStride;
  INT width, height;        // the full-size YUV image
  INT outWidth, outHeight;  // after the scale shift
  INT step;                 // 2 to the power of the scale shift
  const BYTE* yuv;
  QVYUVPLANES planes;
  bool field;

  // Output row r (0 at the top) lies outHeight - 1 - r strides above the bits.
  BYTE* dibRow(INT r) const { return dibBits + (ptrdiff_t)(outHeight - 1 - r) * dibStride; }
  const BYTE* lumaRow(INT r) const { return yuv + (ptrdiff_t)r * planes.lumaRowBytes; }
  const BYTE* uRow(INT r) const { return yuv + planes.uOffset + (ptrdiff_t)r * planes.uRowBytes; }
  const BYTE* vRow(INT r) const { return yuv + planes.vOffset + (ptrdiff_t)r * planes.vRowBytes; }
};

// Below this many output pixels the rows run on the calling thread.
constexpr int64_t kQvYUVTeamPixels = 32768;
inline bool QvYUVTeam(const QvYUVToDibJob& j) { return (int64_t)j.outWidth * j.outHeight >= kQvYUVTeamPixels; }

// Writers: terms(u, v) of a chroma sample, then put(d, luma, terms) per pixel.
struct QvYUVWriter {
  FLOAT weights[4];
  INT centre;
  explicit QvYUVWriter(const QVYUVDECODELEVELS& l)
      : weights{l.weights[0], l.weights[1], l.weights[2], l.weights[3]}, centre((INT)l.chromaCentre) {}
  QvYUVTerms terms(INT u, INT v) const { return QvYUVChromaTerms(u, v, centre, weights); }
};
struct QvYUVWrite8 : QvYUVWriter {
  static constexpr int kPixelBytes = 4;
  using QvYUVWriter::QvYUVWriter;
  void put(BYTE* d, INT luma, const QvYUVTerms& t) const { QvYUVWritePixel8(d, (FLOAT)luma, t); }
};
struct QvYUVWrite10 : QvYUVWriter {
  static constexpr int kPixelBytes = 4;
  using QvYUVWriter::QvYUVWriter;
  void put(BYTE* d, INT luma, const QvYUVTerms& t) const { QvYUVWritePixel10(d, luma, t); }
};
struct QvYUVWriteFloat : QvYUVWriter {
  static constexpr int kPixelBytes = 16;
  INT offset;
  FLOAT scale;
  explicit QvYUVWriteFloat(const QVYUVDECODELEVELS& l)
      : QvYUVWriter(l), offset((INT)l.lumaOffset), scale(l.lumaScale) {}
  void put(BYTE* d, INT luma, const QvYUVTerms& t) const { QvYUVFloatPixel(d, luma, offset, scale, t); }
};
struct QvYUVWriteFloatGamma : QvYUVWriteFloat {
  const QVGAMMACURVE* curve;
  QvYUVWriteFloatGamma(const QVYUVDECODELEVELS& l, const QVGAMMACURVE* c) : QvYUVWriteFloat(l), curve(c) {}
  void put(BYTE* d, INT luma, const QvYUVTerms& t) const { QvYUVFloatPixelGamma(d, luma, offset, scale, t, curve); }
};

// The job of a converter call: the output size by the scale shift (arithmetic
// shifts), the plane record's copy and the field mode.
inline QvYUVToDibJob QvYUVToDibJobOf(const BITMAPINFOHEADER* yuv, const BYTE* yuvBits, const QVYUVPLANES* planes,
                                     const QVYUVPARAM* param, BYTE* dibBits, INT dibStride, INT scaleShift) {
  QvYUVToDibJob j;
  j.dibBits = dibBits;
  j.dibStride = dibStride;
  j.width = yuv->biWidth;
  j.height = yuv->biHeight;
  j.outWidth = j.width >> scaleShift;
  j.outHeight = j.height >> scaleShift;
  j.step = 1 << scaleShift;
  j.yuv = yuvBits;
  j.planes = *planes;
  j.field = QvYUV_IsFieldMode(param->fieldMode);
  return j;
}

// Sets up a call and runs body(writer) with the writer of the DIB kind: for 8-bit
// DIBs luma unchanged (v210 luma x 0.25) and the 8-bit coefficient set; for float
// DIBs the levels that the DIB-side gamma chooses (exactly 0.0: code values; anything
// else: studio levels) and, when the video-side and DIB-side gammas differ by more
// than 0.1 %, a curve of their ratio with a table of 256 steps (1024 for v210).
// E_OUTOFMEMORY, nothing converted, when that table cannot be had.
template <bool Float, class Body>
HRESULT QvYUVToDibDecode(QVPIXELTYPE yuvType, DOUBLE dibGamma, const BITMAPINFOHEADER* yuv, const QVYUVPARAM* param,
                         Body body) {
  const QVYUVCOEFFS* c = QvYUV_GetCoeffs(param->matrix, yuv->biWidth, yuv->biHeight);
  const QVYUVDECODELEVELS l =
      QvYUV_GetDecodeLevels(yuvType, Float ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32, dibGamma, c);
  if constexpr (!Float) {
    if (yuvType == QVPIXELTYPE_V210)
      body(QvYUVWrite10(l));
    else
      body(QvYUVWrite8(l));
    return S_OK;
  } else {
    DOUBLE ratio;
    if (!QvYUV_GammaRatio(param->videoGamma, dibGamma, &ratio)) {
      body(QvYUVWriteFloat(l));
      return S_OK;
    }
    QVGAMMACURVE curve;
    if (!QvYUVBuildCurve(&curve, ratio, yuvType)) return E_OUTOFMEMORY;
    body(QvYUVWriteFloatGamma(l, &curve));
    QvGammaCurve_Free(&curve);
    return S_OK;
  }
}
