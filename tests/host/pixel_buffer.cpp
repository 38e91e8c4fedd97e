/*
 * Keeps an image's rows in one byte vector and maps image coordinates to addresses in it. The sign
 * of rowBytes() carries the row order, data() picks the matching start address, and pixel()
 * combines the two. Reading, writing and filling go through pixel() and so need no knowledge of
 * the row order.
 */
#include "tests/host/pixel_buffer.h"

#include <cstdlib>
#include <cstring>

namespace ofxtest {

PixelBuffer::PixelBuffer(const ImageFormat& format) : format_(format) {
  // A height of zero or less gives no rows, which leaves the storage empty and makes data() return
  // null.
  std::size_t rows = height() > 0 ? std::size_t(height()) : 0;
  storage_.assign(rows * std::size_t(std::abs(rowBytes())), 0);
}

int PixelBuffer::pixelBytes() const { return format_.type == ChannelType::Byte ? 4 : 16; }

int PixelBuffer::rowBytes() const {
  int bytes = width() * pixelBytes() + format_.rowPadding;
  return format_.topRowFirst ? -bytes : bytes;
}

void* PixelBuffer::data() {
  if (storage_.empty()) return nullptr;
  if (!format_.topRowFirst) return storage_.data();
  // Top row first: the bottom row (y1) is the last one in memory.
  return storage_.data() + std::size_t(height() - 1) * std::size_t(-rowBytes());
}

unsigned char* PixelBuffer::pixel(int x, int y) {
  const OfxRectI& b = format_.bounds;
  if (x < b.x1 || x >= b.x2 || y < b.y1 || y >= b.y2) return nullptr;
  // The signed row step walks backwards for top-first rows: with 8 by 4 byte pixels and no
  // padding, data() is at offset 96 and y = 1 lies at 96 - 32 = 64.
  return static_cast<unsigned char*>(data()) + std::ptrdiff_t(y - b.y1) * rowBytes() +
         std::ptrdiff_t(x - b.x1) * pixelBytes();
}

std::array<float, 4> PixelBuffer::get(int x, int y) {
  unsigned char* p = pixel(x, y);
  std::array<float, 4> c{};
  for (int i = 0; i < 4; ++i) {
    if (format_.type == ChannelType::Byte) {
      c[i] = p[i];
    } else {
      std::memcpy(&c[i], p + 4 * i, 4);
    }
  }
  if (format_.order == ChannelOrder::BGRA) std::swap(c[0], c[2]);
  return c;
}

void PixelBuffer::set(int x, int y, const std::array<float, 4>& rgba) {
  unsigned char* p = pixel(x, y);
  std::array<float, 4> c = rgba;
  if (format_.order == ChannelOrder::BGRA) std::swap(c[0], c[2]);
  for (int i = 0; i < 4; ++i) {
    if (format_.type == ChannelType::Byte) {
      // The cast drops the fraction, so 127.9 is stored as 127.
      p[i] = static_cast<unsigned char>(c[i]);
    } else {
      std::memcpy(p + 4 * i, &c[i], 4);
    }
  }
}

void PixelBuffer::fill(const std::array<float, 4>& rgba) {
  for (int y = format_.bounds.y1; y < format_.bounds.y2; ++y)
    for (int x = format_.bounds.x1; x < format_.bounds.x2; ++x) set(x, y, rgba);
}

}  // namespace ofxtest
