// Byte sizes and plane layouts of the YUV images: the DIB engine sizes its YUV pixel
// types by them (dib/dib_alloc.h), and the video converters (video/) read and write the
// images they describe.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// Where the planes of a YUV image lie in its buffer.
typedef struct tagQVYUVPLANES {
  INT lumaRowBytes;  // bytes from one luma (or packed) row to the next
  INT uOffset;       // byte offset of the U (Cb) plane from the start of the buffer
  INT uRowBytes;
  INT vOffset;  // byte offset of the V (Cr) plane
  INT vRowBytes;
} QVYUVPLANES;

// Byte positions of the samples within a packed 4:2:2 macro-pixel (two pixels in four
// bytes, sharing one Cb and one Cr).
struct QvPacked422Layout {
  int u, y0, v, y1;
};
constexpr QvPacked422Layout kQvUYVYLayout = {0, 1, 2, 3}, kQvYUYVLayout = {1, 0, 3, 2};

// The byte size of the image that header describes (biWidth, biHeight and the
// FOURCC in biCompression), 0 for an unknown FOURCC or a null header. When planes
// is given it is cleared and filled with the layout. Products and divisions are
// 32-bit signed, as the layouts define them.
QV_API DWORD QvYUVImageBytesAndOffsets(const BITMAPINFOHEADER* header, QVYUVPLANES* planes);
