// The test host's OpenCL side on the real runtime (PoCL): the program suite builds on the
// host's context, records its calls and fails on request; the render arguments carry the
// host's context and queue; image buffers become the OpenCL images kernels read and
// write, and come back in their own layout.
#include "tests/host/opencl_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"

namespace {

using ofxtest::OpenCLBuild;
using ofxtest::OpenCLHost;
using ofxtest::OpenCLImageLayout;
using ofxtest::TestHost;

// Query names of the runtime that only these tests ask for.
constexpr cl_uint kMemType = 0x1100;
constexpr cl_uint kMemContext = 0x1106;
constexpr cl_uint kMemObjectImage2D = 0x10F1;
constexpr cl_uint kImageFormat = 0x1110;
constexpr cl_uint kImageWidth = 0x1114;
constexpr cl_uint kImageHeight = 0x1115;
constexpr cl_uint kProgramContext = 0x1161;
constexpr cl_build_status kBuildSuccess = 0;

// Work item i writes 3 * i + 1, so items 0 to 5 give 1, 4, 7, 10, 13 and 16.
const char kFillText[] = "__kernel void fill(__global int* out) { int i = get_global_id(0); out[i] = 3 * i + 1; }";

// A null address for the result, which differs from a valid address that holds a null program.
cl_program* const kNoProgramAddress = nullptr;

// Goes through the host's fetchSuite, as a plug-in would, so a withheld suite comes back from here
// as null.
const OfxOpenCLProgramSuiteV1* fetchProgramSuite(TestHost& host) {
  OfxHost* ofx = host.ofxHost();
  return static_cast<const OfxOpenCLProgramSuiteV1*>(ofx->fetchSuite(ofx->host, kOfxOpenCLProgramSuite, 1));
}

// A program handle the suite must not overwrite.
cl_program sentinel() { return reinterpret_cast<cl_program>(uintptr_t(0x5ca1ab1e)); }

// Builds one text twice through the fetched suite and expects two programs and two records in call
// order. It then asks the runtime which context the first program belongs to, and runs it on the
// host's queue to check the numbers it computes.
TEST(OpenCLHostPrograms, BuildsOnTheHostsContextAndRecordsTextAndFlag) {
  TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  ASSERT_TRUE(cl.ready()) << cl.error();
  const OfxOpenCLProgramSuiteV1* suite = fetchProgramSuite(host);
  ASSERT_NE(suite, nullptr);
  // The extension registers the address of its static table, so the fetched pointer is that very
  // table and not a copy.
  EXPECT_EQ(suite, OpenCLHost::programSuite());

  cl_program atLoad = nullptr, atCreate = nullptr;
  ASSERT_EQ(suite->buildProgram(kFillText, 1, &atLoad), kOfxStatOK) << cl.lastBuildLog();
  ASSERT_EQ(suite->buildProgram(kFillText, 0, &atCreate), kOfxStatOK);
  ASSERT_NE(atLoad, nullptr);
  ASSERT_NE(atCreate, nullptr);
  // Each call compiles anew, even for identical text, so each program needs its own release at the
  // end of the test.
  EXPECT_NE(atLoad, atCreate);

  // A copy taken under the host's lock; calls made after this point would not appear in it.
  std::vector<OpenCLBuild> builds = cl.builds();
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_EQ(builds[0].text, kFillText);
  EXPECT_EQ(builds[0].flag, 1);
  EXPECT_EQ(builds[0].status, kOfxStatOK);
  EXPECT_EQ(builds[0].program, atLoad);
  EXPECT_EQ(builds[1].flag, 0);
  EXPECT_EQ(builds[1].program, atCreate);

  COpenCLBinding& b = cl.binding();
  cl_context context = nullptr;
  ASSERT_EQ(b.clGetProgramInfo(atLoad, kProgramContext, sizeof context, &context, nullptr), CL_SUCCESS);
  EXPECT_EQ(context, cl.context().context());
  // Starts at -1 so that a query which writes nothing cannot pass for success, which is 0.
  cl_build_status built = -1;
  ASSERT_EQ(
      b.clGetProgramBuildInfo(atLoad, cl.context().device(), CL_PROGRAM_BUILD_STATUS, sizeof built, &built, nullptr),
      CL_SUCCESS);
  EXPECT_EQ(built, kBuildSuccess);

  // The program runs on the host's queue.
  cl_int error = 0;
  cl_kernel kernel = b.CreateKernel(atLoad, "fill", &error);
  ASSERT_NE(kernel, nullptr) << error;
  // Room for one cl_int per work item, matching the global size of 6 below.
  cl_mem out = b.clCreateBuffer(cl.context().context(), CL_MEM_WRITE_ONLY, 6 * sizeof(cl_int), nullptr, &error);
  ASSERT_NE(out, nullptr) << error;
  ASSERT_EQ(b.SetKernelArg(kernel, 0, sizeof out, &out), CL_SUCCESS);
  const size_t global = 6;
  ASSERT_EQ(b.EnqueueNDRangeKernel(cl.context().queue(), kernel, 1, nullptr, &global, nullptr, 0, nullptr, nullptr),
            CL_SUCCESS);
  cl_int values[6] = {};
  // The queue runs in order and CL_TRUE blocks, so the kernel has finished and values is filled
  // when this call returns.
  ASSERT_EQ(b.clEnqueueReadBuffer(cl.context().queue(), out, CL_TRUE, 0, sizeof values, values, 0, nullptr, nullptr),
            CL_SUCCESS);
  EXPECT_EQ(std::vector<cl_int>(values, values + 6), (std::vector<cl_int>{1, 4, 7, 10, 13, 16}));
  b.clReleaseMemObject(out);
  b.ReleaseKernel(kernel);
  // The suite's caller owns the programs it receives; the host keeps their handles in its records
  // but does not release them.
  b.ReleaseProgram(atCreate);
  b.ReleaseProgram(atLoad);
}

// Covers three failures in turn: a text that does not compile, a null text and a null program
// address. Each must answer kOfxStatFailed, leave the caller's variable alone and still be
// recorded.
TEST(OpenCLHostPrograms, WhatCannotBeBuiltAnswersFailedAndWritesNothing) {
  TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  ASSERT_TRUE(cl.ready()) << cl.error();
  const OfxOpenCLProgramSuiteV1* suite = fetchProgramSuite(host);

  // Starts as a recognizable non-null value, so any write by the suite shows, even a write of
  // null.
  cl_program program = sentinel();
  EXPECT_EQ(suite->buildProgram("__kernel void broken(__global int* out) { out[0] = missing; }", 1, &program),
            kOfxStatFailed);
  EXPECT_EQ(program, sentinel());
  // rfind with position 0 can match only at the very start, which makes this a prefix check. What
  // follows the newline is the runtime's own wording, so it is searched only for the undeclared
  // name.
  EXPECT_EQ(cl.lastBuildLog().rfind("clBuildProgram failed: -11\n", 0), 0u) << cl.lastBuildLog();
  EXPECT_NE(cl.lastBuildLog().find("missing"), std::string::npos) << cl.lastBuildLog();

  EXPECT_EQ(suite->buildProgram(nullptr, 0, &program), kOfxStatFailed);
  EXPECT_EQ(program, sentinel());
  // The text is valid here, yet nothing is compiled: build() needs both a source and an address
  // before it calls the runtime.
  EXPECT_EQ(suite->buildProgram(kFillText, 0, kNoProgramAddress), kOfxStatFailed);

  std::vector<OpenCLBuild> builds = cl.builds();
  ASSERT_EQ(builds.size(), 3u);
  for (const OpenCLBuild& b : builds) {
    EXPECT_EQ(b.status, kOfxStatFailed);
    EXPECT_EQ(b.program, nullptr);
  }
  // A null text is recorded as an empty string, while the call with a null address keeps the text
  // it was given.
  EXPECT_EQ(builds[1].text, "");
  EXPECT_EQ(builds[2].text, kFillText);
}

// Runs several failure requests in sequence on one host and checks that each affects just the
// calls it should. The records pile up across all of them, so the indexes checked near the end
// depend on the number of calls made in each step.
TEST(OpenCLHostPrograms, FailsOnRequestAndCanBeWithheld) {
  TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  ASSERT_TRUE(cl.ready()) << cl.error();
  const OfxOpenCLProgramSuiteV1* suite = fetchProgramSuite(host);
  // Answers of five calls under each request; a built program is released at once.
  auto answers = [&](int calls) {
    std::vector<OfxStatus> out;
    for (int i = 0; i < calls; ++i) {
      // Set afresh for each call, so a program written by an earlier call cannot hide a missing or
      // unwanted write.
      cl_program program = sentinel();
      // The flag alternates 0, 1, 0, 1 and starts again at 0 with each batch.
      out.push_back(suite->buildProgram(kFillText, i & 1, &program));
      if (out.back() == kOfxStatOK) {
        EXPECT_NE(program, sentinel());
        cl.binding().ReleaseProgram(program);
      } else {
        EXPECT_EQ(program, sentinel());
      }
    }
    return out;
  };

  // This request stays in force until another replaces it, so both calls fail; kOfxStatOK further
  // down lifts it.
  cl.failBuilds(kOfxStatFailed);
  EXPECT_EQ(answers(2), (std::vector<OfxStatus>{kOfxStatFailed, kOfxStatFailed}));
  cl.failBuilds(kOfxStatErrMemory);
  EXPECT_EQ(answers(1), (std::vector<OfxStatus>{kOfxStatErrMemory}));
  cl.failBuilds(kOfxStatOK);
  EXPECT_EQ(answers(1), (std::vector<OfxStatus>{kOfxStatOK}));

  // The count goes from 2 to 1 on the first call, which builds, and to 0 on the second, which
  // fails. It then rests at 0, so the third and fourth calls build.
  cl.failBuildCall(2);
  EXPECT_EQ(answers(4), (std::vector<OfxStatus>{kOfxStatOK, kOfxStatFailed, kOfxStatOK, kOfxStatOK}));
  cl.failBuildCall(1, kOfxStatErrUnsupported);
  EXPECT_EQ(answers(2), (std::vector<OfxStatus>{kOfxStatErrUnsupported, kOfxStatOK}));

  // Every call is on record with what it answered, failed ones without a program.
  std::vector<OpenCLBuild> builds = cl.builds();
  // The batches made 2, 1, 1, 4 and 2 calls. Index 2 is therefore the single kOfxStatErrMemory
  // call, and index 8 is the first call of the last batch.
  ASSERT_EQ(builds.size(), 10u);
  EXPECT_EQ(builds[1].flag, 1);
  EXPECT_EQ(builds[2].status, kOfxStatErrMemory);
  EXPECT_EQ(builds[2].program, nullptr);
  EXPECT_EQ(builds[8].status, kOfxStatErrUnsupported);
  cl.clearBuilds();
  EXPECT_TRUE(cl.builds().empty());

  // Withholding affects fetching: the next fetch answers null, and the host's own record of
  // fetches marks it as unanswered.
  host.withholdSuite(kOfxOpenCLProgramSuite, 1);
  EXPECT_EQ(fetchProgramSuite(host), nullptr);
  EXPECT_FALSE(host.fetches().back().answered);
}

// Reads the render arguments back through the property suite, the way a plug-in does, then asks
// the runtime what the queue is tied to. The last part switches OpenCL off on the same property
// set.
TEST(OpenCLHostRender, ArgumentsCarryTheHostsContextAndQueue) {
  TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  ASSERT_TRUE(cl.ready()) << cl.error();
  ofxtest::PropertySet& args = host.makePropertySet("render");
  cl.setRenderArguments(args);

  const OfxPropertySuiteV1* props = ofxtest::propertySuiteV1();
  // These start at 0 and null, so the values expected below must have come from the property set.
  int enabled = 0;
  void *context = nullptr, *queue = nullptr;
  ASSERT_EQ(props->propGetInt(args.handle(), kOfxImageEffectPropOpenCLEnabled, 0, &enabled), kOfxStatOK);
  ASSERT_EQ(props->propGetPointer(args.handle(), kOfxImageEffectPropOpenCLContext, 0, &context), kOfxStatOK);
  ASSERT_EQ(props->propGetPointer(args.handle(), kOfxImageEffectPropOpenCLCommandQueue, 0, &queue), kOfxStatOK);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(context, cl.context().context());
  EXPECT_EQ(queue, cl.context().queue());

  // The queue belongs to that context and the host's device.
  cl_context queueContext = nullptr;
  cl_device_id queueDevice = nullptr;
  COpenCLBinding& b = cl.binding();
  // The runtime is asked directly, so a queue made on some other context or device would show even
  // if the handles in the arguments matched.
  ASSERT_EQ(b.GetCommandQueueInfo(cl.context().queue(), CL_QUEUE_CONTEXT, sizeof queueContext, &queueContext, nullptr),
            CL_SUCCESS);
  ASSERT_EQ(b.GetCommandQueueInfo(cl.context().queue(), CL_QUEUE_DEVICE, sizeof queueDevice, &queueDevice, nullptr),
            CL_SUCCESS);
  EXPECT_EQ(queueContext, cl.context().context());
  EXPECT_EQ(queueDevice, cl.context().device());

  // The same set is used again, so the 0 and the nulls must replace the values defined earlier;
  // otherwise stale handles would remain.
  cl.setRenderArguments(args, false);
  EXPECT_EQ(args.getInt(kOfxImageEffectPropOpenCLEnabled), 0);
  EXPECT_EQ(args.getPointer(kOfxImageEffectPropOpenCLContext), nullptr);
  EXPECT_EQ(args.getPointer(kOfxImageEffectPropOpenCLCommandQueue), nullptr);
}

// An image buffer with `pad` bytes between rows, filled with a distinct value in every
// channel; `down` stores the rows downward in memory (negative row bytes).
struct Buffer {
  std::vector<unsigned char> bytes;
  OpenCLImageLayout layout;

