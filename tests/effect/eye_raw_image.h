// Image memory for the renderers' own tests: 8-bit or float RGBA pixels over a region
// of definition, rows bottom first (positive row bytes) or top first (negative row
// bytes, the data pointer then on the highest row in memory), optional padding after
// each row that the renders must leave alone.
#pragma once

#include <cstring>
#include <vector>

#include "effect/eye_image.h"
#include "tests/effect/eye_reference.h"

class RawImage {
 public:
  RawImage(int width, int height, bool floats, bool topFirst = false, int padding = 0, int x1 = 0, int y1 = 0)
      : floats_(floats), padding_(padding) {
    const int pixelBytes = floats ? 16 : 4;
    stride_ = width * pixelBytes + padding;
    storage_.assign((size_t)stride_ * height, kPaddingByte);
    image_.depth = floats ? OFX::eBitDepthFloat : OFX::eBitDepthByte;
    image_.rod = {x1, y1, x1 + width, y1 + height};
    image_.rowBytes = topFirst ? -stride_ : stride_;
    image_.data = topFirst ? storage_.data() + (size_t)stride_ * (height - 1) : storage_.data();
    for (int r = 0; r < height; ++r) std::memset(row(r), 0, (size_t)width * pixelBytes);
  }
  RawImage(const RawImage&) = delete;

  const EyeImage& image() const { return image_; }
  EyeImage& image() { return image_; }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }

  // Memory row r.
  unsigned char* row(int r) { return static_cast<unsigned char*>(image_.data) + (ptrdiff_t)r * image_.rowBytes; }

  // Bytes take the values rounded; floats take them as they are.
  void write(const Picture& p) {
    for (int r = 0; r < height(); ++r)
      for (int x = 0; x < width(); ++x)
        for (int c = 0; c < 4; ++c) {
          if (floats_) {
            const float v = (float)p.at(x, r)[c];
            std::memcpy(row(r) + 16 * x + 4 * c, &v, 4);
          } else {
            row(r)[4 * x + c] = (unsigned char)(p.at(x, r)[c] + 0.5);
          }
        }
  }
  Picture read() {
    Picture p(width(), height());
    for (int r = 0; r < height(); ++r)
      for (int x = 0; x < width(); ++x)
        for (int c = 0; c < 4; ++c) {
          if (floats_) {
            float v;
            std::memcpy(&v, row(r) + 16 * x + 4 * c, 4);
            p.at(x, r)[c] = v;
          } else {
            p.at(x, r)[c] = row(r)[4 * x + c];
          }
        }
    return p;
  }
  // Whether every padding byte still holds what the constructor put there.
  bool paddingUntouched() {
    for (int r = 0; r < height(); ++r)
      for (int k = 0; k < padding_; ++k)
        if (row(r)[stride_ - padding_ + k] != kPaddingByte) return false;
    return true;
  }

  static constexpr unsigned char kPaddingByte = 0xA5;

 private:
  bool floats_;
  int padding_;
  int stride_ = 0;
  std::vector<unsigned char> storage_;
  EyeImage image_;
};
