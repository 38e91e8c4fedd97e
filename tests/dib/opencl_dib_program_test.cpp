// The DIB OpenCL program module's host side over recording entry points: initialise
// and shut-down, each operation's kernel arguments, grid and launch as one step under
// the binding's critical section, and what it refuses before anything reaches the
// runtime.
#include "dib/opencl_dib_program.h"

#include <gtest/gtest.h>

#include <functional>

#include "dib/opencl_interlace_program.h"
#include "tests/dib/opencl_module_checks.h"

namespace {

using namespace ocltest;

const ModuleUnderTest kDibModule =
    moduleUnderTest("DIB program", DibCopy_OpenCL_Initialize, DibCopy_OpenCL_Shutdown, DibCopy_OpenCL_GetSourceLength,
                    DibCopy_OpenCL_GetSource, kQvOCLDibKernelNames, g_qvOCLDibProgram);
const ModuleUnderTest kInterlaceModule =
    moduleUnderTest("interlace program", DibInterlace_OpenCL_Initialize, DibInterlace_OpenCL_Shutdown,
                    DibInterlace_OpenCL_GetSourceLength, DibInterlace_OpenCL_GetSource, kQvOCLInterlaceKernelNames,
                    g_qvOCLInterlaceProgram);

TEST(OpenCLProgramModules, InitialiseAndShutdown) {
  for (const ModuleUnderTest& m : {kDibModule, kInterlaceModule}) checkInitialiseAndShutdown(m);
}

TEST(OpenCLProgramModules, InitialiseFailures) {
  for (const ModuleUnderTest& m : {kDibModule, kInterlaceModule}) checkInitialiseFailures(m);
}

const cl_command_queue kQueue = reinterpret_cast<cl_command_queue>(0x2000);
cl_mem const kDst = reinterpret_cast<cl_mem>(0x3000), kSrc = reinterpret_cast<cl_mem>(0x4000),
             kBuffer = reinterpret_cast<cl_mem>(0x4800), kOneChannel = reinterpret_cast<cl_mem>(0x4900);

BITMAPINFOHEADER header(LONG w, LONG h) {
  BITMAPINFOHEADER b{};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = 32;
  return b;
}

cl_kernel kernelOf(UINT32 slot) { return reinterpret_cast<cl_kernel>(0x1001 + slot); }

class DibProgramHost : public testing::Test {
 protected:
  void SetUp() override {
    builds = &b;
    ASSERT_EQ(DibCopy_OpenCL_Initialize(&r.binding, &recordBuild), S_OK);
    r.addImage(kDst, CL_BGRA, CL_UNORM_INT8);
    r.addImage(kSrc, CL_RGBA, CL_FLOAT);
    r.addBuffer(kBuffer, 1 << 20);
    r.addImage(kOneChannel, CL_R, CL_FLOAT);
    r.calls = 0;
    r.created.clear();
  }
  void TearDown() override {
    DibCopy_OpenCL_Shutdown();
    builds = nullptr;
  }

