// A memory device context over a 32-bit bitmap of its own, for the drawing tests: every
// pixel starts as `fill`, and the canvas reads back as rows of characters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_objects.h"
#include "tests/platform/dc_picture.h"

struct UiCanvas {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  int width, height;
  UiCanvas(int w, int h, COLORREF fill) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(dc, x, y, fill);
  }
  ~UiCanvas() {
    SelectObject(dc, previous);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteDC(dc);
  }
  UiCanvas(const UiCanvas&) = delete;
  UiCanvas& operator=(const UiCanvas&) = delete;
  // Each pixel as the key of its colour in keys, '?' for any other colour.
  std::vector<std::string> picture(const std::vector<std::pair<char, COLORREF>>& keys) const {
    return dcPicture(dc, width, height, keys);
  }
};
