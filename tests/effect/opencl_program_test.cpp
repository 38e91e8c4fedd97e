// The effect's OpenCL program on the real runtime (PoCL): the assembled text builds, and
// its kernel, launched directly through the binding, gives the pixels that an
// independent reference computes.
#include "effect/opencl/program_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dib/opencl_binding.h"
#include "tests/host/opencl_context.h"

namespace {

std::string assembledText() {
  std::string text(Stereoscopic3DAdjust_OpenCL_GetSourceLength() + 1, '\0');
  Stereoscopic3DAdjust_OpenCL_GetSource(&text[0]);
  text.resize(Stereoscopic3DAdjust_OpenCL_GetSourceLength());
  return text;
}

TEST(StereoAdjustProgramText, IsOneLineOfWordsEachFollowedByOneBlank) {
  const size_t length = Stereoscopic3DAdjust_OpenCL_GetSourceLength();
  ASSERT_GT(length, 0u);
  std::vector<char> buffer(length + 2, '\x55');
  Stereoscopic3DAdjust_OpenCL_GetSource(buffer.data());
  EXPECT_EQ(std::strlen(buffer.data()), length);
  EXPECT_EQ(buffer[length], '\0');
  EXPECT_EQ(buffer[length + 1], '\x55');  // nothing written past the terminator

  std::string text(buffer.data());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find("  "), std::string::npos);
  EXPECT_EQ(text.find("/*"), std::string::npos);  // comments are not packed
  EXPECT_EQ(text.front() == ' ', false);
  EXPECT_EQ(text.back(), ' ');
  EXPECT_NE(text.find("__kernel void kb65dd6090 ( __read_only image2d_t source , __write_only image2d_t output ,"),
            std::string::npos);
  EXPECT_STREQ(kStereoscopic3DAdjustKernelName, "kb65dd6090");
}

// One pixel image in memory order: four channels, alpha last; floats or bytes.
struct Picture {
  int width = 0, height = 0;
  bool bytes = false;
  std::vector<float> values;  // float pictures
  std::vector<uint8_t> data;  // 8-bit pictures

  Picture(int w, int h, bool b) : width(w), height(h), bytes(b) {
    if (bytes)
      data.assign(size_t(w) * h * 4, 0);
    else
      values.assign(size_t(w) * h * 4, 0.0f);
  }
  double at(int x, int y, int c) const {
    size_t i = (size_t(y) * width + x) * 4 + c;
    return bytes ? data[i] : values[i];
  }
  void set(int x, int y, int c, double v) {
    size_t i = (size_t(y) * width + x) * 4 + c;
    if (bytes)
      data[i] = static_cast<uint8_t>(v);
    else
      values[i] = static_cast<float>(v);
  }
  void* memory() { return bytes ? static_cast<void*>(data.data()) : static_cast<void*>(values.data()); }
};

// A picture with distinct, smoothly varying and some sharp values in every channel.
Picture pattern(int w, int h, bool bytes) {
  Picture p(w, h, bytes);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        seed = seed * 1664525u + 1013904223u;
        int v = (seed >> 24) & 0xFF;
        p.set(x, y, c, bytes ? v : v / 255.0 + 0.001 * c);
      }
  return p;
}

Picture filled(int w, int h, bool bytes, const double colour[4]) {
  Picture p(w, h, bytes);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) p.set(x, y, c, colour[c]);
  return p;
}

// The kernel's arguments besides the images.
struct Launch {
  int width = 0, height = 0;
  float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  float unmasked[2] = {0, 0};
  size_t global[2] = {0, 0};  // 0: the window's size
};

Launch window(int w, int h) {
  Launch l;
  l.width = w;
  l.height = h;
  l.unmasked[1] = static_cast<float>(w);
  return l;
}

