// The sub-pixel record's two preparations: QvPrepareSubpixelParam for the scalers and
// DibPrepareSubpixelParam for the generic copy, over one geometry of rectangles and steps.
#include "dib/subpixel_param.h"

#include "dib/dib_layout.h"
#include "dib/dib_math.h"
#include "dib/fixed14.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The whole buffer in 2.14. Sizes beyond the 2.14 range (131071 pixels) are cut to it.
inline RECT wholeImage14(const SIZE* size) {
  return RECT{0, 0, QvClampToLong((int64_t)size->cx * QV_ONE14), QvClampToLong((int64_t)size->cy * QV_ONE14)};
}

inline int64_t widthOf(const RECT& r) { return (int64_t)r.right - r.left; }
inline int64_t heightOf(const RECT& r) { return (int64_t)r.bottom - r.top; }

// Trunc(a x 16384 / b) in double precision: the source extent of one destination pixel.
// A step that truncates to 0 (a destination more than 16384 times the size of its
// source) is taken as 1, so the mapping below never divides by zero; 0 means that the
// step does not fit the record (a destination pixel covering more than 131071 source
// pixels).
inline int32_t areaStep(int64_t source, int64_t destination) {
  const double step = std::trunc((double)source * QV_ONE14 / (double)destination);
  if (step > INT32_MAX) return 0;
  return step < 1.0 ? 1 : (int32_t)step;
}

// Trunc(difference x step x 1/16384) in double precision.
inline int64_t scaled(int64_t difference, int32_t step) {
  return (int64_t)std::trunc((double)difference * (double)step * (1.0 / QV_ONE14));
}

inline int32_t interpolationStep(int64_t mapped, int64_t clipped) {
  if (clipped < 2 * QV_ONE14) return 0;
  const double step = std::trunc((double)(mapped - QV_ONE14) * QV_ONE14 / (double)(clipped - QV_ONE14));
  return step < 0.0 ? 0 : (int32_t)step;
}

// Fills the rectangle and step fields of a zeroed record for 2.14 rectangles (null: the
// whole image). FALSE when there is nothing to draw: less than one source pixel, a
// destination as passed narrower or lower than minimumDestination, or one that its image
// cuts to narrower or lower than minimumClipped.
BOOL prepareGeometry(QVSUBPIXELPARAM* param, const SIZE& dstSize, const RECT* dstRect, const SIZE& srcSize,
                     const RECT* srcRect, LONG minimumDestination, LONG minimumClipped) {
  const RECT dstBounds = wholeImage14(&dstSize), srcBounds = wholeImage14(&srcSize);
  const RECT d = dstRect ? *dstRect : dstBounds;
  const RECT s = srcRect ? *srcRect : srcBounds;

  // The source that remains inside its image must hold one whole pixel.
  IntersectRect(&param->srcClipped, &s, &srcBounds);
  const RECT& sc = param->srcClipped;
  if (widthOf(sc) < QV_ONE14 || heightOf(sc) < QV_ONE14) return FALSE;
  if (widthOf(d) < minimumDestination || heightOf(d) < minimumDestination) return FALSE;

  // The clipped source is stretched over the whole destination rectangle as passed.
  param->areaStep.x = areaStep(widthOf(sc), widthOf(d));
  param->areaStep.y = areaStep(heightOf(sc), heightOf(d));
  if (param->areaStep.x == 0 || param->areaStep.y == 0) return FALSE;
  const int32_t stepX = param->areaStep.x, stepY = param->areaStep.y;

  param->dstRect = d;
  IntersectRect(&param->dstClipped, &d, &dstBounds);
  const RECT& dc = param->dstClipped;
  if (widthOf(dc) < minimumClipped || heightOf(dc) < minimumClipped) return FALSE;

  // Where the scaled source lands, cut to the visible destination, and back into the
  // source: a destination reaching outside its image crops the source in proportion.
  const RECT mappedDst = {d.left, d.top,
                          QvClampToLong(d.left + (int64_t)std::trunc((double)widthOf(sc) * QV_ONE14 / stepX)),
                          QvClampToLong(d.top + (int64_t)std::trunc((double)heightOf(sc) * QV_ONE14 / stepY))};
  RECT e;
  if (!IntersectRect(&e, &mappedDst, &dc)) return FALSE;
  const RECT back = {QvClampToLong(sc.left + scaled((int64_t)e.left - d.left, stepX)),
                     QvClampToLong(sc.top + scaled((int64_t)e.top - d.top, stepY)),
                     QvClampToLong(sc.left + scaled((int64_t)e.right - d.left, stepX)),
                     QvClampToLong(sc.top + scaled((int64_t)e.bottom - d.top, stepY))};
  if (!IntersectRect(&param->srcMapped, &back, &sc)) return FALSE;

  // Never below 0: a mapped source narrower than a pixel over two or more destination
  // pixels samples one place instead of walking backward out of the source.
  param->interpStep.x = interpolationStep(widthOf(param->srcMapped), widthOf(dc));
  param->interpStep.y = interpolationStep(heightOf(param->srcMapped), heightOf(dc));
  return TRUE;
}

