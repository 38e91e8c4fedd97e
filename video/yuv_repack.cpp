#include "video/yuv_repack.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kI420 = MAKEFOURCC('I', '4', '2', '0'), kIYUV = MAKEFOURCC('I', 'Y', 'U', 'V'),
                kYV12 = MAKEFOURCC('Y', 'V', '1', '2'), kUYVY = MAKEFOURCC('U', 'Y', 'V', 'Y');

// Offsets, row bytes and row counts are taken by their absolute values.
size_t absSize(INT v) { return (size_t)std::llabs((long long)v); }

void toYV12(BYTE* dst, const QVYUVPLANES& dp, const BYTE* src, const QVYUVPLANES& sp, size_t rows) {
  const size_t lumaLength = absSize(sp.lumaRowBytes);
  for (size_t r = 0; r < rows; ++r) std::memcpy(dst + r * absSize(dp.lumaRowBytes), src + r * lumaLength, lumaLength);
  // The chroma planes change places in the buffer: each goes to the destination's
  // own plane of the same kind.
  const size_t chromaLength = absSize(sp.uRowBytes), dstChromaRow = absSize(dp.uRowBytes);
  for (size_t r = 0; r < rows / 2; ++r) {
    std::memcpy(dst + absSize(dp.uOffset) + r * dstChromaRow, src + absSize(sp.uOffset) + r * chromaLength,
                chromaLength);
    std::memcpy(dst + absSize(dp.vOffset) + r * dstChromaRow, src + absSize(sp.vOffset) + r * chromaLength,
                chromaLength);
  }
}

void toUYVY(BYTE* dst, const QVYUVPLANES& dp, const BYTE* src, const QVYUVPLANES& sp, size_t rows, INT width) {
  const INT pairs = width / 2;
  const size_t dstRow = absSize(dp.lumaRowBytes), lumaRow = absSize(sp.lumaRowBytes), chromaRow = absSize(sp.uRowBytes);
  const size_t uOffset = absSize(sp.uOffset), vOffset = absSize(sp.vOffset);
  // The bytes of one chroma plane: the V plane follows the U plane and is as large. With
  // an odd number of rows the last row has no chroma row of its own (the plane holds
  // (width x height) / 4 bytes): it reuses the last whole chroma row, and a plane too
  // small for even one row is read no further than its last byte.
  const size_t plane = vOffset > uOffset ? vOffset - uOffset : uOffset - vOffset;
  const size_t rowsHeld = chromaRow ? plane / chromaRow : 0;
  for (size_t r = 0; r < rows; ++r) {
    BYTE* out = dst + r * dstRow;
    const BYTE* y = src + r * lumaRow;
    // Each chroma row serves two consecutive rows; no interpolation.
    size_t c = r / 2;
    if (rowsHeld && c >= rowsHeld) c = rowsHeld - 1;
    const BYTE *u = src + uOffset, *v = src + vOffset;
    for (INT i = 0; i < pairs; ++i) {
      size_t at = c * chromaRow + (size_t)i;
      if (plane && at >= plane) at = plane - 1;
      out[4 * i] = u[at];
      out[4 * i + 1] = y[2 * i];
      out[4 * i + 2] = v[at];
      out[4 * i + 3] = y[2 * i + 1];
    }
  }
}

// The three 10-bit samples of a little-endian v210 word, top 8 bits each.
void samples(const BYTE* p, BYTE out[3]) {
  DWORD w;
  std::memcpy(&w, p, 4);
  out[0] = (BYTE)((w >> 2) & 0xFF);
  out[1] = (BYTE)((w >> 12) & 0xFF);
  out[2] = (BYTE)((w >> 22) & 0xFF);
}

// Bytes of a v210 row that the conversion of width pixels reads: 16 per group of
// six, and two or three words of the next group for 2 or 4 remaining pixels.
UINT64 v210BytesRead(UINT64 width) {
  const UINT64 rest = width % 6;
  return (width / 6) * 16 + (rest == 2 ? 8 : rest == 4 ? 12 : 0);
}

// The bytes of a buffer that a repacking touches: one past the last byte of the rows
// of each plane, in 64 bits. A row length of 0 touches nothing.
// A destination row shorter than what is copied into it would overlap the next one:
// such a plane counts as too small.
struct Extent {
  UINT64 end = 0;
  bool overlaps = false;
  void plane(size_t offset, size_t rows, size_t step, size_t length) {
    if (rows == 0 || length == 0) return;
    if (rows > 1 && step < length) overlaps = true;
    const UINT64 last = (UINT64)offset + (UINT64)(rows - 1) * step + length;
    if (last > end) end = last;
  }
};

