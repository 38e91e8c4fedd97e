// The YUV OpenCL kernels on the real runtime (PoCL), held to the CPU float converters
// of QvYUV_YUVToRGB on the same image: every layout at every scale, progressive and
// field-based I420, widths that whole work items do not cover (I420 at 4 k + 2
// columns, odd packed widths, v210 at 1920, 1922 and 1924), half heights that are odd,
// and each level rule with and without a curve. Without a curve the results agree
// within float rounding (2e-6 of the value). With one the kernels evaluate the curve
// where the CPU converter interpolates its table: they agree with the converter within
// the table's error (1e-3, 4e-3 for the steep encoding form near black), and within
// float rounding with the converter's colours passed through the exact curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dib/gamma.h"
#include "tests/dib/opencl_device.h"
#include "video/opencl_yuv_program.h"
#include "video/yuv_to_dib.h"

namespace {

using namespace ocltest;

using YuvKernels = ProgramSuite<QVOCLYUV_KERNELS, &g_qvOCLYuvProgram, &YUV_OpenCL_Initialize, &YUV_OpenCL_Shutdown>;

// A YUV image of random codes in its own layout.
struct YuvImage {
  BITMAPINFOHEADER header{};
  QVYUVPLANES planes{};
  std::vector<BYTE> bytes;

  YuvImage(DWORD fourcc, LONG w, LONG h, unsigned seed) {
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 16;
    header.biCompression = fourcc;
    bytes.resize(QvYUVImageBytesAndOffsets(&header, &planes));
    unsigned s = seed * 2654435761u + 12345u;
    for (BYTE& b : bytes) {
      s = s * 1103515245u + 12345u;
      b = (BYTE)(s >> 16);
    }
    if (fourcc == QV_FOURCC_V210)
      // Studio-range 10-bit codes, so that colours stay mostly near 0 .. 1.
      for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        DWORD word = 0;
        for (int f = 0; f < 3; ++f) {
          s = s * 1103515245u + 12345u;
          word |= (DWORD)(64 + (s >> 16) % 877) << (10 * f);
        }
        std::memcpy(&bytes[i], &word, 4);
      }
  }
};

struct Case {
  DWORD fourcc;
  LONG w, h;
  INT shift;
  INT fieldMode;
  DOUBLE dibGamma, videoGamma;
};

std::string nameOf(const Case& c) {
  const char fcc[5] = {(char)(c.fourcc & 0xFF), (char)(c.fourcc >> 8 & 0xFF), (char)(c.fourcc >> 16 & 0xFF),
                       (char)(c.fourcc >> 24), 0};
  return std::string(fcc) + " " + std::to_string(c.w) + " x " + std::to_string(c.h) + " shift " +
         std::to_string(c.shift) + " field " + std::to_string(c.fieldMode) + " gamma " + std::to_string(c.dibGamma) +
         " / " + std::to_string(c.videoGamma);
}

class YuvKernelsOnDevice : public YuvKernels {
 protected:
  // Converts the case's image on the device and on the CPU and compares every float.
  void check(const Case& c) {
    SCOPED_TRACE(nameOf(c));
    const YuvImage yuv(c.fourcc, c.w, c.h, (unsigned)(c.w * 31 + c.h + c.shift));
    QVYUVPARAM param{};
    param.fieldMode = c.fieldMode;
    param.videoGamma = c.videoGamma;
    const LONG ow = c.w >> c.shift, oh = c.h >> c.shift;
    TestDib cpu(QVPIXELTYPE_RGBAFLOAT, ow, oh);
    ASSERT_EQ(QvYUV_YUVToRGB(cpu.header(), c.dibGamma, cpu.bits, 0, &yuv.header, &param, yuv.bytes.data(), &yuv.planes,
                             c.shift, 0),
              S_OK);

    // The same colours before the curve (a ratio of 1 under the same level rule), each
    // then passed through the exact curve.
    const DOUBLE ratio = ratioOf(c);
    const bool curve = std::fabs(ratio - 1.0) > 0.001;
    TestDib exact(QVPIXELTYPE_RGBAFLOAT, ow, oh);
    if (curve) {
      QVYUVPARAM flat = param;
      flat.videoGamma = c.dibGamma;
      ASSERT_EQ(QvYUV_YUVToRGB(exact.header(), c.dibGamma, exact.bits, 0, &yuv.header, &flat, yuv.bytes.data(),
                               &yuv.planes, c.shift, 0),
                S_OK);
      QVGAMMACURVE g;
      QvGammaCurve_Construct(&g, (FLOAT)ratio);
      for (LONG y = 0; y < oh; ++y)
        for (LONG x = 0; x < ow; ++x)
          for (int k = 0; k < 3; ++k) exact.setF(x, y, k, QvGammaCurve_Eval(&g, exact.getF(x, y, k)));
      QvGammaCurve_Free(&g);
    }

    const size_t outBytes = (size_t)ow * oh * 16;
    MemoryObjects held(d());
    cl_mem src = held.keep(bufferOf(d(), yuv.bytes.data(), yuv.bytes.size()));
    cl_mem dst = held.keep(bufferOf(d(), nullptr, outBytes));
    ASSERT_EQ(QvYUV_YUVToRGB_OCL(d().queue(), cpu.header(), dst, c.dibGamma, &yuv.header, src, &param, 0, &yuv.planes,
                                 c.shift, 0),
              S_OK);
    std::vector<FLOAT> gpu(outBytes / 4);
    readBuffer(d(), dst, gpu.data(), outBytes);

    const double tableError = ratio < 1.0 ? 4e-3 : 1e-3;
    int failures = 0;
    for (LONG y = 0; y < oh && failures < 5; ++y)
      for (LONG x = 0; x < ow && failures < 5; ++x)
        for (int k = 0; k < 4; ++k) {
          // The buffer's rows are the DIB's rows in memory: the top of the picture last.
          const FLOAT g = gpu[((size_t)(oh - 1 - y) * ow + x) * 4 + k], e = cpu.getF(x, y, k);
          const double rounding = 2e-6 * std::max(1.0, (double)std::fabs(e));
          bool close = std::fabs(g - e) <= (curve ? tableError : rounding);
          if (curve) close = close && std::fabs(g - exact.getF(x, y, k)) <= 4 * rounding;
          if (!close) {
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << g << " against " << e
                          << (curve ? " (exact curve " + std::to_string(exact.getF(x, y, k)) + ")" : "");
            ++failures;
          }
        }
  }

