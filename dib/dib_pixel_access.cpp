// QvDibGetPixel and QvDibSetPixel: one pixel through the exchange engine at 16-bit
// precision.
#include "dib/dib_pixel_access.h"

#include "dib/dib_rows.h"
#include "dib/exchange.h"

namespace {

// Quality 3 with the 16-bit working pixel.
constexpr DWORD kPixelFlags = 3 | QVXCHG_FORCE16;

// The exchange record of one pixel access and the cursor of the pixel; the record's
// curves and inverse colour map are released with the object.
struct PixelAccess {
  QVXCHG record = {};
  BYTE* p = nullptr;
  INT bit = 0;
  QVCOLORQUANTIZER* map = nullptr;
  RGBQUAD colours[256];

  HRESULT prepare(const BITMAPINFOHEADER* header, void* bits, LONG stride, INT x, INT y, const void* value) {
    const QVPIXELTYPE type = QvGetPixelType(header);
    if (!QvIsExchangeType(type)) return E_NOTIMPL;
    if (x < 0 || x >= header->biWidth || y < 0 || y >= header->biHeight) return E_INVALIDARG;
    if (!value) return E_POINTER;
    QvXCHGGetFunctionPointers(type, type, kPixelFlags, &record, nullptr, 0.0, 0.0);
    record.pSrcColors = QvDibFullColorTable(header, colours);
    const LONGLONG b = QvGetPixelBitsPerChannel(type, nullptr);
    p = QvDibRowFromTop(QvDibGetBits(header, bits), header->biHeight, QvDibStride(header, stride), y) + (x * b) / 8;
    bit = (INT)((x * b) % 8);
    return S_OK;
  }
  ~PixelAccess() {
    QvDibFreeColorQuantizer(map);
    QvXCHGFreeCurves(&record);
  }
};

}  // namespace

HRESULT QvDibGetPixel(const BITMAPINFOHEADER* header, void* bits, LONG stride, INT x, INT y, QVDIBPIXEL16* value) {
  PixelAccess a;
  const HRESULT hr = a.prepare(header, bits, stride, x, y, value);
  if (hr != S_OK) return hr;
  a.record.pSrc = a.p;
  a.record.srcBit = a.bit;
  a.record.pfnRead(&a.record);
  *value = a.record.work[0].qw;
  return S_OK;
}

HRESULT QvDibSetPixel(const BITMAPINFOHEADER* header, void* bits, LONG stride, INT x, INT y,
                      const QVDIBPIXEL16* value) {
  PixelAccess a;
  HRESULT hr = a.prepare(header, bits, stride, x, y, value);
  if (hr != S_OK) return hr;
  if (a.record.dstType == QVPIXELTYPE_PAL4 || a.record.dstType == QVPIXELTYPE_PAL8) {
    hr = QvDibCreateColorQuantizer(&a.map, header);
    if (hr != S_OK) {
      a.map = nullptr;
      return hr;
    }
    a.record.pInverseMap = a.map;
  }
  a.record.work[0].qw = *value;
  a.record.pDst = a.p;
  a.record.dstBit = a.bit;
  a.record.pfnWrite(&a.record);
  return S_OK;
}
