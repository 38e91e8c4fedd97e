// QvDibGetPixel and QvDibSetPixel: one pixel through the exchange engine at 16-bit
// precision.
#include "dib/dib_pixel_access.h"

#include "dib/dib_rows.h"
#include "dib/exchange.h"

namespace {

// Quality 3 with the 16-bit working pixel.
constexpr DWORD kPixelFlags = 3 | QVXCHG_FORCE16;

// Checks a pixel position and fills the record; the cursor of the pixel in *p and *bit.
HRESULT preparePixel(const BITMAPINFOHEADER *header, void *bits, LONG stride, INT x, INT y, QVXCHG *record,
                     BYTE **p, INT *bit) {
  const QVPIXELTYPE type = QvGetPixelType(header);
  if (type < QVPIXELTYPE_FIRST_RGB || type > QVPIXELTYPE_LAST_RGB) return E_NOTIMPL;
  if (x < 0 || x >= header->biWidth || y < 0 || y >= header->biHeight) return E_INVALIDARG;
  QvXCHGGetFunctionPointers(type, type, kPixelFlags, record, nullptr, 0.0, 0.0);
  record->pSrcColors = QvDibColorTable(header);
  const LONGLONG b = QvGetPixelBitsPerChannel(type, nullptr);
  *p = QvDibRowFromTop(QvDibGetBits(header, bits), header->biHeight, QvDibStride(header, stride), y) + (x * b) / 8;
  *bit = (INT)((x * b) % 8);
  return S_OK;
}

void release(QVXCHG *record) {
  QvGammaCurve_Free(&record->srcCurve);
  QvGammaCurve_Free(&record->dstCurve);
}

}  // namespace

HRESULT QvDibGetPixel(const BITMAPINFOHEADER *header, void *bits, LONG stride, INT x, INT y,
                      QVDIBPIXEL16 *value) {
  QVXCHG record;
  BYTE *p;
  INT bit;
  HRESULT hr = preparePixel(header, bits, stride, x, y, &record, &p, &bit);
  if (hr != S_OK) return hr;
  if (!value) {
    release(&record);
    return E_POINTER;
  }
  record.pSrc = p;
  record.srcBit = bit;
  record.pfnRead(&record);
  *value = record.work[0].qw;
  release(&record);
  return S_OK;
}

HRESULT QvDibSetPixel(const BITMAPINFOHEADER *header, void *bits, LONG stride, INT x, INT y,
                      const QVDIBPIXEL16 *value) {
  QVXCHG record;
  BYTE *p;
  INT bit;
  HRESULT hr = preparePixel(header, bits, stride, x, y, &record, &p, &bit);
  if (hr != S_OK) return hr;
  if (!value) {
    release(&record);
    return E_POINTER;
  }
  QVCOLORQUANTIZER *map = nullptr;
  if (record.dstType == QVPIXELTYPE_PAL4 || record.dstType == QVPIXELTYPE_PAL8) {
    hr = QvDibCreateColorQuantizer(&map, header);
    if (hr != S_OK) {
      release(&record);
      return hr;
    }
    record.pInverseMap = map;
  }
  record.work[0].qw = *value;
  record.pDst = p;
  record.dstBit = bit;
  record.pfnWrite(&record);
  QvDibFreeColorQuantizer(map);
  release(&record);
  return S_OK;
}
