/*
 * Decides by arithmetic alone, without touching pixels, whether planes or a DIB can hold a
 * picture. The plane check works out the row bytes that the FOURCC needs and tests each plane in
 * 64 bits; an unknown FOURCC is refused.
 */
#include "video/yuv_image_check.h"

#include <cstdint>

#include "dib/pixel_types.h"

namespace {

constexpr uint64_t kLimit = 0xFFFFFFFFull;

// One plane: rows of at least need bytes, step bytes apart from offset; true when they fit.
bool planeFits(int64_t offset, int64_t step, int64_t need, int64_t rows) {
  if (rows <= 0 || need <= 0) return true;
  if (offset < 0 || step < need) return false;
  // The last row counts only its needed bytes, not a whole step, so a final row without padding
  // still fits.
  return (uint64_t)offset + (uint64_t)(rows - 1) * (uint64_t)step + (uint64_t)need <= kLimit;
}

}  // namespace

HRESULT QvYUVCheckPlanes(DWORD fourcc, INT width, INT height, const QVYUVPLANES& p) {
  const int64_t w = width, h = height;
  bool fits = false;
  switch (fourcc) {
    case QV_FOURCC_UYVY:
    case QV_FOURCC_YUYV:
      fits = planeFits(0, p.lumaRowBytes, 2 * w, h);
      break;
    case QV_FOURCC_V210:
      // Each started group of 48 pixels takes 128 bytes: a width of 1280 gives 27 groups, 3456
      // bytes.
      fits = planeFits(0, p.lumaRowBytes, (w + 47) / 48 * 128, h);
      break;
    case QV_FOURCC_I420:
      fits = planeFits(0, p.lumaRowBytes, w, h) && planeFits(p.uOffset, p.uRowBytes, w / 2, h / 2) &&
             planeFits(p.vOffset, p.vRowBytes, w / 2, h / 2);
      break;
    default:
      break;
  }
  return fits ? S_OK : E_INVALIDARG;
}

HRESULT QvYUVCheckDib(const BITMAPINFOHEADER* dib, INT stride, INT width, INT height, INT pixelBytes) {
  // Widened before the negation, so the lowest INT gives 2147483648 instead of overflowing.
  const uint64_t magnitude = stride < 0 ? -(int64_t)stride : (int64_t)stride;
  if (dib->biWidth < width || dib->biHeight < height || magnitude < (uint64_t)width * (uint64_t)pixelBytes)
    return E_INVALIDARG;
  return S_OK;
}
