// One YUV image in system memory (v210, I420, YUYV or UYVY) into a DIB, at full size
// or reduced by 2, 4 or 8 on both axes: a 32-bit BGRA DIB through the 8-bit
// converters, the 128-bit float DIB (QVPIXELTYPE_RGBAFLOAT) through the float converters with
// their level rules and gamma conversion.
#pragma once

#include "dib/yuv_layout.h"
#include "platform/export.h"
#include "platform/windows.h"
#include "video/yuv_param.h"

// dibBits null: the bits that follow the header; dibStride 0: the DIB's packed stride.
// Output row r of the (width >> scaleShift) x (height >> scaleShift) picture goes to
// the DIB row that lies (output height - 1 - r) strides above the bits (the I420
// converters at scales 1 to 1/4 and UYVY at scale 1 count from the DIB's own height).
// The YUV rows run top to bottom from yuvBits, placed by the plane record.
//   E_POINTER     a null header, parameter record, YUV buffer or plane record
//   E_INVALIDARG  a DIB that is neither 32-bit BGRA (QVPIXELTYPE_RGB32, RGBA32) nor
//                 float (QVPIXELTYPE_RGBAFLOAT); a
//                 negative YUV size; a plane record whose rows are shorter than the
//                 width or that reaches past 4 GB; a DIB smaller than the output or
//                 whose stride is shorter than an output row; an odd size where a
//                 converter needs an even one
//   E_FAIL        another FOURCC, or a scale shift outside 0 to 3
//   E_OUTOFMEMORY a float conversion whose gamma table cannot be had
QV_API HRESULT QvYUV_YUVToRGB(const BITMAPINFOHEADER* dibHeader, DOUBLE dibGamma, void* dibBits, INT dibStride,
                              const BITMAPINFOHEADER* yuvHeader, const QVYUVPARAM* param, const BYTE* yuvBits,
                              const QVYUVPLANES* planes, INT scaleShift, INT reserved);

// Not exported: the converters behind the dispatch, in its tables of eight entries per
// FOURCC (scale shift, plus 4 for the float DIB). They trust their arguments, which
// QvYUV_YUVToRGB has checked.
#define QV_YUVTODIB_ARGS                                                                                               \
  const BITMAPINFOHEADER *dibHeader, DOUBLE dibGamma, BYTE *dibBits, INT dibStride, const BITMAPINFOHEADER *yuvHeader, \
      const BYTE *yuvBits, const QVYUVPLANES *planes, const QVYUVPARAM *param, INT scaleShift, INT reserved
typedef HRESULT (*QvYUVToDibProc)(QV_YUVTODIB_ARGS);

HRESULT QvYUVToDib_UYVYFull8(QV_YUVTODIB_ARGS);  // through the 4.12 UYVY kernels
HRESULT QvYUVToDib_UYVYFullFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_UYVYReduced8(QV_YUVTODIB_ARGS);  // point-sampled macro-pixels
HRESULT QvYUVToDib_UYVYReducedFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_YUYVFull8(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_YUYVFullFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_YUYVReduced8(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_YUYVReducedFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_V210Full8(QV_YUVTODIB_ARGS);  // groups of six pixels
HRESULT QvYUVToDib_V210FullFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_V210Reduced8(QV_YUVTODIB_ARGS);  // every second, fourth or eighth pixel
HRESULT QvYUVToDib_V210ReducedFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_I420Scaled8(QV_YUVTODIB_ARGS);  // scales 1 to 1/4 through the 4:2:0 converters
HRESULT QvYUVToDib_I420Eighth8(QV_YUVTODIB_ARGS);  // point-sampled
HRESULT QvYUVToDib_I420FullFloat(QV_YUVTODIB_ARGS);
HRESULT QvYUVToDib_I420ReducedFloat(QV_YUVTODIB_ARGS);
