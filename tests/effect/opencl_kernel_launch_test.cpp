// The OpenCL processor's kernel arguments and its launch step: the nine argument values
// of an eye render, and their setting and the launch as one step under the binding's
// critical section, seen through a binding whose entry points are recording stand-ins.
#include "effect/opencl/kernel_launch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "effect/eye_transforms.h"
#include "tests/effect/eye_cases.h"

namespace {

// The arguments an exact oracle expects: the eye's matrix for the window inverted in
// double, each row rounded to single precision and followed by 0.
void expectRowsOfTheInverse(const Stereoscopic3DAdjustKernelArguments& a, const EyeAdjustments& v, int view,
                            int rowsToCompare) {
  // This matrix takes source positions to output positions; the kernel starts from an output pixel
  // and looks up its source, so it needs the inverse.
  const cv::Mat m = computeEyeTransforms(a.width, a.height, view, v.flipHorizontal, v.flipVertical, v.rotation,
                                         v.keystone, v.zoom, v.vertical, v.horizontal, v.crop, v.autoCrop, nullptr);
  cv::Mat inverse;
  // cv::invert answers 0 for a singular matrix. A failure here leaves only this helper, and the
  // calling test goes on.
  ASSERT_NE(cv::invert(m, inverse, cv::DECOMP_LU), 0.0);
  // Callers pass 2 when they check the third row themselves, byte by byte.
  for (int r = 0; r < rowsToCompare; ++r) {
    // Compared for equality, not within a tolerance: an inverse worked out in single precision
    // could differ in its last bits.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(a.rows[r][c], (float)inverse.at<double>(r, c)) << "row " << r;
    EXPECT_EQ(a.rows[r][3], 0.0f);
  }
}

// Comparing bytes tells -0 from 0, which == would let through. The 16 bytes are the four floats of
// a row.
bool bitwiseEqual(const float (&row)[4], const float (&expected)[4]) { return std::memcmp(row, expected, 16) == 0; }

TEST(StereoAdjustKernelArguments, TheThirdRowIsExactly001WithoutKeystoneAndRotation) {
  const float unitRow[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const EyeCase cases[] = {
      {"nothing", adjust({}), 0},
      {"offsets and zoom", adjust({{"horizontal", 0.031}, {"vertical", -0.0271}, {"zoom", 0.137}}), 1},
      {"flips and a manual crop", adjust({{"flipH", 3}, {"flipV", 2}, {"crop", 0.07}, {"zoom", -0.05}}), 1},
      {"automatic crop over offsets", adjust({{"autoCrop", 1}, {"horizontal", 0.08}, {"vertical", -0.06}}), 0},
  };
  for (const EyeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Stereoscopic3DAdjustKernelArguments a = stereoscopic3DAdjustKernelArguments(1920, 1080, c.values, c.view);
    EXPECT_TRUE(bitwiseEqual(a.rows[2], unitRow))
        << a.rows[2][0] << " " << a.rows[2][1] << " " << a.rows[2][2] << " " << a.rows[2][3];
    expectRowsOfTheInverse(a, c.values, c.view, 2);
  }

  // With keystone or rotation the third row is the inverse's, whose divide the kernel
  // applies.
  for (const EyeCase& c : {EyeCase{"keystone", adjust({{"keystone", 0.05}, {"zoom", 0.02}}), 0},
                           EyeCase{"rotation", adjust({{"rotation", -7.5}, {"flipH", 1}}), 0},
                           EyeCase{"both", adjust({{"rotation", 3}, {"keystone", -0.04}, {"autoCrop", 1}}), 1}}) {
    SCOPED_TRACE(c.name);
    const Stereoscopic3DAdjustKernelArguments a = stereoscopic3DAdjustKernelArguments(640, 360, c.values, c.view);
    expectRowsOfTheInverse(a, c.values, c.view, 3);
  }
}

// The unmasked pair is the first visible column and the end of the visible ones. For view 0 the
// bar takes its share from the left: 0.25 x 1920 = 480 gives 480 to 1920. For view 1 it takes it
// from the right: 1920 - 480 = 1440 gives 0 to 1440. Any other view keeps the full width, whatever
// the two amounts are.
TEST(StereoAdjustKernelArguments, WindowSizeUnmaskedColumnsAndTheLastArgument) {
  struct Row {
    const char* what;
    int width, height, view;
    float left, right;
    float unmasked[2];
  } rows[] = {
      {"left eye, 0.25 of 1920", 1920, 1080, 0, 0.25f, 0.25f, {480.0f, 1920.0f}},
      {"right eye, 0.25 of 1920", 1920, 1080, 1, 0.25f, 0.25f, {0.0f, 1440.0f}},
      // Single precision, not rounded: 1000 x 0.12345f and 1000 - that.
      {"left eye, 0.12345 of 1000", 1000, 4, 0, 0.12345f, 0.0f, {1000.0f * 0.12345f, 1000.0f}},
      {"right eye, 0.12345 of 1000", 1000, 4, 1, 0.0f, 0.12345f, {0.0f, 1000.0f - 1000.0f * 0.12345f}},
      {"a view of neither eye has no bar", 800, 600, 2, 0.2f, 0.3f, {0.0f, 800.0f}},
      {"a window of 40 x 30 columns", 40, 30, 0, 0.1f, 0.0f, {4.0f, 40.0f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EyeAdjustments v = adjust({{"zoom", 0.1}});
    // Set as floats on the struct, so the products in the table are formed from the same
    // single-precision amounts.
    v.floatingWindowLeft = row.left;
    v.floatingWindowRight = row.right;
    const Stereoscopic3DAdjustKernelArguments a =
        stereoscopic3DAdjustKernelArguments(row.width, row.height, v, row.view);
    EXPECT_EQ(a.width, row.width);
    EXPECT_EQ(a.height, row.height);
    EXPECT_EQ(a.unmasked[0], row.unmasked[0]);
    EXPECT_EQ(a.unmasked[1], row.unmasked[1]);
    EXPECT_EQ(a.unused, 1);
    // The matrix is the eye's for the window's size, not another frame's.
    expectRowsOfTheInverse(a, v, row.view, 3);
  }
}

// ---- the launch step over recording entry points ----

struct SetArgCall {
  cl_kernel kernel;
  cl_uint index;
  // A copy of the bytes, because the argument pointer need only be valid during the call.
  std::vector<unsigned char> value;
  bool sectionHeld;
};

// One launch as the entry point received it. Pointers that should be null are kept as flags, so
// nothing here refers to the caller's memory once the call is over.
struct EnqueueCall {
  cl_command_queue queue;
  cl_kernel kernel;
  cl_uint dimensions;
  bool offsetNull, localNull, waitListNull, eventNull;
  // Stays 0, 0 unless the launch has two dimensions and a global size.
  size_t global[2];
  cl_uint waitCount;
  bool sectionHeld;
};

// What the runtime says of a memory object: its type and, for an image, its format.
struct MemoryObject {
  cl_mem handle;
  cl_mem_object_type type;
  cl_image_format format;
  cl_int typeStatus = CL_SUCCESS;  // what the type query answers
  // The size that the type query reports, apart from the bytes it really writes; a case below sets
  // it to 8 to stand for a value of another width.
  size_t typeSize = sizeof(cl_mem_object_type);
};

// What the entry points below are to answer and what they have seen. The binding calls plain
// function pointers, which carry no object, so they reach this state through the global pointer
// that follows.
struct Recorder {
  COpenCLBinding* binding = nullptr;
  std::vector<MemoryObject> objects;  // unknown handles: the runtime answers CL_INVALID_MEM_OBJECT
  int queries = 0;
  std::vector<SetArgCall> setArgs;
  std::vector<EnqueueCall> enqueues;
  // 99 is beyond the nine indices 0 to 8, so by default no argument fails.
  cl_uint failIndex = 99;  // the argument whose setting fails
  cl_int failStatus = 0;
  cl_int enqueueStatus = CL_SUCCESS;

  // The count rises on each entry to the critical section and is back at 0 once it is left. It
  // does not say which thread is inside, which is enough while a test launches from one thread.
  bool held() const { return binding->section.RecursionCount > 0; }
};
// Set by the fixture's SetUp and cleared by its TearDown. The functions below use it without a
// null check, so they may run only between the two.
Recorder* recorder = nullptr;

// Null for a handle that is not listed. The pointer goes into the vector and lasts only until the
// list is changed.
const MemoryObject* findObject(cl_mem handle) {
  for (const MemoryObject& m : recorder->objects)
    if (m.handle == handle) return &m;
  return nullptr;
}

// The checks run from the handle to the query and then to the object's own status, so a set
// typeStatus shows only for a listed handle and a well-formed type query. On failure neither the
// value nor the size is written.
cl_int answerMemObjectInfo(cl_mem memory, cl_mem_info name, size_t size, void* value, size_t* sizeOut) {
  ++recorder->queries;
  const MemoryObject* m = findObject(memory);
  if (!m) return CL_INVALID_MEM_OBJECT;
  if (name != CL_MEM_TYPE || size < sizeof m->type) return CL_INVALID_VALUE;
  if (m->typeStatus != CL_SUCCESS) return m->typeStatus;
  std::memcpy(value, &m->type, sizeof m->type);
  if (sizeOut) *sizeOut = m->typeSize;
  return CL_SUCCESS;
}

cl_int answerImageInfo(cl_mem image, cl_image_info name, size_t size, void* value, size_t* sizeOut) {
  ++recorder->queries;
  const MemoryObject* m = findObject(image);
  // A plain buffer has no image format and is answered like an unknown handle. A 3-D image does
  // get its format here, so it must be its type that has it refused.
  if (!m || m->type == CL_MEM_OBJECT_BUFFER) return CL_INVALID_MEM_OBJECT;
  if (name != CL_IMAGE_FORMAT || size < sizeof m->format) return CL_INVALID_VALUE;
  std::memcpy(value, &m->format, sizeof m->format);
  if (sizeOut) *sizeOut = sizeof m->format;
  return CL_SUCCESS;
}

cl_int recordSetKernelArg(cl_kernel kernel, cl_uint index, size_t size, const void* value) {
  const unsigned char* bytes = static_cast<const unsigned char*>(value);
  // Recorded before the status is chosen, so a refused argument appears in the list too.
  recorder->setArgs.push_back({kernel, index, std::vector<unsigned char>(bytes, bytes + size), recorder->held()});
  return index == recorder->failIndex ? recorder->failStatus : CL_SUCCESS;
}

cl_int recordEnqueue(cl_command_queue queue, cl_kernel kernel, cl_uint dimensions, const size_t* offset,
                     const size_t* global, const size_t* local, cl_uint waitCount, const cl_event* waitList,
                     cl_event* event) {
  EnqueueCall call{
      queue,  kernel,    dimensions,      offset == nullptr, local == nullptr, waitList == nullptr, event == nullptr,
      {0, 0}, waitCount, recorder->held()};
  // Reads two sizes only when the call promises two, so a wrong dimension count shows up as a
  // failed check and not as a read past the array.
  if (dimensions == 2 && global) {
    call.global[0] = global[0];
    call.global[1] = global[1];
  }
  recorder->enqueues.push_back(call);
  return recorder->enqueueStatus;
}

template <class T>
std::vector<unsigned char> bytesOf(const T& v) {
  // The reference parameter keeps arrays whole: for a matrix row T is float[4] and sizeof v is 16,
  // not the size of a pointer.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
  return std::vector<unsigned char>(p, p + sizeof v);
}

// Gives each test its own binding and recorder, so launchCounter starts at 0 and no changed entry
// point carries over. A test alters rec or binding first, then calls launch() and reads what was
// recorded.
class StereoAdjustKernelLaunch : public testing::Test {
 protected:
  void SetUp() override {
    // A binding with its section and without a runtime; the two entry points of the
    // launch record their calls.
    binding.Load(u"no-such-opencl-runtime.dll");
    // The library name does not load, yet the section has to exist: the launch enters it and
    // Recorder::held() reads its count.
    ASSERT_EQ(binding.sectionReady, 1u);
    binding.clSetKernelArg = &recordSetKernelArg;
    binding.clEnqueueNDRangeKernel = &recordEnqueue;
    binding.clGetMemObjectInfo = &answerMemObjectInfo;
    binding.clGetImageInfo = &answerImageInfo;
    rec.binding = &binding;
    // The source is entry 0 and the output entry 1; tests that change one of them index this list
    // in that order.
    rec.objects = {{source, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_UNORM_INT8}},
                   {output, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_UNORM_INT8}}};
    recorder = &rec;
    // Width and height differ, so exchanging the two arguments would show in the recorded bytes.
    arguments =
        stereoscopic3DAdjustKernelArguments(96, 54, adjust({{"rotation", 2}, {"keystone", 0.03}, {"left", 0.1}}), 0);
  }
  void TearDown() override { recorder = nullptr; }

  cl_int launch() { return launchStereoscopic3DAdjustKernel(binding, kernel, queue, source, output, arguments); }

  COpenCLBinding binding;
  Recorder rec;
  Stereoscopic3DAdjustKernelArguments arguments{};
  // Made-up handle values, all different. The recording functions only store or compare them and
  // do not look behind them.
  cl_kernel kernel = reinterpret_cast<cl_kernel>(0x1000);
  cl_command_queue queue = reinterpret_cast<cl_command_queue>(0x2000);
  cl_mem source = reinterpret_cast<cl_mem>(0x3000), output = reinterpret_cast<cl_mem>(0x4000);
};

TEST_F(StereoAdjustKernelLaunch, SetsTheNineArgumentsInOrderThenLaunchesOverTheWindowInsideTheSection) {
  EXPECT_EQ(launch(), CL_SUCCESS);

  // In the order of the argument indices: the two images, the window, the three matrix rows, the
  // visible columns and the last integer.
  const std::vector<std::vector<unsigned char>> expected = {bytesOf(source),
                                                            bytesOf(output),
                                                            bytesOf(arguments.width),
                                                            bytesOf(arguments.height),
                                                            bytesOf(arguments.rows[0]),
                                                            bytesOf(arguments.rows[1]),
                                                            bytesOf(arguments.rows[2]),
                                                            bytesOf(arguments.unmasked),
                                                            bytesOf(arguments.unused)};
  // Written out apart from the expected bytes, which take their size from the struct's fields: if
  // a field changed its type, both sides above would change together and only these numbers would
  // notice.
  const size_t sizes[9] = {8, 8, 4, 4, 16, 16, 16, 8, 4};
  // Fatal, because the loop below indexes nine entries.
  ASSERT_EQ(rec.setArgs.size(), 9u);
  for (cl_uint i = 0; i < 9; ++i) {
    SCOPED_TRACE("argument " + std::to_string(i));
    EXPECT_EQ(rec.setArgs[i].kernel, kernel);
    EXPECT_EQ(rec.setArgs[i].index, i);
    EXPECT_EQ(rec.setArgs[i].value.size(), sizes[i]);
    EXPECT_EQ(rec.setArgs[i].value, expected[i]);
    EXPECT_TRUE(rec.setArgs[i].sectionHeld);
  }

  ASSERT_EQ(rec.enqueues.size(), 1u);
  const EnqueueCall& e = rec.enqueues[0];
  EXPECT_EQ(e.queue, queue);
  EXPECT_EQ(e.kernel, kernel);
  EXPECT_EQ(e.dimensions, 2u);
  EXPECT_TRUE(e.offsetNull);
  // One work item for each pixel of the 96 x 54 window.
  EXPECT_EQ(e.global[0], 96u);
  EXPECT_EQ(e.global[1], 54u);
  EXPECT_TRUE(e.localNull);
  EXPECT_EQ(e.waitCount, 0u);
  EXPECT_TRUE(e.waitListNull);
  EXPECT_TRUE(e.eventNull);  // nothing to wait on: the host synchronises its queue
  EXPECT_TRUE(e.sectionHeld);

  EXPECT_EQ(binding.launchCounter, 1u);
  EXPECT_EQ(binding.section.RecursionCount, 0);  // left again
}

TEST_F(StereoAdjustKernelLaunch, TheFirstRefusedArgumentEndsTheStepWithoutALaunch) {
  struct Row {
    cl_uint failIndex;
    cl_int status;
  } rows[] = {{0, -48 /* CL_INVALID_KERNEL: no kernel */},
              {1, -38 /* CL_INVALID_MEM_OBJECT */},
              {6, -51 /* CL_INVALID_ARG_SIZE */},
              {8, -49 /* CL_INVALID_ARG_INDEX */}};
  for (const Row& row : rows) {
    SCOPED_TRACE("argument " + std::to_string(row.failIndex));
    // One fixture serves all rows, so the calls of the row before must go first.
    rec.setArgs.clear();
    rec.failIndex = row.failIndex;
    rec.failStatus = row.status;
    EXPECT_EQ(launch(), row.status);
    // Setting stops at the refused argument: a failure at index 6 leaves seven calls, 0 to 6.
    EXPECT_EQ(rec.setArgs.size(), row.failIndex + 1u);
    EXPECT_TRUE(rec.enqueues.empty());
    EXPECT_EQ(binding.launchCounter, 0u);
    // The early return has to leave the section as well, or the next launch from another thread
    // would wait forever.
    EXPECT_EQ(binding.section.RecursionCount, 0);
  }
}

TEST_F(StereoAdjustKernelLaunch, ANullMemoryObjectIsRefusedBeforeTheRuntimeSeesIt) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "source" : "output");
    const cl_mem in = which == 0 ? nullptr : source, out = which == 1 ? nullptr : output;
    // Called directly because launch() passes the fixture's own handles.
    EXPECT_EQ(launchStereoscopic3DAdjustKernel(binding, kernel, queue, in, out, arguments),
              kStereoscopic3DAdjustNoMemoryObject);
    EXPECT_TRUE(rec.setArgs.empty());
    EXPECT_TRUE(rec.enqueues.empty());
    EXPECT_EQ(binding.launchCounter, 0u);
  }
}

