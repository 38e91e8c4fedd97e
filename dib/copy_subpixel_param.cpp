// DibPrepareSubpixelParam and DibCleanupSubpixelParam: the sub-pixel record of a generic
// copy with fractional edges.
#include "dib/copy_param.h"

#include "dib/dib_layout.h"
#include "dib/fixed14.h"
#include "dib/subpixel_param_internal.h"

#include <cstring>

namespace {

// The top row of a bottom-up DIB: its last row in memory.
inline BYTE* topRow(const BITMAPINFOHEADER* h, const void* bits, LONG stride) {
  // For a height of 480 this steps 479 strides past the first row in memory, so biHeight has to be
  // positive here.
  return QvDibGetBits(h, const_cast<void*>(bits)) + (ptrdiff_t)(h->biHeight - 1) * stride;
}

}  // namespace

INT DibPrepareSubpixelParam(QVSUBPIXELPARAM* param, const BITMAPINFOHEADER* dst, DOUBLE dstGamma, void* dstBits,
                            const RECT* dstRect, LONG dstStride, const BITMAPINFOHEADER* src, DOUBLE srcGamma,
                            const void* srcBits, const RECT* srcRect, LONG srcStride, DWORD flags) {
  // Clearing the record first leaves inverseMap null on the early returns, so
  // DibCleanupSubpixelParam can follow a failed call.
  std::memset(param, 0, sizeof *param);
  const QVPIXELTYPE srcType = QvGetPixelType(src), dstType = QvGetPixelType(dst);
  if (!QvIsExchangeType(srcType) || !QvIsExchangeType(dstType)) return 0;
  const SIZE dstSize = {dst->biWidth, dst->biHeight}, srcSize = {src->biWidth, src->biHeight};
  if (!QvPrepareSubpixelGeometry(param, dstSize, dstRect, srcSize, srcRect, QV_ONE14, QV_ONE14)) return 0;

  // The strides are settled before topRow uses them and before they are negated below.
  dstStride = QvDibStride(dst, dstStride);
  srcStride = QvDibStride(src, srcStride);
  param->dstHeader = dst;
  param->dstGamma = dstGamma;
  param->dstBits = topRow(dst, dstBits, dstStride);
  // Starting at the top row with a negated stride makes row numbers grow downwards in the picture
  // while addresses fall.
  param->dstStride = -dstStride;
  param->dstPalette = QvDibColorsOf(dst);
  param->srcHeader = src;
  param->srcGamma = srcGamma;
  param->srcBits = topRow(src, srcBits, srcStride);
  param->srcStride = -srcStride;
  param->srcPalette = QvDibColorsOf(src);
  param->flags = flags;

  // Only palette destinations need a quantizer, to turn colours into indices.
  if (dstType == QVPIXELTYPE_PAL4 || dstType == QVPIXELTYPE_PAL8) {
    if (QvDibCreateColorQuantizer(&param->inverseMap, dst) != S_OK) {
      param->inverseMap = nullptr;
      return 0;
    }
  }
  return 1;
}

// Frees the quantizer alone; the headers, pixels and palettes are borrowed pointers that must
// outlive the record's use.
void DibCleanupSubpixelParam(QVSUBPIXELPARAM* param) {
  if (param && param->inverseMap) {
    QvDibFreeColorQuantizer(param->inverseMap);
    param->inverseMap = nullptr;  // a second cleanup finds nothing to free
  }
}
