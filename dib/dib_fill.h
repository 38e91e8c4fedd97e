// Filling a rectangle of a DIB with one colour, for every RGB, grayscale and
// palette pixel type (QVPIXELTYPE_MONO to QVPIXELTYPE_RGBAFLOAT, 16 to 32).
//
// The colour is converted once to the exchange engine's working pixel of the DIB's
// type, and the type's own writers pack it: palette DIBs get the palette entry the
// inverse colour map gives for it, packed types their bit layout.
#pragma once

#include "dib/pixel_types.h"
#include "dib/quantizer.h"
#include "platform/export.h"
#include "platform/windows.h"

// One fill job, as QvDibSet prepares it for QvDibFillRows.
typedef struct tagQVDIBFILLPARAM {
  const BITMAPINFOHEADER* header;
  BYTE* bits;
  BYTE* firstRow;                      // the rectangle's bottom row, its first pixel
  INT bitOffset;                       // bit position of that pixel within its byte (sub-byte types)
  const RECT* rect;                    // the clipped rectangle
  INT width, height;                   // in pixels
  LONG stride;                         // signed: from one row to the row above it
  const QVCOLORQUANTIZER* inverseMap;  // palette DIBs, else null
  FLOAT red, green, blue, alpha;
  DWORD flags;  // the caller's flags without QVDIB_SUBPIXEL
} QVDIBFILLPARAM;

// Fills the rectangle with colour (blue, green, red, alpha); QvDibSet with the
// colour's red, green, blue and alpha. E_POINTER for a null colour.
QV_API HRESULT QvDibFillRect(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride,
                             const QVDIBPIXEL* colour, DWORD flags);

// Fills the rectangle (null: the whole DIB; rows count from the top; with
// QVDIB_SUBPIXEL in flags a 2.14 rectangle whose fractions are cut toward zero, so
// that no pixel is painted in part) with one colour. bits null: the bits after the
// header; stride 0: the packed stride, otherwise the signed distance from one row
// to the row above it. The other bits of flags select the working precision
// (quality 4: 16-bit). Each value v becomes trunc(v x 255) at the 8-bit working
// pixel, trunc(v x 65535) at the 16-bit one, cut to the channel's width without
// limiting (1.5 at 8 bits is 382, stored as 126); float working pixels take the
// values as they are.
//   E_NOTIMPL  any other type (YUV types, headers of no known layout)
//   the failure of QvDibCreateColorQuantizer for a palette DIB
//   S_OK       also for an empty rectangle or one outside the image
QV_API HRESULT QvDibSet(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride, FLOAT red,
                        FLOAT green, FLOAT blue, FLOAT alpha, DWORD flags);

// Carries out a prepared fill job. S_OK.
HRESULT QvDibFillRows(const QVDIBFILLPARAM* job);

// Not implemented: E_NOTIMPL.
QV_API HRESULT QvDibFillRectChannel();
