// Pixel moves between rows of DIBs for the field functions: within one pixel type by
// bits, between types through an exchange record.
#pragma once

#include "dib/exchange.h"
#include "dib/quantizer.h"
#include "platform/windows.h"

// An exchange record for a pair of types with the palettes of both DIBs and, for a
// palette destination, its inverse colour map. Made by QvFieldCopierOpen, which
// answers the map's failure; released by QvFieldCopierClose.
struct QvFieldCopier {
  QVXCHG record;
  QVCOLORQUANTIZER* map = nullptr;
  RGBQUAD srcColours[256], dstColours[256];
};
HRESULT QvFieldCopierOpen(QvFieldCopier* c, const BITMAPINFOHEADER* dst, const BITMAPINFOHEADER* src, DWORD flags);
void QvFieldCopierClose(QvFieldCopier* c);

// count pixels from src (its first pixel at bit srcBit from the top of the byte) into
// dst through the record, four at a time, then one at a time.
void QvFieldConvertPixelsAt(QVXCHG* x, BYTE* dst, INT dstBit, const BYTE* src, INT srcBit, LONG count);

// count pixels from pixel first of srcRow into the same pixels of dstRow.
inline void QvFieldConvertPixels(QVXCHG* x, BYTE* dstRow, const BYTE* srcRow, LONG first, LONG count,
                                 DWORD bitsPerPixel) {
  const size_t bit = (size_t)first * bitsPerPixel;
  QvFieldConvertPixelsAt(x, dstRow + bit / 8, (INT)(bit % 8), srcRow + bit / 8, (INT)(bit % 8), count);
}

// Pixel x of src into pixel x of dst, both of bitsPerPixel bits (sub-byte pixels
// counted from the most significant bit); the other bits stay.
void QvFieldMovePixel(BYTE* dstRow, const BYTE* srcRow, LONG x, DWORD bitsPerPixel);
