/*
 * Carries pixels between DIB rows. Between types, an opened copier supplies an exchange record
 * whose read and write procedures run in turn, and closing it frees the record's curves and the
 * inverse map. Within one type, pixels are moved directly, without a record.
 */
#include "video/field_copy.h"

#include <cstring>

#include "dib/dib_layout.h"
#include "dib/pixel_types.h"

HRESULT QvFieldCopierOpen(QvFieldCopier* c, const BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD flags) {
  const QVPIXELTYPE dt = QvGetPixelType(dst), st = QvGetPixelType(src);
  c->map = nullptr;
  if (dt == QVPIXELTYPE_PAL4 || dt == QVPIXELTYPE_PAL8) {
    // The map comes first, so a failure returns before the record is filled in.
    const HRESULT hr = QvDibCreateColorQuantizer(&c->map, dst);
    if (FAILED(hr)) {
      c->map = nullptr;
      return hr;
    }
  }
  QvXCHGGetFunctionPointers(dt, st, flags, &c->record, nullptr, 0.0, 0.0);
  c->record.pSrcColors = QvDibFullColorTable(src, c->srcColours);
  c->record.pDstColors = QvDibFullColorTable(dst, c->dstColours);
  c->record.pInverseMap = c->map;
  return S_OK;
}

void QvFieldCopierClose(QvFieldCopier* c) {
  QvXCHGFreeCurves(&c->record);
  QvDibFreeColorQuantizer(c->map);
  c->map = nullptr;
}

void QvFieldConvertPixelsAt(QVXCHG* x, BYTE* dst, INT dstBit, const BYTE* src, INT srcBit, LONG count) {
  x->pSrc = const_cast<BYTE*>(src);
  x->srcBit = srcBit;
  x->pDst = dst;
  x->dstBit = dstBit;
  // No position is passed per step, so the record itself must advance; a count of 10 takes two
  // fours, then two singles.
  LONG i = 0;
  for (; i + 4 <= count; i += 4) {
    x->pfnRead4(x);
    x->pfnWrite4(x);
  }
  for (; i < count; ++i) {
    x->pfnRead(x);
    x->pfnWrite(x);
  }
}

void QvFieldMovePixel(BYTE* dstRow, const BYTE* srcRow, LONG x, DWORD bpp) {
  if (bpp >= 8) {
    std::memcpy(dstRow + (size_t)x * (bpp / 8), srcRow + (size_t)x * (bpp / 8), bpp / 8);
    return;
  }
  const size_t bit = (size_t)x * bpp;
  // At 4 bits, pixel 3 starts at bit 12: byte 1, shift 0, mask 0x0F.
  const int shift = 8 - (int)(bit % 8) - (int)bpp;
  const BYTE mask = (BYTE)(((1u << bpp) - 1u) << shift);
  BYTE& d = dstRow[bit / 8];
  d = (BYTE)((d & ~mask) | (srcRow[bit / 8] & mask));
}
