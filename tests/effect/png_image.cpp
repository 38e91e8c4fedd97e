// PNG reading through libpng's simplified interface, which converts any colour type
// and bit depth to 8-bit RGBA.
#include "tests/effect/png_image.h"

#include <png.h>

#include <cstring>

bool readPng(const std::string &path, PngImage &image, std::string *why) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (why) *why = png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    if (why) *why = png.message;
    png_image_free(&png);
    return false;
  }
  image.width = int(png.width);
  image.height = int(png.height);
  image.rgba = std::move(pixels);
  return true;
}
