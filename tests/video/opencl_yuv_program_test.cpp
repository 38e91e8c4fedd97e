// The YUV OpenCL program module's host side over recording entry points: initialise
// and shut-down, the dispatch by FOURCC and scale, each converter's kernel arguments
// (levels, coefficients, gamma, planes, field flag or scale factor) and grid, and what
// it refuses before anything reaches the runtime.
#include "video/opencl_yuv_program.h"

#include <gtest/gtest.h>

#include "dib/opencl_gamma_params.h"
#include "dib/pixel_types.h"
#include "tests/dib/opencl_module_checks.h"

namespace {

using namespace ocltest;

// Handles are distinct numbers cast to the handle types. They are passed in and compared, never
// dereferenced here, and because they differ, a source and destination given in the wrong order
// show up in the argument check.
const cl_command_queue kQueue = reinterpret_cast<cl_command_queue>(0x2000);
cl_mem const kDst = reinterpret_cast<cl_mem>(0x3000), kYuv = reinterpret_cast<cl_mem>(0x4000),
             kImage = reinterpret_cast<cl_mem>(0x4800), kSmall = reinterpret_cast<cl_mem>(0x4900);

TEST(YuvProgramModule, InitialiseAndShutdown) {
  const ModuleUnderTest m =
      moduleUnderTest("YUV program", YUV_OpenCL_Initialize, YUV_OpenCL_Shutdown, YUV_OpenCL_GetSourceLength,
                      YUV_OpenCL_GetSource, kQvOCLYuvKernelNames, g_qvOCLYuvProgram);
  checkInitialiseAndShutdown(m);
  checkInitialiseFailures(m);
}

// A BI_RGB header stands for the float output, 4 channels x 32 bits = 128 bits per pixel. With a
// FOURCC the bit count is a flat 16, for I420 and v210 too, so it does not describe those layouts.
BITMAPINFOHEADER header(LONG w, LONG h, DWORD compression = BI_RGB) {
  BITMAPINFOHEADER b{};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = compression == BI_RGB ? 128 : 16;
  b.biCompression = compression;
  return b;
}

// The defaults leave the choice to the converter: matrix 0 lets the frame size decide between
// BT.601 and BT.709, and a video gamma of 0.0 counts as 20/9.
QVYUVPARAM param(QVYUVMATRIX matrix = 0, INT fieldMode = 0, DOUBLE videoGamma = 0.0) {
  QVYUVPARAM p{};
  p.matrix = matrix;
  p.fieldMode = fieldMode;
  p.videoGamma = videoGamma;
  return p;
}

// Expected kernel handles run up from 0x1001 in slot order, so a test can name a kernel by its
// QVOCLYUV_ slot.
cl_kernel kernelOf(UINT32 slot) { return reinterpret_cast<cl_kernel>(0x1001 + slot); }

struct Gamma {
  cl_int mode;
  FLOAT params[8];
};
// Takes the expected curve arguments from QvOCLGammaParams itself. The tests therefore check which
// ratio the converter arrives at and that mode and parameters reach the kernel, not the arithmetic
// behind the parameters.
Gamma gammaOf(DOUBLE ratio) {
  Gamma g;
  QvOCLGammaParams(ratio, &g.mode, g.params);
  return g;
}

// Every test gets a module freshly initialised over its own recorder. The module is handed a
// pointer to r.binding, so TearDown has to shut it down before the fixture's members are
// destroyed.
class YuvProgramHost : public testing::Test {
 protected:
  void SetUp() override {
    // Set before Initialize is given recordBuild, and cleared in TearDown after Shutdown, so the
    // global never points at a destroyed fixture.
    builds = &b;
    ASSERT_EQ(YUV_OpenCL_Initialize(&r.binding, &recordBuild), S_OK);
    // 1 GiB is more than any picture here needs, so the size checks pass by default. kSmall is too
    // short for either role in the refusal test: 64 x 32 UYVY takes 128 x 32 = 4096 bytes and its
    // float output 32768.
    r.addBuffer(kDst, 1u << 30);
    r.addBuffer(kYuv, 1u << 30);
    r.addBuffer(kSmall, 1000);
    r.addImage(kImage, CL_RGBA, CL_FLOAT);
    // A kernel compiled for 1 x 1 groups: the grids are launched as computed.
    r.compileSizes[0] = r.compileSizes[1] = r.compileSizes[2] = 1;
    reset();
  }
  void TearDown() override {
    YUV_OpenCL_Shutdown();
    // The kernel table is global, so a work size cached by one test would still be in force in the
    // next. The test that counts limit queries needs to start with an empty cache.
    for (QVOCLKERNEL& k : g_qvOCLYuvProgram.kernels) k.workSize = {};
    builds = nullptr;
  }
  // Forgets what was recorded but keeps the set-up: registered buffers, compile sizes, injected
  // failures, the count of limit queries and the kernels' cached work sizes all survive. A test
  // that injects a failure must undo it itself.
  void reset() {
    r.setArgs.clear();
    r.launches.clear();
    r.binding.launchCounter = 0;
    r.calls = 0;
    r.heldAtEveryCall = true;
  }
  HRESULT convert(const BITMAPINFOHEADER& dst, DOUBLE dibGamma, const BITMAPINFOHEADER& yuv, const QVYUVPARAM& p,
                  UINT32 pitch, const QVYUVPLANES& planes, INT shift, cl_mem dstBuffer = kDst,
                  cl_mem yuvBuffer = kYuv) {
    return QvYUV_YUVToRGB_OCL(kQueue, &dst, dstBuffer, dibGamma, &yuv, yuvBuffer, &p, pitch, &planes, shift, 0);
  }

