// Bitmap resources as bitmaps.
#include <cstring>
#include <vector>

#include "platform/gdi_objects.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/resources.h"

namespace {

HBITMAP refuse(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Gives 0x00RRGGBB, the layout of the 32-bit pixels that decode builds; the reserved byte is
// dropped.
uint32_t pixelOf(const RGBQUAD& q) { return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue; }

// The height limits also keep -biHeight from overflowing where a top-down image, which has a
// negative height, is turned into a positive row count.
bool validHeader(const BITMAPINFOHEADER& h) {
  const int bits = h.biBitCount;
  return h.biSize >= sizeof h && h.biWidth >= 1 && h.biHeight != 0 && h.biHeight != INT32_MIN && h.biPlanes == 1 &&
         h.biCompression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) &&
         h.biWidth <= 32767 && h.biHeight <= 32767 && h.biHeight >= -32767;
}

// At 4 bits, a biClrUsed of 10 gives 10 colours, while 0 or 300 gives the full 16. Images of 24
// and 32 bits have no table here.
size_t coloursOf(const BITMAPINFOHEADER& h) {
  const int bits = h.biBitCount;
  return bits <= 8 ? (h.biClrUsed && h.biClrUsed < (1u << bits) ? h.biClrUsed : (1u << bits)) : 0;
}

// Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which take 8 units or
// 32 bytes.
size_t strideOf(const BITMAPINFOHEADER& h) { return ((size_t(h.biWidth) * size_t(h.biBitCount) + 31) / 32) * 4; }

// The bitmap of a valid header, its colour table (coloursOf entries) and its rows; with
// mono, a 1-bit image of black and white becomes a monochrome bitmap.
HBITMAP decode(const BITMAPINFOHEADER& h, const RGBQUAD* table, const BYTE* rows, bool mono) {
  const int bits = h.biBitCount;
  const size_t colours = coloursOf(h), stride = strideOf(h);
  const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool topDown = h.biHeight < 0;
  // A positive height means the bottom row is stored first, so with height 4 the top row (y = 0)
  // is stored row 3.
  auto row = [&](int y) { return rows + size_t(topDown ? y : height - 1 - y) * stride; };
  auto index = [&](const BYTE* r, int x) -> size_t {
    if (bits == 8) return r[x];
    // The leftmost pixel sits in the highest bits: at 4 bits x = 1 is the low half of byte 0, and
    // at 1 bit x = 9 is bit 6 of byte 1.
    if (bits == 4) return (r[x / 2] >> ((x & 1) ? 0 : 4)) & 15;
    return (r[x / 8] >> (7 - (x & 7))) & 1;
  };

  if (mono && bits == 1 && colours == 2 && pixelOf(table[0]) == 0 && pixelOf(table[1]) == 0xFFFFFF) {
    // CreateBitmap takes rows padded to 16 bits, while the source rows are padded to 32. Width 10
    // copies 2 bytes out of each 4-byte row, so the rows must be repacked one by one.
    const int monoStride = ((width + 15) / 16) * 2;
    std::vector<BYTE> bytes(size_t(monoStride) * size_t(height));
    for (int y = 0; y < height; ++y) std::memcpy(&bytes[size_t(y) * size_t(monoStride)], row(y), size_t(monoStride));
    return CreateBitmap(width, height, 1, 1, bytes.data());
  }
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const BYTE* r = row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      if (bits <= 8) {
        const size_t i = index(r, x);
        // A short colour table can leave an index past its end; that pixel becomes black instead
        // of reading beyond the table.
        p = i < colours ? pixelOf(table[i]) : 0;
      } else {
        // Colours are stored blue, green, red; at 32 bits the fourth byte is skipped.
        const BYTE* q = r + size_t(x) * size_t(bits / 8);
        p = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
      }
      pixels[size_t(y) * size_t(width) + size_t(x)] = p;
    }
  }
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  if (!module) return refuse(ERROR_RESOURCE_NAME_NOT_FOUND);
  HRSRC found = FindResourceW(module, name, RT_BITMAP);
  if (!found) return nullptr;
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const size_t size = SizeofResource(module, found);
  BITMAPINFOHEADER h;
  if (!data || size < sizeof h) return refuse(ERROR_RESOURCE_DATA_NOT_FOUND);
  std::memcpy(&h, data, sizeof h);
  if (!validHeader(h) || h.biSize > size) return refuse(ERROR_RESOURCE_DATA_NOT_FOUND);
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // The table starts after biSize bytes, not after sizeof h, so a longer header is stepped over
  // whole.
  const size_t colours = coloursOf(h), tableAt = h.biSize, rowsAt = tableAt + colours * sizeof(RGBQUAD);
  // Testing rowsAt first keeps size - rowsAt from wrapping below zero, and dividing by the stride
  // avoids a product that could overflow.
  if (rowsAt > size || (size - rowsAt) / strideOf(h) < size_t(height)) return refuse(ERROR_RESOURCE_DATA_NOT_FOUND);
  std::vector<RGBQUAD> table(colours);
  if (colours) std::memcpy(table.data(), data + tableAt, colours * sizeof(RGBQUAD));
  return decode(h, table.data(), data + rowsAt, true);
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || !validHeader(*header) || (init & ~DWORD(CBM_INIT))) return refuse(ERROR_INVALID_PARAMETER);
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (!(init & CBM_INIT)) return CreateBitmap(header->biWidth, height, 1, 32, nullptr);
  if (!bits || !info || usage != DIB_RGB_COLORS) return refuse(ERROR_INVALID_PARAMETER);
  // The layout and the colour count come from header, and info supplies just the table. With mono
  // false, even a black and white 1-bit image becomes a 32-bit bitmap, unlike in LoadBitmapW.
  return decode(*header, info->bmiColors, static_cast<const BYTE*>(bits), false);
}
