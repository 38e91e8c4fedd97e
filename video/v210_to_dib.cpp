// 10-bit v210 into DIBs: full size in groups of six pixels, the reduced scales point-
// sampled (output pixel x is source pixel step x x with its own luma and its pair's
// chroma).
#include "video/yuv_to_dib.h"
#include "video/yuv_to_dib_decode.h"
#include "video/yuv_v210.h"

namespace {

// Pixel k (0 to 5) of a group.
template <class W>
inline void pixel(BYTE* d, const BYTE* group, INT k, const W& w) {
  w.put(d, QvV210Get(group, kQvV210Y[k]),
        w.terms(QvV210Get(group, kQvV210Cb[k / 2]), QvV210Get(group, kQvV210Cr[k / 2])));
}

template <class W>
void fullRows(const QvYUVToDibJob& j, const W& w) {
  constexpr int n = W::kPixelBytes;
#pragma omp parallel for schedule(static) if (QvYUVTeam(j))
  for (INT r = 0; r < j.outHeight; ++r) {
    const BYTE* s = j.lumaRow(r);
    BYTE* d = j.dibRow(r);
    const INT groups = j.width / kQvV210GroupPixels;
    for (INT g = 0; g < groups; ++g, s += kQvV210GroupBytes, d += kQvV210GroupPixels * n)
      for (INT p = 0; p < 3; ++p) {
        const QvYUVTerms t = w.terms(QvV210Get(s, kQvV210Cb[p]), QvV210Get(s, kQvV210Cr[p]));
        w.put(d + 2 * p * n, QvV210Get(s, kQvV210Y[2 * p]), t);
        w.put(d + (2 * p + 1) * n, QvV210Get(s, kQvV210Y[2 * p + 1]), t);
      }
    // The pixels past the last whole group, from the next group: each with its pair's
    // chroma, and none beyond the width.
    for (INT k = 0; k < j.width - groups * kQvV210GroupPixels; ++k) pixel(d + k * n, s, k, w);
  }
}

template <class W>
void reducedRows(const QvYUVToDibJob& j, const W& w) {
  constexpr int n = W::kPixelBytes;
#pragma omp parallel for schedule(static) if (QvYUVTeam(j))
  for (INT r = 0; r < j.outHeight; ++r) {
    const BYTE* s = j.lumaRow(j.step * r);
    BYTE* d = j.dibRow(r);
    for (INT x = 0; x < j.outWidth; ++x) {
      const INT p = j.step * x;
      pixel(d + x * n, s + (p / kQvV210GroupPixels) * kQvV210GroupBytes, p % kQvV210GroupPixels, w);
    }
  }
}

template <bool Float>
HRESULT v210(bool reduced, QV_YUVTODIB_ARGS) {
  const QvYUVToDibJob j = QvYUVToDibJobOf(yuvHeader, yuvBits, planes, param, dibBits, dibStride, scaleShift);
  return QvYUVToDibDecode<Float>(QVPIXELTYPE_V210, dibGamma, yuvHeader, param,
                                 [&](const auto& w) { reduced ? reducedRows(j, w) : fullRows(j, w); });
}

#define QV_PASS dibHeader, dibGamma, dibBits, dibStride, yuvHeader, yuvBits, planes, param, scaleShift, reserved

}  // namespace

HRESULT QvYUVToDib_V210Full8(QV_YUVTODIB_ARGS) { return v210<false>(false, QV_PASS); }
HRESULT QvYUVToDib_V210FullFloat(QV_YUVTODIB_ARGS) { return v210<true>(false, QV_PASS); }
HRESULT QvYUVToDib_V210Reduced8(QV_YUVTODIB_ARGS) { return v210<false>(true, QV_PASS); }
HRESULT QvYUVToDib_V210ReducedFloat(QV_YUVTODIB_ARGS) { return v210<true>(true, QV_PASS); }