  Recorder r;
  Builds b;
};

TEST_F(YuvProgramHost, I420AtFullSizeSetsItsTwentyArgumentsAndLaunchesAQuarterByHalfGrid) {
  // W = 1922: 480 work items per row (the last one also converts columns 1920 and
  // 1921); H = 1081: 540 pair rows.
  const BITMAPINFOHEADER yuv = header(1922, 1081, QV_FOURCC_I420), dst = header(1922, 1081);
  // The plane words all differ, and even the two chroma row sizes are unequal (962 and 963), so
  // any two exchanged arguments fail the comparison.
  const QVYUVPLANES planes = {1924, 2100000, 962, 2700000, 963};
  // Field mode 2 reaches the kernel as the flag 1, the last argument. Matrix 0 at this size
  // selects the BT.709 weights, and the pitch of 7777 pixels is passed on unchanged.
  ASSERT_EQ(convert(dst, 0.0, yuv, param(0, 2), 7777, planes, 0), S_OK);
  // Chroma shrinks by the same 219 / 255 that turns the studio luma scale 1 / 219 into 1 / 255, so
  // the balance between luma and chroma stays that of studio levels.
  const FLOAT factor = 0.0038340336f;  // code-value levels: 219 / (255 x 224)
  const Gamma none = gammaOf(1.0);
  EXPECT_EQ(none.mode, 0);
  expectArguments(r, kernelOf(QVOCLYUV_I420),
                  {kYuv,
                   kDst,
                   (cl_int)0,
                   (cl_int)128,
                   0.0039215689f,
                   1.5748f * factor,
                   -0.1873f * factor,
                   -0.4681f * factor,
                   1.8556f * factor,
                   none.mode,
                   none.params,
                   (cl_int)1922,
                   (cl_int)1081,
                   (cl_uint)7777,
                   (cl_uint)1924,
                   (cl_uint)2100000,
                   (cl_uint)962,
                   (cl_uint)2700000,
                   (cl_uint)963,
                   (cl_int)1});
  // Both divisions round down: 1922 / 4 gives 480 and 1081 / 2 gives 540.
  expectOneLaunch(r, kQueue, kernelOf(QVOCLYUV_I420), 480, 540);
  EXPECT_TRUE(r.heldAtEveryCall);
}

// The kernels share arguments 0 to 14 and differ in the tail: plane words and scale factor for
// reduced I420, the factor alone for reduced packed formats, nothing for v210, which has a kernel
// per scale. Grids differ in rounding as well. Full-size packed rows round down (1921 / 2 = 960),
// while v210 rounds up: six pixels an item at full size (1922 gives 321), three output pixels an
// item when reduced (241 gives 81).
TEST_F(YuvProgramHost, EachLayoutAndScaleLaunchesItsKernelWithItsTailAndGrid) {
  const QVYUVPLANES i420 = {64, 4096, 32, 5120, 32}, packed = {3840, 0, 0, 0, 0}, v210 = {5120, 0, 0, 0, 0};
  struct Row {
    DWORD fourcc;
    LONG w, h;  // the output's
    INT shift;
    UINT32 slot;
    size_t gw, gh;
    std::vector<ExpectedArg> tail;  // the arguments after argument 14
  } rows[] = {
      {QV_FOURCC_I420,
       32,
       24,
       1,
       QVOCLYUV_I420_REDUCED,
       32,
       24,
       {(cl_uint)4096, (cl_uint)32, (cl_uint)5120, (cl_uint)32, (cl_int)2}},
      {QV_FOURCC_I420,
       16,
       12,
       2,
       QVOCLYUV_I420_REDUCED,
       16,
       12,
       {(cl_uint)4096, (cl_uint)32, (cl_uint)5120, (cl_uint)32, (cl_int)4}},
      {QV_FOURCC_I420,
       8,
       6,
       3,
       QVOCLYUV_I420_REDUCED,
       8,
       6,
       {(cl_uint)4096, (cl_uint)32, (cl_uint)5120, (cl_uint)32, (cl_int)8}},
      {QV_FOURCC_UYVY, 1921, 3, 0, QVOCLYUV_UYVY, 960, 3, {}},
      {QV_FOURCC_UYVY, 960, 3, 1, QVOCLYUV_UYVY_REDUCED, 960, 3, {(cl_int)2}},
      {QV_FOURCC_UYVY, 480, 3, 2, QVOCLYUV_UYVY_REDUCED, 480, 3, {(cl_int)4}},
      {QV_FOURCC_UYVY, 240, 3, 3, QVOCLYUV_UYVY_REDUCED, 240, 3, {(cl_int)8}},
      {QV_FOURCC_YUYV, 1920, 3, 0, QVOCLYUV_YUYV, 960, 3, {}},
      {QV_FOURCC_YUYV, 960, 3, 1, QVOCLYUV_YUYV_REDUCED, 960, 3, {(cl_int)2}},
      {QV_FOURCC_YUYV, 240, 3, 3, QVOCLYUV_YUYV_REDUCED, 240, 3, {(cl_int)8}},
      {QV_FOURCC_V210, 1920, 3, 0, QVOCLYUV_V210, 320, 3, {}},
      {QV_FOURCC_V210, 1922, 3, 0, QVOCLYUV_V210, 321, 3, {}},
      {QV_FOURCC_V210, 960, 3, 1, QVOCLYUV_V210_HALF, 320, 3, {}},
      {QV_FOURCC_V210, 480, 3, 2, QVOCLYUV_V210_QUARTER, 160, 3, {}},
      {QV_FOURCC_V210, 241, 3, 3, QVOCLYUV_V210_EIGHTH, 81, 3, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.slot) + " at width " + std::to_string(row.w));
    reset();
    // The table holds output sizes, so the source is scaled back up: 241 at shift 3 comes from a
    // width of 1928.
    const BITMAPINFOHEADER yuv = header(row.w << row.shift, row.h << row.shift, row.fourcc), dst = header(row.w, row.h);
    const QVYUVPLANES& planes = row.fourcc == QV_FOURCC_I420 ? i420 : row.fourcc == QV_FOURCC_V210 ? v210 : packed;
    // A DIB gamma of 20/9 against a video gamma of 0.0 gives ratio 1 and so no curve, yet studio
    // levels, unlike a DIB gamma of 0.0. Field mode 1 is set on purpose: none of these kernels
    // takes a field flag, and reduced I420 has its scale factor in that place.
    ASSERT_EQ(convert(dst, 2.2222222222222223, yuv, param(QVYUVMATRIX_BT601, 1), 0, planes, row.shift), S_OK);
    const bool tenBit = row.fourcc == QV_FOURCC_V210;
    // Ten-bit codes are four times the eight-bit ones, so offsets grow from 16 and 128 to 64 and
    // 512 while scales shrink by 4: 1 / 219 becomes 1 / 876, the span from 64 to 940.
    const FLOAT q = tenBit ? 0.25f : 1.0f, factor = 0.004464286f * q;  // studio levels: 1 / 224
    const Gamma none = gammaOf(1.0);
    std::vector<ExpectedArg> args = {kYuv,
                                     kDst,
                                     (cl_int)(tenBit ? 64 : 16),
                                     (cl_int)(tenBit ? 512 : 128),
                                     0.0045662099f * q,
                                     1.402f * 0.004464286f * q,
                                     -0.3441f * 0.004464286f * q,
                                     -0.7141f * 0.004464286f * q,
                                     1.772f * 0.004464286f * q,
                                     none.mode,
                                     none.params,
                                     (cl_int)row.w,
                                     (cl_int)row.h,
                                     (cl_uint)0,
                                     (cl_uint)planes.lumaRowBytes};
    (void)factor;
    args.insert(args.end(), row.tail.begin(), row.tail.end());
    expectArguments(r, kernelOf(row.slot), args);
    expectOneLaunch(r, kQueue, kernelOf(row.slot), row.gw, row.gh);
  }
}

