// PNG files: pictures come back as they were written, every colour type is read as
// RGBA with the file's own code values, and damaged files or failed writes are
// reported, never half accepted.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/tools/temp_folder.h"
#include "tools/png_io.h"

using s3d::PngImage;

namespace {

class PngFiles : public testing::Test {
 protected:
  PngFiles() { std::filesystem::create_directories(folder.path); }
  std::string file(const std::string& name) const { return folder.file(name); }

  toolstest::TempFolder folder{"s3d-png"};
};

// A picture whose samples run through the whole range of the depth.
PngImage pattern(int width, int height, int bitDepth) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.bitDepth = bitDepth;
  image.rgba.resize(image.sampleCount());
  const unsigned modulus = bitDepth == 16 ? 65536u : 256u;
  for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = std::uint16_t((i * 7919u + i / 4) % modulus);
  image.rgba[0] = 0;
  image.rgba[1] = std::uint16_t(modulus - 1);
  return image;
}

// Writes a small file with libpng's simplified writer in one of its own formats.
void writeSimplified(const std::string& path, png_uint_32 format, int width, int height, const void* pixels,
                     const void* colormap = nullptr, int colormapEntries = 0) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(width);
  png.height = png_uint_32(height);
  png.format = format;
  png.colormap_entries = png_uint_32(colormapEntries);
  ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, pixels, 0, colormap)) << png.message;
}

std::vector<std::uint16_t> samples(const PngImage& image) { return image.rgba; }

// Writes the signature and the header of a width x height RGBA picture, then a small
// picture data chunk and the end chunk, each with its checksum: a well-formed start of
// a file whose picture data is far too short.
void writeHeaderOnly(const std::string& path, png_uint_32 width, png_uint_32 height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = [&] {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const png_byte data[] = {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};  // zlib: one zero byte
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data, sizeof data);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
  }();
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  ASSERT_TRUE(written);
}

}  // namespace

TEST_F(PngFiles, PicturesComeBackSampleForSampleAt8And16Bits) {
  for (int depth : {8, 16}) {
    const PngImage written = pattern(37, 11, depth);
    std::string error;
    ASSERT_TRUE(s3d::writePng(file("p.png"), written, error)) << error;
    PngImage read;
    ASSERT_TRUE(s3d::readPng(file("p.png"), read, error)) << error;
    EXPECT_EQ(read.width, 37);
    EXPECT_EQ(read.height, 11);
    EXPECT_EQ(read.bitDepth, depth);
    EXPECT_EQ(read.rgba, written.rgba) << depth;
  }
}

TEST_F(PngFiles, TheSamplePairReadsAsOpaqueRgba) {
  PngImage left;
  std::string error;
  ASSERT_TRUE(s3d::readPng(std::string(QV_TEST_DATA_DIR) + "/aloe-left.png", left, error)) << error;
  EXPECT_EQ(left.width, 640);
  EXPECT_EQ(left.height, 554);
  EXPECT_EQ(left.bitDepth, 8);
  ASSERT_EQ(left.rgba.size(), 640u * 554u * 4u);
  bool opaque = true, varied = false;
  for (int y = 0; y < left.height; ++y)
    for (int x = 0; x < left.width; ++x) {
      opaque = opaque && left.pixel(x, y)[3] == 255;
      varied = varied || left.pixel(x, y)[0] != left.pixel(0, 0)[0];
    }
  EXPECT_TRUE(opaque);
  EXPECT_TRUE(varied);
}

