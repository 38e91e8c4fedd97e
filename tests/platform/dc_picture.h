// The drawing tests' canvas: a memory device context over a bitmap of its own, and its
// pixels read back as rows of characters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_objects.h"

// A device context's pixels as rows: each pixel the key its colour has in `keys`, '?'
// for any other colour.
inline std::vector<std::string> dcPicture(HDC dc, int width, int height,
                                          const std::vector<std::pair<char, COLORREF>>& keys) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      char k = '?';
      for (const auto& key : keys)
        if (key.second == c) k = key.first;
      row += k;
    }
    rows.push_back(row);
  }
  return rows;
}

// A memory DC over a bitmap of its own, 32 bits a pixel (or the given bit count: 1 for a
// monochrome bitmap), every pixel `fill`.
struct DcCanvas {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  int width, height;
  DcCanvas(int w, int h, COLORREF fill = 0xFFFFFF, int bitCount = 32) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, bitCount, nullptr);
    previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(dc, x, y, fill);
  }
  ~DcCanvas() {
    SelectObject(dc, previous);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteDC(dc);
  }
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;
  std::vector<std::string> picture(const std::vector<std::pair<char, COLORREF>>& keys) const {
    return dcPicture(dc, width, height, keys);
  }
};

// One pixel of a bitmap that no DC holds, read through a memory DC.
inline COLORREF bitmapPixel(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}
