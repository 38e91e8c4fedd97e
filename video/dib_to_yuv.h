// A DIB into a YUV image (UYVY, YUYV, I420 or v210) at full size: 32-bit BGRA DIBs
// through the 8-bit converters, the 128-bit float DIB (QVPIXELTYPE_RGBAFLOAT) through the float
// converters with the level rules and the gamma conversion. Every converter but the
// 8-bit UYVY one quantizes with a 4 x 4 ordered dither.
#pragma once

#include "dib/yuv_layout.h"
#include "platform/export.h"
#include "platform/windows.h"
#include "video/yuv_param.h"

// dibBits null: the bits that follow the header; dibStride 0: the DIB's packed stride.
// YUV row r (rows top to bottom from yuvBits, placed by the plane record) comes from
// the DIB row (height - 1 - r) strides above the bits (the 8-bit UYVY converter counts
// from the DIB's own height).
//   E_POINTER     a null YUV header, parameter record, YUV buffer, plane record or DIB
//                 header
//   E_FAIL        another FOURCC, or a scale shift other than 0
//   E_INVALIDARG  a DIB that is neither 32-bit BGRA (QVPIXELTYPE_RGB32, RGBA32) nor
//                 float (QVPIXELTYPE_RGBAFLOAT); a
//                 negative size, an odd width, an odd I420 height, a width of 0 for
//                 UYVY; a plane record whose rows are shorter than the width or that
//                 reaches past 4 GB; a DIB smaller than the picture or whose stride is
//                 shorter than a row
//   E_OUTOFMEMORY a float conversion whose gamma table cannot be had
QV_API HRESULT QvYUV_RGBToYUV(const BITMAPINFOHEADER* yuvHeader, const QVYUVPARAM* param, BYTE* yuvBits,
                              const QVYUVPLANES* planes, const BITMAPINFOHEADER* dibHeader, DOUBLE dibGamma,
                              const void* dibBits, INT dibStride, INT scaleShift, INT reserved);

// Not exported: the converters behind the dispatch, entry 0 (8-bit) and entry 4 (float)
// of each FOURCC's table. They trust their arguments, which QvYUV_RGBToYUV has checked.
#define QV_DIBTOYUV_ARGS                                                                                      \
  const BITMAPINFOHEADER *yuvHeader, BYTE *yuvBits, const QVYUVPLANES *planes, const QVYUVPARAM *param,       \
      const BITMAPINFOHEADER *dibHeader, DOUBLE dibGamma, const BYTE *dibBits, INT dibStride, INT scaleShift, \
      INT reserved
typedef HRESULT (*QvDibToYUVProc)(QV_DIBTOYUV_ARGS);

HRESULT QvDibToYUV_UYVY8(QV_DIBTOYUV_ARGS);  // through the 4.12 UYVY kernels, undithered
HRESULT QvDibToYUV_UYVYFloat(QV_DIBTOYUV_ARGS);
HRESULT QvDibToYUV_YUYV8(QV_DIBTOYUV_ARGS);
HRESULT QvDibToYUV_YUYVFloat(QV_DIBTOYUV_ARGS);
HRESULT QvDibToYUV_I4208(QV_DIBTOYUV_ARGS);
HRESULT QvDibToYUV_I420Float(QV_DIBTOYUV_ARGS);
HRESULT QvDibToYUV_V2108(QV_DIBTOYUV_ARGS);
HRESULT QvDibToYUV_V210Float(QV_DIBTOYUV_ARGS);
