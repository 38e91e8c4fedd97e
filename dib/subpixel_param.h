// QVSUBPIXELPARAM: the record of a copy or scale with rectangle edges at fractions of a
// pixel. The scalers fill it with QvPrepareSubpixelParam; the generic sub-pixel copy
// fills the same record with DibPrepareSubpixelParam, which also sets the fields that
// only the generic copy reads (headers, gammas, palettes, inverse map, flags).
//
// Rectangles are 2.14 fixed point (16384 is one pixel). Bits point at row 0 of the
// rectangles' coordinate system (the top row of the image); a stride is the signed
// byte distance from row y to row y + 1, negative for a bottom-up DIB.
#pragma once

#include "dib/quantizer.h"
#include "platform/windows.h"

typedef struct tagQVSUBPIXELPARAM {
  const BITMAPINFOHEADER* dstHeader;  // generic copy only
  double dstGamma;                    // generic copy only
  void* dstBits;
  LONG dstStride;
  RGBQUAD* dstPalette;                // generic copy only
  RECT dstClipped;                    // the destination rectangle cut to the destination image
  RECT dstRect;                       // the destination rectangle as passed
  const BITMAPINFOHEADER* srcHeader;  // generic copy only
  double srcGamma;                    // generic copy only
  const void* srcBits;
  LONG srcStride;
  const RGBQUAD* srcPalette;  // generic copy only
  RECT srcMapped;             // the part of the source that feeds dstClipped
  RECT srcClipped;            // the source rectangle cut to the source image
  // Source distance between the samples of two neighbouring whole destination pixels,
  // when the first and last destination pixels sample the first and last source pixels.
  POINT interpStep;
  // Source extent of one destination pixel; above 16384 on an axis that axis shrinks.
  POINT areaStep;
  QVCOLORQUANTIZER* inverseMap;  // generic copy only: a palette destination's inverse colour map
  DWORD flags;                   // generic copy only: the copy flags
} QVSUBPIXELPARAM;