// The expected warp: the inverse matrix as the kernel receives it, evaluated in double
// at the output pixel's centre (x + 0.5, y + 0.5), bilinear between the four texels
// around the position (texel (i, j) centred on (i + 0.5, j + 0.5)), texels outside
// counting as 0.
double referenceSample(const Picture& src, const Launch& l, int x, int y, int c) {
  const float(*m)[4] = l.rows;
  const double px = x + 0.5, py = y + 0.5;
  double w = double(m[2][0]) * px + double(m[2][1]) * py + m[2][2];
  double sx = (double(m[0][0]) * px + double(m[0][1]) * py + m[0][2]) / w - 0.5;
  double sy = (double(m[1][0]) * px + double(m[1][1]) * py + m[1][2]) / w - 0.5;
  if (!(sx > -1 && sx < src.width && sy > -1 && sy < src.height)) return 0;
  int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
  double ax = sx - x0, ay = sy - y0;
  auto texel = [&](int tx, int ty) {
    return tx < 0 || ty < 0 || tx >= src.width || ty >= src.height ? 0.0 : src.at(tx, ty, c);
  };
  double upper = texel(x0, y0) * (1 - ax) + texel(x0 + 1, y0) * ax;
  double lower = texel(x0, y0 + 1) * (1 - ax) + texel(x0 + 1, y0 + 1) * ax;
  return upper * (1 - ay) + lower * ay;
}

class StereoAdjustKernel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    binding_ = new COpenCLBinding;
    binding_->Load();
    context_ = new ofxtest::OpenCLContext(*binding_);
    if (!context_->ready()) return;
    std::string text = assembledText();
    program_ = context_->build(text.c_str(), &buildLog_);
    if (program_) kernel_ = binding_->CreateKernel(program_, kStereoscopic3DAdjustKernelName, &kernelError_);
  }
  static void TearDownTestSuite() {
    if (kernel_) binding_->ReleaseKernel(kernel_);
    if (program_) binding_->ReleaseProgram(program_);
    kernel_ = nullptr;
    program_ = nullptr;
    delete context_;
    delete binding_;
  }
  void SetUp() override {
    ASSERT_TRUE(context_->ready()) << context_->error();
    ASSERT_NE(program_, nullptr) << buildLog_;
    ASSERT_NE(kernel_, nullptr) << kernelError_;
  }

  // Runs the kernel from `src` into `dst` (whose pixels are uploaded first and read back
  // after), with the channel order given for the 8-bit images.
  void run(const Launch& l, Picture& src, Picture& dst, cl_channel_order order = CL_RGBA) {
    COpenCLBinding& cl = *binding_;
    cl_image_format format = {order, src.bytes ? cl_channel_type(CL_UNORM_INT8) : cl_channel_type(CL_FLOAT)};
    cl_int status = 0;
    cl_mem source = cl.clCreateImage2D(context_->context(), CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, &format, src.width,
                                       src.height, 0, src.memory(), &status);
    ASSERT_NE(source, nullptr) << status;
    cl_mem output = cl.clCreateImage2D(context_->context(), CL_MEM_WRITE_ONLY | CL_MEM_COPY_HOST_PTR, &format,
                                       dst.width, dst.height, 0, dst.memory(), &status);
    ASSERT_NE(output, nullptr) << status;

    const cl_int width = l.width, height = l.height, unused = 1;
    const void* values[9] = {&source, &output, &width, &height, l.rows[0], l.rows[1], l.rows[2], l.unmasked, &unused};
    const size_t sizes[9] = {8, 8, 4, 4, 16, 16, 16, 8, 4};
    for (UINT32 i = 0; i < 9; ++i) ASSERT_EQ(cl.SetKernelArg(kernel_, i, sizes[i], values[i]), CL_SUCCESS) << i;
    const size_t global[2] = {l.global[0] ? l.global[0] : size_t(l.width),
                              l.global[1] ? l.global[1] : size_t(l.height)};
    ASSERT_EQ(cl.EnqueueNDRangeKernel(context_->queue(), kernel_, 2, nullptr, global, nullptr, 0, nullptr, nullptr),
              CL_SUCCESS);
    const size_t origin[3] = {0, 0, 0};
    const size_t region[3] = {size_t(dst.width), size_t(dst.height), 1};
    ASSERT_EQ(cl.clEnqueueReadImage(context_->queue(), output, CL_TRUE, origin, region, 0, 0, dst.memory(), 0, nullptr,
                                    nullptr),
              CL_SUCCESS);
    cl.clReleaseMemObject(output);
    cl.clReleaseMemObject(source);
  }

  static COpenCLBinding* binding_;
  static ofxtest::OpenCLContext* context_;
  static cl_program program_;
  static cl_kernel kernel_;
  static std::string buildLog_;
  static cl_int kernelError_;
};
COpenCLBinding* StereoAdjustKernel::binding_ = nullptr;
ofxtest::OpenCLContext* StereoAdjustKernel::context_ = nullptr;
cl_program StereoAdjustKernel::program_ = nullptr;
cl_kernel StereoAdjustKernel::kernel_ = nullptr;
std::string StereoAdjustKernel::buildLog_;
cl_int StereoAdjustKernel::kernelError_ = 0;