// The ratio is video gamma over DIB gamma, each first limited to 0.5 .. 4.0, so 0.25 and 8.0 give
// 4.0 / 0.5 = 8. The mode is 1 for a ratio above 1, -1 below it and 0 without a curve. Matrix 0
// follows the frame size (720 x 576 gives BT.601, 1280 x 720 BT.709), whereas 515 and 516 hold
// their matrix at sizes that would suggest the other.
TEST_F(YuvProgramHost, LevelsGammaAndMatrixFollowTheGammasAndTheFrameSize) {
  const QVYUVPLANES planes = {1440, 0, 0, 0, 0};
  struct Row {
    const char* what;
    DOUBLE dibGamma, videoGamma;
    QVYUVMATRIX matrix;
    LONG w, h;
    cl_int lumaOffset;
    FLOAT lumaScale, factor;
    bool bt601;
    DOUBLE ratio;
    cl_int mode;
  } rows[] = {
      {"0.0 / 0.0: no curve, code values", 0.0, 0.0, 0, 720, 576, 0, 0.0039215689f, 0.0038340336f, true, 1.0, 0},
      {"1.0 / 0.0: ratio 20/9, studio levels", 1.0, 0.0, 0, 1280, 720, 16, 0.0045662099f, 0.004464286f, false,
       2.2222222222222223, 1},
      {"0.25 / 8.0: limited to 0.5 and 4.0, ratio 8", 0.25, 8.0, 515, 1920, 1080, 16, 0.0045662099f, 0.004464286f, true,
       8.0, 1},
      {"4.0 / 1.0: ratio 0.25, the encoding form", 4.0, 1.0, 516, 720, 480, 16, 0.0045662099f, 0.004464286f, false,
       0.25, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    reset();
    const BITMAPINFOHEADER yuv = header(row.w, row.h, QV_FOURCC_UYVY), dst = header(row.w, row.h);
    ASSERT_EQ(convert(dst, row.dibGamma, yuv, param(row.matrix, 0, row.videoGamma), 0, planes, 0), S_OK);
    const Gamma g = gammaOf(row.ratio);
    // g comes from the library's own function, so its mode is also held to the value written in
    // the table.
    EXPECT_EQ(g.mode, row.mode);
    // The weights in argument order: V to red, U to green, V to green, U to blue.
    const FLOAT inv[4] = {row.bt601 ? 1.402f : 1.5748f, row.bt601 ? -0.3441f : -0.1873f,
                          row.bt601 ? -0.7141f : -0.4681f, row.bt601 ? 1.772f : 1.8556f};
    expectArguments(r, kernelOf(QVOCLYUV_UYVY),
                    {kYuv, kDst, row.lumaOffset, (cl_int)128, row.lumaScale, inv[0] * row.factor, inv[1] * row.factor,
                     inv[2] * row.factor, inv[3] * row.factor, g.mode, g.params, (cl_int)row.w, (cl_int)row.h,
                     (cl_uint)0, (cl_uint)1440});
  }
}

// Each row spoils one thing in an otherwise valid call. Format, scale and plane words are judged
// from the records alone, without a runtime call; the kind and size of the buffers can only be
// learned by asking the runtime. IYUV is refused although I420 is accepted, since the dispatch
// goes by the exact FOURCC.
TEST_F(YuvProgramHost, RefusalsBeforeAnythingReachesTheRuntime) {
  const BITMAPINFOHEADER yuv = header(64, 32, QV_FOURCC_UYVY), dst = header(64, 32);
  const QVYUVPLANES planes = {128, 0, 0, 0, 0};
  const QVYUVPARAM p = param();
  struct Row {
    const char* what;
    DWORD fourcc;
    INT shift;
    cl_mem dstBuffer, yuvBuffer;
    QVYUVPLANES planes;
    HRESULT expected;
    bool runtimeAsked;  // the memory objects were asked what they are
  } rows[] = {
      {"IYUV", QV_FOURCC_IYUV, 0, kDst, kYuv, planes, E_FAIL, false},
      {"YV12", QV_FOURCC_YV12, 0, kDst, kYuv, planes, E_FAIL, false},
      {"Y41B", QV_FOURCC_Y41B, 0, kDst, kYuv, planes, E_FAIL, false},
      {"scale shift 4", QV_FOURCC_UYVY, 4, kDst, kYuv, planes, E_FAIL, false},
      {"scale shift -1", QV_FOURCC_UYVY, -1, kDst, kYuv, planes, E_FAIL, false},
      {"a negative plane word", QV_FOURCC_UYVY, 0, kDst, kYuv, {-128, 0, 0, 0, 0}, E_INVALIDARG, false},
      {"an image for the destination", QV_FOURCC_UYVY, 0, kImage, kYuv, planes, E_FAIL, true},
      {"an image for the YUV buffer", QV_FOURCC_UYVY, 0, kDst, kImage, planes, E_FAIL, true},
      {"an unknown memory object", QV_FOURCC_UYVY, 0, kDst, reinterpret_cast<cl_mem>(0x9999), planes, E_FAIL, true},
      {"a YUV buffer smaller than its rows", QV_FOURCC_UYVY, 0, kDst, kSmall, planes, E_INVALIDARG, true},
      {"a destination smaller than the picture", QV_FOURCC_UYVY, 0, kSmall, kYuv, planes, E_INVALIDARG, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    reset();
    BITMAPINFOHEADER y = yuv;
    y.biCompression = row.fourcc;
    EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, &dst, row.dstBuffer, 0.0, &y, row.yuvBuffer, &p, 0, &row.planes, row.shift, 0),
              row.expected);
    EXPECT_TRUE(r.setArgs.empty());
    EXPECT_TRUE(r.launches.empty());
    // Tells the two groups apart: a refusal made from the records must leave the call count at 0,
    // one about a buffer must not.
    EXPECT_EQ(r.calls > 0, row.runtimeAsked);
    EXPECT_EQ(r.binding.launchCounter, 0u);
  }
  // Null records: E_POINTER, nothing called.
  reset();
  EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, nullptr, kDst, 0.0, &yuv, kYuv, &p, 0, &planes, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, &dst, kDst, 0.0, nullptr, kYuv, &p, 0, &planes, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, &dst, kDst, 0.0, &yuv, kYuv, nullptr, 0, &planes, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, &dst, kDst, 0.0, &yuv, kYuv, &p, 0, nullptr, 0, 0), E_POINTER);
  EXPECT_EQ(r.calls, 0);
}

