// PNG reading and writing through libpng's full interface, which (unlike its simplified
// one) hands over 16-bit samples as the file stores them, without gamma conversion.
//
// libpng reports errors by a long jump back to the point set with setjmp. The functions
// that call libpng therefore keep every object they change in a state record owned by
// their caller and hold no object with a destructor of their own.
#include "tools/png_io.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace s3d {
namespace {

struct Codec {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = "";
};

void onError(png_structp png, png_const_charp message) {
  if (auto* codec = static_cast<Codec*>(png_get_error_ptr(png)))
    std::snprintf(codec->message, sizeof codec->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// A vector of n elements, or false when the memory cannot be had. The module's
// allocator answers null instead of throwing, so the capacity is checked before any
// element is written.
template <class T>
bool allocate(std::vector<T>& v, std::size_t n) {
  v.clear();
  v.reserve(n);
  if (n && !v.data()) return false;
  v.resize(n);
  return true;
}

// The signature and the IHDR chunk (length, type, 13 bytes of data, checksum): the
// first bytes of every PNG file.
constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;

struct ReadState {
  Codec codec;
  std::FILE* file = nullptr;
  std::size_t offset = 8;  // bytes of the file read so far, the signature included
  bool truncated = false;
  bool tooLarge = false;
  std::vector<png_byte> bytes;
  std::vector<png_bytep> rows;
  int width = 0;
  int height = 0;
  int bitDepth = 8;
};

// libpng's reader. libpng asks for the bytes after IHDR only once it has checked the
// chunk, so the size found there is the file's own, and it is judged before anything
// is allocated for the picture. A file that ends early is told apart from a failing
// read.
void readBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
  if (s->offset >= kHeaderEnd && !s->tooLarge) {
    const png_uint_32 width = png_get_image_width(png, s->codec.info);
    const png_uint_32 height = png_get_image_height(png, s->codec.info);
    if (width > png_uint_32(kPngMaxSide) || height > png_uint_32(kPngMaxSide)) {
      s->tooLarge = true;
      s->width = int(width);  // at most 2^31 - 1, as libpng checked
      s->height = int(height);
      png_error(png, "too large");
    }
  }
  const std::size_t got = std::fread(data, 1, length, s->file);
  s->offset += got;
  if (got == length) return;
  if (std::ferror(s->file)) png_error(png, std::strerror(errno ? errno : EIO));
  s->truncated = true;
  png_error(png, "truncated");
}

bool decode(ReadState& s) {
  if (setjmp(png_jmpbuf(s.codec.png))) return false;
  png_structp png = s.codec.png;
  png_infop info = s.codec.info;
  png_set_read_fn(png, &s, readBytes);
  png_set_sig_bytes(png, 8);
  // libpng's own size limit stays out of the way, so that readBytes can say how large
  // a picture beyond kPngMaxSide is.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency)
    png_set_add_alpha(png, depth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const int bitDepth = depth == 16 ? 16 : 8;
  const std::size_t rowBytes = std::size_t(width) * 4 * (bitDepth / 8);
  if (png_get_rowbytes(png, info) != rowBytes || png_get_channels(png, info) != 4)
    png_error(png, "unexpected pixel layout after conversion to RGBA");
  if (!allocate(s.bytes, rowBytes * height) || !allocate(s.rows, height)) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) s.rows[y] = s.bytes.data() + rowBytes * y;
  png_read_image(png, s.rows.data());
  png_read_end(png, nullptr);
  s.width = int(width);
  s.height = int(height);
  s.bitDepth = bitDepth;
  return true;
}

struct WriteState {
  Codec codec;
  std::vector<png_byte> bytes;
  std::vector<png_bytep> rows;
};

bool encode(std::FILE* file, const PngImage& image, WriteState& s) {
  if (setjmp(png_jmpbuf(s.codec.png))) return false;
  png_structp png = s.codec.png;
  png_init_io(png, file);
  png_set_IHDR(png, s.codec.info, png_uint_32(image.width), png_uint_32(image.height), image.bitDepth,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, s.codec.info);
  png_write_image(png, s.rows.data());
  png_write_end(png, nullptr);
  return true;
}

// Removes what a failed write left behind; devices and pipes are left alone.
void removeIfRegular(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
}

std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool readPng(const std::string& path, PngImage& image, std::string& error) {
  try {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
      error = systemError("cannot open", path);
      return false;
    }
    png_byte signature[8] = {};
    const std::size_t got = std::fread(signature, 1, sizeof signature, file);
    if (got != sizeof signature || png_sig_cmp(signature, 0, 8) != 0) {
      std::fclose(file);
      // The first bytes of a signature and no more: a PNG file cut short.
      const bool cut = got > 0 && got < sizeof signature && png_sig_cmp(signature, 0, got) == 0;
      error = path + (cut ? ": the file is truncated" : " is not a PNG file");
      return false;
    }
    ReadState s;
    s.file = file;
    s.codec.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.codec, onError, onWarning);
    if (s.codec.png) s.codec.info = png_create_info_struct(s.codec.png);
    const bool ok = s.codec.info && decode(s);
    png_destroy_read_struct(s.codec.png ? &s.codec.png : nullptr, s.codec.info ? &s.codec.info : nullptr, nullptr);
    std::fclose(file);
    if (!ok) {
      if (s.tooLarge)
        error = path + ": " + std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels, larger than the " +
                std::to_string(kPngMaxSide) + " x " + std::to_string(kPngMaxSide) + " this reader takes";
      else if (s.truncated)
        error = path + ": the file is truncated";
      else
        error = path + ": " + (s.codec.message[0] ? s.codec.message : "out of memory");
      return false;
    }

    PngImage result;
    result.width = s.width;
    result.height = s.height;
    result.bitDepth = s.bitDepth;
    if (!allocate(result.rgba, result.sampleCount())) {
      error = path + ": out of memory";
      return false;
    }
    const png_byte* in = s.bytes.data();
    if (s.bitDepth == 16) {
      for (std::uint16_t& sample : result.rgba) {
        sample = std::uint16_t(in[0] << 8 | in[1]);  // PNG samples are big-endian
        in += 2;
      }
    } else {
      for (std::uint16_t& sample : result.rgba) sample = *in++;
    }
    image = std::move(result);
    return true;
  } catch (const std::bad_alloc&) {
    error = path + ": out of memory";
    return false;
  }
}