  Recorder r;
  Builds b;
};

TEST_F(DibProgramHost, EachOperationSetsItsArgumentsInOrderAndLaunchesItsGrid) {
  const BITMAPINFOHEADER h = header(1000, 700);
  const RECT dstRect = {10, 20, 300, 400}, srcRect = {-5, 0, 7, 9};
  const FLOAT colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const QVDIBPIXEL pixel = {0.1f, 0.2f, 0.3f, 0.4f};  // blue, green, red, alpha
  const FLOAT rgba[4] = {0.3f, 0.2f, 0.1f, 0.4f};
  const cl_int w = 1000, hh = 700;
  const float noCurve[8] = {1.0f, 100.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  struct Row {
    const char* what;
    std::function<HRESULT()> call;
    UINT32 slot;
    std::vector<ExpectedArg> args;
    size_t global0, global1;
  } rows[] = {
      {"copy",
       [&] { return QvDibCopyOCL(kQueue, &h, kDst, &dstRect, 0.0, 6, kSrc, &srcRect, 0.0, 0x2A, 0x11223344); },
       QVOCLDIB_COPY,
       {kDst, dstRect, kSrc, srcRect, cl_ulong(0x11223344), cl_int(0), noCurve, w, hh, cl_uint(0x2A)},
       1008,
       704},
      {"box filter",
       [&] { return QvDibBoxFilterOCL(kQueue, 2, kDst, &h, kSrc, 3, -4); },
       QVOCLDIB_BOXFILTER,
       {kDst, kSrc, cl_int(3), cl_int(-4), w, hh},
       1008,
       704},
      {"fade: the colour as given",
       [&] { return QvDibFadeToColorOCL(kQueue, &h, kDst, colour, 0.625f, kSrc); },
       QVOCLDIB_FADE,
       {kDst, kSrc, colour, 0.625f, w, hh},
       1008,
       704},
      {"swap",
       [&] { return QvDibSwapRB_OCL(kQueue, &h, kDst, kSrc); },
       QVOCLDIB_SWAPRB,
       {kDst, kSrc, w, hh},
       1008,
       704},
      {"fill: the colour reordered to red, green, blue, alpha",
       [&] { return QvDibFillRectOCL(kQueue, kDst, &dstRect, &pixel); },
       QVOCLDIB_FILL,
       {kDst, dstRect, rgba},
       304,
       384},  // 290 x 380
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.setArgs.clear();
    r.launches.clear();
    r.binding.launchCounter = 0;
    r.heldAtEveryCall = true;
    g_qvOCLDibProgram.kernels[row.slot].workSize = {};
    EXPECT_EQ(row.call(), S_OK);
    expectArguments(r, kernelOf(row.slot), row.args);
    expectOneLaunch(r, kQueue, kernelOf(row.slot), row.global0, row.global1);
    EXPECT_EQ(r.launches[0].local[0], 16u);
    EXPECT_EQ(r.launches[0].local[1], 16u);
    // The memory checks, the arguments, the work-size choice and the launch: all
    // inside the section.
    EXPECT_TRUE(r.heldAtEveryCall);
  }
}

TEST_F(DibProgramHost, TheCopysGammaModeAndParameters) {
  // The ratio is source gamma over destination gamma, each 0.0 the default 2.2222...
  struct Row {
    DOUBLE dstGamma, srcGamma;
    cl_int mode;
    float params[5];
  } rows[] = {
      {0.0, 0.0, 0, {1.0f, 100.0f, 0.0f, 0.0f, 1.0f}},
      {2.2222222222222223, 0.0, 0, {1.0f, 100.0f, 0.0f, 0.0f, 1.0f}},
      {1.0, 0.0, 1, {2.2222223f, 0.081f, 0.0992966f, 0.9096726f, 0.2222222f}},
      {0.0, 1.0, -1, {0.45f, 0.018f, 0.0992966f, 0.0f, 4.5000005f}},
      // Limited to 4.0 and 0.5 first: a ratio of 8.
      {0.25, 8.0, 1, {8.0f, 0.2706535f, 0.5210459f, 0.6574423f, 0.0199035f}},
  };
  const BITMAPINFOHEADER h = header(64, 32);
  const RECT rect = {0, 0, 64, 32};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.dstGamma << " " << row.srcGamma);
    r.setArgs.clear();
    EXPECT_EQ(QvDibCopyOCL(kQueue, &h, kDst, &rect, row.dstGamma, 0, kSrc, &rect, row.srcGamma, 0, 0), S_OK);
    ASSERT_EQ(r.setArgs.size(), 10u);
    EXPECT_EQ(r.setArgs[5].value, bytesOf(row.mode));
    ASSERT_EQ(r.setArgs[6].value.size(), 32u);
    float params[8];
    std::memcpy(params, r.setArgs[6].value.data(), 32);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(params[i], row.params[i], 2e-6f * std::max(1.0f, row.params[i])) << i;
    for (int i = 5; i < 8; ++i) EXPECT_EQ(params[i], 0.0f);
  }
}

