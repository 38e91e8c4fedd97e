// Fading a rectangle of a DIB toward a colour, with partial coverage at the
// fractional edges of a 2.14 rectangle.
#pragma once

#include "dib/pixel_types.h"
#include "platform/export.h"
#include "platform/windows.h"

// Moves every pixel of the rectangle toward colour (blue, green, red, alpha, 0.0
// to 1.0) by amount (limited to 0.0 to 1.0; a NaN counts as 0). Only QVDIB_SUBPIXEL
// of flags is read: with it the rectangle is 2.14 fixed point and the pixels that
// it covers partly move by amount times their coverage; without it the rectangle
// is in whole pixels. A null rectangle is the whole image; stride and bits as in
// QvDibFlip. keepAlpha leaves the alpha channel as it is.
//
// QVPIXELTYPE_RGB32 and QVPIXELTYPE_RGBA32 move each channel by QvLerp255 with the
// weight in 1/255 steps; colour channels outside 0.0 to 1.0 are limited to that range
// for them. QVPIXELTYPE_RGBAFLOAT moves each float channel v to v + (c - v) x weight in single precision.
//   E_NOTIMPL  any other pixel type
//   E_POINTER  a null colour
//   S_OK       also when the rectangle misses the image
QV_API HRESULT QvDibFadeToColor(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride,
                                const QVDIBPIXEL* colour, FLOAT amount, BOOL keepAlpha, DWORD flags);