  static DOUBLE ratioOf(const Case& c) {
    auto g = [](DOUBLE v) { return std::min(4.0, std::max(0.5, v == 0.0 ? 2.2222222222222223 : v)); };
    return g(c.videoGamma) / g(c.dibGamma);
  }
};

TEST_F(YuvKernelsOnDevice, I420AtEveryScaleAndFieldMode) {
  const Case cases[] = {
      {QV_FOURCC_I420, 1922, 10, 0, 0, 0.0, 0.0},              // the last two columns of 4 k + 2
      {QV_FOURCC_I420, 1922, 10, 0, 1, 0.0, 0.0},              // field pairs, half height odd
      {QV_FOURCC_I420, 64, 6, 0, 2, 2.2222222222222223, 0.0},  // pairs (0, 2), (1, 3), (4, 5)
      {QV_FOURCC_I420, 2, 4, 0, 0, 0.0, 0.0},                  // narrower than one work item
      {QV_FOURCC_I420, 1920, 16, 0, 1, 1.0, 0.0},              // with a curve
      {QV_FOURCC_I420, 720, 32, 1, 0, 0.0, 0.0},
      {QV_FOURCC_I420, 720, 32, 2, 1, 2.2222222222222223, 0.0},
      {QV_FOURCC_I420, 720, 64, 3, 2, 0.25, 8.0},
      {QV_FOURCC_I420, 722, 36, 1, 0, 1.0, 0.0},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(YuvKernelsOnDevice, PackedFourTwoTwoAtEveryScale) {
  for (DWORD fourcc : {QV_FOURCC_UYVY, QV_FOURCC_YUYV}) {
    const Case cases[] = {
        {fourcc, 1920, 4, 0, 0, 0.0, 0.0},
        {fourcc, 1921, 3, 0, 0, 2.2222222222222223, 0.0},  // odd: the last pixel from the last half macro-pixel
        {fourcc, 1, 2, 0, 0, 0.0, 0.0},                    // one pixel: neutral chroma
        {fourcc, 720, 8, 0, 0, 1.0, 0.0},
        {fourcc, 720, 8, 1, 0, 0.0, 0.0},
        {fourcc, 722, 16, 2, 0, 4.0, 1.0},  // the encoding form of the curve
        {fourcc, 720, 16, 3, 0, 2.2222222222222223, 0.0},
    };
    for (const Case& c : cases) check(c);
  }
}

TEST_F(YuvKernelsOnDevice, V210AtEveryScaleAndWidth) {
  const Case cases[] = {
      {QV_FOURCC_V210, 1920, 3, 0, 0, 2.2222222222222223, 0.0},
      {QV_FOURCC_V210, 1922, 3, 0, 0, 0.0, 0.0},
      {QV_FOURCC_V210, 1924, 3, 0, 0, 1.0, 0.0},
      {QV_FOURCC_V210, 1920, 6, 1, 0, 0.0, 0.0},
      {QV_FOURCC_V210, 1922, 6, 1, 0, 1.0, 0.0},
      {QV_FOURCC_V210, 1924, 8, 2, 0, 2.2222222222222223, 0.0},
      {QV_FOURCC_V210, 1920, 16, 3, 0, 0.25, 8.0},
      {QV_FOURCC_V210, 1924, 16, 3, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) check(c);
}

// Studio white and black of v210 and the unlimited super-white of 8-bit studio levels
// come out of the kernels as the levels define them.
TEST_F(YuvKernelsOnDevice, StudioLevelsGiveTheirWhiteAndBlack) {
  struct Row {
    DWORD fourcc;
    int luma, chroma;
    FLOAT expected;
  } rows[] = {{QV_FOURCC_V210, 940, 512, 1.0f},
              {QV_FOURCC_V210, 64, 512, 0.0f},
              {QV_FOURCC_UYVY, 235, 128, 1.0f},
              {QV_FOURCC_UYVY, 255, 128, 239.0f / 219.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.luma);
    YuvImage yuv(row.fourcc, 6, 2, 1);
    if (row.fourcc == QV_FOURCC_V210) {
      const DWORD word = (DWORD)row.chroma | (DWORD)row.luma << 10 | (DWORD)row.chroma << 20;
      const DWORD other = (DWORD)row.luma | (DWORD)row.chroma << 10 | (DWORD)row.luma << 20;
      const DWORD words[4] = {word, other, (DWORD)row.chroma | (DWORD)row.luma << 10 | (DWORD)row.chroma << 20, other};
      for (size_t i = 0; i + 16 <= yuv.bytes.size(); i += 16) std::memcpy(&yuv.bytes[i], words, 16);
    } else {
      for (size_t i = 0; i < yuv.bytes.size(); i += 2) {
        yuv.bytes[i] = (BYTE)row.chroma;
        yuv.bytes[i + 1] = (BYTE)row.luma;
      }
    }
    QVYUVPARAM param{};
    BITMAPINFOHEADER dst = yuv.header;
    dst.biCompression = BI_RGB;
    MemoryObjects held(d());
    cl_mem src = held.keep(bufferOf(d(), yuv.bytes.data(), yuv.bytes.size()));
    cl_mem out = held.keep(bufferOf(d(), nullptr, 6 * 2 * 16));
    ASSERT_EQ(
        QvYUV_YUVToRGB_OCL(d().queue(), &dst, out, 2.2222222222222223, &yuv.header, src, &param, 0, &yuv.planes, 0, 0),
        S_OK);
    FLOAT pixels[6 * 2 * 4];
    readBuffer(d(), out, pixels, sizeof pixels);
    for (int i = 0; i < 12; ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(pixels[4 * i + k], row.expected, 1e-6) << i;
      EXPECT_EQ(pixels[4 * i + 3], 1.0f);
    }
  }
}

// A destination pitch wider than the picture leaves the pixels between the rows alone.
TEST_F(YuvKernelsOnDevice, APitchPlacesTheRowsAndLeavesTheGapsAlone) {
  const YuvImage yuv(QV_FOURCC_YUYV, 10, 4, 7);
  QVYUVPARAM param{};
  BITMAPINFOHEADER dst = yuv.header;
  dst.biCompression = BI_RGB;
  TestDib cpu(QVPIXELTYPE_RGBAFLOAT, 10, 4);
  ASSERT_EQ(QvYUV_YUVToRGB(cpu.header(), 0.0, cpu.bits, 0, &yuv.header, &param, yuv.bytes.data(), &yuv.planes, 0, 0),
            S_OK);
  const size_t pitch = 13, bytes = (3 * pitch + 10) * 16;
  std::vector<FLOAT> marked(bytes / 4, -7.0f);
  MemoryObjects held(d());
  cl_mem src = held.keep(bufferOf(d(), yuv.bytes.data(), yuv.bytes.size()));
  cl_mem out = held.keep(bufferOf(d(), marked.data(), bytes));
  ASSERT_EQ(QvYUV_YUVToRGB_OCL(d().queue(), &dst, out, 0.0, &yuv.header, src, &param, (UINT32)pitch, &yuv.planes, 0, 0),
            S_OK);
  std::vector<FLOAT> gpu(bytes / 4);
  readBuffer(d(), out, gpu.data(), bytes);
  for (size_t i = 0; i < gpu.size(); ++i) {
    const size_t row = i / 4 / pitch, x = i / 4 % pitch;
    if (x >= 10) {
      EXPECT_EQ(gpu[i], -7.0f) << i;
    } else {
      EXPECT_NEAR(gpu[i], cpu.getF((LONG)x, (LONG)(3 - row), (int)(i % 4)), 2e-6) << i;
    }
  }
}

}  // namespace
