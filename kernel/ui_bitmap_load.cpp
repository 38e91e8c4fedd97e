// 16-colour bitmap resources with their standard colours replaced.
#include <cstring>

#include "kernel/lang_resources.h"
#include "kernel/ui_bitmap.h"
#include "platform/memory.h"

namespace {

const size_t kHeader = 40, kColours = 16;

RGBQUAD quadOf(COLORREF c) {  // COLORREF is red, green, blue from the low byte; the table blue first
  return RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0};
}

// Whether the resource holds a 4-bit image with its whole 16-entry table and every row,
// so that the table may be patched and the rows read.
bool holdsSixteenColours(const BITMAPINFOHEADER& h, DWORD size) {
  if (h.biSize != kHeader || h.biBitCount != 4 || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
  if (h.biClrUsed != 0 && h.biClrUsed != kColours) return false;
  if (h.biWidth < 1 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight < -32767 || h.biHeight > 32767) return false;
  const size_t stride = (size_t(h.biWidth) * 4 + 31) / 32 * 4;
  const size_t rows = size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  return size >= kHeader + kColours * sizeof(RGBQUAD) + stride * rows;
}

}  // namespace

QV_API HBITMAP QvLoadUIBitmapEx(HQVLANG lang, LPCWSTR name, COLORREF c0, COLORREF c7, COLORREF c8, COLORREF c15,
                                COLORREF c11, COLORREF c10) {
  DWORD size = 0;
  const BYTE* data = static_cast<const BYTE*>(LockResource(QvLoadResourceCustom(lang, name, RT_BITMAP, &size)));
  BITMAPINFOHEADER header;
  if (!data || size < kHeader) return nullptr;
  std::memcpy(&header, data, kHeader);
  if (!holdsSixteenColours(header, size)) return nullptr;

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  BYTE* copy = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!copy) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(copy, data, size);
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(copy + kHeader);
  const struct {
    size_t entry;
    COLORREF colour;
  } patches[] = {{0, c0}, {7, c7}, {8, c8}, {15, c15}, {11, c11}, {10, c10}};
  for (const auto& p : patches) table[p.entry] = quadOf(p.colour);

  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(copy), CBM_INIT,
                                  copy + kHeader + kColours * sizeof(RGBQUAD),
                                  reinterpret_cast<const BITMAPINFO*>(copy), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  GlobalUnlock(block);
  GlobalFree(block);
  return bitmap;
}
