// The effect's OpenCL kernel as a host runs it: the test host's program suite builds the
// assembled program text, and the kernel reads and writes the OpenCL images the host
// makes from its image buffers, rows in memory order, whatever their stride.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effect/opencl/program_text.h"
#include "ofx-support/api/ofx.h"
#include "tests/host/opencl_host.h"

namespace {

using ofxtest::OpenCLHost;
using ofxtest::OpenCLImageLayout;

// An image buffer whose rows go downward in memory, 8 bytes apart beyond their pixels.
struct DownwardBuffer {
  // Owns the memory that layout.data points into, so a copy of the struct would still point at the
  // first one's bytes.
  std::vector<unsigned char> bytes;
  OpenCLImageLayout layout;

  DownwardBuffer(int width, int height, bool bgra, bool floats) {
    layout.width = width;
    layout.height = height;
    layout.bgra = bgra;
    layout.floats = floats;
    // With 4-byte pixels, a row of 8 takes 8 x 4 + 8 = 40 bytes, so a reader that assumed packed
    // rows would drift.
    const int stride = width * layout.pixelBytes() + 8;
    bytes.assign(size_t(stride) * height, 0);
    layout.rowBytes = -stride;
    // Row 0 lies in the last stride of the buffer: with 5 rows of 40 bytes it starts at 160, and
    // row 4 starts at 0.
    layout.data = bytes.data() + size_t(stride) * (height - 1);
  }
  unsigned char* pixel(int x, int row) {
    // The row offset is computed as a signed value because rowBytes is negative here.
    return static_cast<unsigned char*>(layout.data) + std::ptrdiff_t(row) * layout.rowBytes + x * layout.pixelBytes();
  }
  // Channel c of a pixel in memory order, bytes as they are, floats as their values.
  double at(int x, int row, int c) {
    if (!layout.floats) return pixel(x, row)[c];
    float v;
    // Copied rather than read through a cast pointer, which the aliasing rules do not allow for a
    // byte buffer.
    std::memcpy(&v, pixel(x, row) + 4 * c, 4);
    return v;
  }
  void set(int x, int row, int c, double v) {
    if (!layout.floats) {
      // The cast drops any fraction, so callers pass whole values from 0 to 255 for byte images.
      pixel(x, row)[c] = static_cast<unsigned char>(v);
      return;
    }
    const float f = static_cast<float>(v);
    std::memcpy(pixel(x, row) + 4 * c, &f, 4);
  }
};

TEST(StereoAdjustKernelOnTheTestHost, BuildsThroughTheProgramSuiteAndShiftsTheHostsImages) {
  ofxtest::TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  // Everything below goes through this host's binding, so the test stops here when no runtime is
  // ready.
  ASSERT_TRUE(cl.ready()) << cl.error();
  OfxHost* ofx = host.ofxHost();
  auto suite = static_cast<const OfxOpenCLProgramSuiteV1*>(ofx->fetchSuite(ofx->host, kOfxOpenCLProgramSuite, 1));
  ASSERT_NE(suite, nullptr);

  // The length leaves out the terminating zero, hence the extra byte.
  std::vector<char> text(Stereoscopic3DAdjust_OpenCL_GetSourceLength() + 1);
  Stereoscopic3DAdjust_OpenCL_GetSource(text.data());
  cl_program program = nullptr;
  ASSERT_EQ(suite->buildProgram(text.data(), 1, &program), kOfxStatOK) << cl.lastBuildLog();
  ASSERT_EQ(cl.builds().size(), 1u);
  EXPECT_EQ(cl.builds()[0].text, text.data());
  COpenCLBinding& b = cl.binding();
  cl_int error = 0;
  cl_kernel kernel = b.CreateKernel(program, kStereoscopic3DAdjustKernelName, &error);
  ASSERT_NE(kernel, nullptr) << error;

  ofxtest::PropertySet& args = host.makePropertySet("render");
  cl.setRenderArguments(args);
  // The queue comes from the render arguments, where an effect would find it.
  auto queue = static_cast<cl_command_queue>(args.getPointer(kOfxImageEffectPropOpenCLCommandQueue));

  struct Kind {
    const char* name;
    bool bgra, floats;
  } kinds[] = {{"8-bit BGRA", true, false},
               {"8-bit RGBA", false, false},
               {"float RGBA", false, true},
               {"float BGRA", true, true}};
  const int width = 8, height = 5;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    DownwardBuffer source(width, height, kind.bgra, kind.floats), output(width, height, kind.bgra, kind.floats);
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
          // Varies with row, column and channel, so a swap of any of them shows: row 1, column 2,
          // channel 3 gives 29 + 26 + 213 + 5 = 273, which wraps to 17. Dividing by 128 is exact
          // in single precision and reaches almost 2, so floats above 1 must pass unclamped.
          const int k = (29 * r + 13 * x + 71 * c + 5) % 256;
          source.set(x, r, c, kind.floats ? k / 128.0 : k);
          // A non-zero fill, so an expected 0 proves that the kernel wrote the pixel.
          output.set(x, r, c, kind.floats ? 0.75 : 77);
        }
    ofxtest::PropertySet& sourceImage = host.makePropertySet("source");
    ofxtest::PropertySet& outputImage = host.makePropertySet("output");
    ASSERT_NE(cl.attachImage(sourceImage, source.layout), nullptr);
    ASSERT_NE(cl.attachImage(outputImage, output.layout), nullptr);
    cl_mem in = static_cast<cl_mem>(sourceImage.getPointer(kOfxImageEffectPropOpenCLImage));
    cl_mem out = static_cast<cl_mem>(outputImage.getPointer(kOfxImageEffectPropOpenCLImage));

    // Output (x, y) takes source (x - 2, y + 1); a bar covers columns 0 to 2 whole.
    const cl_int w = width, h = height, unused = 1;
    // Each row maps an output position to a source coordinate, and its fourth value only fills the
    // row up to 16 bytes.
    const float rows[3][4] = {{1, 0, -2, 0}, {0, 1, 1, 0}, {0, 0, 1, 0}};
    // The columns left visible run from 3 up to the width, so there is a bar on the left and none
    // on the right.
    const float unmasked[2] = {3.0f, float(width)};
    const void* values[9] = {&in, &out, &w, &h, rows[0], rows[1], rows[2], unmasked, &unused};
    const size_t sizes[9] = {8, 8, 4, 4, 16, 16, 16, 8, 4};
    for (UINT32 i = 0; i < 9; ++i) ASSERT_EQ(b.SetKernelArg(kernel, i, sizes[i], values[i]), CL_SUCCESS) << i;
    const size_t global[2] = {size_t(width), size_t(height)};
    ASSERT_EQ(b.EnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, nullptr, 0, nullptr, nullptr), CL_SUCCESS);
    // Brings the result back into the output buffer's own rows, where at() looks for it.
    ASSERT_EQ(cl.readImage(out, output.layout), CL_SUCCESS);

    const double opaque = kind.floats ? 1.0 : 255.0;
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
          double expected = 0.0;
          // The bar wins over the picture, with opaque alpha. Beyond it x - 2 is at least 1, so
          // only the last row can miss the source: row 4 would need row 5 and stays 0 in all four
          // channels, alpha included.
          if (x < 3)
            expected = c == 3 ? opaque : 0.0;
          else if (r + 1 < height)
            expected = source.at(x - 2, r + 1, c);
          ASSERT_EQ(output.at(x, r, c), expected) << "x " << x << " row " << r << " channel " << c;
        }
  }
  b.ReleaseKernel(kernel);
  b.ReleaseProgram(program);
}

}  // namespace
