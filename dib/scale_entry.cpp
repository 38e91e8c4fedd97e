// The scaler entry points: the whole-pixel forms (a row copy when nothing scales), and
// the sub-pixel forms that prepare the record and choose a kernel by the area steps, the
// minify flag and the pixel size.
#include "dib/scale.h"

#include "dib/bicubic_weights.h"
#include "dib/fixed14.h"
#include "dib/scale_area.h"
#include "dib/scale_bicubic.h"
#include "dib/scale_bilinear.h"
#include "dib/scale_walk.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The 32-bit sums of an area kernel hold while K stays below 2^29 - 1.
const double kNarrowSumLimit = 536870911.0;

// Taps of an area axis: pixels that a span of step s can touch, times 16384 x 255.
inline double areaBound(int32_t step) { return ((double)step + 2 * QV_ONE14) / QV_ONE14 * QV_ONE14 * 255.0; }

typedef void (*Kernel)(const QVSUBPIXELPARAM&, BOOL);

inline Kernel byBound(double bound, Kernel narrow, Kernel wide) { return bound < kNarrowSumLimit ? narrow : wide; }

// A whole-pixel rectangle in 2.14. A coordinate beyond the 2.14 range (131071 pixels from
// the origin) has no 2.14 form: a source rectangle is cut to the range, which changes
// nothing since the source is cut to its image anyway; a destination rectangle, whose
// extent sets the scale, makes the call draw nothing (FALSE).
bool toSubPixel(const RECT* in, RECT& out, bool cut) {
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

typedef HRESULT (*SubPixelEntry)(void*, const SIZE*, int, const RECT*, const void*, const SIZE*, int, const RECT*, int,
                                 BOOL, BOOL);

HRESULT wholePixel(SubPixelEntry subPixel, void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                   const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect, int bytesPerPixel,
                   BOOL minify, BOOL noEdgeBlend) {
  RECT dst14, src14;
  if (dstRect && !toSubPixel(dstRect, dst14, false)) return S_OK;
  if (srcRect) toSubPixel(srcRect, src14, true);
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
  return subPixel(dstBits, dstSize, dstStride, d, srcBits, srcSize, srcStride, s, bytesPerPixel, minify, noEdgeBlend);
}

}  // namespace

HRESULT QvDibScale_BilinearSubPixel(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                    const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                    int bytesPerPixel, BOOL minify, BOOL noEdgeBlend) {
  QVSUBPIXELPARAM param;
  if (!QvPrepareSubpixelParam(&param, dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride, srcRect))
    return S_OK;
  const int32_t sx = param.areaStep.x, sy = param.areaStep.y;
  const bool isFloat = bytesPerPixel == 16;
  const bool shrinkX = minify && sx > QV_ONE14, shrinkY = minify && sy > QV_ONE14;
  Kernel kernel;
  if (!shrinkX && !shrinkY)
    kernel = isFloat ? QvDibBilinear_StretchFloat : QvDibBilinear_Stretch8;
  else if (shrinkX && shrinkY)
    kernel = isFloat ? QvDibBilinear_ShrinkXYFloat
                     : byBound(((double)sy + 2 * QV_ONE14) / QV_ONE14 * areaBound(sx), QvDibBilinear_ShrinkXY8,
                               QvDibBilinear_ShrinkXY8Wide);
  else if (shrinkY)
    kernel = isFloat ? QvDibBilinear_ShrinkYFloat
                     : byBound(areaBound(sy), QvDibBilinear_ShrinkY8, QvDibBilinear_ShrinkY8Wide);
  else
    kernel = isFloat ? QvDibBilinear_ShrinkXFloat
                     : byBound(areaBound(sx) * 2.0, QvDibBilinear_ShrinkX8, QvDibBilinear_ShrinkX8Wide);
  kernel(param, noEdgeBlend);
  return S_OK;
}

HRESULT QvDibScale_BiCubicSubPixel(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                   const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                   int bytesPerPixel, BOOL minify, BOOL noEdgeBlend) {
  QVSUBPIXELPARAM param;
  if (!QvPrepareSubpixelParam(&param, dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride, srcRect))
    return S_OK;
  QvDibInitBiCubicTables();
  const int32_t sx = param.areaStep.x, sy = param.areaStep.y;
  const bool isFloat = bytesPerPixel == 16;
  const bool shrinkX = minify && sx > QV_ONE14, shrinkY = minify && sy > QV_ONE14;
  // A shrink on both axes is the same area reduction for both scalers.
  if (shrinkX && shrinkY)
    return QvDibScale_BilinearSubPixel(dstBits, dstSize, dstStride, dstRect, srcBits, srcSize, srcStride, srcRect,
                                       bytesPerPixel, minify, noEdgeBlend);
  if (shrinkY) {
    Kernel k =
        isFloat ? QvDibBiCubic_ShrinkYFloat : byBound(areaBound(sy), QvDibBiCubic_ShrinkY8, QvDibBiCubic_ShrinkY8Wide);
    k(param, noEdgeBlend);
  } else if (shrinkX) {
    Kernel k = isFloat ? QvDibBiCubic_ShrinkXFloat
                       : byBound(areaBound(sx) * 2.0, QvDibBiCubic_ShrinkX8, QvDibBiCubic_ShrinkX8Wide);
    k(param, noEdgeBlend);
  } else if (isFloat) {
    QvDibBiCubic_StretchFloat(param, *srcSize, noEdgeBlend);
  } else {
    QvDibBiCubic_Stretch8(param, *srcSize, noEdgeBlend);
  }
  return S_OK;
}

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