TEST_F(YuvProgramHost, TheDestinationPitchDecidesTheBytesTheBufferMustHold) {
  // 64 x 32 float pixels with a pitch of 100 pixels: 31 x 100 + 64 pixels of 16 bytes.
  const BITMAPINFOHEADER yuv = header(64, 32, QV_FOURCC_YUYV), dst = header(64, 32);
  const QVYUVPLANES planes = {128, 0, 0, 0, 0};
  const cl_mem exact = reinterpret_cast<cl_mem>(0x5100), short1 = reinterpret_cast<cl_mem>(0x5200);
  // The last row needs its 64 pixels but no padding after them: 3164 pixels x 16 = 50624 bytes.
  // One byte less must be refused, which pins the limit exactly.
  r.addBuffer(exact, (31 * 100 + 64) * 16);
  r.addBuffer(short1, (31 * 100 + 64) * 16 - 1);
  EXPECT_EQ(convert(dst, 0.0, yuv, param(), 100, planes, 0, exact), S_OK);
  // The first conversion succeeded and left a launch on record, which would make the check for no
  // launches below fail.
  reset();
  EXPECT_EQ(convert(dst, 0.0, yuv, param(), 100, planes, 0, short1), E_INVALIDARG);
  EXPECT_TRUE(r.launches.empty());
}