TEST_F(PngFiles, EveryColourTypeReadsAsRgbaWithTheFilesCodeValues) {
  std::string error;
  PngImage read;

  const std::uint8_t grey[3] = {0, 128, 255};
  writeSimplified(file("grey.png"), PNG_FORMAT_GRAY, 3, 1, grey);
  ASSERT_TRUE(s3d::readPng(file("grey.png"), read, error)) << error;
  EXPECT_EQ(read.bitDepth, 8);
  EXPECT_EQ(samples(read), (std::vector<std::uint16_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));

  const std::uint8_t greyAlpha[4] = {10, 20, 200, 0};
  writeSimplified(file("ga.png"), PNG_FORMAT_GA, 2, 1, greyAlpha);
  ASSERT_TRUE(s3d::readPng(file("ga.png"), read, error)) << error;
  EXPECT_EQ(samples(read), (std::vector<std::uint16_t>{10, 10, 10, 20, 200, 200, 200, 0}));

  const std::uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  writeSimplified(file("rgb.png"), PNG_FORMAT_RGB, 1, 2, rgb);
  ASSERT_TRUE(s3d::readPng(file("rgb.png"), read, error)) << error;
  EXPECT_EQ(read.width, 1);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(samples(read), (std::vector<std::uint16_t>{1, 2, 3, 255, 4, 5, 6, 255}));

  // A palette with a transparency chunk: indices 1, 0, 2.
  const std::uint8_t palette[3 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
  const std::uint8_t indices[3] = {1, 0, 2};
  writeSimplified(file("palette.png"), PNG_FORMAT_RGBA_COLORMAP, 3, 1, indices, palette, 3);
  ASSERT_TRUE(s3d::readPng(file("palette.png"), read, error)) << error;
  EXPECT_EQ(read.bitDepth, 8);
  EXPECT_EQ(samples(read), (std::vector<std::uint16_t>{0, 255, 0, 128, 255, 0, 0, 255, 0, 0, 255, 0}));

  // 16-bit grey: the samples as stored, whatever gamma the file declares.
  const std::uint16_t deep[2] = {1, 65534};
  writeSimplified(file("deep.png"), PNG_FORMAT_LINEAR_Y, 2, 1, deep);
  ASSERT_TRUE(s3d::readPng(file("deep.png"), read, error)) << error;
  EXPECT_EQ(read.bitDepth, 16);
  EXPECT_EQ(samples(read), (std::vector<std::uint16_t>{1, 1, 1, 65535, 65534, 65534, 65534, 65535}));
}

TEST_F(PngFiles, FilesThatAreNotWholePngPicturesAreRefused) {
  std::string error;
  PngImage read;
  read.width = 5;
  EXPECT_FALSE(s3d::readPng(file("missing.png"), read, error));
  EXPECT_EQ(error, "cannot open " + file("missing.png") + ": No such file or directory");

  std::ofstream(file("text.png")) << "not a picture at all";
  EXPECT_FALSE(s3d::readPng(file("text.png"), read, error));
  EXPECT_EQ(error, file("text.png") + " is not a PNG file");

  ASSERT_TRUE(s3d::writePng(file("whole.png"), pattern(64, 64, 8), error)) << error;
  const auto size = std::filesystem::file_size(file("whole.png"));
  std::filesystem::copy_file(file("whole.png"), file("cut.png"));
  std::filesystem::resize_file(file("cut.png"), size / 2);
  error.clear();
  EXPECT_FALSE(s3d::readPng(file("cut.png"), read, error));
  EXPECT_EQ(error.rfind(file("cut.png") + ": ", 0), 0u) << error;

  // One byte of the picture data changed: the chunk's checksum no longer matches.
  std::filesystem::copy_file(file("whole.png"), file("damaged.png"));
  {
    std::fstream damaged(file("damaged.png"), std::ios::in | std::ios::out | std::ios::binary);
    damaged.seekp(std::streamoff(size - 20));
    damaged.put('\x5a');
  }
  error.clear();
  EXPECT_FALSE(s3d::readPng(file("damaged.png"), read, error));
  EXPECT_EQ(error.rfind(file("damaged.png") + ": ", 0), 0u) << error;
  EXPECT_EQ(read.width, 5);  // a refused file leaves the picture as it was
}

TEST_F(PngFiles, InconsistentPicturesAreNotWritten) {
  std::string error;
  PngImage image = pattern(4, 3, 8);
  image.rgba.pop_back();
  EXPECT_FALSE(s3d::writePng(file("a.png"), image, error));
  EXPECT_EQ(error, "cannot write " + file("a.png") + ": the picture holds 47 samples instead of 48");

  image = pattern(4, 3, 8);
  image.rgba[5] = 256;
  EXPECT_FALSE(s3d::writePng(file("a.png"), image, error));
  EXPECT_EQ(error, "cannot write " + file("a.png") + ": an 8-bit sample holds 256");

  image.bitDepth = 12;
  EXPECT_FALSE(s3d::writePng(file("a.png"), image, error));
  EXPECT_EQ(error, "cannot write " + file("a.png") + ": 12 bits a sample");

  image = PngImage();
  EXPECT_FALSE(s3d::writePng(file("a.png"), image, error));
  EXPECT_EQ(error, "cannot write " + file("a.png") + ": the picture is 0 x 0 pixels");
  EXPECT_FALSE(std::filesystem::exists(file("a.png")));
}

TEST_F(PngFiles, AWriteThatFailsIsReported) {
  std::string error;
  EXPECT_FALSE(s3d::writePng(file("no/such/folder/a.png"), pattern(4, 4, 8), error));
  EXPECT_EQ(error, "cannot create " + file("no/such/folder/a.png") + ": No such file or directory");

  // A full disk: the device stays where it is.
  ASSERT_TRUE(std::filesystem::is_character_file("/dev/full"));
  error.clear();
  EXPECT_FALSE(s3d::writePng("/dev/full", pattern(64, 64, 16), error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(PngFiles, TruncatedFilesAndPicturesBeyondTheLimitSaySo) {
  std::string error;
  PngImage read;
  const std::string limit = " pixels, larger than the 32768 x 32768 this reader takes";
  const struct {
    png_uint_32 width, height;
    std::uintmax_t cut;  // 0: the whole file
    std::string says;
  } oversized[] = {
      {100000, 100000, 0, "100000 x 100000" + limit},
      {32769, 1, 0, "32769 x 1" + limit},
      {1, 32769, 0, "1 x 32769" + limit},
      {100000, 100000, 33, "100000 x 100000" + limit},  // the size is judged before the file's end
      {64, 64, 0, "Not enough image data"},             // within the limit: libpng's own reason
  };
  for (const auto& c : oversized) {
    writeHeaderOnly(file("big.png"), c.width, c.height);
    if (c.cut) std::filesystem::resize_file(file("big.png"), c.cut);
    EXPECT_FALSE(s3d::readPng(file("big.png"), read, error)) << c.width << " x " << c.height;
    EXPECT_EQ(error, file("big.png") + ": " + c.says);
  }

  // A whole file cut in its signature, in its header, right after it, in its picture
  // data, and in its end chunk.
  ASSERT_TRUE(s3d::writePng(file("whole.png"), pattern(64, 64, 8), error)) << error;
  const std::uintmax_t size = std::filesystem::file_size(file("whole.png"));
  for (std::uintmax_t cut :
       {std::uintmax_t(1), std::uintmax_t(4), std::uintmax_t(20), std::uintmax_t(33), size / 2, size - 6, size - 1}) {
    std::filesystem::copy_file(file("whole.png"), file("cut.png"), std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(file("cut.png"), cut);
    EXPECT_FALSE(s3d::readPng(file("cut.png"), read, error)) << cut;
    EXPECT_EQ(error, file("cut.png") + ": the file is truncated") << cut;
  }
  EXPECT_TRUE(s3d::readPng(file("whole.png"), read, error)) << error;
}
