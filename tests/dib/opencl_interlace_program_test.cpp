// The interlace OpenCL program module's host side over recording entry points: the
// field vectors, the copy-field grid and the resampled frame's weight, and the field
// counts that launch nothing.
#include "dib/opencl_interlace_program.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/dib/opencl_module_checks.h"

namespace {

using namespace ocltest;

const cl_command_queue kQueue = reinterpret_cast<cl_command_queue>(0x2000);
cl_mem const kDst = reinterpret_cast<cl_mem>(0x3000), kSrc = reinterpret_cast<cl_mem>(0x4000),
             kBuffer = reinterpret_cast<cl_mem>(0x4800);

BITMAPINFOHEADER header(LONG w, LONG h) {
  BITMAPINFOHEADER b{};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  return b;
}

cl_kernel kernelOf(UINT32 slot) { return reinterpret_cast<cl_kernel>(0x1001 + slot); }

struct Vector {
  cl_int x, y, z, w;
};

class InterlaceProgramHost : public testing::Test {
 protected:
  void SetUp() override {
    builds = &b;
    ASSERT_EQ(DibInterlace_OpenCL_Initialize(&r.binding, &recordBuild), S_OK);
    r.addImage(kDst, CL_RGBA, CL_UNORM_INT8);
    r.addImage(kSrc, CL_BGRA, CL_UNORM_INT8);
    r.addBuffer(kBuffer, 1 << 20);
  }
  void TearDown() override {
    DibInterlace_OpenCL_Shutdown();
    builds = nullptr;
  }
  void reset() {
    r.setArgs.clear();
    r.launches.clear();
    r.binding.launchCounter = 0;
    r.calls = 0;
    r.heldAtEveryCall = true;
  }

