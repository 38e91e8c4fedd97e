// Real pixel memory for the test host's images: RGBA or BGRA channel order, 8-bit or
// float channels, over any bounds (they need not start at 0), rows stored bottom
// first (positive row bytes) or top first (negative row bytes, the data pointer then
// at the highest row in memory), with optional padding at the end of each row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ofx-support/api/ofx_core.h"

namespace ofxtest {

enum class ChannelType { Byte, Float };
enum class ChannelOrder { RGBA, BGRA };

struct ImageFormat {
  ChannelType type = ChannelType::Byte;
  ChannelOrder order = ChannelOrder::RGBA;
  OfxRectI bounds = {0, 0, 8, 4};
  bool topRowFirst = false;  // rows run downward in memory: negative row bytes
  int rowPadding = 0;        // bytes after each row's last pixel
};

class PixelBuffer {
 public:
  explicit PixelBuffer(const ImageFormat& format);

  const ImageFormat& format() const { return format_; }
  int width() const { return format_.bounds.x2 - format_.bounds.x1; }
  int height() const { return format_.bounds.y2 - format_.bounds.y1; }
  int pixelBytes() const;
  // Signed: negative when the rows run top first.
  int rowBytes() const;
  // The address of the bounds' bottom-left pixel (x1, y1): the image's data pointer.
  void* data();
  // The address of pixel (x, y) in image coordinates; null outside the bounds.
  unsigned char* pixel(int x, int y);

  // One pixel as red, green, blue, alpha: 8-bit channels as 0..255, float ones as
  // they are. The channel order of the memory is applied here.
  std::array<float, 4> get(int x, int y);
  void set(int x, int y, const std::array<float, 4>& rgba);
  // Every pixel the same.
  void fill(const std::array<float, 4>& rgba);

  // The host's OpenCL memory object of this image, handed out with every image made
  // from the buffer as "OfxImageEffectPropOpenCLImage" when not null.
  void* openCLImage = nullptr;

  // The whole allocation, bottom row first whatever the row order: for checks that
  // nothing outside the pixels (padding) was touched.
  std::vector<unsigned char>& storage() { return storage_; }

 private:
  ImageFormat format_;
  std::vector<unsigned char> storage_;
};

}  // namespace ofxtest