// The top row of a bottom-up DIB: its last row in memory.
inline BYTE* topRow(const BITMAPINFOHEADER* h, const void* bits, LONG stride) {
  return QvDibGetBits(h, const_cast<void*>(bits)) + (ptrdiff_t)(h->biHeight - 1) * stride;
}

}  // namespace

BOOL QvPrepareSubpixelParam(QVSUBPIXELPARAM* param, void* dstBits, const SIZE* dstSize, int dstStride,
                            const RECT* dstRect, const void* srcBits, const SIZE* srcSize, int srcStride,
                            const RECT* srcRect) {
  std::memset(param, 0, sizeof *param);
  // A destination of 1/16 pixel or more is drawn also where its image leaves only a sliver
  // of it: a picture drawn band by band then loses no edge row that the whole frame shows.
  if (!prepareGeometry(param, *dstSize, dstRect, *srcSize, srcRect, QV_ONE14 / 16, 1)) return FALSE;
  param->dstBits = dstBits;
  param->dstStride = dstStride;
  param->srcBits = srcBits;
  param->srcStride = srcStride;
  return TRUE;
}

INT DibPrepareSubpixelParam(QVSUBPIXELPARAM* param, const BITMAPINFOHEADER* dst, DOUBLE dstGamma, void* dstBits,
                            const RECT* dstRect, LONG dstStride, const BITMAPINFOHEADER* src, DOUBLE srcGamma,
                            const void* srcBits, const RECT* srcRect, LONG srcStride, DWORD flags) {
  std::memset(param, 0, sizeof *param);
  const QVPIXELTYPE srcType = QvGetPixelType(src), dstType = QvGetPixelType(dst);
  if (!QvIsExchangeType(srcType) || !QvIsExchangeType(dstType)) return 0;
  const SIZE dstSize = {dst->biWidth, dst->biHeight}, srcSize = {src->biWidth, src->biHeight};
  if (!prepareGeometry(param, dstSize, dstRect, srcSize, srcRect, QV_ONE14, QV_ONE14)) return 0;

  dstStride = QvDibStride(dst, dstStride);
  srcStride = QvDibStride(src, srcStride);
  param->dstHeader = dst;
  param->dstGamma = dstGamma;
  param->dstBits = topRow(dst, dstBits, dstStride);
  param->dstStride = -dstStride;
  param->dstPalette = QvDibColorsOf(dst);
  param->srcHeader = src;
  param->srcGamma = srcGamma;
  param->srcBits = topRow(src, srcBits, srcStride);
  param->srcStride = -srcStride;
  param->srcPalette = QvDibColorsOf(src);
  param->flags = flags;

  if (dstType == QVPIXELTYPE_PAL4 || dstType == QVPIXELTYPE_PAL8) {
    if (QvDibCreateColorQuantizer(&param->inverseMap, dst) != S_OK) {
      param->inverseMap = nullptr;
      return 0;
    }
  }
  return 1;
}

void DibCleanupSubpixelParam(QVSUBPIXELPARAM* param) {
  if (param && param->inverseMap) {
    QvDibFreeColorQuantizer(param->inverseMap);
    param->inverseMap = nullptr;  // a second cleanup finds nothing to free
  }
}
