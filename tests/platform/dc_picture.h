// A device context's pixels as rows of characters, for the drawing tests: each pixel the
// key its colour has in `keys`, '?' for any other colour.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi_draw.h"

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
