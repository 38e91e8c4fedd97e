// A line-doubling de-interlace: a rectangle of one DIB into a rectangle of the same
// size of another, converting the pixel type through the exchange engine, keeping the
// lines of one field and replacing each line of the other by the mean of the source
// lines above and below it.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// Rectangles in top-down picture coordinates, right and bottom exclusive, null for the
// whole image; in 2.14 fixed point when flag bit 24 (QVDIB_SUBPIXEL) is set, then
// truncated toward zero to whole pixels. field 1 keeps the source's even lines (0, 2,
// ...), field 0 its odd lines; any other value interpolates every line. Means: 8-bit and
// 16-bit channels (a + b) >> 1, float channels (a + b) x 0.5, alpha alike. The whole
// flags word goes to the exchange engine as its quality flags. bits null: the bits
// after the header; stride 0: the packed stride. Rows are shared out among an OpenMP
// team.
//   E_NOTIMPL     a pixel type outside QVPIXELTYPE_MONO to QVPIXELTYPE_RGBAFLOAT, or
//                 rectangles of different sizes
//   E_INVALIDARG  a rectangle that reaches outside its DIB, or a stride shorter than
//                 its DIB's row; the inverse colour map's failure for a palette
//                 destination
//   S_OK          also for an empty rectangle, nothing written
QV_API HRESULT QvDibCopyInterlace(const BITMAPINFOHEADER* dstHeader, void* dstBits, const RECT* dstRect, LONG dstStride,
                                  const BITMAPINFOHEADER* srcHeader, const void* srcBits, const RECT* srcRect,
                                  LONG srcStride, INT field, DWORD flags);
