// QvDibCopy: normalises the rectangles and hands the copy to a scaler or a generic
// driver.
#include "dib/dib_copy.h"

#include <cstdint>

#include "dib/copy_drivers.h"
#include "dib/dib_flags.h"
#include "dib/dib_layout.h"
#include "dib/dib_math.h"
#include "dib/fixed14.h"
#include "dib/scale.h"

namespace {

// The pairs the scalers move as they stand: 4-byte BGRA on both sides, or float on both.
bool scalerPair(QVPIXELTYPE dst, QVPIXELTYPE src) {
  const auto bgra = [](QVPIXELTYPE t) { return t == QVPIXELTYPE_RGB32 || t == QVPIXELTYPE_RGBA32; };
  return (bgra(dst) && bgra(src)) || (dst == QVPIXELTYPE_RGBAFLOAT && src == QVPIXELTYPE_RGBAFLOAT);
}

// The whole image, in pixels or in 2.14 (cut to the 2.14 range).
RECT wholeImage(const BITMAPINFOHEADER* h, LONGLONG unit) {
  // The product is 64-bit because unit is a LONGLONG. In 2.14 a LONG ends just below 131072 pixels
  // (131072 x 16384 = 2^31), so a larger side is cut there instead of wrapping to a negative
  // coordinate.
  return RECT{0, 0, QvClampToLong(h->biWidth * unit), QvClampToLong(h->biHeight * unit)};
}

// A 2.14 coordinate cut to whole pixels toward zero.
inline LONG toPixels(LONG v) { return v / QV_ONE14; }

typedef HRESULT (*ScalerEntry)(void*, const SIZE*, int, const RECT*, const void*, const SIZE*, int, const RECT*, int,
                               BOOL, BOOL);

// Calls a scaler with the address of each picture's top row and the stride that walks
// down from it, the bytes per pixel of the source and the minify and edge-blend flags.
HRESULT callScaler(ScalerEntry entry, const BITMAPINFOHEADER* dst, void* dstBits, const RECT& d, LONG dstStride,
                   const BITMAPINFOHEADER* src, const void* srcBits, const RECT& s, LONG srcStride, DWORD srcBpp,
                   DWORD flags) {
  // A stride of 0 must become the packed one first, because the top-row addresses below multiply
  // by it.
  dstStride = QvDibStride(dst, dstStride);
  srcStride = QvDibStride(src, srcStride);
  const SIZE dstSize = {dst->biWidth, dst->biHeight}, srcSize = {src->biWidth, src->biHeight};
  // With 480 rows and a stride of 2560 the top row starts 479 x 2560 = 1226240 bytes after the
  // given bits, and the scaler gets -2560 to step down from it. The cast widens the product on
  // 64-bit builds, so that a large image does not overflow it.
  BYTE* dstTop = QvDibGetBits(dst, dstBits) + ((ptrdiff_t)dst->biHeight - 1) * dstStride;
  const BYTE* srcTop = QvDibGetBits(src, const_cast<void*>(srcBits)) + ((ptrdiff_t)src->biHeight - 1) * srcStride;
  return entry(dstTop, &dstSize, -dstStride, &d, srcTop, &srcSize, -srcStride, &s, (int)(srcBpp / 8),
               (flags & QVDIB_MINIFY) ? TRUE : FALSE, (flags & QVDIB_NOEDGEBLEND) ? TRUE : FALSE);
}

}  // namespace