bool writePng(const std::string& path, const PngImage& image, std::string& error) {
  if (image.width < 1 || image.height < 1 || image.width > kPngMaxSide || image.height > kPngMaxSide) {
    error = "cannot write " + path + ": the picture is " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " pixels";
    return false;
  }
  if (image.bitDepth != 8 && image.bitDepth != 16) {
    error = "cannot write " + path + ": " + std::to_string(image.bitDepth) + " bits a sample";
    return false;
  }
  if (image.rgba.size() != image.sampleCount()) {
    error = "cannot write " + path + ": the picture holds " + std::to_string(image.rgba.size()) +
            " samples instead of " + std::to_string(image.sampleCount());
    return false;
  }
  try {
    WriteState s;
    const std::size_t rowBytes = std::size_t(image.width) * 4 * (image.bitDepth / 8);
    if (!allocate(s.bytes, rowBytes * std::size_t(image.height)) || !allocate(s.rows, std::size_t(image.height))) {
      error = "cannot write " + path + ": out of memory";
      return false;
    }
    png_byte* out = s.bytes.data();
    for (std::uint16_t sample : image.rgba) {
      if (image.bitDepth == 8) {
        if (sample > 255) {
          error = "cannot write " + path + ": an 8-bit sample holds " + std::to_string(sample);
          return false;
        }
        *out++ = png_byte(sample);
      } else {
        *out++ = png_byte(sample >> 8);
        *out++ = png_byte(sample & 0xff);
      }
    }
    for (int y = 0; y < image.height; ++y) s.rows[std::size_t(y)] = s.bytes.data() + rowBytes * std::size_t(y);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
      error = systemError("cannot create", path);
      return false;
    }
    s.codec.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.codec, onError, onWarning);
    if (s.codec.png) s.codec.info = png_create_info_struct(s.codec.png);
    const bool encoded = s.codec.info && encode(file, image, s);
    png_destroy_write_struct(s.codec.png ? &s.codec.png : nullptr, s.codec.info ? &s.codec.info : nullptr);
    int writeErrno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) writeErrno = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !writeErrno) writeErrno = errno ? errno : EIO;
    if (encoded && !writeErrno) return true;
    removeIfRegular(path);
    if (!encoded) {
      error = "cannot write " + path + ": " + (s.codec.message[0] ? s.codec.message : "out of memory");
    } else {
      errno = writeErrno;
      error = systemError("cannot write", path);
    }
    return false;
  } catch (const std::bad_alloc&) {
    error = "cannot write " + path + ": out of memory";
    return false;
  }
}

}  // namespace s3d
