// QvDibCopy: the engine's one entry for copying a rectangle of a DIB into a rectangle
// of another, converting between any two RGB, grayscale and palette pixel types (16
// to 32) and scaling when the rectangles differ in size.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// The copy could not be set up: a pixel type outside QVPIXELTYPE_MONO to
// QVPIXELTYPE_RGBAFLOAT (16 to 32), an empty clipped
// rectangle, or a palette destination whose inverse colour map could not be made.
#define QVDIB_E_CANNOTCOPY ((HRESULT)0x8004E000L)

// Copies srcRect of the source (null: the whole source) into dstRect of the
// destination (null: the whole destination). Rectangles count rows from the top of the
// picture, right and bottom exclusive; with QVDIB_SUBPIXEL in flags they are 2.14
// fixed point. Bits null: the bits after the header; stride 0: the packed stride,
// otherwise the signed distance from one row to the row above it, so that a negative
// stride walks the rows downward from the given bits (the bottom row of the picture).
//
// The destination rectangle is clipped to the destination and the source follows it
// in proportion, so a clipped or banded copy writes what the same pixels of one
// unclipped copy would hold. The work goes to (dib/dib_copy.cpp chooses; the header of
// each says where its own work is done):
//   - the bilinear sub-pixel scaler (bicubic with QVDIB_BICUBIC), QvDibScale_BilinearSubPixel
//     or QvDibScale_BiCubicSubPixel (dib/scale.h), when some 2.14 coordinate has a
//     fraction, the quality (flags & 15) is 3 or more (QVDIB_QUALITY_INTERPOLATE) and
//     both DIBs are 32-bit BGRA (QVPIXELTYPE_RGB32 and QVPIXELTYPE_RGBA32, in any mix)
//     or both 128-bit float (QVPIXELTYPE_RGBAFLOAT); partly covered edge pixels blend
//     into the old values unless QVDIB_NOEDGEBLEND;
//   - the sub-pixel generic copy for such a call between other types: the record from
//     DibPrepareSubpixelParam (dib/subpixel_param.h), then QvDibCopySubpixel
//     (dib/copy_drivers.h);
//   - the whole-pixel scaler, QvDibScale_Bilinear or QvDibScale_BiCubic (dib/scale.h),
//     when the sizes differ, the quality is 3 or more and the pair is one of the above;
//   - otherwise the whole-pixel generic copy: the record from QvDibPrepareCopyParam
//     (dib/copy_param.h), then QvDibCopyFeathered when an edge bit is set, else
//     QvDibCopyPlain (dib/copy_drivers.h).
// Below quality 3, or without fractions, 2.14 rectangles are cut to whole pixels
// toward zero. Gammas: 0 is the default 2.2222; they convert only where a float type
// is on one side.
//
//   S_OK                everything else, including a sub-pixel call with nothing to do
//   QVDIB_E_CANNOTCOPY  the whole-pixel generic copy could not be set up (see above),
//                       and null headers; nothing is written
QV_API HRESULT QvDibCopy(const BITMAPINFOHEADER* dst, void* dstBits, const RECT* dstRect, LONG dstStride,
                         const BITMAPINFOHEADER* src, const void* srcBits, const RECT* srcRect, LONG srcStride,
                         DWORD flags, DOUBLE dstGamma, DOUBLE srcGamma);