// A source is read over its luma rows and, for each pair of rows, a row of each chroma
// plane (the U row bytes long).
Extent sourceExtent(const QVYUVPLANES& sp, size_t rows) {
  Extent e;
  e.plane(0, rows, absSize(sp.lumaRowBytes), absSize(sp.lumaRowBytes));
  e.plane(absSize(sp.uOffset), rows / 2, absSize(sp.uRowBytes), absSize(sp.uRowBytes));
  e.plane(absSize(sp.vOffset), rows / 2, absSize(sp.uRowBytes), absSize(sp.uRowBytes));
  return e;
}

Extent yv12Extent(const QVYUVPLANES& dp, const QVYUVPLANES& sp, size_t rows) {
  Extent e;
  e.plane(0, rows, absSize(dp.lumaRowBytes), absSize(sp.lumaRowBytes));
  e.plane(absSize(dp.uOffset), rows / 2, absSize(dp.uRowBytes), absSize(sp.uRowBytes));
  e.plane(absSize(dp.vOffset), rows / 2, absSize(dp.uRowBytes), absSize(sp.uRowBytes));
  return e;
}

Extent uyvyExtent(const QVYUVPLANES& dp, size_t rows, INT width) {
  Extent e;
  e.plane(0, rows, absSize(dp.lumaRowBytes), 4 * (size_t)(width / 2));
  return e;
}

// Whether what a repacking touches lies inside the image that header describes.
bool fitsImage(const BITMAPINFOHEADER& header, const Extent& e) {
  return !e.overlaps && e.end <= (UINT64)QvYUVImageBytesAndOffsets(&header, nullptr);
}

}  // namespace

HRESULT QvYUV_YUVToYUV(const BITMAPINFOHEADER* dstHeader, BYTE* dst, const QVYUVPLANES* dstPlanes,
                       const BITMAPINFOHEADER* srcHeader, const BYTE* src, const QVYUVPLANES* srcPlanes) {
  if (!dstHeader || !dst || !dstPlanes || !srcHeader || !src || !srcPlanes) return E_POINTER;
  const DWORD from = srcHeader->biCompression, to = dstHeader->biCompression;
  if ((from != kI420 && from != kIYUV) || (to != kYV12 && to != kUYVY)) return E_FAIL;
  const size_t rows = absSize(srcHeader->biHeight);
  const INT width = srcHeader->biWidth;
  if (rows == 0 || width <= 0) return S_OK;
  if (!fitsImage(*srcHeader, sourceExtent(*srcPlanes, rows)) ||
      !fitsImage(*dstHeader,
                 to == kYV12 ? yv12Extent(*dstPlanes, *srcPlanes, rows) : uyvyExtent(*dstPlanes, rows, width)))
    return E_INVALIDARG;
  if (to == kYV12)
    toYV12(dst, *dstPlanes, src, *srcPlanes, rows);
  else
    toUYVY(dst, *dstPlanes, src, *srcPlanes, rows, width);
  return S_OK;
}

HRESULT QvYUV_v210_TO_UYVY(BYTE* dst, const BYTE* src, INT64 dstStride, INT64 srcStride, UINT64 width, UINT64 height) {
  if (!dst || !src) return E_POINTER;
  if (width == 0 || (width & 1) || height == 0 || width > ((UINT64)1 << 40)) return E_INVALIDARG;
  if (dstStride <= 0 || srcStride <= 0) return E_INVALIDARG;
  if ((UINT64)dstStride < 2 * width) return E_INVALIDARG;
  // A row must hold what is read from it, not only (8 x width) / 6 bytes.
  if ((UINT64)srcStride < (8 * width) / 6 || (UINT64)srcStride < v210BytesRead(width)) return E_INVALIDARG;

  for (UINT64 row = 0; row < height; ++row) {
    const BYTE* in = src + row * (UINT64)srcStride;
    BYTE* out = dst + row * (UINT64)dstStride;
    BYTE s[12];
    for (UINT64 g = 0; g < width / 6; ++g, in += 16, out += 12) {
      // word 0 = Cb0 Y0 Cr0, word 1 = Y1 Cb1 Y2, word 2 = Cr1 Y3 Cb2, word 3 = Y4 Cr2 Y5:
      // in sample order already the UYVY byte order U0 Y0 V0 Y1 U1 Y2 V1 Y3 ...
      for (int k = 0; k < 4; ++k) samples(in + 4 * k, s + 3 * k);
      std::memcpy(out, s, 12);
    }
    const UINT64 rest = width % 6;
    if (rest) {
      const int words = rest == 2 ? 2 : 3;
      for (int k = 0; k < words; ++k) samples(in + 4 * k, s + 3 * k);
      std::memcpy(out, s, rest == 2 ? 4 : 8);
    }
  }
  return S_OK;
}