  // For 5 by 3 8-bit pixels with 12 bytes of padding, the stride is 5 * 4 + 12 = 32. With `down`
  // set, rowBytes is -32 and data points at byte 64, so row 0 lies last in the storage and row 2
  // at byte 0.
  Buffer(int width, int height, bool bgra, bool floats, int pad, bool down) {
    layout.width = width;
    layout.height = height;
    layout.bgra = bgra;
    layout.floats = floats;
    const int stride = width * layout.pixelBytes() + pad;
    // Fills the padding along with the pixels; fill() overwrites only the pixels, so the padding
    // can be checked for this value later.
    bytes.assign(size_t(stride) * height, 0xA5);
    layout.rowBytes = down ? -stride : stride;
    layout.data = bytes.data() + (down ? size_t(stride) * (height - 1) : 0);
  }
  unsigned char* pixel(int x, int row) {
    // The row offset is signed, so a negative rowBytes steps back through the storage from data.
    return static_cast<unsigned char*>(layout.data) + std::ptrdiff_t(row) * layout.rowBytes + x * layout.pixelBytes();
  }
  // Channel c (in memory order) of pixel x of memory row `row`, as a float in 0..1 or a byte.
  float floatAt(int x, int row, int c) {
    float v;
    // Copies the bytes instead of casting the pointer, since the storage is an array of unsigned
    // char.
    std::memcpy(&v, pixel(x, row) + 4 * c, 4);
    return v;
  }
  void fill(int seed) {
    for (int r = 0; r < layout.height; ++r)
      for (int x = 0; x < layout.width; ++x)
        for (int c = 0; c < 4; ++c) {
          // With seed 1, row 2, x 3 and channel 1 this is 1 + 74 + 33 + 59 = 167.
          const int k = (seed + 37 * r + 11 * x + 59 * c) % 256;
          if (layout.floats) {
            // Division by 256 is exact in a float, so values can be compared for equality. The
            // added half per channel takes some values above 1, which a float image must carry
            // without clamping.
            const float v = k / 256.0f + 0.5f * c;
            std::memcpy(pixel(x, r) + 4 * c, &v, 4);
          } else {
            pixel(x, r)[c] = static_cast<unsigned char>(k);
          }
        }
  }
};

// Which memory channel holds the kernel's channel c (red, green, blue, alpha).
int memoryChannel(const OpenCLImageLayout& layout, int c) { return layout.bgra && !layout.floats && c < 3 ? 2 - c : c; }

// Each work item handles one pixel: it stores what it reads from source in seen and writes the
// supplied value to output, with y * width + x as the index into both buffers. Nearest filtering
// at integer coordinates returns a texel unblended. CLK_ADDRESS_NONE requires coordinates inside
// the image, which the global size of width by height ensures.
const char kProbeText[] =
    "__constant sampler_t texels = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_NONE | CLK_FILTER_NEAREST;"
    "__kernel void probe(__read_only image2d_t source, __write_only image2d_t output,"
    "                    __global float4* seen, __global const float4* values) {"
    "  int x = get_global_id(0), y = get_global_id(1), i = y * get_image_width(source) + x;"
    "  seen[i] = read_imagef(source, texels, (int2)(x, y));"
    "  write_imagef(output, (int2)(x, y), values[i]);"
    "}";

// Runs the probe kernel over four pixel kinds, each with rows stored upward and downward. The
// input image shows whether kernels see the buffer's rows and channels where they should, and the
// output image shows whether kernel writes return to the right bytes.
TEST(OpenCLHostImages, KernelsSeeMemoryRowsAndChannelsAndTheirOutputComesBackInPlace) {
  TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  ASSERT_TRUE(cl.ready()) << cl.error();
  COpenCLBinding& b = cl.binding();
  std::string log;
  cl_program program = cl.context().build(kProbeText, &log);
  ASSERT_NE(program, nullptr) << log;
  cl_int error = 0;
  cl_kernel kernel = b.CreateKernel(program, "probe", &error);
  ASSERT_NE(kernel, nullptr) << error;

  struct Kind {
    const char* name;
    bool bgra, floats;
    // The format the runtime must report for the image. Float BGRA expects CL_RGBA because float
    // channels are passed in memory order whatever the bgra flag says.
    cl_channel_order order;
    cl_channel_type type;
  } kinds[] = {
      {"8-bit RGBA", false, false, CL_RGBA, CL_UNORM_INT8},
      {"8-bit BGRA", true, false, CL_BGRA, CL_UNORM_INT8},
      {"float RGBA", false, true, CL_RGBA, CL_FLOAT},
      {"float BGRA", true, true, CL_RGBA, CL_FLOAT},
  };
  const int width = 5, height = 3, count = width * height;
  for (const Kind& kind : kinds)
    for (bool down : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (down ? ", rows downward" : ", rows upward"));
      // The two buffers have different padding, so their strides differ: 32 and 28 bytes for 8-bit
      // pixels, 92 and 88 for float ones. Using one layout's stride for the other would misplace
      // rows.
      Buffer source(width, height, kind.bgra, kind.floats, 12, down);
      source.fill(1);
      Buffer output(width, height, kind.bgra, kind.floats, 8, down);
      // Another seed than the source's, so the output starts with contents of its own that the
      // kernel's values must replace.
      output.fill(2);

      ofxtest::PropertySet& image = host.makePropertySet("image");
      // Starts at a value other than CL_SUCCESS, so the check below proves that the call wrote the
      // status.
      cl_int status = 1;
      cl_mem in = cl.attachImage(image, source.layout, &status);
      ASSERT_NE(in, nullptr) << status;
      EXPECT_EQ(status, CL_SUCCESS);
      EXPECT_EQ(image.getPointer(kOfxImageEffectPropOpenCLImage), in);
      cl_mem out = cl.makeImage(output.layout, &status);
      ASSERT_NE(out, nullptr) << status;

      cl_mem_object_type type = 0;
      cl_context context = nullptr;
      cl_image_format format = {};
      size_t w = 0, h = 0;
      ASSERT_EQ(b.clGetMemObjectInfo(in, kMemType, sizeof type, &type, nullptr), CL_SUCCESS);
      ASSERT_EQ(b.clGetMemObjectInfo(in, kMemContext, sizeof context, &context, nullptr), CL_SUCCESS);
      ASSERT_EQ(b.clGetImageInfo(in, kImageFormat, sizeof format, &format, nullptr), CL_SUCCESS);
      ASSERT_EQ(b.clGetImageInfo(in, kImageWidth, sizeof w, &w, nullptr), CL_SUCCESS);
      ASSERT_EQ(b.clGetImageInfo(in, kImageHeight, sizeof h, &h, nullptr), CL_SUCCESS);
      EXPECT_EQ(type, kMemObjectImage2D);
      EXPECT_EQ(context, cl.context().context());
      EXPECT_EQ(format.image_channel_order, kind.order);
      EXPECT_EQ(format.image_channel_data_type, kind.type);
      EXPECT_EQ(w, size_t(width));
      EXPECT_EQ(h, size_t(height));

      // What the kernel writes at (x, y): distinct values that 8-bit channels hold exactly.
      std::vector<cl_float> values(count * 4);
      // Since 7 is odd, 7 * i + 3 does not repeat modulo 256 within these 60 values. At i = 40 it
      // is 283 - 256 = 27, so the kernel writes 27 / 255 and an 8-bit channel stores 27.
      for (int i = 0; i < count * 4; ++i) values[i] = float((7 * i + 3) % 256) / 255.0f;
      // Each pixel takes 16 bytes, one float4, in both buffers.
      cl_mem seen = b.clCreateBuffer(cl.context().context(), CL_MEM_WRITE_ONLY, count * 16, nullptr, &status);
      cl_mem given = b.clCreateBuffer(cl.context().context(), CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, count * 16,
                                      values.data(), &status);
      ASSERT_NE(seen, nullptr);
      ASSERT_NE(given, nullptr);
      // Follows the order of the probe kernel's parameters: source, output, seen, values.
      const cl_mem args[4] = {in, out, seen, given};
      // A memory object is passed as the address and size of its handle, not of its contents.
      for (UINT32 i = 0; i < 4; ++i) ASSERT_EQ(b.SetKernelArg(kernel, i, sizeof(cl_mem), &args[i]), CL_SUCCESS);
      const size_t global[2] = {size_t(width), size_t(height)};
      ASSERT_EQ(b.EnqueueNDRangeKernel(cl.context().queue(), kernel, 2, nullptr, global, nullptr, 0, nullptr, nullptr),
                CL_SUCCESS);
      // The host waits for the queue before it reads back.
      const std::vector<unsigned char> sourceBefore = source.bytes;
      ASSERT_EQ(cl.readImage(out, output.layout), CL_SUCCESS);
      std::vector<cl_float> read(count * 4);
      ASSERT_EQ(
          b.clEnqueueReadBuffer(cl.context().queue(), seen, CL_TRUE, 0, count * 16, read.data(), 0, nullptr, nullptr),
          CL_SUCCESS);

      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          for (int c = 0; c < 4; ++c) {
            const int i = (y * width + x) * 4 + c;
            // For 8-bit BGRA, the kernel's red (0) is memory channel 2, green stays at 1, blue (2)
            // is channel 0 and alpha stays at 3.
            const int m = memoryChannel(source.layout, c);
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y << " channel " << c);
            // Kernel row y is memory row y of both images.
            if (kind.floats) {
              // Float channels pass through without conversion, so exact equality holds in both
              // directions.
              ASSERT_EQ(read[i], source.floatAt(x, y, m));
              ASSERT_EQ(output.floatAt(x, y, m), values[i]);
            } else {
              // The kernel sees an 8-bit channel as its byte divided by 255; scaling and rounding
              // recover the byte.
              ASSERT_EQ(std::lround(read[i] * 255.0f), source.pixel(x, y)[m]);
              ASSERT_EQ(output.pixel(x, y)[m], (7 * i + 3) % 256);
            }
          }
      // The bytes between rows are the buffer's own and stay as they were.
      const size_t stride = size_t(std::abs(output.layout.rowBytes)), row = size_t(width) * output.layout.pixelBytes();
      for (size_t r = 0; r < size_t(height); ++r)
        for (size_t j = row; j < stride; ++j) ASSERT_EQ(output.bytes[r * stride + j], 0xA5) << r << " " << j;
      EXPECT_EQ(source.bytes, sourceBefore);

