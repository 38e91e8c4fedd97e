// The record that drives a whole-pixel generic copy, QVDIBCOPYPARAM, and its
// preparation; a copy with fractional edges takes QVSUBPIXELPARAM (dib/subpixel_param.h)
// instead. Both records are filled anew for every copy and live on the caller's stack;
// the inverse colour map of a palette destination is their one allocation, released by
// the cleanup functions.
#pragma once

#include "dib/exchange.h"
#include "dib/quantizer.h"
#include "dib/subpixel_param.h"
#include "platform/export.h"
#include "platform/windows.h"

// Strides are signed here: a negative stride walks the rows downward in memory.
typedef struct tagQVDIBCOPYPARAM {
  DWORD scaling;          // 1 when the clipped source and destination sizes differ
  LONG originX, originY;  // 2.14, 0
  LONG stepX, stepY;      // 2.14 source step per destination pixel
  const BITMAPINFOHEADER* dstHeader;
  DOUBLE dstGamma;
  BYTE* dstBits;
  BYTE* dstFirstRow;  // lowest-addressed byte of the clipped rectangle
  LONG dstBitOffset;  // bit of the rectangle's left pixel within that byte
  RECT dstRect;       // clipped
  LONG dstWidth, dstHeight;
  LONG dstStride;
  RGBQUAD* dstPalette;
  const BITMAPINFOHEADER* srcHeader;
  DOUBLE srcGamma;
  const BYTE* srcBits;
  const BYTE* srcFirstRow;
  LONG srcBitOffset;
  RECT srcRect;
  LONG srcWidth, srcHeight;
  LONG srcStride;
  const RGBQUAD* srcPalette;
  QVCOLORQUANTIZER* inverseMap;  // a palette destination's, else null
  RECT srcMargins;               // how far the source rectangle was cut at left, top, right, bottom
  DWORD flags;                   // the copy flags as passed
} QVDIBCOPYPARAM;

// Prepares a whole-pixel generic copy. 1 when the record is ready; 0 when there is
// nothing to copy or it cannot be prepared (a pixel type the exchange engine does not convert, an empty
// clipped rectangle, an inverse colour map that cannot be made). Null bits are the bits
// behind the header; a stride of 0 is the packed stride.
INT QvDibPrepareCopyParam(QVDIBCOPYPARAM* param, const BITMAPINFOHEADER* dst, DOUBLE dstGamma, void* dstBits,
                          const RECT* dstRect, LONG dstStride, const BITMAPINFOHEADER* src, DOUBLE srcGamma,
                          const void* srcBits, const RECT* srcRect, LONG srcStride, DWORD flags);
// Frees the record's inverse colour map, if any.
void QvDibCleanupCopyParam(QVDIBCOPYPARAM* param);
