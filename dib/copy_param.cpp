// QvDibPrepareCopyParam and QvDibCleanupCopyParam: the record of a whole-pixel generic copy,
// and the exchange record for its pair (QvCopyExchange).
#include "dib/copy_param.h"

#include "dib/copy_drivers.h"
#include "dib/dib_layout.h"
#include "dib/dib_rect.h"
#include "dib/fixed14.h"

#include <cstring>

namespace {

// The 2.14 step across a scaled axis: the first and last destination pixels take the
// first and last source pixels.
// A reduction of more than 131071 to 1 has a step beyond the record's 32 bits: the field
// then holds INT32_MAX and the drivers form the step wide (QvCopyStep).
inline LONG scaledStep(LONG source, LONG destination) {
  const int64_t step = QvCopyStepWide(source, destination);
  return (LONG)(step > INT32_MAX ? INT32_MAX : step);
}

// The lowest-addressed byte of a rectangle: rows are bottom-up, so its bottom row comes
// first; the row product is signed so that negative strides walk downward.
// No width or no height. Formed wide: an inverted rectangle whose ends both lie on the
// image's side counts as inside it and reaches here uncut, its extent beyond 32 bits.
inline bool isEmpty(const RECT& r) { return (int64_t)r.right - r.left <= 0 || (int64_t)r.bottom - r.top <= 0; }

inline ptrdiff_t firstRowOffset(const BITMAPINFOHEADER* h, const RECT& r, LONG stride, DWORD bitsPerPixel) {
  return (ptrdiff_t)(h->biHeight - r.bottom) * stride + (ptrdiff_t)((int64_t)bitsPerPixel * r.left / 8);
}

}  // namespace

INT QvDibPrepareCopyParam(QVDIBCOPYPARAM* param, const BITMAPINFOHEADER* dst, DOUBLE dstGamma, void* dstBits,
                          const RECT* dstRect, LONG dstStride, const BITMAPINFOHEADER* src, DOUBLE srcGamma,
                          const void* srcBits, const RECT* srcRect, LONG srcStride, DWORD flags) {
  std::memset(param, 0, sizeof *param);
  const QVPIXELTYPE srcType = QvGetPixelType(src);
  if (!QvIsExchangeType(srcType)) return 0;
  const BYTE* sBits = QvDibGetBits(src, const_cast<void*>(srcBits));
  srcStride = QvDibStride(src, srcStride);
  RECT d, s;
  QvDibPrepareRects(dst, &d, dstRect, src, &s, srcRect, &param->srcMargins);
  if (isEmpty(s)) return 0;
  const QVPIXELTYPE dstType = QvGetPixelType(dst);
  if (!QvIsExchangeType(dstType)) return 0;
  BYTE* dBits = QvDibGetBits(dst, dstBits);
  dstStride = QvDibStride(dst, dstStride);
  if (isEmpty(d)) return 0;

  if (dstType == QVPIXELTYPE_PAL4 || dstType == QVPIXELTYPE_PAL8) {
    if (QvDibCreateColorQuantizer(&param->inverseMap, dst) != S_OK) {
      param->inverseMap = nullptr;
      return 0;
    }
  }

  const LONG dw = QvRectWidth(&d), dh = QvRectHeight(&d), sw = QvRectWidth(&s), sh = QvRectHeight(&s);
  param->scaling = (dw != sw || dh != sh) ? 1 : 0;
  param->stepX = param->scaling ? scaledStep(sw, dw) : QV_ONE14;
  param->stepY = param->scaling ? scaledStep(sh, dh) : QV_ONE14;

  BYTE channelBits[4];
  const DWORD dstBpp = QvGetPixelBitsPerChannel(dstType, channelBits);
  const DWORD srcBpp = QvGetPixelBitsPerChannel(srcType, channelBits);
  param->dstHeader = dst;
  param->dstGamma = dstGamma;
  param->dstBits = dBits;
  param->dstFirstRow = dBits + firstRowOffset(dst, d, dstStride, dstBpp);
  param->dstBitOffset = (LONG)(((int64_t)dstBpp * d.left) % 8);
  param->dstRect = d;
  param->dstWidth = dw;
  param->dstHeight = dh;
  param->dstStride = dstStride;
  param->dstPalette = QvDibColorsOf(dst);
  param->srcHeader = src;
  param->srcGamma = srcGamma;
  param->srcBits = sBits;
  param->srcFirstRow = sBits + firstRowOffset(src, s, srcStride, srcBpp);
  param->srcBitOffset = (LONG)(((int64_t)srcBpp * s.left) % 8);
  param->srcRect = s;
  param->srcWidth = sw;
  param->srcHeight = sh;
  param->srcStride = srcStride;
  param->srcPalette = QvDibColorsOf(src);
  param->flags = flags;
  return 1;
}

void QvCopyExchange(QVXCHG* x, const QVDIBCOPYPARAM* p) {
  QvXCHGGetFunctionPointers(QvGetPixelType(p->dstHeader), QvGetPixelType(p->srcHeader), p->flags, x, nullptr,
                            p->dstGamma, p->srcGamma);
  x->pSrcColors = p->srcPalette;
  x->pDstColors = p->dstPalette;
  x->pInverseMap = p->inverseMap;
}

void QvDibCleanupCopyParam(QVDIBCOPYPARAM* param) {
  if (param && param->inverseMap) {
    QvDibFreeColorQuantizer(param->inverseMap);
    param->inverseMap = nullptr;  // a second cleanup finds nothing to free
  }
}