HRESULT QvDibCopy(const BITMAPINFOHEADER* dst, void* dstBits, const RECT* dstRect, LONG dstStride,
                  const BITMAPINFOHEADER* src, const void* srcBits, const RECT* srcRect, LONG srcStride, DWORD flags,
                  DOUBLE dstGamma, DOUBLE srcGamma) {
  if (!dst || !src) return QVDIB_E_CANNOTCOPY;
  const QVPIXELTYPE srcType = QvGetPixelType(src), dstType = QvGetPixelType(dst);
  const DWORD srcBpp = QvGetPixelBitsPerChannel(srcType, nullptr);
  const DWORD quality = flags & QVDIB_QUALITYMASK;
  const bool subPixelUnits = (flags & QVDIB_SUBPIXEL) != 0;
  const LONGLONG unit = subPixelUnits ? QV_ONE14 : 1;

  RECT d = dstRect ? *dstRect : wholeImage(dst, unit);
  RECT s = srcRect ? *srcRect : wholeImage(src, unit);
  const bool bicubic = (flags & QVDIB_BICUBIC) != 0;
  const bool scaler = scalerPair(dstType, srcType);

  if (subPixelUnits) {
    // A low bit set in any of the eight coordinates survives the OR, so one test finds a fraction
    // anywhere: 2.5 pixels is 40960 and leaves 8192.
    const DWORD fractions =
        (DWORD)(d.left | d.top | d.right | d.bottom | s.left | s.top | s.right | s.bottom) & QV_FRACTION14;
    if (fractions && quality >= QVDIB_QUALITY_INTERPOLATE) {
      if (scaler)
        return callScaler(bicubic ? QvDibScale_BiCubicSubPixel : QvDibScale_BilinearSubPixel, dst, dstBits, d,
                          dstStride, src, srcBits, s, srcStride, srcBpp, flags);
      QVSUBPIXELPARAM param;
      RGBQUAD dstColours[256], srcColours[256];
      if (DibPrepareSubpixelParam(&param, dst, dstGamma, dstBits, &d, dstStride, src, srcGamma, srcBits, &s, srcStride,
                                  flags)) {
        param.dstPalette = QvDibFullColorTable(dst, dstColours);
        param.srcPalette = QvDibFullColorTable(src, srcColours);
        QvDibCopySubpixel(&param);
      }
      // Runs after a failed preparation too; that case copies nothing and still returns S_OK.
      DibCleanupSubpixelParam(&param);
      return S_OK;
    }
    // Fractions get this far only below interpolating quality. Each edge is cut by itself: 0.5 to
    // 2.5 (8192 to 40960) becomes 0 to 2, and -0.5 becomes 0, not -1.
    d = RECT{toPixels(d.left), toPixels(d.top), toPixels(d.right), toPixels(d.bottom)};
    s = RECT{toPixels(s.left), toPixels(s.top), toPixels(s.right), toPixels(s.bottom)};
  }

  // The differences are taken in 64 bits, since right minus left of LONG values far apart can
  // overflow.
  const bool sameSize = (LONGLONG)d.right - d.left == (LONGLONG)s.right - s.left &&
                        (LONGLONG)d.bottom - d.top == (LONGLONG)s.bottom - s.top;
  // Equal sizes need no resampling and go on to the generic copy even for a scaler pair.
  // callScaler passes on just the minify and edge-blend flags, so feather bits have no effect on
  // this path.
  if (!sameSize && quality >= QVDIB_QUALITY_INTERPOLATE && scaler)
    return callScaler(bicubic ? QvDibScale_BiCubic : QvDibScale_Bilinear, dst, dstBits, d, dstStride, src, srcBits, s,
                      srcStride, srcBpp, flags);

  QVDIBCOPYPARAM param;
  if (!QvDibPrepareCopyParam(&param, dst, dstGamma, dstBits, &d, dstStride, src, srcGamma, srcBits, &s, srcStride,
                             flags))
    return QVDIB_E_CANNOTCOPY;
  // These buffers must stay in scope until the copy returns, as the record's palettes are made
  // with them.
  RGBQUAD dstColours[256], srcColours[256];
  param.dstPalette = QvDibFullColorTable(dst, dstColours);
  param.srcPalette = QvDibFullColorTable(src, srcColours);
  const HRESULT hr = (flags & QVDIB_EDGEMASK) ? QvDibCopyFeathered(&param) : QvDibCopyPlain(&param);
  QvDibCleanupCopyParam(&param);
  return hr;
}