TEST_F(StereoAdjustKernel, HasNineArguments) {
  cl_uint count = 0;
  ASSERT_EQ(binding_->clGetKernelInfo(kernel_, CL_KERNEL_NUM_ARGS, sizeof count, &count, nullptr), CL_SUCCESS);
  EXPECT_EQ(count, 9u);
}

TEST_F(StereoAdjustKernel, WarpsBilinearlyThroughTheInverseMatrix) {
  struct Matrix {
    const char* name;
    float rows[3][4];
  } matrices[] = {
      {"scale, rotation and shift", {{0.83f, -0.31f, 1.7f, 0}, {0.27f, 0.91f, -0.45f, 0}, {0, 0, 1, 0}}},
      {"projective", {{1.05f, 0.12f, -0.8f, 0}, {-0.07f, 0.96f, 0.6f, 0}, {0.018f, -0.011f, 1.02f, 0}}},
      {"horizontal mirror", {{-1, 0, 10, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
      {"vertical mirror with a half-pixel shift", {{1, 0, 0.5f, 0}, {0, -1, 6.25f, 0}, {0, 0, 1, 0}}},
  };
  struct Kind {
    const char* name;
    bool bytes;
    cl_channel_order order;
    double tolerance;
  } kinds[] = {
      {"float RGBA", false, CL_RGBA, 1e-4},
      {"8-bit RGBA", true, CL_RGBA, 1.0},
      {"8-bit BGRA", true, CL_BGRA, 1.0},
  };
  for (const Kind& kind : kinds)
    for (const Matrix& matrix : matrices) {
      SCOPED_TRACE(std::string(kind.name) + ", " + matrix.name);
      Picture src = pattern(11, 7, kind.bytes);
      Picture dst(9, 8, kind.bytes);
      Launch l = window(9, 8);
      std::memcpy(l.rows, matrix.rows, sizeof l.rows);
      run(l, src, dst, kind.order);
      int inside = 0;
      for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x)
          for (int c = 0; c < 4; ++c) {
            double expected = referenceSample(src, l, x, y, c);
            inside += expected != 0;
            ASSERT_NEAR(dst.at(x, y, c), expected, kind.tolerance) << x << "," << y << " channel " << c;
          }
      EXPECT_GT(inside, 100);  // the geometry keeps most of the picture
    }
}

TEST_F(StereoAdjustKernel, IdentityAndWholePixelShiftsCopyExactly) {
  for (bool bytes : {false, true}) {
    SCOPED_TRACE(bytes ? "8-bit" : "float");
    Picture src = pattern(8, 6, bytes);
    Picture same(8, 6, bytes);
    run(window(8, 6), src, same);
    EXPECT_EQ(same.values, src.values);
    EXPECT_EQ(same.data, src.data);

    // Output (x, y) takes source (x - 2, y + 1); the uncovered pixels are 0.
    Launch shift = window(8, 6);
    shift.rows[0][2] = -2;
    shift.rows[1][2] = 1;
    Picture moved(8, 6, bytes);
    run(shift, src, moved);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        for (int c = 0; c < 4; ++c) {
          bool inside = x - 2 >= 0 && y + 1 < 6;
          ASSERT_EQ(moved.at(x, y, c), inside ? src.at(x - 2, y + 1, c) : 0.0) << x << "," << y;
        }

    // The mirrors of the frame (x to 8 - x, y to 6 - y, as the flips build them) map
    // each pixel onto a whole pixel: output (x, y) takes source (7 - x, 5 - y).
    Launch mirror = window(8, 6);
    mirror.rows[0][0] = -1;
    mirror.rows[0][2] = 8;
    mirror.rows[1][1] = -1;
    mirror.rows[1][2] = 6;
    Picture mirrored(8, 6, bytes);
    run(mirror, src, mirrored);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(mirrored.at(x, y, c), src.at(7 - x, 5 - y, c)) << x << "," << y;
  }
}

TEST_F(StereoAdjustKernel, PositionsOutsideTheSourceOrNotANumberGiveZero) {
  const double grey[4] = {0.7, 0.7, 0.7, 0.7};
  struct Case {
    const char* name;
    float rows[3][4];
  } cases[] = {
      {"far outside", {{1, 0, 1000, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
      {"just outside the last column", {{1, 0, 7, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
      {"no third row", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}},
      {"not a number", {{NAN, 0, 0, 0}, {0, NAN, 0, 0}, {0, 0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture src = filled(7, 5, false, grey);
    Picture dst = filled(7, 5, false, grey);
    Launch l = window(7, 5);
    std::memcpy(l.rows, c.rows, sizeof l.rows);
    run(l, src, dst);
    for (float v : dst.values) ASSERT_EQ(v, 0.0f);
  }
}

TEST_F(StereoAdjustKernel, WritesOnlyTheWindowAndInsideTheOutput) {
  const double mark[4] = {0.25, 0.5, 0.75, 1.0};
  Picture src = pattern(10, 6, false);

  // A window smaller than the output, launched over a grid larger than the window.
  Picture dst = filled(10, 6, false, mark);
  Launch l = window(6, 4);
  l.global[0] = 8;
  l.global[1] = 5;
  run(l, src, dst);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(dst.at(x, y, c), x < 6 && y < 4 ? src.at(x, y, c) : float(mark[c])) << x << "," << y;

  // A window larger than the output writes the output's pixels and nothing beyond.
  Picture small = filled(5, 3, false, mark);
  run(window(12, 9), src, small);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 4; ++c) ASSERT_EQ(small.at(x, y, c), src.at(x, y, c));
}

// The CPU path's fade of one byte toward another by t/255 (the DIB engine's rounding blend).
int lerp255(int a, int b, int t) {
  int u = (b - a) * t + 128;
  int v = a + ((u + (u >> 8)) >> 8);
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

TEST_F(StereoAdjustKernel, PaintsTheFloatingWindowBarsAsTheCpuPathDoes) {
  // Left eye, 1000 columns, FloatingWindowLeft 0.12345: columns 0 to 122 black, column
  // 123 faded by 7373/16384. The right eye mirrors it: 877 to 999 black, 876 faded.
  // 0.25 of 1920 columns covers exactly 480 columns with no faded one.
  struct Case {
    const char* name;
    int width;
    bool leftEye;
    float amount;
    int firstBlack, lastBlack, faded;  // faded -1: none
  } cases[] = {
      {"left eye 0.12345", 1000, true, 0.12345f, 0, 122, 123},
      {"right eye 0.12345", 1000, false, 0.12345f, 877, 999, 876},
      {"left eye 0.25", 1920, true, 0.25f, 0, 479, -1},
      {"right eye 0.25", 1920, false, 0.25f, 1440, 1919, -1},
      {"left eye 0", 64, true, 0.0f, 1, 0, -1},
      {"right eye 0", 64, false, 0.0f, 1, 0, -1},
  };
  const double floatColour[4] = {0.2, 0.4, 0.6, 0.5};
  const double byteColour[4] = {200, 100, 50, 128};
  const float coverage = 7373.0f / 16384.0f;

  for (bool bytes : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (bytes ? ", 8-bit" : ", float"));
      const double* colour = bytes ? byteColour : floatColour;
      Picture src = filled(c.width, 2, bytes, colour);
      Picture dst(c.width, 2, bytes);
      Launch l = window(c.width, 2);
      // The unmasked columns as the OpenCL processor computes them, in single precision.
      const float w = static_cast<float>(c.width);
      if (c.leftEye)
        l.unmasked[0] = w * c.amount;
      else
        l.unmasked[1] = w - w * c.amount;
      run(l, src, dst, bytes ? CL_BGRA : CL_RGBA);

      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < c.width; ++x)
          for (int ch = 0; ch < 4; ++ch) {
            double expected = colour[ch];
            const double black = ch == 3 ? (bytes ? 255 : 1) : 0;
            if (x >= c.firstBlack && x <= c.lastBlack) {
              expected = black;
            } else if (x == c.faded) {
              if (bytes) {
                expected = lerp255(int(colour[ch]), int(black), int(255 * coverage));
              } else {
                float v = float(colour[ch]);
                float step = (float(black) - v) * coverage;
                expected = v + step;
              }
            } else if (!bytes) {
              expected = float(colour[ch]);
            }
            ASSERT_EQ(dst.at(x, y, ch), expected) << "column " << x << " channel " << ch;
          }
    }
}

}  // namespace
