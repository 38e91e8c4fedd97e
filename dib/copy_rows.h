// The row loops of the plain whole-pixel copy: conversions between the common
// pixel types (32-bit float, 32-bit and 24-bit BGRA) and copies between equal
// types, written without per-pixel calls. Each loop runs over its rows in an
// OpenMP team with the static schedule; row i of the destination is written from
// row i of the source, rows counted from the first (lowest-addressed) row of the
// job and stepping by the signed strides.
#pragma once

#include "dib/gamma.h"
#include "platform/windows.h"

struct QvCopyRowsJob {
  INT rows, width;  // in pixels
  BYTE* dst;
  LONG dstStride;
  const BYTE* src;
  LONG srcStride;
  const QVGAMMACURVE* curve;  // the curve of the conversion, its tables built
};

typedef void (*QvCopyRowsProc)(const QvCopyRowsJob& job);

// Float (type 32) to 8-bit BGRA (28, 29) or BGR (27, alpha dropped):
//   ByteTable  through the curve's byte table: NaN or below 0 gives 0, above 1 255
//   Truncate   v x 255 truncated and limited (BGRA); v + 1/510, then the same (BGR)
//   DitherLut  the curve's float table plus the ordered dither, then truncated
//   Dither     v plus the ordered dither, then truncated
void QvCopyRows_FloatToBgraByteTable(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgraTruncate(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgraDitherLut(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgraDither(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgrByteTable(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgrTruncate(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgrDitherLut(const QvCopyRowsJob& job);
void QvCopyRows_FloatToBgrDither(const QvCopyRowsJob& job);
// Float to float through the curve's float table.
void QvCopyRows_FloatToFloatLut(const QvCopyRowsJob& job);
// 8-bit BGRA or BGR to float, through the curve's table of 256 values or the plain
// byte-to-float table; BGR sources give alpha 1.0.
void QvCopyRows_BgraToFloatLut(const QvCopyRowsJob& job);
void QvCopyRows_BgraToFloat(const QvCopyRowsJob& job);
void QvCopyRows_BgrToFloatLut(const QvCopyRowsJob& job);
void QvCopyRows_BgrToFloat(const QvCopyRowsJob& job);
// BGR to BGRA with alpha 255.
void QvCopyRows_BgrToBgra(const QvCopyRowsJob& job);
// Equal types: bytesPerPixel x width bytes a row; one block when both strides equal
// that length.
void QvCopyRows_Same(const QvCopyRowsJob& job, INT bytesPerPixel);

// The ordered-dither offset of row r and column c: the 4 x 4 matrix
// [0 8 2 10; 12 4 14 6; 3 11 1 9; 15 7 13 5] / (16 x 255).
FLOAT QvCopyDither(INT r, INT c);
// i x 0.003921569 for the 256 byte values, built once.
const FLOAT* QvByteToFloatTable();