TEST_F(StereoAdjustKernelLaunch, OnlyTwoDimensionalImagesOfTheEffectsFormatsReachTheKernel) {
  // The four formats of the effect's depths and channel orders launch, for the source
  // and the output alike.
  const cl_image_format accepted[] = {
      {CL_RGBA, CL_UNORM_INT8}, {CL_BGRA, CL_UNORM_INT8}, {CL_RGBA, CL_FLOAT}, {CL_BGRA, CL_FLOAT}};
  for (const cl_image_format& format : accepted)
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE("accepted format " + std::to_string(format.image_channel_order) + "/" +
                   std::to_string(format.image_channel_data_type) + (which == 0 ? ", source" : ", output"));
      // Only one of the two images changes while the other stays 8-bit RGBA, so a source and an
      // output of different formats are accepted together as well.
      rec.objects[which].format = format;
      rec.setArgs.clear();
      rec.enqueues.clear();
      EXPECT_EQ(launch(), CL_SUCCESS);
      EXPECT_EQ(rec.setArgs.size(), 9u);
      EXPECT_EQ(rec.enqueues.size(), 1u);
      // Back to the starting format, so the next round varies one image alone.
      rec.objects[which].format = {CL_RGBA, CL_UNORM_INT8};
    }

  // Anything else is refused with the check's error before any argument is set.
  struct Row {
    const char* what;
    MemoryObject object;  // its handle is replaced by the source's or the output's
    bool known;           // false: the runtime does not know the handle
    cl_int status;
  } rows[] = {
      {"a plain buffer", {nullptr, CL_MEM_OBJECT_BUFFER, {0, 0}}, true, CL_INVALID_MEM_OBJECT},
      {"a 3-D image", {nullptr, CL_MEM_OBJECT_IMAGE3D, {CL_RGBA, CL_FLOAT}}, true, CL_INVALID_MEM_OBJECT},
      {"an image of integer channels",
       {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_UNSIGNED_INT8}},
       true,
       CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"an image of 16-bit channels",
       {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_UNORM_INT16}},
       true,
       CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"an image of half floats",
       {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_BGRA, CL_HALF_FLOAT}},
       true,
       CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"an image of one channel",
       {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_R, CL_FLOAT}},
       true,
       CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"a handle the runtime does not know",
       {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_FLOAT}},
       false,
       CL_INVALID_MEM_OBJECT},
      {"a type query the runtime refuses", {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_FLOAT}, -5}, true, -5},
      {"a type answered in a value of another size",
       {nullptr, CL_MEM_OBJECT_IMAGE2D, {CL_RGBA, CL_FLOAT}, 0, 8},
       true,
       CL_INVALID_VALUE},
  };
  for (const Row& row : rows)
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::string(row.what) + (which == 0 ? " for the source" : " for the output"));
      // A copy, not a reference, since the entry is overwritten below and put back at the end of
      // the round.
      const MemoryObject kept = rec.objects[which];
      MemoryObject replaced = row.object;
      // For an unknown handle the list holds 0x5000 while the launch still passes 0x3000 or
      // 0x4000, so the lookup finds nothing.
      replaced.handle = row.known ? kept.handle : reinterpret_cast<cl_mem>(0x5000);
      rec.objects[which] = replaced;
      rec.setArgs.clear();
      rec.enqueues.clear();
      EXPECT_EQ(launch(), row.status);
      EXPECT_TRUE(rec.setArgs.empty());
      EXPECT_TRUE(rec.enqueues.empty());
      EXPECT_EQ(binding.section.RecursionCount, 0);
      rec.objects[which] = kept;
    }
  // Four formats for two images make the 8; the refused kinds, each tried for both images, add
  // nothing.
  EXPECT_EQ(binding.launchCounter, 8u);  // the accepted launches only

  // Without the query entry points nothing can be checked, so nothing is set.
  binding.clGetMemObjectInfo = nullptr;
  rec.setArgs.clear();
  EXPECT_EQ(launch(), QV_OPENCL_MISSING_ENTRY_POINT);
  EXPECT_TRUE(rec.setArgs.empty());
  // Restored first, so the second launch lacks the image query alone and shows that each of the
  // two is required.
  binding.clGetMemObjectInfo = &answerMemObjectInfo;
  binding.clGetImageInfo = nullptr;
  EXPECT_EQ(launch(), QV_OPENCL_MISSING_ENTRY_POINT);
  EXPECT_TRUE(rec.setArgs.empty());
  EXPECT_EQ(binding.launchCounter, 8u);
}

