// QvDibFlip: vertical and horizontal mirroring of a rectangle in place.
#include "dib/dib_flip.h"

#include <cstring>

#include "dib/dib_rows.h"

namespace {

// Bytes of a pixel that the horizontal mirror moves whole, 0 for a type without one.
int mirrorBytes(QVPIXELTYPE type) {
  switch (type) {
    case QVPIXELTYPE_RGB24:
      return 3;
    case QVPIXELTYPE_RGB32:
    case QVPIXELTYPE_RGBA32:
      return 4;
    case QVPIXELTYPE_RGBAFLOAT:
      return 16;
    default:
      return 0;
  }
}

// Exchanges two byte ranges through a small buffer, so that no row of any width
// needs a temporary allocation.
void swapBytes(BYTE* a, BYTE* b, size_t n) {
  BYTE tmp[512];
  while (n) {
    const size_t k = n < sizeof tmp ? n : sizeof tmp;
    std::memcpy(tmp, a, k);
    std::memcpy(a, b, k);
    std::memcpy(b, tmp, k);
    a += k;
    b += k;
    n -= k;
  }
}

// The bits of byte k that lie in the bit span [from, to) of a row, bits counted
// from the most significant bit of the first byte.
BYTE spanMask(size_t k, size_t from, size_t to) {
  BYTE m = 0;
  for (int b = 0; b < 8; ++b) {
    const size_t bit = k * 8 + (size_t)b;
    if (bit >= from && bit < to) m |= (BYTE)(0x80u >> b);
  }
  return m;
}

// Exchanges the bit span [from, to) of two rows: whole bytes directly, the bytes at
// either end only in the bits of the span, so that pixels beside the rectangle
// that share its first or last byte stay where they are.
void swapSpan(BYTE* a, BYTE* b, size_t from, size_t to) {
  size_t first = from / 8, end = (to + 7) / 8;
  if ((from & 7) != 0 || end - first == 1) {
    const BYTE m = spanMask(first, from, to);
    const BYTE t = a[first];
    a[first] = (BYTE)((a[first] & ~m) | (b[first] & m));
    b[first] = (BYTE)((b[first] & ~m) | (t & m));
    ++first;
  }
  if (end > first && (to & 7) != 0) {
    --end;
    const BYTE m = spanMask(end, from, to);
    const BYTE t = a[end];
    a[end] = (BYTE)((a[end] & ~m) | (b[end] & m));
    b[end] = (BYTE)((b[end] & ~m) | (t & m));
  }
  if (end > first) swapBytes(a + first, b + first, end - first);
}

template <int N>
void mirrorRow(BYTE* row, LONG width) {
  BYTE *l = row, *r = row + (ptrdiff_t)(width - 1) * N;
  for (LONG i = 0; i < width / 2; ++i, l += N, r -= N) {
    BYTE t[N];
    std::memcpy(t, l, N);
    std::memcpy(l, r, N);
    std::memcpy(r, t, N);
  }
}

}  // namespace

HRESULT QvDibFlip(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride, BOOL horizontal,
                  BOOL vertical) {
  const QVPIXELTYPE type = QvGetPixelType(header);
  if (type < QVPIXELTYPE_PAL4 || type > QVPIXELTYPE_RGBAFLOAT) return E_NOTIMPL;
  QvDibRectPixels px;
  const HRESULT hr = QvDibPrepareRectPixels(header, type, bits, rect, stride, &px);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  if (type == QVPIXELTYPE_RGB101010) return E_NOTIMPL;
  const DWORD bpp = px.bitsPerPixel;
  BYTE* base = px.bits;
  stride = px.stride;
  const RECT& r = px.rect;
  const int pixelBytes = mirrorBytes(type);
  if (horizontal && pixelBytes == 0) return E_NOTIMPL;

  const LONG width = r.right - r.left, height = r.bottom - r.top;
  if (vertical) {
    const size_t from = (size_t)r.left * bpp, to = (size_t)r.right * bpp;
    for (LONG i = 0; i < height / 2; ++i)
      swapSpan(QvDibRowFromTop(base, header->biHeight, stride, r.top + i),
               QvDibRowFromTop(base, header->biHeight, stride, r.bottom - 1 - i), from, to);
  }
  if (horizontal) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* row = QvDibRowFromTop(base, header->biHeight, stride, y) + (ptrdiff_t)r.left * pixelBytes;
      switch (pixelBytes) {
        case 3:
          mirrorRow<3>(row, width);
          break;
        case 4:
          mirrorRow<4>(row, width);
          break;
        default:
          mirrorRow<16>(row, width);
          break;
      }
    }
  }
  return S_OK;
}
