// The DIB OpenCL program's kernels on the real runtime (PoCL), each held to the CPU
// form of its operation on the same pictures: QvDibCopy (with gamma), QvDibFadeToColor,
// QvDibSwapRB and QvDibFillRect, and the box filter to the mean it is defined as.
//
// 32-bit DIBs go to CL_BGRA 8-bit images, which hold the DIB's bytes as they are; float
// DIBs to CL_RGBA float images holding the channels in the DIB's order (blue first),
// since OpenCL has no BGRA float images (and beside those, 32-bit DIBs to CL_RGBA). Tolerances: 8-bit results are
// equal, except that a float source written to 8 bits may round a half the other way (1 code value); float results are
// equal within 1e-6 without a curve; through a curve within 2e-6 of the value (the device's pow is within a few units
// of the last place), plus 5e-6 from float sources, which the CPU passes through a table of 2048 steps whose straight
// lines lie that far from the curve just above its toe (8-bit sources take the table's
// exact entries).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dib/dib_copy.h"
#include "dib/dib_fade.h"
#include "dib/dib_fill.h"
#include "dib/dib_flip.h"
#include "dib/opencl_dib_program.h"
#include "tests/dib/opencl_device.h"

namespace {

using namespace ocltest;

const cl_image_format kBgra8 = {CL_BGRA, CL_UNORM_INT8}, kRgba8 = {CL_RGBA, CL_UNORM_INT8},
                      kFloat = {CL_RGBA, CL_FLOAT};

cl_image_format formatOf(TestDib& d) { return d.header()->biBitCount == 128 ? kFloat : kBgra8; }

// Beside a float image of the DIB's channel order an 8-bit DIB takes CL_RGBA, which
// names its channels in the same order.
cl_image_format formatBeside(TestDib& d, TestDib& other) {
  return d.header()->biBitCount != other.header()->biBitCount && d.header()->biBitCount == 32 ? kRgba8 : formatOf(d);
}

// Float pixels of values from -0.05 to 1.05 in steps that no 8-bit code hits.
void paintFloats(TestDib& d, unsigned seed) {
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x)
      for (int k = 0; k < 4; ++k) d.setF(x, y, k, -0.05f + 1.1f * TestDib::hash(seed, x, y, k) / 255.0f + 0.00037f * k);
}

void paint(TestDib& d, unsigned seed) {
  if (d.header()->biBitCount == 128)
    paintFloats(d, seed);
  else
    d.paint(seed);
}

// Every pixel of a and b within the tolerance: bytes within `bytes`, floats within
// `absolute` plus `relative` of the larger magnitude.
void expectNear(TestDib& a, TestDib& b, int bytes, float absolute, float relative = 0.0f) {
  ASSERT_EQ(a.header()->biBitCount, b.header()->biBitCount);
  int failures = 0;
  for (LONG y = 0; y < a.height && failures < 5; ++y)
    for (LONG x = 0; x < a.width && failures < 5; ++x)
      for (int k = 0; k < 4; ++k) {
        if (a.header()->biBitCount == 128) {
          const float u = a.getF(x, y, k), v = b.getF(x, y, k);
          const float limit = absolute + relative * std::max(std::fabs(u), std::fabs(v));
          if (!(std::fabs(u - v) <= limit)) {
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << u << " against " << v;
            ++failures;
          }
        } else {
          const int u = a.at(x, y)[k], v = b.at(x, y)[k];
          if (std::abs(u - v) > bytes) {
            ADD_FAILURE() << "pixel " << x << "," << y << " byte " << k << ": " << u << " against " << v;
            ++failures;
          }
        }
      }
}

using DibKernels =
    ProgramSuite<QVOCLDIB_KERNELS, &g_qvOCLDibProgram, DibCopy_OpenCL_Initialize, DibCopy_OpenCL_Shutdown>;

