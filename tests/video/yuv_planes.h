// A planar YUV picture for the converter tests: three planes with their own strides
// (each row padded by a few bytes, so that a converter stepping by the wrong stride
// shows), and a BGRA destination with guard bytes after every row.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows.h"

struct PlanarPicture {
  INT width, height;
  INT64 lumaStride, chromaStride;
  INT chromaRows;
  std::vector<BYTE> y, cb, cr;

  // chromaRowsPerLuma: 2 for 4:2:0 (chroma of half the height), 1 for planar 4:2:2.
  PlanarPicture(INT w, INT h, int chromaRowsPerLuma = 2)
      : width(w),
        height(h),
        lumaStride(w + 3),
        chromaStride(w / 2 + 5),
        chromaRows(chromaRowsPerLuma == 2 ? h / 2 : h),
        y((size_t)lumaStride * h, 0),
        cb((size_t)chromaStride * (chromaRows ? chromaRows : 1), 0),
        cr(cb.size(), 0) {}

  BYTE& luma(INT x, INT r) { return y[(size_t)r * lumaStride + x]; }
  BYTE& u(INT x, INT r) { return cb[(size_t)r * chromaStride + x]; }
  BYTE& v(INT x, INT r) { return cr[(size_t)r * chromaStride + x]; }

  void flat(BYTE luma, BYTE u, BYTE v) {
    y.assign(y.size(), luma);
    cb.assign(cb.size(), u);
    cr.assign(cr.size(), v);
  }
  // Every sample from a hash of its place: a picture with detail everywhere.
  void noise(uint32_t seed) {
    uint32_t s = seed * 2654435761u + 1;
    auto next = [&s] {
      s = s * 1664525u + 1013904223u;
      return (BYTE)(s >> 24);
    };
    for (BYTE& b : y) b = next();
    for (BYTE& b : cb) b = next();
    for (BYTE& b : cr) b = next();
  }
};

// Rows of BGRA pixels with a guard of 16 bytes after each row.
struct BgraRows {
  static constexpr BYTE kGuard = 0xA5;
  INT width, height;
  INT64 stride;
  std::vector<BYTE> bytes;
  BgraRows(INT w, INT h)
      : width(w), height(h), stride(4 * (INT64)w + 16), bytes((size_t)stride * (h ? h : 1), kGuard) {}
  BYTE* row(INT r) { return bytes.data() + (size_t)r * stride; }
  const BYTE* px(INT x, INT r) const { return bytes.data() + (size_t)r * stride + 4 * x; }
  bool guardsIntact() const {
    for (INT r = 0; r < height; ++r)
      for (INT64 i = 4 * (INT64)width; i < stride; ++i)
        if (bytes[(size_t)(r * stride + i)] != kGuard) return false;
    return true;
  }
  bool untouched() const {
    for (BYTE b : bytes)
      if (b != kGuard) return false;
    return true;
  }
};
