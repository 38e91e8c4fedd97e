// QVSUBPIXELPARAM: the record of a copy or scale with rectangle edges at fractions of a
// pixel, and its two preparations, which fill one record two ways:
//   QvPrepareSubpixelParam   for the scalers (dib/scale.h): raw pixel buffers given by
//                            their top row and signed stride; a destination of 1/16
//                            pixel or more is drawn; the fields marked "generic copy
//                            only" stay zero
//   DibPrepareSubpixelParam  for the generic sub-pixel copy (QvDibCopySubpixel,
//                            dib/copy_drivers.h): DIB headers with bottom-up rows, whose
//                            top row and negated stride it stores; source and
//                            destination must each hold a whole pixel; it also sets the
//                            generic copy's fields and makes a palette destination's
//                            inverse map, which DibCleanupSubpixelParam frees
// Both cut the rectangles to their images and work out the mapped source and the steps
// the same way (dib/subpixel_param.cpp).
//
// Rectangles are 2.14 fixed point (dib/fixed14.h). Bits point at row 0 of the
// rectangles' coordinate system (the top row of the image); a stride is the signed
// byte distance from row y to row y + 1, negative for a bottom-up DIB.
#pragma once

#include "dib/quantizer.h"
#include "platform/export.h"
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

// Fills the record for a scale between two 2.14 rectangles (null: the whole buffer).
// FALSE when there is nothing to draw: less than one source pixel, or a destination of
// less than 1/16 pixel or wholly outside its buffer.
QV_API BOOL QvPrepareSubpixelParam(QVSUBPIXELPARAM* param, void* dstBits, const SIZE* dstSize, int dstStride,
                                   const RECT* dstRect, const void* srcBits, const SIZE* srcSize, int srcStride,
                                   const RECT* srcRect);

// Prepares a generic copy between 2.14 rectangles: every field of the record, the top-row
// bits with the negated strides included. 1 when ready, 0 otherwise (a pixel type the
// exchange engine does not convert, less than one whole pixel of source or of destination as passed or clipped,
// an inverse colour map that cannot be made).
QV_API INT DibPrepareSubpixelParam(QVSUBPIXELPARAM* param, const BITMAPINFOHEADER* dst, DOUBLE dstGamma, void* dstBits,
                                   const RECT* dstRect, LONG dstStride, const BITMAPINFOHEADER* src, DOUBLE srcGamma,
                                   const void* srcBits, const RECT* srcRect, LONG srcStride, DWORD flags);
// Frees the record's inverse colour map, if any; a second call finds nothing to free.
QV_API void DibCleanupSubpixelParam(QVSUBPIXELPARAM* param);