TEST_F(DibProgramHost, RefusalsBeforeAnythingReachesTheRuntime) {
  const BITMAPINFOHEADER h = header(100, 50);
  const RECT rect = {0, 0, 100, 50};
  const QVDIBPIXEL pixel = {0, 0, 0, 1};
  const FLOAT colour[4] = {0, 0, 0, 1};
  struct Row {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT expected;
    int calls;  // entry-point calls made (memory checks included)
  } rows[] = {
      {"a buffer where the kernel writes an image", [&] { return QvDibSwapRB_OCL(kQueue, &h, kBuffer, kSrc); }, E_FAIL,
       1},
      {"a buffer where the kernel reads an image", [&] { return QvDibSwapRB_OCL(kQueue, &h, kDst, kBuffer); }, E_FAIL,
       3},
      {"an image of one channel", [&] { return QvDibFillRectOCL(kQueue, kOneChannel, &rect, &pixel); }, E_FAIL, 2},
      {"an object the runtime does not know",
       [&] { return QvDibBoxFilterOCL(kQueue, 0, kDst, &h, reinterpret_cast<cl_mem>(0x9999), 1, 1); }, E_FAIL, 3},
      {"no object", [&] { return QvDibFadeToColorOCL(kQueue, &h, kDst, colour, 0.5f, nullptr); }, E_FAIL, 2},
      {"a null header", [&] { return QvDibSwapRB_OCL(kQueue, nullptr, kDst, kSrc); }, E_POINTER, 0},
      {"a null rectangle", [&] { return QvDibCopyOCL(kQueue, &h, kDst, nullptr, 0, 0, kSrc, &rect, 0, 0, 0); },
       E_POINTER, 0},
      {"a null colour", [&] { return QvDibFillRectOCL(kQueue, kDst, &rect, nullptr); }, E_POINTER, 0},
      {"a null fade colour", [&] { return QvDibFadeToColorOCL(kQueue, &h, kDst, nullptr, 0.5f, kSrc); }, E_POINTER, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.calls = 0;
    r.setArgs.clear();
    r.launches.clear();
    EXPECT_EQ(row.call(), row.expected);
    EXPECT_EQ(r.calls, row.calls);
    EXPECT_TRUE(r.setArgs.empty());
    EXPECT_TRUE(r.launches.empty());
    EXPECT_EQ(r.binding.launchCounter, 0u);
    EXPECT_EQ(r.binding.section.RecursionCount, 0);
  }
}

TEST_F(DibProgramHost, PicturesWithoutPixelsLaunchNothing) {
  const QVDIBPIXEL pixel = {0, 0, 0, 1};
  const RECT empty = {5, 5, 5, 9}, inverted = {10, 10, 2, 3}, wide = {INT32_MIN, 0, INT32_MAX, -1};
  const BITMAPINFOHEADER none = header(0, 50), negative = header(100, -50);
  struct Row {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT expected;
  } rows[] = {
      {"an empty rectangle", [&] { return QvDibFillRectOCL(kQueue, kDst, &empty, &pixel); }, S_OK},
      // (right - left) x (bottom - top) of an inverted rectangle would wrap.
      {"an inverted rectangle", [&] { return QvDibFillRectOCL(kQueue, kDst, &inverted, &pixel); }, S_OK},
      {"a rectangle with no rows", [&] { return QvDibFillRectOCL(kQueue, kDst, &wide, &pixel); }, S_OK},
      {"a header without columns", [&] { return QvDibSwapRB_OCL(kQueue, &none, kDst, kSrc); }, S_OK},
      {"a negative height", [&] { return QvDibSwapRB_OCL(kQueue, &negative, kDst, kSrc); }, E_INVALIDARG},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.calls = 0;
    EXPECT_EQ(row.call(), row.expected);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(r.binding.launchCounter, 0u);
  }
}

TEST_F(DibProgramHost, TheFirstRefusedArgumentEndsTheRunWithoutALaunch) {
  const BITMAPINFOHEADER h = header(64, 64);
  r.failArgIndex = 2;
  EXPECT_EQ(QvDibBoxFilterOCL(kQueue, 0, kDst, &h, kSrc, 1, 1), E_FAIL);
  ASSERT_EQ(r.setArgs.size(), 3u);  // 0, 1 and the refused 2; none after it
  EXPECT_EQ(r.setArgs[2].index, 2u);
  EXPECT_TRUE(r.launches.empty());
  EXPECT_EQ(r.binding.launchCounter, 0u);
  EXPECT_EQ(r.binding.section.RecursionCount, 0);

  // A launch that the runtime refuses: E_FAIL, counted.
  r.failArgIndex = 99;
  r.launchStatus = CL_INVALID_WORK_GROUP_SIZE;
  EXPECT_EQ(QvDibBoxFilterOCL(kQueue, 0, kDst, &h, kSrc, 1, 1), E_FAIL);
  EXPECT_EQ(r.binding.launchCounter, 1u);
  EXPECT_EQ(r.binding.section.RecursionCount, 0);
}

TEST(DibProgramState, OperationsBeforeInitialiseOrAfterShutdownCallNothing) {
  Recorder r;
  r.addImage(kDst);
  r.addImage(kSrc);
  const BITMAPINFOHEADER h = header(16, 16);
  const RECT rect = {0, 0, 16, 16};
  const QVDIBPIXEL pixel = {0, 0, 0, 1};
  const FLOAT colour[4] = {0, 0, 0, 1};
  auto all = [&] {
    return std::vector<HRESULT>{QvDibCopyOCL(kQueue, &h, kDst, &rect, 0, 0, kSrc, &rect, 0, 0, 0),
                                QvDibBoxFilterOCL(kQueue, 0, kDst, &h, kSrc, 1, 1),
                                QvDibFadeToColorOCL(kQueue, &h, kDst, colour, 0.5f, kSrc),
                                QvDibSwapRB_OCL(kQueue, &h, kDst, kSrc), QvDibFillRectOCL(kQueue, kDst, &rect, &pixel)};
  };
  for (HRESULT hr : all()) EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(r.calls, 0);

  Builds b;
  builds = &b;
  ASSERT_EQ(DibCopy_OpenCL_Initialize(&r.binding, &recordBuild), S_OK);
  for (HRESULT hr : all()) EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(DibCopy_OpenCL_Shutdown(), S_OK);
  r.calls = 0;
  for (HRESULT hr : all()) EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(r.calls, 0);
  builds = nullptr;
}

}  // namespace
