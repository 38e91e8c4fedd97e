// Where the parts of a packed DIB are: row stride, colour table and pixel bits.
//
// Rows are stored bottom-up. A stride passed to an operation is signed: a
// negative stride walks the rows downward in memory. A stride of 0 means the
// DIB's own packed stride.
#pragma once

#include "dib/pixel_types.h"

// Byte offset of the pixel bits behind a BI_BITFIELDS header, whatever biSize says:
// a 40-byte header and three 32-bit masks.
#define QVDIB_BITFIELDS_BITS_OFFSET 52

// The stride of a DIB: the explicit stride when not 0, otherwise
// ((biBitCount x biWidth + 31) >> 3) with the low two bits cleared, in unsigned
// 32-bit arithmetic.
inline LONG QvDibStride(const BITMAPINFOHEADER *header, LONG stride) {
  if (stride != 0) return stride;
  DWORD bits = (DWORD)header->biBitCount * (DWORD)header->biWidth;
  return (LONG)(((bits + 31u) >> 3) & ~3u);
}

// The number of colour-table entries that the bits pointer rule assumes: biClrUsed,
// or 2^biBitCount for a BI_RGB header of 1 to 8 bits with biClrUsed 0.
inline DWORD QvDibColorCount(const BITMAPINFOHEADER *header) {
  if (header->biCompression == BI_RGB && header->biClrUsed == 0 && header->biBitCount >= 1 &&
      header->biBitCount <= 8)
    return 1u << header->biBitCount;
  return header->biClrUsed;
}

// The colour table: biSize bytes after the header start.
inline RGBQUAD *QvDibColorTable(const BITMAPINFOHEADER *header) {
  return reinterpret_cast<RGBQUAD *>(const_cast<BYTE *>(reinterpret_cast<const BYTE *>(header)) +
                                     header->biSize);
}

// The pixel bits: bits when not null; otherwise 52 bytes past the header for
// BI_BITFIELDS, else past the header and its colour table.
inline BYTE *QvDibGetBits(const BITMAPINFOHEADER *header, void *bits) {
  if (bits) return static_cast<BYTE *>(bits);
  BYTE *start = const_cast<BYTE *>(reinterpret_cast<const BYTE *>(header));
  if (header->biCompression == BI_BITFIELDS) return start + QVDIB_BITFIELDS_BITS_OFFSET;
  return start + header->biSize + 4u * QvDibColorCount(header);
}
