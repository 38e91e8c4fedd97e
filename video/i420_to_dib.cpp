// Planar 4:2:0 (I420) into DIBs: the 8-bit scales 1 to 1/4 through the 4:2:0
// converters, the 8-bit 1/8 and the float reduced scales point-sampled, the float full
// size in the field-aware row pairs of the 4:2:0 converters.
#include <initializer_list>

#include "video/yuv420_pairs.h"
#include "video/yuv420_to_rgba.h"
#include "video/yuv_to_dib.h"
#include "video/yuv_to_dib_decode.h"

namespace {

// Output pixel x of row r: luma (step x, step r) and chroma column (step / 2) x of
// chroma row chromaRow.
template <class W>
void pointRows(const QvYUVToDibJob& j, const W& w, bool fieldChroma) {
  constexpr int n = W::kPixelBytes;
  const INT half = j.step / 2;
#pragma omp parallel for schedule(static) if (QvYUVTeam(j))
  for (INT r = 0; r < j.outHeight; ++r) {
    // In field mode the chroma row of the first field's row: its lowest bit cleared.
    const INT c = fieldChroma ? (half * r) & ~1 : half * r;
    const BYTE *y = j.lumaRow(j.step * r), *u = j.uRow(c), *v = j.vRow(c);
    BYTE* d = j.dibRow(r);
    for (INT x = 0; x < j.outWidth; ++x) w.put(d + x * n, y[j.step * x], w.terms(u[half * x], v[half * x]));
  }
}

template <class W>
void fullRows(const QvYUVToDibJob& j, const W& w) {
  constexpr int n = W::kPixelBytes;
  const INT pairs = j.height / 2;
#pragma omp parallel for schedule(static) if (QvYUVTeam(j))
  for (INT p = 0; p < pairs; ++p) {
    const QvYUV420Pair rows = QvYUV420PairOf(p, j.height, j.field);
    const BYTE *u = j.uRow(p), *v = j.vRow(p);
    for (INT row : {rows.first, rows.second}) {
      const BYTE* y = j.lumaRow(row);
      BYTE* d = j.dibRow(row);
      for (INT x = 0; x < j.width; x += 2) {
        const QvYUVTerms t = w.terms(u[x / 2], v[x / 2]);
        w.put(d + x * n, y[x], t);
        w.put(d + (x + 1) * n, y[x + 1], t);
      }
    }
  }
}

#define QV_PASS dibHeader, dibGamma, dibBits, dibStride, yuvHeader, yuvBits, planes, param, scaleShift, reserved

template <bool Float>
HRESULT point(bool fieldChroma, QV_YUVTODIB_ARGS) {
  const QvYUVToDibJob j = QvYUVToDibJobOf(yuvHeader, yuvBits, planes, param, dibBits, dibStride, scaleShift);
  return QvYUVToDibDecode<Float>(QVPIXELTYPE_I420, dibGamma, yuvHeader, param,
                                 [&](const auto& w) { pointRows(j, w, fieldChroma && j.field); });
}

}  // namespace

// As the 4:2:0 exports convert it, from the DIB's top row downwards.
HRESULT QvYUVToDib_I420Scaled8(QV_YUVTODIB_ARGS) {
  typedef HRESULT (*Export)(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, INT,
                            QVYUVMATRIX);
  static const Export byShift[3] = {QvYUV420ToRGBA, QvYUV420ToRGBA_Half, QvYUV420ToRGBA_Quarter};
  return byShift[scaleShift](yuvHeader->biWidth, yuvHeader->biHeight,
                             dibBits + (ptrdiff_t)(dibHeader->biHeight - 1) * dibStride, -(INT64)dibStride, yuvBits,
                             planes->lumaRowBytes, yuvBits + planes->uOffset, planes->uRowBytes,
                             yuvBits + planes->vOffset, planes->vRowBytes, param->fieldMode, param->matrix);
}

HRESULT QvYUVToDib_I420Eighth8(QV_YUVTODIB_ARGS) { return point<false>(false, QV_PASS); }

HRESULT QvYUVToDib_I420ReducedFloat(QV_YUVTODIB_ARGS) { return point<true>(true, QV_PASS); }

HRESULT QvYUVToDib_I420FullFloat(QV_YUVTODIB_ARGS) {
  if ((yuvHeader->biWidth & 1) || (yuvHeader->biHeight & 1)) return E_INVALIDARG;
  const QvYUVToDibJob j = QvYUVToDibJobOf(yuvHeader, yuvBits, planes, param, dibBits, dibStride, scaleShift);
  return QvYUVToDibDecode<true>(QVPIXELTYPE_I420, dibGamma, yuvHeader, param, [&](const auto& w) { fullRows(j, w); });
}
