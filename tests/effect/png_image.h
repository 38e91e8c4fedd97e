// Reads PNG files for the tests: the pixels as 8-bit red, green, blue, alpha, the top
// row of the picture first, as the file stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// False (with `why` set) when the file cannot be read as a PNG.
bool readPng(const std::string &path, PngImage &image, std::string *why = nullptr);