TEST_F(DibKernels, CopyEqualsTheEnginesCopy) {
  struct Row {
    const char* what;
    QVPIXELTYPE dstType, srcType;
    LONG dw, dh, sw, sh;
    RECT dstRect, srcRect;
    DOUBLE dstGamma, srcGamma;
    int bytes;
    float absolute, relative;
  } rows[] = {
      {"8-bit, a rectangle inside both",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       67,
       45,
       50,
       61,
       {3, 5, 40, 37},
       {9, 20, 46, 52},
       0.0,
       0.0,
       0,
       0,
       0},
      {"8-bit, over the destination's left and bottom edges",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       40,
       30,
       40,
       30,
       {-6, 12, 20, 38},
       {2, 1, 28, 27},
       0.0,
       0.0,
       0,
       0,
       0},
      {"float, whole pictures",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGBAFLOAT,
       33,
       19,
       33,
       19,
       {0, 0, 33, 19},
       {0, 0, 33, 19},
       0.0,
       0.0,
       0,
       1e-6f,
       0},
      {"float through the decoding curve",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGBAFLOAT,
       35,
       21,
       35,
       21,
       {1, 2, 34, 21},
       {0, 0, 33, 19},
       1.0,
       0.0,
       0,
       5e-6f,
       2e-6f},
      {"float through the encoding curve",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGBAFLOAT,
       35,
       21,
       35,
       21,
       {0, 0, 35, 21},
       {0, 0, 35, 21},
       0.0,
       1.0,
       0,
       5e-6f,
       2e-6f},
      {"8-bit into float through the curve",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGB32,
       29,
       23,
       29,
       23,
       {0, 0, 29, 23},
       {0, 0, 29, 23},
       1.0,
       0.0,
       0,
       1e-6f,
       2e-6f},
      {"8-bit into float, gammas limited to a ratio of 1/8",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGB32,
       29,
       23,
       29,
       23,
       {0, 0, 29, 23},
       {0, 0, 29, 23},
       8.0,
       0.25,
       0,
       1e-6f,
       2e-6f},
      {"float into 8-bit",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGBAFLOAT,
       31,
       17,
       31,
       17,
       {0, 0, 31, 17},
       {0, 0, 31, 17},
       0.0,
       0.0,
       1,
       0,
       0},
      {"8-bit enlarged twice, nearest pixels",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       40,
       40,
       20,
       20,
       {0, 0, 40, 40},
       {0, 0, 20, 20},
       0.0,
       0.0,
       0,
       0,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TestDib src(row.srcType, row.sw, row.sh), cpu(row.dstType, row.dw, row.dh);
    paint(src, 3);
    paint(cpu, 4);
    TestDib gpu = cpu;
    ASSERT_EQ(QvDibCopy(cpu.header(), cpu.bits, &row.dstRect, cpu.stride, src.header(), src.bits, &row.srcRect,
                        src.stride, 0, row.dstGamma, row.srcGamma),
              S_OK);
    MemoryObjects m(d());
    cl_mem srcImage = m.keep(imageOf(d(), src, formatBeside(src, gpu)));
    cl_mem dstImage = m.keep(imageOf(d(), gpu, formatBeside(gpu, src)));
    ASSERT_EQ(QvDibCopyOCL(d().queue(), gpu.header(), dstImage, &row.dstRect, row.dstGamma, 0, srcImage, &row.srcRect,
                           row.srcGamma, 0, 0),
              S_OK);
    readImage(d(), dstImage, gpu);
    expectNear(gpu, cpu, row.bytes, row.absolute, row.relative);
  }
}

TEST_F(DibKernels, FadeSwapAndFillEqualTheEnginesForms) {
  struct Row {
    const char* what;
    QVPIXELTYPE type;
    LONG w, h;
    std::function<HRESULT(TestDib&)> cpu;
    std::function<HRESULT(TestDib&, cl_mem, cl_mem)> gpu;  // destination, source
    bool inPlace;                                          // the fill writes the image it is given
  };
  const QVDIBPIXEL colour = {0.2f, 0.7f, 0.9f, 0.5f};  // blue, green, red, alpha
  // The fade's colour in the image's channels: red first on a BGRA image; blue first
  // on a float image that holds the DIB's order.
  const FLOAT bgraChannels[4] = {colour.red, colour.green, colour.blue, colour.alpha};
  const FLOAT floatChannels[4] = {colour.blue, colour.green, colour.red, colour.alpha};
  // The fill reorders its colour to red, green, blue, alpha: for a float image of the
  // DIB's order it is given red and blue exchanged.
  const QVDIBPIXEL swapped = {colour.red, colour.green, colour.blue, colour.alpha};
  const RECT inside = {3, 4, 20, 15}, overhanging = {-4, -3, 9, 7}, whole = {0, 0, 1000, 1000};
  auto fadeCpu = [&](FLOAT amount) {
    return [&, amount](TestDib& t) {
      return QvDibFadeToColor(t.header(), t.bits, nullptr, t.stride, &colour, amount, FALSE, 0);
    };
  };
  auto fadeGpu = [&](const FLOAT* channels, FLOAT amount) {
    return [&, channels, amount](TestDib& t, cl_mem dst, cl_mem src) {
      return QvDibFadeToColorOCL(d().queue(), t.header(), dst, channels, amount, src);
    };
  };
  auto fillCpu = [&](const RECT& r) {
    return [&](TestDib& t) { return QvDibFillRect(t.header(), t.bits, &r, t.stride, &colour, 0); };
  };
  auto fillGpu = [&](const RECT& r, const QVDIBPIXEL& c) {
    return [&](TestDib&, cl_mem dst, cl_mem) { return QvDibFillRectOCL(d().queue(), dst, &r, &c); };
  };
  auto swapCpu = [](TestDib& t) { return QvDibSwapRB(t.header(), t.bits, nullptr, t.stride); };
  auto swapGpu = [&](TestDib& t, cl_mem dst, cl_mem src) { return QvDibSwapRB_OCL(d().queue(), t.header(), dst, src); };
  const Row rows[] = {
      {"fade 8-bit by 0.3", QVPIXELTYPE_RGB32, 37, 23, fadeCpu(0.3f), fadeGpu(bgraChannels, 0.3f), false},
      {"fade 8-bit by 1.5, limited to 1", QVPIXELTYPE_RGB32, 37, 23, fadeCpu(1.5f), fadeGpu(bgraChannels, 1.5f), false},
      {"fade 8-bit by a NaN, taken as 0", QVPIXELTYPE_RGB32, 9, 5, fadeCpu(std::nanf("")),
       fadeGpu(bgraChannels, std::nanf("")), false},
      {"fade float by 0.3", QVPIXELTYPE_RGBAFLOAT, 37, 23, fadeCpu(0.3f), fadeGpu(floatChannels, 0.3f), false},
      {"swap 8-bit", QVPIXELTYPE_RGB32, 41, 19, swapCpu, swapGpu, false},
      {"swap float", QVPIXELTYPE_RGBAFLOAT, 41, 19, swapCpu, swapGpu, false},
      {"fill 8-bit inside", QVPIXELTYPE_RGB32, 30, 20, fillCpu(inside), fillGpu(inside, colour), true},
      {"fill 8-bit over the top-left corner", QVPIXELTYPE_RGB32, 30, 20, fillCpu(overhanging),
       fillGpu(overhanging, colour), true},
      {"fill 8-bit past the image", QVPIXELTYPE_RGB32, 30, 20, fillCpu(whole), fillGpu(whole, colour), true},
      {"fill float", QVPIXELTYPE_RGBAFLOAT, 30, 20, fillCpu(inside), fillGpu(inside, swapped), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TestDib cpu(row.type, row.w, row.h);
    paint(cpu, 7);
    TestDib gpu = cpu;
    ASSERT_EQ(row.cpu(cpu), S_OK);
    MemoryObjects m(d());
    // The source holds the picture; the destination starts as another one, so that a
    // pixel the kernel leaves shows.
    cl_mem src = m.keep(imageOf(d(), gpu, formatOf(gpu)));
    TestDib before = gpu;
    cl_mem dst = src;
    if (!row.inPlace) {
      paint(before, 99);
      dst = m.keep(imageOf(d(), before, formatOf(before)));
    }
    ASSERT_EQ(row.gpu(gpu, dst, src), S_OK);
    readImage(d(), dst, gpu);
    expectNear(gpu, cpu, 0, 1e-6f);
  }
}

// The mean of the box around each pixel, places past the edges taking the edge pixel,
// in double precision.
void boxReference(TestDib& src, TestDib& out, int rx, int ry) {
  rx = std::max(rx, 0);
  ry = std::max(ry, 0);
  for (LONG y = 0; y < src.height; ++y)
    for (LONG x = 0; x < src.width; ++x)
      for (int k = 0; k < 4; ++k) {
        double sum = 0.0;
        for (int j = -ry; j <= ry; ++j)
          for (int i = -rx; i <= rx; ++i) {
            const LONG sx = std::min(std::max<LONG>(x + i, 0), src.width - 1);
            const LONG sy = std::min(std::max<LONG>(y + j, 0), src.height - 1);
            sum += src.header()->biBitCount == 128 ? src.getF(sx, sy, k) : src.at(sx, sy)[k] / 255.0;
          }
        const double mean = sum / ((2.0 * rx + 1) * (2.0 * ry + 1));
        if (out.header()->biBitCount == 128)
          out.setF(x, y, k, (float)mean);
        else
          out.at(x, y)[k] = (BYTE)std::lround(mean * 255.0);
      }
}

TEST_F(DibKernels, BoxFilterIsTheMeanOfTheBox) {
  struct Row {
    QVPIXELTYPE type;
    LONG w, h;
    INT rx, ry;
  } rows[] = {
      {QVPIXELTYPE_RGB32, 23, 17, 1, 1},
      {QVPIXELTYPE_RGB32, 23, 17, 3, 0},
      {QVPIXELTYPE_RGBAFLOAT, 19, 13, 2, 5},  // a box taller than half the picture
      {QVPIXELTYPE_RGBAFLOAT, 7, 5, 9, -3},   // wider than the picture; a negative radius as 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << " " << row.rx << " x " << row.ry);
    TestDib src(row.type, row.w, row.h), ref(row.type, row.w, row.h);
    paint(src, 11);
    boxReference(src, ref, row.rx, row.ry);
    TestDib gpu = ref;
    MemoryObjects m(d());
    cl_mem s = m.keep(imageOf(d(), src, formatOf(src))), out = m.keep(imageOf(d(), gpu, formatOf(gpu)));
    ASSERT_EQ(QvDibBoxFilterOCL(d().queue(), 0, out, src.header(), s, row.rx, row.ry), S_OK);
    readImage(d(), out, gpu);
    expectNear(gpu, ref, 1, 1e-5f);
  }
}

TEST_F(DibKernels, AnImageOfAnotherKindIsRefusedBeforeTheLaunch) {
  TestDib pic(QVPIXELTYPE_RGB32, 8, 8);
  MemoryObjects m(d());
  cl_mem image = m.keep(imageOf(d(), pic, kBgra8)), buffer = m.keep(bufferOf(d(), nullptr, 8 * 8 * 4));
  const cl_image_format oneChannel = {CL_R, CL_FLOAT};
  cl_mem single = m.keep(imageOf(d(), pic, oneChannel));
  const UINT32 before = d().binding.launchCounter;
  EXPECT_EQ(QvDibSwapRB_OCL(d().queue(), pic.header(), image, buffer), E_FAIL);
  EXPECT_EQ(QvDibSwapRB_OCL(d().queue(), pic.header(), buffer, image), E_FAIL);
  EXPECT_EQ(QvDibSwapRB_OCL(d().queue(), pic.header(), single, image), E_FAIL);
  EXPECT_EQ(d().binding.launchCounter, before);
  cl_mem other = m.keep(imageOf(d(), pic, kBgra8));
  EXPECT_EQ(QvDibSwapRB_OCL(d().queue(), pic.header(), other, image), S_OK);
  EXPECT_EQ(d().binding.launchCounter, before + 1);
  EXPECT_EQ(d().finish(), CL_SUCCESS);
}

}  // namespace
