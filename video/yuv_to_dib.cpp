// The dispatch of QvYUV_YUVToRGB: a table of eight converters per FOURCC, by the scale
// shift and the kind of DIB.
#include "video/yuv_to_dib.h"

#include "dib/dib_layout.h"
#include "dib/pixel_types.h"
#include "video/yuv_fourcc_table.h"
#include "video/yuv_image_check.h"

namespace {

// Entries 0 to 3: the 8-bit converters at the scales 1, 1/2, 1/4, 1/8; 4 to 7 the
// float ones.
const QvYUVToDibProc kUYVY[8] = {QvYUVToDib_UYVYFull8,        QvYUVToDib_UYVYReduced8,    QvYUVToDib_UYVYReduced8,
                                 QvYUVToDib_UYVYReduced8,     QvYUVToDib_UYVYFullFloat,   QvYUVToDib_UYVYReducedFloat,
                                 QvYUVToDib_UYVYReducedFloat, QvYUVToDib_UYVYReducedFloat};
// The three reduced entries of each half are one function, which learns the actual reduction from
// the scaleShift argument and not from its slot.
const QvYUVToDibProc kYUYV[8] = {QvYUVToDib_YUYVFull8,        QvYUVToDib_YUYVReduced8,    QvYUVToDib_YUYVReduced8,
                                 QvYUVToDib_YUYVReduced8,     QvYUVToDib_YUYVFullFloat,   QvYUVToDib_YUYVReducedFloat,
                                 QvYUVToDib_YUYVReducedFloat, QvYUVToDib_YUYVReducedFloat};
const QvYUVToDibProc kV210[8] = {QvYUVToDib_V210Full8,        QvYUVToDib_V210Reduced8,    QvYUVToDib_V210Reduced8,
                                 QvYUVToDib_V210Reduced8,     QvYUVToDib_V210FullFloat,   QvYUVToDib_V210ReducedFloat,
                                 QvYUVToDib_V210ReducedFloat, QvYUVToDib_V210ReducedFloat};
// Here the 8-bit half splits elsewhere: shifts 0 to 2 share one converter and only shift 3 has its
// own.
const QvYUVToDibProc kI420[8] = {QvYUVToDib_I420Scaled8,      QvYUVToDib_I420Scaled8,     QvYUVToDib_I420Scaled8,
                                 QvYUVToDib_I420Eighth8,      QvYUVToDib_I420FullFloat,   QvYUVToDib_I420ReducedFloat,
                                 QvYUVToDib_I420ReducedFloat, QvYUVToDib_I420ReducedFloat};

}  // namespace

HRESULT QvYUV_YUVToRGB(const BITMAPINFOHEADER* dibHeader, DOUBLE dibGamma, void* dibBits, INT dibStride,
                       const BITMAPINFOHEADER* yuvHeader, const QVYUVPARAM* param, const BYTE* yuvBits,
                       const QVYUVPLANES* planes, INT scaleShift, INT reserved) {
  if (!dibHeader || !yuvHeader || !param || !yuvBits || !planes) return E_POINTER;
  // A null dibBits or a zero stride is legal and resolved first, so the checks and the converter
  // both work with the resolved values.
  BYTE* bits = QvDibGetBits(dibHeader, dibBits);
  const INT stride = QvDibStride(dibHeader, dibStride);
  const QVPIXELTYPE type = QvGetPixelType(dibHeader);
  const bool isFloat = type == QVPIXELTYPE_RGBAFLOAT;
  // The four tables have the same type, so the compiler would not notice two of them swapped in
  // this call.
  const QvYUVToDibProc* table = QvYUVTableOf(yuvHeader->biCompression, kV210, kI420, kYUYV, kUYVY);
  // The range test has to precede the shifts and the table index below; shift 3 plus 4 for float
  // gives 7, the last entry.
  if (!table || scaleShift < 0 || scaleShift > 3) return E_FAIL;
  // The 8-bit converters write four bytes a pixel: a DIB of any other layout is refused.
  if (!isFloat && type != QVPIXELTYPE_RGB32 && type != QVPIXELTYPE_RGBA32) return E_INVALIDARG;
  const INT w = yuvHeader->biWidth, h = yuvHeader->biHeight;
  if (w < 0 || h < 0) return E_INVALIDARG;
  // If either output side shifts down to 0, as a width of 7 does at shift 3, both checks are
  // skipped, but the converter still runs and supplies the result.
  if ((w >> scaleShift) > 0 && (h >> scaleShift) > 0) {
    HRESULT hr = QvYUVCheckPlanes(yuvHeader->biCompression, w, h, *planes);
    // The planes are checked at the full YUV size, the DIB at the reduced one, with 16 bytes for
    // four floats or 4 for BGRA.
    if (SUCCEEDED(hr)) hr = QvYUVCheckDib(dibHeader, stride, w >> scaleShift, h >> scaleShift, isFloat ? 16 : 4);
    if (FAILED(hr)) return hr;
  }
  // A float DIB at shift 2 takes entry 6. The converters expect the planes before the parameter
  // record, the reverse of this function's own order.
  return table[scaleShift + (isFloat ? 4 : 0)](dibHeader, dibGamma, bits, stride, yuvHeader, yuvBits, planes, param,
                                               scaleShift, reserved);
}