TEST_F(StereoAdjustKernelLaunch, ARefusedLaunchIsAnswered) {
  rec.enqueueStatus = -5;  // CL_OUT_OF_RESOURCES
  EXPECT_EQ(launch(), -5);
  EXPECT_EQ(rec.enqueues.size(), 1u);
  // Counted although the runtime refused it: the counter follows launches handed to the runtime,
  // not those that succeed, while a refused argument leaves it alone.
  EXPECT_EQ(binding.launchCounter, 1u);
  EXPECT_EQ(binding.section.RecursionCount, 0);
}

TEST_F(StereoAdjustKernelLaunch, WithoutTheEntryPointsTheFirstArgumentAnswersMinus2AndNothingIsLaunched) {
  // The two query functions stay in place, so the image checks still pass and the answer comes
  // from setting the first argument.
  binding.clSetKernelArg = nullptr;
  binding.clEnqueueNDRangeKernel = nullptr;
  EXPECT_EQ(launch(), QV_OPENCL_MISSING_ENTRY_POINT);
  EXPECT_EQ(binding.launchCounter, 0u);

  // A binding that was never loaded has no section to enter, and no entry points.
  COpenCLBinding never;
  // The call has to return its error without touching the section, which was not set up for this
  // binding.
  EXPECT_EQ(launchStereoscopic3DAdjustKernel(never, kernel, queue, source, output, arguments),
            QV_OPENCL_MISSING_ENTRY_POINT);
  EXPECT_EQ(never.launchCounter, 0u);
}

}  // namespace
