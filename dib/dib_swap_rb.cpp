// QvDibSwapRB: exchanges the red and blue channels of a rectangle in place.
#include <cstring>

#include "dib/dib_flip.h"
#include "dib/dib_rows.h"

namespace {

// Step is the pixel size in bytes, T one channel, so the third channel starts at byte 2 for BYTE
// and byte 8 for FLOAT.
template <class T, int Step>
void swapRow(BYTE* row, LONG width) {
  for (LONG x = 0; x < width; ++x, row += Step) {
    // Copying through memcpy keeps float access valid when the bits or an explicit stride leave a
    // row unaligned.
    T a, b;
    std::memcpy(&a, row, sizeof a);
    std::memcpy(&b, row + 2 * sizeof(T), sizeof b);
    std::memcpy(row, &b, sizeof b);
    std::memcpy(row + 2 * sizeof(T), &a, sizeof a);
  }
}

}  // namespace

HRESULT QvDibSwapRB(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride) {
  const QVPIXELTYPE type = QvGetPixelType(header);
  if (type < QVPIXELTYPE_PAL4 || type > QVPIXELTYPE_RGBAFLOAT) return E_NOTIMPL;
  QvDibRectPixels px;
  const HRESULT hr = QvDibPrepareRectPixels(header, type, bits, rect, stride, &px);
  // Clipping precedes the switch, so a PAL8 image whose rectangle misses it returns S_OK, not
  // E_NOTIMPL.
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  void (*swap)(BYTE*, LONG);
  switch (type) {
    case QVPIXELTYPE_RGB24:
      swap = swapRow<BYTE, 3>;
      break;
    case QVPIXELTYPE_RGB32:
    case QVPIXELTYPE_RGBA32:
      swap = swapRow<BYTE, 4>;
      break;
    case QVPIXELTYPE_RGBAFLOAT:
      swap = swapRow<FLOAT, 16>;
      break;
    default:
      return E_NOTIMPL;
  }
  const RECT& r = px.rect;
  // Only whole-byte pixels get here, so the division is exact: at 24 bits, left 5 starts 15 bytes
  // into the row.
  for (LONG y = r.top; y < r.bottom; ++y)
    swap(QvDibRowFromTop(px.bits, header->biHeight, px.stride, y) + (ptrdiff_t)r.left * (px.bitsPerPixel / 8),
         r.right - r.left);
  return S_OK;
}
