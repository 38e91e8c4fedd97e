// Row addressing of the in-place operations (flip, swap, fade, fill, single
// pixels): the image row y counted from the top, in a DIB whose bits point at the
// bottom row and whose signed stride steps one row up the image. A negative stride
// walks rows downward in memory (a top-down buffer seen through the same rule).
#pragma once

#include <cstddef>

#include "dib/dib_layout.h"

// The first byte of image row y (0 = top row). Products are formed in pointer
// width, so that a negative stride and a tall image never wrap.
inline BYTE* QvDibRowFromTop(BYTE* bits, LONG height, LONG stride, LONG y) {
  return bits + (ptrdiff_t)((LONGLONG)height - 1 - y) * (ptrdiff_t)stride;
}

// The clipped whole-pixel rectangle of an in-place operation: rect (null: the whole
// image) cut to the image with IntersectRect. FALSE when nothing is left.
inline BOOL QvDibClipToImage(const BITMAPINFOHEADER* header, const RECT* rect, RECT* out) {
  const RECT bounds = {0, 0, header->biWidth, header->biHeight};
  return IntersectRect(out, rect ? rect : &bounds, &bounds);
}

// The pixels of an in-place operation on a whole-pixel rectangle.
struct QvDibRectPixels {
  DWORD bitsPerPixel;
  BYTE* bits;   // the bottom row
  LONG stride;  // signed
  RECT rect;    // clipped to the image
};

// Bits (null: after the header), stride (0: packed) and the clipped rectangle (null:
// the whole image). E_INVALIDARG for a type without pixel size, S_FALSE when the
// rectangle misses the image, else S_OK.
inline HRESULT QvDibPrepareRectPixels(const BITMAPINFOHEADER* header, QVPIXELTYPE type, void* bits, const RECT* rect,
                                      LONG stride, QvDibRectPixels* out) {
  out->bitsPerPixel = QvGetPixelBitsPerChannel(type, nullptr);
  if (out->bitsPerPixel == 0) return E_INVALIDARG;
  out->bits = QvDibGetBits(header, bits);
  out->stride = QvDibStride(header, stride);
  return QvDibClipToImage(header, rect, &out->rect) ? S_OK : S_FALSE;
}