  Recorder r;
  Builds b;
};

TEST_F(InterlaceProgramHost, FieldVectorsOfA720x576Picture) {
  const BITMAPINFOHEADER h = header(720, 576);
  const cl_int w = 720, hh = 576;
  struct Row {
    const char* what;
    std::function<HRESULT()> call;
    UINT32 slot;
    std::vector<ExpectedArg> args;
  } rows[] = {
      {"rows, field clear",
       [&] { return QvDibCopyInterlaceOCL(kQueue, &h, kDst, 4, kSrc, FALSE); },
       QVOCLINTERLACE_ROWS,
       {kDst, kSrc, Vector{0, 0, 0, 575}, Vector{-1, 1, 0, 574}, w, hh}},
      {"rows, field set",
       [&] { return QvDibCopyInterlaceOCL(kQueue, &h, kDst, 4, kSrc, TRUE); },
       QVOCLINTERLACE_ROWS,
       {kDst, kSrc, Vector{-1, 1, 1, 575}, Vector{0, 0, 0, 575}, w, hh}},
      {"columns, field clear",
       [&] { return QvDibCopyInterlaceVerticalOCL(kQueue, &h, kDst, 4, kSrc, FALSE); },
       QVOCLINTERLACE_COLUMNS,
       {kDst, kSrc, Vector{0, 0, 0, 719}, Vector{-1, 1, 0, 718}, w, hh}},
      {"columns, field set",
       [&] { return QvDibCopyInterlaceVerticalOCL(kQueue, &h, kDst, 4, kSrc, 7); },
       QVOCLINTERLACE_COLUMNS,
       {kDst, kSrc, Vector{-1, 1, 1, 719}, Vector{0, 0, 0, 719}, w, hh}},
      {"resampled frame, field clear: 1 - weight",
       [&] { return QvDibResampledInterlacedFrameOCL(kQueue, &h, kDst, 4, kSrc, FALSE, 0.25f); },
       QVOCLINTERLACE_RESAMPLED,
       {kDst, kSrc, Vector{-1, 1, 0, 574}, 0.75f, w, hh}},
      {"resampled frame, field set: the weight",
       [&] { return QvDibResampledInterlacedFrameOCL(kQueue, &h, kDst, 4, kSrc, TRUE, 0.25f); },
       QVOCLINTERLACE_RESAMPLED,
       {kDst, kSrc, Vector{-1, 1, 1, 575}, 0.25f, w, hh}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    reset();
    EXPECT_EQ(row.call(), S_OK);
    expectArguments(r, kernelOf(row.slot), row.args);
    expectOneLaunch(r, kQueue, kernelOf(row.slot), 720, 576);
    EXPECT_TRUE(r.heldAtEveryCall);
  }
}

// The kernel is given the height over the field count, truncated; the grid covers the
// quotient rounded up (then rounded to 16-row groups).
TEST_F(InterlaceProgramHost, TheCopyFieldGridIsTheHeightOverTheFieldCount) {
  struct Row {
    LONG height;
    INT n;
    cl_int rows;
    size_t global1;
  } rows[] = {
      {576, 2, 288, 288}, {575, 2, 287, 288},  // field 1 of 575 lines has 288
      {576, 1, 576, 576}, {577, 3, 192, 208},  // 193 rows
      {1, 2, 0, 16},                           // field 1 of one line is that line
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.height << " / " << row.n);
    reset();
    const BITMAPINFOHEADER h = header(720, row.height);
    EXPECT_EQ(QvDibCopyInterlaceCopyFieldOCL(kQueue, &h, kDst, row.n, 1, 6, kSrc, 2, 0), S_OK);
    const cl_int lines[2][2] = {{row.n, 1}, {2, 0}};
    expectArguments(r, kernelOf(QVOCLINTERLACE_FIELD), {kDst, kSrc, lines[0], lines[1], cl_int(720), row.rows});
    expectOneLaunch(r, kQueue, kernelOf(QVOCLINTERLACE_FIELD), 720, row.global1);
  }
}

TEST_F(InterlaceProgramHost, FieldCountsOfZeroOrBelowAndOtherRefusalsLaunchNothing) {
  const BITMAPINFOHEADER h = header(720, 576), negative = header(720, -576);
  struct Row {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT expected;
  } rows[] = {
      // The height is divided by the count: a division by zero, or a negative grid.
      {"a field count of 0", [&] { return QvDibCopyInterlaceCopyFieldOCL(kQueue, &h, kDst, 0, 0, 0, kSrc, 2, 0); },
       E_INVALIDARG},
      {"a field count of -2", [&] { return QvDibCopyInterlaceCopyFieldOCL(kQueue, &h, kDst, -2, 0, 0, kSrc, 2, 0); },
       E_INVALIDARG},
      {"a negative height", [&] { return QvDibCopyInterlaceOCL(kQueue, &negative, kDst, 0, kSrc, TRUE); },
       E_INVALIDARG},
      {"a null header", [&] { return QvDibResampledInterlacedFrameOCL(kQueue, nullptr, kDst, 0, kSrc, TRUE, 0.5f); },
       E_POINTER},
      {"a null header to the field copy",
       [&] { return QvDibCopyInterlaceCopyFieldOCL(kQueue, nullptr, kDst, 2, 0, 0, kSrc, 2, 0); }, E_POINTER},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    reset();
    EXPECT_EQ(row.call(), row.expected);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(r.binding.launchCounter, 0u);
  }

  // A buffer in place of an image is refused before any argument is set.
  reset();
  EXPECT_EQ(QvDibCopyInterlaceOCL(kQueue, &h, kDst, 0, kBuffer, TRUE), E_FAIL);
  EXPECT_TRUE(r.setArgs.empty());
  EXPECT_EQ(r.binding.launchCounter, 0u);
}

TEST(InterlaceProgramState, OperationsBeforeInitialiseOrAfterShutdownCallNothing) {
  Recorder r;
  r.addImage(kDst);
  r.addImage(kSrc);
  const BITMAPINFOHEADER h = header(16, 16);
  auto all = [&] {
    return std::vector<HRESULT>{QvDibCopyInterlaceOCL(kQueue, &h, kDst, 0, kSrc, TRUE),
                                QvDibCopyInterlaceVerticalOCL(kQueue, &h, kDst, 0, kSrc, FALSE),
                                QvDibCopyInterlaceCopyFieldOCL(kQueue, &h, kDst, 2, 0, 0, kSrc, 2, 0),
                                QvDibResampledInterlacedFrameOCL(kQueue, &h, kDst, 0, kSrc, TRUE, 0.5f)};
  };
  for (HRESULT hr : all()) EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(r.calls, 0);
  Builds b;
  builds = &b;
  ASSERT_EQ(DibInterlace_OpenCL_Initialize(&r.binding, &recordBuild), S_OK);
  for (HRESULT hr : all()) EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(DibInterlace_OpenCL_Shutdown(), S_OK);
  r.calls = 0;
  for (HRESULT hr : all()) EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(r.calls, 0);
  builds = nullptr;
}

}  // namespace
