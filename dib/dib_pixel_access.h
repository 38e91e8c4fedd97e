// Reading and writing single pixels of any RGB, grayscale or palette DIB
// (QVPIXELTYPE_MONO to QVPIXELTYPE_RGBAFLOAT) as 16-bit working pixels.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// The pixel value: blue, green, red, alpha as four u16 in that memory order, full
// scale 65535 (8-bit channels widen by x 257).
typedef ULONGLONG QVDIBPIXEL16;

// Reads pixel (x, y), y counted from the top row, into *value. bits null: the bits
// after the header; stride 0: the packed stride, otherwise the signed distance from
// one row to the row above it.
//   E_NOTIMPL     any other type
//   E_INVALIDARG  x outside 0 to biWidth - 1 or y outside 0 to biHeight - 1
//   E_POINTER     a null value pointer
QV_API HRESULT QvDibGetPixel(const BITMAPINFOHEADER* header, void* bits, LONG stride, INT x, INT y,
                             QVDIBPIXEL16* value);

// Writes *value to pixel (x, y) through the type's writer: palette DIBs store the
// entry that the inverse colour map of their palette gives. Results as
// QvDibGetPixel, and the failure of QvDibCreateColorQuantizer for a palette DIB.
QV_API HRESULT QvDibSetPixel(const BITMAPINFOHEADER* header, void* bits, LONG stride, INT x, INT y,
                             const QVDIBPIXEL16* value);
