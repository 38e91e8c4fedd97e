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
inline LONG QvDibStride(const BITMAPINFOHEADER* header, LONG stride) {
  if (stride != 0) return stride;
  DWORD bits = (DWORD)header->biBitCount * (DWORD)header->biWidth;
  return (LONG)(((bits + 31u) >> 3) & ~3u);
}

// The number of colour-table entries that the bits pointer rule assumes: biClrUsed,
// or 2^biBitCount for a BI_RGB header of 1 to 8 bits with biClrUsed 0.
inline DWORD QvDibColorCount(const BITMAPINFOHEADER* header) {
  if (header->biCompression == BI_RGB && header->biClrUsed == 0 && header->biBitCount >= 1 && header->biBitCount <= 8)
    return 1u << header->biBitCount;
  return header->biClrUsed;
}

// The colour table: biSize bytes after the header start.
inline RGBQUAD* QvDibColorTable(const BITMAPINFOHEADER* header) {
  return reinterpret_cast<RGBQUAD*>(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(header)) + header->biSize);
}

// The colour table of a DIB that has one, also when a biClrUsed of 0 stands for the full
// table of a palette layout; null for a DIB without colours.
inline RGBQUAD* QvDibColorsOf(const BITMAPINFOHEADER* header) {
  return QvDibColorCount(header) ? QvDibColorTable(header) : nullptr;
}

// A colour table with an entry for every index that a pixel of the DIB can hold: the
// DIB's own table when it has that many entries, otherwise its entries copied into
// full with black behind them. A header may describe fewer colours than its pixels
// can name (biClrUsed below 2^biBitCount); an index past such a table then reads as
// black instead of whatever lies behind the table. Null for a DIB without colours.
inline RGBQUAD* QvDibFullColorTable(const BITMAPINFOHEADER* header, RGBQUAD (&full)[256]) {
  const DWORD count = QvDibColorCount(header);
  if (count == 0) return nullptr;
  RGBQUAD* own = QvDibColorTable(header);
  if (header->biBitCount < 1 || header->biBitCount > 8 || count >= (1u << header->biBitCount)) return own;
  for (DWORD i = 0; i < 256; ++i) full[i] = i < count ? own[i] : RGBQUAD{0, 0, 0, 0};
  return full;
}

// The pixel bits: bits when not null; otherwise 52 bytes past the header for
// BI_BITFIELDS, else past the header and its colour table.
inline BYTE* QvDibGetBits(const BITMAPINFOHEADER* header, void* bits) {
  if (bits) return static_cast<BYTE*>(bits);
  BYTE* start = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(header));
  if (header->biCompression == BI_BITFIELDS) return start + QVDIB_BITFIELDS_BITS_OFFSET;
  return start + header->biSize + 4u * QvDibColorCount(header);
}
