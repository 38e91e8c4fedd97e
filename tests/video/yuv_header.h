// The header of a YUV picture of the given FOURCC and size, as the tests describe one.
#pragma once

#include "platform/windows.h"

inline BITMAPINFOHEADER yuvHeader(DWORD fourcc, LONG w, LONG h) {
  BITMAPINFOHEADER b{};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  b.biCompression = fourcc;
  return b;
}