TEST_F(YuvProgramHost, TheFirstRefusedArgumentOrARefusedLaunchAnswersEFail) {
  const BITMAPINFOHEADER yuv = header(64, 32, QV_FOURCC_V210), dst = header(64, 32);
  const QVYUVPLANES planes = {256, 0, 0, 0, 0};
  // Argument 10 is the gamma parameter block, in the middle of this kernel's 15 arguments, so the
  // test can see that setting stops there. The refused call itself is recorded too, hence 11
  // entries.
  r.failArgIndex = 10;
  EXPECT_EQ(convert(dst, 0.0, yuv, param(), 0, planes, 0), E_FAIL);
  ASSERT_EQ(r.setArgs.size(), 11u);  // 0 to 10, the later ones not set
  EXPECT_TRUE(r.launches.empty());
  EXPECT_EQ(r.binding.launchCounter, 0u);
  // A recursion count of 0 shows that the binding's critical section was left on the failure path
  // as well; otherwise other threads would block on it.
  EXPECT_EQ(r.binding.section.RecursionCount, 0);

  reset();
  // reset() does not clear the injected failure. Index 99 lies beyond the last argument, so all
  // arguments are accepted and the launch is reached.
  r.failArgIndex = 99;
  r.launchStatus = CL_INVALID_WORK_GROUP_SIZE;
  EXPECT_EQ(convert(dst, 0.0, yuv, param(), 0, planes, 0), E_FAIL);
  EXPECT_EQ(r.launches.size(), 1u);
  // The counter goes up for a launch the runtime refuses, but stays at 0 when an argument is
  // refused before it.
  EXPECT_EQ(r.binding.launchCounter, 1u);
  EXPECT_EQ(r.binding.section.RecursionCount, 0);
}

