// PNG files for the command-line driver and its tests: pictures as red, green, blue
// and alpha samples of 8 or 16 bits, the top row of the picture first, as the file
// stores it. Samples are the file's code values; no gamma or colour conversion is
// applied either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace s3d {

// The largest width or height read or written.
constexpr int kPngMaxSide = 32768;

struct PngImage {
  int width = 0;
  int height = 0;
  int bitDepth = 8;                 // 8 or 16 bits a sample
  std::vector<std::uint16_t> rgba;  // width * height * 4 samples, each below 2^bitDepth

  std::size_t sampleCount() const { return std::size_t(width) * std::size_t(height) * 4; }
  std::uint16_t* pixel(int x, int y) { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
  const std::uint16_t* pixel(int x, int y) const {
    return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
  }
};

// Reads a PNG file of any colour type: palette, grey and RGB pictures come out as RGBA,
// their alpha from the transparency chunk where there is one, else opaque. Depths below
// 8 bits come out as 8 bits, 16-bit files as 16 bits. False with the reason in `error`
// when the file cannot be opened, is not a PNG file, is truncated or damaged, or is
// wider or higher than kPngMaxSide (judged before the picture is allocated).
bool readPng(const std::string& path, PngImage& image, std::string& error);

// Writes the picture as an RGBA PNG file at its bit depth. False with the reason in
// `error` (an inconsistent picture, a file that cannot be created or written); a file
// that could not be written completely is removed.
bool writePng(const std::string& path, const PngImage& image, std::string& error);

}  // namespace s3d
