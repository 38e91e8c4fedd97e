// The bilinear and bicubic scalers: resample a rectangle of one pixel buffer into a
// rectangle of another of the same layout, 4 bytes a pixel (blue, green, red, alpha as
// u8) or 16 bytes a pixel (four floats).
//
// bits address row 0 of the rectangles (the top row of the picture), stride is the signed
// distance from row y to row y + 1, and size is the buffer's width and height in pixels.
// The *SubPixel entry points take 2.14 rectangles (16384 is one pixel), the others whole
// pixels; a null rectangle is the whole buffer. bytesPerPixel 16 selects the float
// kernels, any other value the 4-byte kernels. minify averages a shrinking axis over the
// area each destination pixel covers instead of sampling it; noEdgeBlend writes partly
// covered edge pixels without mixing them into the old destination values.
//
// Every entry point answers S_OK, also when there is nothing to draw (a source of less
// than one pixel, a destination of less than 1/16 pixel, or one wholly outside its
// buffer). Sizes, bits and strides are taken on trust.
//
// Where each entry point's work is done:
//   QvDibScale_Bilinear, QvDibScale_BiCubic  dib/scale_whole_pixel.cpp: the rectangles in
//       2.14, a row copy when nothing scales, else the sub-pixel entry point
//   QvDibScale_BilinearSubPixel  dib/scale_bilinear.cpp: the record (QvPrepareSubpixelParam,
//       dib/subpixel_param.h), then bilinear interpolation on both axes, its 8-bit
//       interior kernel plain there or SSE2 in dib/scale_bilinear_sse2.cpp; with minify,
//       a shrinking axis by area (dib/scale_area.cpp)
//   QvDibScale_BiCubicSubPixel  dib/scale_bicubic.cpp: the record, then cubic
//       interpolation on both axes; with minify, one shrinking axis by area and the other
//       cubic (dib/scale_bicubic_shrink.cpp), both by area (dib/scale_area.cpp)
#pragma once

#include "dib/subpixel_param.h"
#include "platform/export.h"

QV_API HRESULT QvDibScale_Bilinear(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                   const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                   int bytesPerPixel, BOOL minify, BOOL noEdgeBlend);
QV_API HRESULT QvDibScale_BilinearSubPixel(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                           const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                           int bytesPerPixel, BOOL minify, BOOL noEdgeBlend);
QV_API HRESULT QvDibScale_BiCubic(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                  const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                  int bytesPerPixel, BOOL minify, BOOL noEdgeBlend);
QV_API HRESULT QvDibScale_BiCubicSubPixel(void* dstBits, const SIZE* dstSize, int dstStride, const RECT* dstRect,
                                          const void* srcBits, const SIZE* srcSize, int srcStride, const RECT* srcRect,
                                          int bytesPerPixel, BOOL minify, BOOL noEdgeBlend);
