// The dispatch of QvYUV_RGBToYUV: a table of eight entries per FOURCC, by the scale
// shift and the kind of DIB; only the full-size entries hold converters.
#include "video/dib_to_yuv.h"

#include "dib/dib_layout.h"
#include "dib/pixel_types.h"
#include "video/dib_to_yuv_encode.h"
#include "video/yuv_fourcc_table.h"
#include "video/yuv_image_check.h"

const FLOAT g_qvYUVDither[4][4] = {
    {0.0f, 0.5f, 0.125f, 0.625f},
    {0.75f, 0.25f, 0.875f, 0.375f},
    {0.1875f, 0.6875f, 0.0625f, 0.5625f},
    {0.9375f, 0.4375f, 0.8125f, 0.3125f},
};

namespace {

const QvDibToYUVProc kUYVY[8] = {QvDibToYUV_UYVY8, nullptr, nullptr, nullptr, QvDibToYUV_UYVYFloat};
const QvDibToYUVProc kYUYV[8] = {QvDibToYUV_YUYV8, nullptr, nullptr, nullptr, QvDibToYUV_YUYVFloat};
const QvDibToYUVProc kI420[8] = {QvDibToYUV_I4208, nullptr, nullptr, nullptr, QvDibToYUV_I420Float};
const QvDibToYUVProc kV210[8] = {QvDibToYUV_V2108, nullptr, nullptr, nullptr, QvDibToYUV_V210Float};

}  // namespace

HRESULT QvYUV_RGBToYUV(const BITMAPINFOHEADER* yuvHeader, const QVYUVPARAM* param, BYTE* yuvBits,
                       const QVYUVPLANES* planes, const BITMAPINFOHEADER* dibHeader, DOUBLE dibGamma,
                       const void* dibBits, INT dibStride, INT scaleShift, INT reserved) {
  if (!yuvHeader || !param || !yuvBits || !planes || !dibHeader) return E_POINTER;
  const BYTE* bits = QvDibGetBits(dibHeader, const_cast<void*>(dibBits));
  const INT stride = QvDibStride(dibHeader, dibStride);
  const QVPIXELTYPE type = QvGetPixelType(dibHeader);
  const bool isFloat = type == QVPIXELTYPE_RGBAFLOAT;
  const DWORD fourcc = yuvHeader->biCompression;
  const QvDibToYUVProc* table = QvYUVTableOf(fourcc, kV210, kI420, kYUYV, kUYVY);
  if (!table || scaleShift < 0 || scaleShift > 3) return E_FAIL;
  const QvDibToYUVProc proc = table[scaleShift + (isFloat ? 4 : 0)];
  if (!proc) return E_FAIL;
  // The 8-bit converters read four bytes a pixel: a DIB of any other layout is refused.
  if (!isFloat && type != QVPIXELTYPE_RGB32 && type != QVPIXELTYPE_RGBA32) return E_INVALIDARG;
  // Pixels come in pairs in every layout, rows in pairs in I420: an odd size would have
  // the last pair read past the DIB and write past the luma plane.
  const INT w = yuvHeader->biWidth, h = yuvHeader->biHeight;
  if (w < 0 || h < 0 || (w & 1) || (fourcc == QV_FOURCC_I420 && (h & 1))) return E_INVALIDARG;
  if (w > 0 && h > 0) {
    HRESULT hr = QvYUVCheckPlanes(fourcc, w, h, *planes);
    if (SUCCEEDED(hr)) hr = QvYUVCheckDib(dibHeader, stride, w, h, isFloat ? 16 : 4);
    if (FAILED(hr)) return hr;
  }
  return proc(yuvHeader, yuvBits, planes, param, dibHeader, dibGamma, bits, stride, scaleShift, reserved);
}
