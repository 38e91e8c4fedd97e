// Packed 4:2:2 (UYVY, YUYV) into DIBs: full size, each macro-pixel's chroma shared by
// its two pixels, and the reduced scales, which point-sample one macro-pixel (its
// chroma and its first luma) per output pixel.
#include "dib/yuv_layout.h"
#include "video/uyvy_rgb.h"
#include "video/yuv_to_dib.h"
#include "video/yuv_to_dib_decode.h"

namespace {

template <class W>
void fullRows(const QvYUVToDibJob& j, const QvPacked422Layout& l, const W& w) {
  constexpr int n = W::kPixelBytes;
#pragma omp parallel for schedule(static) if (QvYUVTeam(j))
  for (INT r = 0; r < j.outHeight; ++r) {
    const BYTE* s = j.lumaRow(r);
    BYTE* d = j.dibRow(r);
    const INT pairs = j.width / 2;
    for (INT i = 0; i < pairs; ++i, s += 4, d += 2 * n) {
      const QvYUVTerms t = w.terms(s[l.u], s[l.v]);
      w.put(d, s[l.y0], t);
      w.put(d + n, s[l.y1], t);
    }
    if (j.width & 1) {
      // Of the last macro-pixel of an odd width only the first two bytes lie in the row:
      // its first luma, and the chroma of the macro-pixel before it (none in a picture
      // one pixel wide: neutral chroma).
      const QvYUVTerms t = pairs ? w.terms(s[l.u - 4], s[l.v - 4]) : w.terms(w.centre, w.centre);
      w.put(d, s[l.y0], t);
    }
  }
}

template <class W>
void reducedRows(const QvYUVToDibJob& j, const QvPacked422Layout& l, const W& w) {
  constexpr int n = W::kPixelBytes;
#pragma omp parallel for schedule(static) if (QvYUVTeam(j))
  for (INT r = 0; r < j.outHeight; ++r) {
    const BYTE* s = j.lumaRow(j.step * r);
    BYTE* d = j.dibRow(r);
    for (INT x = 0; x < j.outWidth; ++x, s += 2 * j.step, d += n) w.put(d, s[l.y0], w.terms(s[l.u], s[l.v]));
  }
}

template <bool Float>
HRESULT packed(const QvPacked422Layout& l, bool reduced, QV_YUVTODIB_ARGS) {
  const QvYUVToDibJob j = QvYUVToDibJobOf(yuvHeader, yuvBits, planes, param, dibBits, dibStride, scaleShift);
  return QvYUVToDibDecode<Float>(l.u == 0 ? QVPIXELTYPE_UYVY : QVPIXELTYPE_YUYV, dibGamma, yuvHeader, param,
                                 [&](const auto& w) { reduced ? reducedRows(j, l, w) : fullRows(j, l, w); });
}

#define QV_PASS dibHeader, dibGamma, dibBits, dibStride, yuvHeader, yuvBits, planes, param, scaleShift, reserved

}  // namespace

// The 4.12 kernels of the UYVY functions, from the DIB's top row downwards, over the
// plane record's rows.
HRESULT QvYUVToDib_UYVYFull8(QV_YUVTODIB_ARGS) {
  return QvUYVYToRGBAStrided(dibBits + (ptrdiff_t)(dibHeader->biHeight - 1) * dibStride, yuvBits, -(INT64)dibStride,
                             planes->lumaRowBytes, yuvHeader->biWidth, yuvHeader->biHeight,
                             QvYUV_ShortMatrixCode(param->matrix));
}

HRESULT QvYUVToDib_UYVYFullFloat(QV_YUVTODIB_ARGS) { return packed<true>(kQvUYVYLayout, false, QV_PASS); }
HRESULT QvYUVToDib_UYVYReduced8(QV_YUVTODIB_ARGS) { return packed<false>(kQvUYVYLayout, true, QV_PASS); }
HRESULT QvYUVToDib_UYVYReducedFloat(QV_YUVTODIB_ARGS) { return packed<true>(kQvUYVYLayout, true, QV_PASS); }
HRESULT QvYUVToDib_YUYVFull8(QV_YUVTODIB_ARGS) { return packed<false>(kQvYUYVLayout, false, QV_PASS); }
HRESULT QvYUVToDib_YUYVFullFloat(QV_YUVTODIB_ARGS) { return packed<true>(kQvYUYVLayout, false, QV_PASS); }
HRESULT QvYUVToDib_YUYVReduced8(QV_YUVTODIB_ARGS) { return packed<false>(kQvYUYVLayout, true, QV_PASS); }
HRESULT QvYUVToDib_YUYVReducedFloat(QV_YUVTODIB_ARGS) { return packed<true>(kQvYUYVLayout, true, QV_PASS); }