      // These two buffers were made directly through the binding, so the host does not track them
      // and the test must release them.
      b.clReleaseMemObject(given);
      b.clReleaseMemObject(seen);
      // Only the output is released early; the input stays with the host, which releases it on
      // destruction.
      cl.releaseImage(out);
    }
  b.ReleaseKernel(kernel);
  b.ReleaseProgram(program);
}

// Each layout must be refused with CL_INVALID_VALUE, a null image and no image property on the
// set.
TEST(OpenCLHostImages, LayoutsWithoutPixelsMakeNoImage) {
  TestHost host;
  OpenCLHost& cl = host.extension<OpenCLHost>();
  ASSERT_TRUE(cl.ready()) << cl.error();
  std::vector<unsigned char> pixels(64);
  struct Case {
    const char* name;
    void* data;
    // Two 8-bit pixels need 8 bytes a row, so 7 is too few. Two float pixels need 32, and -31
    // shows that the size of a negative stride is checked, not just its sign.
    int width, height, rowBytes;
    bool floats;
  } cases[] = {
      {"no data", nullptr, 2, 2, 8, false},
      {"no columns", pixels.data(), 0, 2, 8, false},
      {"no rows", pixels.data(), 2, 0, 8, false},
      {"rows shorter than the width", pixels.data(), 2, 2, 7, false},
      {"float rows shorter than the width", pixels.data(), 2, 2, -31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCLImageLayout layout;
    layout.data = c.data;
    layout.width = c.width;
    layout.height = c.height;
    layout.rowBytes = c.rowBytes;
    layout.floats = c.floats;
    ofxtest::PropertySet image;
    // Starts at 0, the value of CL_SUCCESS, so the error expected below has to be written by the
    // call.
    cl_int status = 0;
    EXPECT_EQ(cl.attachImage(image, layout, &status), nullptr);
    EXPECT_EQ(status, CL_INVALID_VALUE);
    EXPECT_FALSE(image.has(kOfxImageEffectPropOpenCLImage));
  }
}

}  // namespace
