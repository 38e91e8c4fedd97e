// The whole-pixel scaler entry points, QvDibScale_Bilinear and QvDibScale_BiCubic: the
// rectangles in 2.14, a row copy when nothing scales, else the sub-pixel entry point of
// the scaler.
#include "dib/scale.h"

#include "dib/fixed14.h"
#include "dib/scale_walk.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// A whole-pixel rectangle in 2.14. A coordinate beyond the 2.14 range (131071 pixels from
// the origin) has no 2.14 form: a source rectangle is cut to the range, which changes
// nothing since the source is cut to its image anyway; a destination rectangle, whose
// extent sets the scale, makes the call draw nothing (FALSE).
bool toSubpixel(const RECT* in, RECT& out, bool cut) {
  const int64_t v[4] = {(int64_t)in->left * QV_ONE14, (int64_t)in->top * QV_ONE14, (int64_t)in->right * QV_ONE14,
                        (int64_t)in->bottom * QV_ONE14};
  LONG c[4];
  for (int k = 0; k < 4; ++k) {
    if (!cut && (v[k] < INT32_MIN || v[k] > INT32_MAX)) return false;
    c[k] = (LONG)std::clamp<int64_t>(v[k], INT32_MIN, INT32_MAX);
  }
  out = RECT{c[0], c[1], c[2], c[3]};
  return true;
}

typedef HRESULT (*SubpixelEntry)(void*, const SIZE*, int, const RECT*, const void*, const SIZE*, int, const RECT*, int,
                                 BOOL, BOOL);

HRESULT wholePixel(SubpixelEntry subpixel, void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                   const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect, int bytesPerPixel,
                   BOOL minify, BOOL noEdgeBlend) {
  RECT dst14, src14;
  if (dstRect && !toSubpixel(dstRect, dst14, false)) return S_OK;
  if (srcRect) toSubpixel(srcRect, src14, true);
  const RECT* d = dstRect ? &dst14 : nullptr;
  const RECT* s = srcRect ? &src14 : nullptr;
  QVSUBPIXELPARAM param;
  if (!QvPrepareSubpixelParam(&param, dstBits, dstSize, dstStride, d, srcBits, srcSize, srcStride, s)) return S_OK;
  if (param.areaStep.x == QV_ONE14 && param.areaStep.y == QV_ONE14) {
    // Nothing scales: copy the rows.
    const RECT& dc = param.dstClipped;
    const RECT& m = param.srcMapped;
    const int32_t rows = QvPixelCeil14((int64_t)dc.bottom - dc.top);
    const size_t bytes = (size_t)QvPixelCeil14((int64_t)dc.right - dc.left) * (size_t)bytesPerPixel;
    const int32_t dx = QvPixelFloor14(dc.left), dy = QvPixelFloor14(dc.top);
    const int32_t sx = QvPixelFloor14(m.left), sy = QvPixelFloor14(m.top);
    for (int32_t r = 0; r < rows; ++r)
      std::memmove(QvScaleRow(dstBits, dstStride, dy + r) + (ptrdiff_t)dx * bytesPerPixel,
                   QvScaleRow(srcBits, srcStride, sy + r) + (ptrdiff_t)sx * bytesPerPixel, bytes);
    return S_OK;
  }
  return subpixel(dstBits, dstSize, dstStride, d, srcBits, srcSize, srcStride, s, bytesPerPixel, minify, noEdgeBlend);
}

}  // namespace

HRESULT QvDibScale_Bilinear(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect, const void* srcBits,
                            const SIZE* srcSize, int srcStride, const RECT* srcRect, int bytesPerPixel, BOOL minify,
                            BOOL noEdgeBlend) {
  return wholePixel(QvDibScale_BilinearSubPixel, dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride,
                    srcRect, bytesPerPixel, minify, noEdgeBlend);
}

HRESULT QvDibScale_BiCubic(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect, const void* srcBits,
                           const SIZE* srcSize, int srcStride, const RECT* srcRect, int bytesPerPixel, BOOL minify,
                           BOOL noEdgeBlend) {
  return wholePixel(QvDibScale_BiCubicSubPixel, dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride,
                    srcRect, bytesPerPixel, minify, noEdgeBlend);
}
