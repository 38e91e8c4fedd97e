// A test DIB: a header (with its masks or colour table) and pixel rows, reached through
// an explicit bits pointer and a signed stride. It comes in two layouts:
//   - one block (the default): the header, the rows (each with pad extra bytes), then 16
//     spare bytes; with sign +1 and pad 0 the rows follow the header, so that a null
//     bits pointer finds them;
//   - exact (TestDib::Exact): the header and the rows each in a block of exactly its
//     size, so that the sanitizer pass sees any read or write past a row, the image or
//     the colour table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dib/dib_alloc.h"
#include "dib/dib_layout.h"

// The header that QvDibInfo lays out for type at w x h, with its masks or colour table
// and nothing behind them.
inline std::vector<BYTE> testDibHeader(QVPIXELTYPE type, LONG w, LONG h, const RGBQUAD* colours = nullptr,
                                       INT colourCount = 0) {
  DWORD head = 0, image = 0;
  std::vector<BYTE> tmp(40 + 4 * 256 + 16);
  EXPECT_EQ(QvDibInfo(&head, &image, reinterpret_cast<BITMAPINFOHEADER*>(tmp.data()), type, w, h, colours, colourCount),
            S_OK);
  tmp.resize(head);
  return tmp;
}

struct TestDib {
  struct Exact {};

  std::vector<BYTE> block;  // the header with its masks or colours; in one block, the rows after it
  std::vector<BYTE> rows;   // the exact layout's rows (empty in one block)
  size_t headerBytes = 0;
  LONG width = 0, height = 0;
  LONG stride = 0;       // signed: from one row to the row above it
  BYTE* bits = nullptr;  // the bottom row
  bool exact = false;

  // type at width x height in one block; stride sign +1 (bottom-up rows) or -1
  // (top-down in memory); pad extra bytes at the end of every row.
  TestDib(QVPIXELTYPE type, LONG w, LONG h, int sign = 1, LONG pad = 0, const RGBQUAD* colours = nullptr,
          INT colourCount = 0)
      : block(testDibHeader(type, w, h, colours, colourCount)), headerBytes(block.size()), width(w), height(h) {
    const LONG rowBytes = QvDibStride(header(), 0) + pad;
    block.resize(headerBytes + (size_t)rowBytes * (size_t)h + 16, 0);
    placeRows(block.data() + headerBytes, rowBytes, sign);
  }
  // type at width x height in the exact layout, the rows zero. An image without pixels
  // has no row block; its bits point at memory that is never touched.
  TestDib(Exact, QVPIXELTYPE type, LONG w, LONG h, int sign = 1)
      : block(testDibHeader(type, w, h)), headerBytes(block.size()), width(w), height(h), exact(true) {
    const LONG rowBytes = QvDibStride(header(), 0);
    rows.assign((size_t)rowBytes * (size_t)h, 0);
    if (rows.empty()) {
      rows.shrink_to_fit();
      stride = sign > 0 ? rowBytes : -rowBytes;
      bits = untouched();
    } else {
      placeRows(rows.data(), rowBytes, sign);
    }
  }
  TestDib(const TestDib& o) { *this = o; }
  TestDib& operator=(const TestDib& o) {
    block = o.block;
    rows = o.rows;
    headerBytes = o.headerBytes;
    width = o.width;
    height = o.height;
    stride = o.stride;
    exact = o.exact;
    bits = exact && rows.empty() ? untouched() : rowStart() + (o.bits - o.rowStart());
    return *this;
  }

  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
  // Image row y counted from the top.
  BYTE* row(LONG y) { return bits + (ptrdiff_t)(height - 1 - y) * stride; }
  BYTE* at(LONG x, LONG y) { return row(y) + (ptrdiff_t)x * header()->biBitCount / 8; }
  FLOAT* atF(LONG x, LONG y) { return reinterpret_cast<FLOAT*>(at(x, y)); }
  // Channel k of a float pixel, for rows that need not keep floats aligned.
  FLOAT getF(LONG x, LONG y, int k) {
    FLOAT v;
    std::memcpy(&v, at(x, y) + 4 * k, 4);
    return v;
  }
  void setF(LONG x, LONG y, int k, FLOAT v) { std::memcpy(at(x, y) + 4 * k, &v, 4); }
  // Every byte of every row (padding and spare bytes included) from a simple hash of
  // its place.
  void pattern(unsigned seed = 1) {
    BYTE* start = rowStart();
    const size_t n = exact ? rows.size() : block.size() - headerBytes;
    for (size_t i = 0; i < n; ++i) start[i] = (BYTE)((i * 131u + seed * 17u) >> 1 ^ i);
  }
  // Every pixel of the picture from a hash of (x, y): the same picture whatever the
  // row direction or padding. Float pixels get values 0 to 1, bytes of sub-byte
  // types are filled whole.
  void paint(unsigned seed = 1) {
    const int bpp = header()->biBitCount;
    for (LONG y = 0; y < height; ++y) {
      if (bpp < 8) {
        for (size_t i = 0; i < ((size_t)bpp * width + 7) / 8; ++i) row(y)[i] = hash(seed, (LONG)i, y, 0);
        continue;
      }
      for (LONG x = 0; x < width; ++x)
        for (int k = 0; k < bpp / 8; ++k) {
          if (bpp == 128) {
            if (k % 4 == 0) {
              const FLOAT v = hash(seed, x, y, k) / 255.0f;
              std::memcpy(at(x, y) + k, &v, 4);
            }
          } else {
            at(x, y)[k] = hash(seed, x, y, k);
          }
        }
    }
  }
  static BYTE hash(unsigned seed, LONG x, LONG y, int k) {
    unsigned h = seed * 2654435761u ^ (unsigned)x * 40503u ^ (unsigned)y * 2246822519u ^ (unsigned)k * 3266489917u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return (BYTE)(h >> 15);
  }
  // The pixel rows, top row first, each only its packed bytes.
  std::vector<BYTE> pixels() {
    std::vector<BYTE> out;
    const size_t n = ((size_t)header()->biBitCount * (size_t)width + 7) / 8;
    for (LONG y = 0; y < height; ++y) out.insert(out.end(), row(y), row(y) + n);
    return out;
  }

 private:
  // The first byte of the rows' memory: behind the header in one block, the row block in
  // the exact layout.
  BYTE* rowStart() { return exact ? rows.data() : block.data() + headerBytes; }
  const BYTE* rowStart() const { return exact ? rows.data() : block.data() + headerBytes; }
  BYTE* untouched() { return reinterpret_cast<BYTE*>(&bits); }
  void placeRows(BYTE* start, LONG rowBytes, int sign) {
    if (sign > 0) {
      stride = rowBytes;
      bits = start;
    } else {
      stride = -rowBytes;
      bits = start + (size_t)rowBytes * (size_t)(height - 1);
    }
  }
};

// Where two pictures of width pixels of bytesPerPixel bytes (top row first, as
// TestDib::pixels gives them) first differ; empty when they are equal.
inline std::string firstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b, LONG width,
                                   int bytesPerPixel) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      const size_t px = i / (size_t)bytesPerPixel;
      return "pixel " + std::to_string(px % (size_t)width) + "," + std::to_string(px / (size_t)width) + " byte " +
             std::to_string(i % (size_t)bytesPerPixel) + ": " + std::to_string(a[i]) + " against " +
             std::to_string(b[i]);
    }
  return "";
}