TEST_F(YuvProgramHost, TheWorkSizeIsChosenOnceAndTheGridRoundedToWholeGroups) {
  // Zeros mean that the kernel source prescribes no group size, so the module has to choose one,
  // in contrast to the 1 x 1 of SetUp.
  r.compileSizes[0] = r.compileSizes[1] = r.compileSizes[2] = 0;  // 16 x 16 on this device
  const BITMAPINFOHEADER yuv = header(1922, 1081, QV_FOURCC_I420), dst = header(1922, 1081);
  QVYUVPLANES planes = {1922, 1922 * 1081, 961, 1922 * 1081 + 961 * 540, 961};
  ASSERT_EQ(convert(dst, 0.0, yuv, param(), 0, planes, 0), S_OK);
  // 480 is already 30 x 16; 540 is rounded up to 34 x 16 = 544, so the kernel is also launched for
  // rows past the last pair.
  expectOneLaunch(r, kQueue, kernelOf(QVOCLYUV_I420), 480, 544);
  EXPECT_EQ(r.launches[0].local[0], 16u);
  EXPECT_EQ(r.launches[0].local[1], 16u);
  // reset() leaves this count alone, so the second conversion can be held to adding nothing to it.
  const int queries = r.limitQueries;
  reset();
  ASSERT_EQ(convert(dst, 0.0, yuv, param(), 0, planes, 0), S_OK);
  EXPECT_EQ(r.limitQueries, queries);  // the kernel's cache
  EXPECT_EQ(r.launches[0].local[1], 16u);
}

// Does without the fixture, whose SetUp would already have initialised the module. The first call
// relies on earlier tests having shut it down again.
TEST(YuvProgramState, ConversionsBeforeInitialiseOrAfterShutdownCallNothing) {
  Recorder r;
  r.addBuffer(kDst, 1u << 30);
  r.addBuffer(kYuv, 1u << 30);
  const BITMAPINFOHEADER yuv = header(64, 32, QV_FOURCC_UYVY), dst = header(64, 32);
  const QVYUVPLANES planes = {128, 0, 0, 0, 0};
  const QVYUVPARAM p = param();
  EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, &dst, kDst, 0.0, &yuv, kYuv, &p, 0, &planes, 0, 0), E_FAIL);
  EXPECT_EQ(r.calls, 0);

  Builds b;
  builds = &b;
  ASSERT_EQ(YUV_OpenCL_Initialize(&r.binding, &recordBuild), S_OK);
  EXPECT_EQ(YUV_OpenCL_Shutdown(), S_OK);
  // Starts the count afresh, so that calls made during Initialize and Shutdown are not charged to
  // the conversion.
  r.calls = 0;
  EXPECT_EQ(QvYUV_YUVToRGB_OCL(kQueue, &dst, kDst, 0.0, &yuv, kYuv, &p, 0, &planes, 0, 0), E_FAIL);
  EXPECT_EQ(r.calls, 0);
  // The same clean-up as the fixture's TearDown, done by hand because the table and the builds
  // pointer outlive this test.
  for (QVOCLKERNEL& k : g_qvOCLYuvProgram.kernels) k.workSize = {};
  builds = nullptr;
}

}  // namespace
