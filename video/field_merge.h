// The two fields of an interlaced frame held in packed DIBs: one field of a source
// copied into a destination of the same size and pixel size, the destination's other
// field left as it was, so that two calls build a frame from two field pictures; and
// the same for a picture turned a quarter turn clockwise, whose lines are columns.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// Lines count from the top of the picture: field 1 is lines 0, 2, 4, ..., field 0
// lines 1, 3, 5, ...; any other value the bottom line and every second line above it.
// bits null: the bits after the header; stride 0: the DIB's packed stride. DIBs of
// one pixel type are copied row by row, (width x bits per pixel) / 8 bytes a row;
// DIBs of different types of the same pixel size are converted through the exchange
// engine, every pixel of the row.
//   E_NOTIMPL     pixel sizes, widths or heights that differ, or DIBs without a pixel
//                 size (no layout, or a YUV layout)
//   E_INVALIDARG  a stride shorter than a row; a palette destination of another type
//                 without colours (its inverse colour map cannot be made)
//   E_OUTOFMEMORY that map cannot be allocated
//   S_OK          also when there is no row to copy
QV_API HRESULT QvDibMergeFields(const BITMAPINFOHEADER* dstHeader, void* dstBits, LONG dstStride,
                                const BITMAPINFOHEADER* srcHeader, const void* srcBits, LONG srcStride, INT field);

// The lines are the columns counted from the right edge: field 1 the rightmost column
// and every second one to its left, field 0 the second from the right and every second
// one to its left, any other value the leftmost and every second one to its right.
// Each pixel is moved by its own size. Results as QvDibMergeFields.
QV_API HRESULT QvDibMergeFieldsRotated(const BITMAPINFOHEADER* dstHeader, void* dstBits, LONG dstStride,
                                       const BITMAPINFOHEADER* srcHeader, const void* srcBits, LONG srcStride,
                                       INT field);
