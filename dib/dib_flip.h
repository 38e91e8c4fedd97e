// In-place rearrangements of a rectangle of one DIB: mirroring (QvDibFlip) and the
// exchange of the red and blue channels (QvDibSwapRB).
//
// Both take the DIB header, its bits (null: the bits after the header), a
// whole-pixel rectangle (null: the whole image; rows count from the top) and the
// signed stride from one row to the row above it (0: the packed stride). The
// rectangle is cut to the image; one that misses it leaves nothing to do (S_OK).
//
//   pixel type (QVPIXELTYPE_)        vertical flip   horizontal flip   swap red/blue
//   PAL4, PAL8, RGB555, RGB565,      yes             E_NOTIMPL         E_NOTIMPL
//   RGBA64
//   RGB24, RGB32, RGBA32, RGBAFLOAT  yes             yes               yes
//   RGB101010 and types outside      E_NOTIMPL       E_NOTIMPL         E_NOTIMPL
//   PAL4 to RGBAFLOAT
//
// A refused call changes nothing: a horizontal flip that a type cannot do is
// refused before the vertical step is made.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// Mirrors the rectangle: its row order when vertical is set, the pixel order within
// its rows when horizontal is set (both: a turn by half a circle).
QV_API HRESULT QvDibFlip(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride, BOOL horizontal,
                         BOOL vertical);

// Exchanges the first and third channel of every pixel of the rectangle (bytes 0
// and 2 of 24- and 32-bit pixels, floats 0 and 2 of 128-bit pixels).
QV_API HRESULT QvDibSwapRB(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride);
