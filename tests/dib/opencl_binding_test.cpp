/*
 * Tests the OpenCL binding record at three levels: its memory layout, its wrappers over a real
 * runtime, and the same wrappers over no runtime or over recording fakes. Load fills the record
 * and makes its critical section ready, so the tests load first and only then set the lock flag or
 * replace entry points. The fakes write what they receive, and the section's nesting depth at that
 * moment, into one global that the tests reset before they call a wrapper. Comparing that global
 * with the arguments passed in shows both the forwarding and the locking.
 */
#include "dib/opencl_binding.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/host/opencl_context.h"

namespace {

// The OpenCL 1.1 entry points in the binding's slot order, written out independently of
// the binding's own list.
const char* const kEntryPointNames[] = {
    "clGetPlatformIDs",
    "clGetPlatformInfo",
    "clGetDeviceIDs",
    "clGetDeviceInfo",
    "clCreateContext",
    "clCreateContextFromType",
    "clRetainContext",
    "clReleaseContext",
    "clGetContextInfo",
    "clCreateCommandQueue",
    "clRetainCommandQueue",
    "clReleaseCommandQueue",
    "clGetCommandQueueInfo",
    "clCreateBuffer",
    "clCreateSubBuffer",
    "clCreateImage2D",
    "clCreateImage3D",
    "clRetainMemObject",
    "clReleaseMemObject",
    "clGetSupportedImageFormats",
    "clGetMemObjectInfo",
    "clGetImageInfo",
    "clSetMemObjectDestructorCallback",
    "clCreateSampler",
    "clRetainSampler",
    "clReleaseSampler",
    "clGetSamplerInfo",
    "clCreateProgramWithSource",
    "clCreateProgramWithBinary",
    "clRetainProgram",
    "clReleaseProgram",
    "clBuildProgram",
    "clUnloadCompiler",
    "clGetProgramInfo",
    "clGetProgramBuildInfo",
    "clCreateKernel",
    "clCreateKernelsInProgram",
    "clRetainKernel",
    "clReleaseKernel",
    "clSetKernelArg",
    "clGetKernelInfo",
    "clGetKernelWorkGroupInfo",
    "clWaitForEvents",
    "clGetEventInfo",
    "clCreateUserEvent",
    "clRetainEvent",
    "clReleaseEvent",
    "clSetUserEventStatus",
    "clSetEventCallback",
    "clGetEventProfilingInfo",
    "clFlush",
    "clFinish",
    "clEnqueueReadBuffer",
    "clEnqueueReadBufferRect",
    "clEnqueueWriteBuffer",
    "clEnqueueWriteBufferRect",
    "clEnqueueCopyBuffer",
    "clEnqueueCopyBufferRect",
    "clEnqueueReadImage",
    "clEnqueueWriteImage",
    "clEnqueueCopyImage",
    "clEnqueueCopyImageToBuffer",
    "clEnqueueCopyBufferToImage",
    "clEnqueueMapBuffer",
    "clEnqueueMapImage",
    "clEnqueueUnmapMemObject",
    "clEnqueueNDRangeKernel",
    "clEnqueueTask",
    "clEnqueueNativeKernel",
    "clEnqueueMarker",
    "clEnqueueWaitForEvents",
    "clEnqueueBarrier",
    "clGetExtensionFunctionAddress",
    "clCreateFromGLBuffer",
    "clCreateFromGLTexture2D",
    "clCreateFromGLTexture3D",
    "clCreateFromGLRenderbuffer",
    "clGetGLObjectInfo",
    "clGetGLTextureInfo",
    "clEnqueueAcquireGLObjects",
    "clEnqueueReleaseGLObjects",
    "clGetGLContextInfoKHR",
};
constexpr size_t kEntryPointCount = sizeof(kEntryPointNames) / sizeof(kEntryPointNames[0]);
// Pins the length of the list, because slots() copies this many pointers out of the record. A name
// added or dropped here would shift the slot comparisons or make the copy run past the table.
static_assert(kEntryPointCount == 82, "the OpenCL 1.1 table has 82 entry points");

// Copies the entry points out as raw pointers so they can be walked by index. This relies on the
// 82 members lying next to each other with no padding, starting at clGetPlatformIDs; the layout
// test below checks the distance from the first to the last. memcpy avoids reading function
// pointers through a pointer of another type.
std::vector<void*> slots(const COpenCLBinding& binding) {
  std::vector<void*> out(kEntryPointCount);
  std::memcpy(out.data(), reinterpret_cast<const char*>(&binding) + offsetof(COpenCLBinding, clGetPlatformIDs),
              kEntryPointCount * sizeof(void*));
  return out;
}

// Looks at the raw bytes of the whole record, the critical section and any padding included, so it
// holds only when the record was cleared as one block.
bool allBytesZero(const COpenCLBinding& binding) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&binding);
  for (size_t i = 0; i < sizeof(binding); ++i)
    if (p[i]) return false;
  return true;
}

// Each offset is stated relative to the field before it, so a failure points at the place where
// the layout first shifts. The numbers assume 8-byte pointers and sizes.
TEST(OpenCLBinding, RecordKeepsItsFieldsInOrder) {
  EXPECT_EQ(offsetof(COpenCLBinding, module), 0u);
  EXPECT_EQ(offsetof(COpenCLBinding, section), sizeof(HMODULE));
  EXPECT_EQ(offsetof(COpenCLBinding, sectionReady), offsetof(COpenCLBinding, section) + sizeof(CRITICAL_SECTION));
  EXPECT_EQ(offsetof(COpenCLBinding, lockFlag), offsetof(COpenCLBinding, sectionReady) + 4);
  EXPECT_EQ(offsetof(COpenCLBinding, deviceMaxWorkGroupSize), offsetof(COpenCLBinding, lockFlag) + 4);
  EXPECT_EQ(offsetof(COpenCLBinding, deviceMaxWorkItemSizes), offsetof(COpenCLBinding, deviceMaxWorkGroupSize) + 8);
  // The gap of 24 bytes is three 8-byte work-item sizes.
  EXPECT_EQ(offsetof(COpenCLBinding, clGetPlatformIDs), offsetof(COpenCLBinding, deviceMaxWorkItemSizes) + 24);
  // The last entry point has index 81, so it starts 81 * 8 = 648 bytes after the first; the launch
  // counter follows at 82 * 8 = 656.
  EXPECT_EQ(offsetof(COpenCLBinding, clGetGLContextInfoKHR), offsetof(COpenCLBinding, clGetPlatformIDs) + 81 * 8);
  EXPECT_EQ(offsetof(COpenCLBinding, launchCounter), offsetof(COpenCLBinding, clGetPlatformIDs) + 82 * 8);
  EXPECT_EQ(sizeof(COpenCLBinding::launchCounter), 4u);

  // No Load has run here, so the zero bytes must come from construction alone.
  COpenCLBinding binding;
  EXPECT_TRUE(allBytesZero(binding));
}

TEST(OpenCLBinding, RealRuntimeResolvesEveryEntryPointInSlotOrder) {
  COpenCLBinding binding;
  binding.Load();
  ASSERT_NE(binding.module, nullptr);
  EXPECT_EQ(binding.sectionReady, 1u);
  // Load leaves the lock flag clear, so the wrappers do not enter the section until a caller sets
  // the flag.
  EXPECT_EQ(binding.lockFlag, 0u);
  EXPECT_EQ(binding.deviceMaxWorkGroupSize, 0u);
  EXPECT_EQ(binding.launchCounter, 0u);

  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the addresses
  // below are looked up in the copy that is already loaded rather than in one opened for the test.
  void* runtime = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(runtime, nullptr);
  std::vector<void*> resolved = slots(binding);
  for (size_t i = 0; i < kEntryPointCount; ++i) {
    SCOPED_TRACE(kEntryPointNames[i]);
    // Needed beside the comparison below: if a symbol were missing from the runtime, both sides
    // would be null and would compare equal.
    EXPECT_NE(resolved[i], nullptr);
    // Comparing by name catches two entries that are swapped in the table, which a null check
    // alone would let through.
    EXPECT_EQ(resolved[i], dlsym(runtime, kEntryPointNames[i]));
  }
  // Gives back only the reference that dlopen added above; the binding's own reference is
  // separate.
  dlclose(runtime);
}

TEST(OpenCLBinding, RunsARealKernelThroughItsWrappers) {
  COpenCLBinding binding;
  binding.Load();
  // Declared after the binding, so it is destroyed first, while the binding it was built on still
  // exists.
  ofxtest::OpenCLContext cl(binding);
  ASSERT_TRUE(cl.ready()) << cl.error();

  // Device and queue queries through the wrappers.
  cl_device_type type = 0;
  size_t size = 0;
  ASSERT_EQ(binding.GetDeviceInfo(cl.device(), CL_DEVICE_TYPE, sizeof type, &type, &size), CL_SUCCESS);
  EXPECT_EQ(size, sizeof type);
  // The device type is a bit field, so the CPU bit is tested rather than the whole value compared.
  EXPECT_NE(type & CL_DEVICE_TYPE_CPU, 0u);
  size_t maxGroup = 0;
  ASSERT_EQ(binding.GetDeviceInfo(cl.device(), CL_DEVICE_MAX_WORK_GROUP_SIZE, sizeof maxGroup, &maxGroup, nullptr),
            CL_SUCCESS);
  EXPECT_GT(maxGroup, 0u);
  cl_device_id queueDevice = nullptr;
  ASSERT_EQ(binding.GetCommandQueueInfo(cl.queue(), CL_QUEUE_DEVICE, sizeof queueDevice, &queueDevice, &size),
            CL_SUCCESS);
  EXPECT_EQ(queueDevice, cl.device());
  EXPECT_EQ(size, sizeof queueDevice);

  std::string log;
  // The kernel writes each cell's own index times the scale, so a misplaced cell shows. With width
  // 7 and scale 0.5, the cell x = 3, y = 2 has index 2 * 7 + 3 = 17 and gets 8.5.
  cl_program program = cl.build(
      "__kernel void fill(__global float* out, int width, float scale) {"
      "  int x = get_global_id(0), y = get_global_id(1);"
      "  out[y * width + x] = (y * width + x) * scale; }",
      &log);
  ASSERT_NE(program, nullptr) << log;

  // A marker that neither call below should leave behind, so the checks prove that the error was
  // really written.
  cl_int error = 12345;
  EXPECT_EQ(binding.CreateKernel(program, "noSuchKernel", &error), nullptr);
  EXPECT_EQ(error, CL_INVALID_KERNEL_NAME);  // the runtime overwrote the preset -2
  error = 12345;
  cl_kernel kernel = binding.CreateKernel(program, "fill", &error);
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(error, CL_SUCCESS);

  size_t groupSize = 0;
  EXPECT_EQ(binding.GetKernelWorkGroupInfo(kernel, cl.device(), CL_KERNEL_WORK_GROUP_SIZE, sizeof groupSize, &groupSize,
                                           nullptr),
            CL_SUCCESS);
  EXPECT_GT(groupSize, 0u);

  const int width = 7, height = 5;
  cl_int status = 0;
  // Write-only describes the kernel's access; the host may still read the buffer back.
  cl_mem out =
      binding.clCreateBuffer(cl.context(), CL_MEM_WRITE_ONLY, width * height * sizeof(float), nullptr, &status);
  ASSERT_NE(out, nullptr) << status;
  const float scale = 0.5f;
  EXPECT_EQ(binding.SetKernelArg(kernel, 0, sizeof out, &out), CL_SUCCESS);
  EXPECT_EQ(binding.SetKernelArg(kernel, 1, sizeof width, &width), CL_SUCCESS);
  EXPECT_EQ(binding.SetKernelArg(kernel, 2, sizeof scale, &scale), CL_SUCCESS);
  // The kernel has three arguments, so index 3 is one past the last. The runtime's own error must
  // come through the wrapper, and the three arguments already set stay in place for the launch.
  EXPECT_EQ(binding.SetKernelArg(kernel, 3, sizeof scale, &scale), CL_INVALID_ARG_INDEX);

  // Local sizes {0, 16} do not divide a 7 x 5 grid; the launch succeeds only because the
  // wrapper hands the runtime no local size at all.
  const size_t global[2] = {width, height};
  const size_t local[2] = {0, 16};
  EXPECT_EQ(binding.EnqueueNDRangeKernel(cl.queue(), kernel, 2, nullptr, global, local, 0, nullptr, nullptr),
            CL_SUCCESS);
  EXPECT_EQ(binding.launchCounter, 1u);
  // Filled with -1, which the kernel cannot produce, so a cell that is not read back stands out.
  std::vector<float> result(width * height, -1.0f);
  // CL_TRUE makes the read block, so the result may be used as soon as the call returns.
  ASSERT_EQ(binding.clEnqueueReadBuffer(cl.queue(), out, CL_TRUE, 0, result.size() * sizeof(float), result.data(), 0,
                                        nullptr, nullptr),
            CL_SUCCESS);
  // Exact comparison is right here: the values run from 0 to 34 * 0.5 = 17 in steps of one half,
  // and a float holds each of them exactly.
  for (int i = 0; i < width * height; ++i) EXPECT_EQ(result[i], i * 0.5f) << i;

  // A failing launch is counted too, and its error comes back unchanged.
  EXPECT_EQ(binding.EnqueueNDRangeKernel(cl.queue(), kernel, 0, nullptr, global, nullptr, 0, nullptr, nullptr),
            CL_INVALID_WORK_DIMENSION);
  EXPECT_EQ(binding.launchCounter, 2u);

  binding.clReleaseMemObject(out);
  EXPECT_EQ(binding.ReleaseKernel(kernel), CL_SUCCESS);
  EXPECT_EQ(binding.ReleaseProgram(program), CL_SUCCESS);
}

// With a library name that cannot be loaded, the module and the slots stay null, yet the section
// is made ready. The wrappers must then answer for themselves, with the lock flag clear and with
// it set.
TEST(OpenCLBinding, WithoutTheRuntimeEveryWrapperAnswersMinusTwoAndLaunchesAreCounted) {
  COpenCLBinding binding;
  // The second pass loads over the state that the first one left changed.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    binding.Load(u"no-such-opencl-runtime.dll");
    EXPECT_EQ(binding.module, nullptr);
    EXPECT_EQ(binding.sectionReady, 1u);
    EXPECT_EQ(binding.lockFlag, 0u);
    EXPECT_EQ(binding.launchCounter, 0u);  // a second load starts from zero again
    for (void* slot : slots(binding)) EXPECT_EQ(slot, nullptr);

    for (UINT32 lock : {0u, 1u}) {
      binding.lockFlag = lock;
      // The handles in this loop are made-up numbers. They are not followed, since with null slots
      // no call reaches a runtime.
      cl_kernel anyKernel = reinterpret_cast<cl_kernel>(0x1000);
      cl_int error = 0;
      size_t value = 0;
      const size_t global[2] = {4, 4};
      EXPECT_EQ(binding.CreateKernel(reinterpret_cast<cl_program>(0x2000), "k", &error), nullptr);
      // The variable started at 0, so the -2 was written by the wrapper.
      EXPECT_EQ(error, -2);
      // The error pointer is optional, so a null one must not be written through.
      EXPECT_EQ(binding.CreateKernel(nullptr, "k", nullptr), nullptr);
      EXPECT_EQ(binding.ReleaseKernel(anyKernel), -2);
      EXPECT_EQ(binding.ReleaseProgram(nullptr), -2);
      EXPECT_EQ(binding.SetKernelArg(anyKernel, 0, sizeof value, &value), -2);
      EXPECT_EQ(binding.GetDeviceInfo(nullptr, CL_DEVICE_TYPE, sizeof value, &value, nullptr), -2);
      EXPECT_EQ(binding.GetCommandQueueInfo(nullptr, CL_QUEUE_DEVICE, sizeof value, &value, nullptr), -2);
      EXPECT_EQ(
          binding.GetKernelWorkGroupInfo(anyKernel, nullptr, CL_KERNEL_WORK_GROUP_SIZE, sizeof value, &value, nullptr),
          -2);
      // There is nothing to launch with, yet this call still adds one to the launch counter.
      EXPECT_EQ(binding.EnqueueNDRangeKernel(nullptr, anyKernel, 2, nullptr, global, nullptr, 0, nullptr, nullptr), -2);
      cl_mem anyMemory = reinterpret_cast<cl_mem>(0x3000);
      EXPECT_EQ(binding.GetMemObjectInfo(anyMemory, CL_MEM_TYPE, sizeof value, &value, nullptr), -2);
      EXPECT_EQ(binding.GetImageInfo(anyMemory, CL_IMAGE_FORMAT, sizeof value, &value, nullptr), -2);
      EXPECT_EQ(binding.section.RecursionCount, 0);  // every way out left the section
    }
    // One launch attempt for each of the two lock values.
    EXPECT_EQ(binding.launchCounter, 2u);
    // Leaves a stale count for the next pass, whose Load must bring it back to zero. The lock flag
    // is likewise still 1 from the inner loop.
    binding.launchCounter = 77;
    binding.deviceMaxWorkGroupSize = 256;
  }
}

// Fake entry points that record what reached them and whether the section was held.
struct Calls {
  // record() reads the section through this pointer, so it must be set before any fake runs.
  COpenCLBinding* binding = nullptr;
  // Starts at -1 so that a wrapper that never reached its fake differs from one that called it
  // without the lock, which gives 0.
  LONG depth = -1;  // the section's nesting depth seen inside the call
  const void* a = nullptr;
  const void* b = nullptr;
  const void* c = nullptr;
  // Holds the byte size in the fakes that take one.
  size_t n = 0;
  // Holds the argument index, the number of dimensions or the queried parameter name, depending on
  // the fake.
  cl_uint u = 0;
};
// Global because the fakes are stored as plain function pointers, so their lambdas cannot capture
// anything.
Calls g_calls;

// Must run inside the fake: by the time the wrapper returns, it has left the section and the depth
// is back to what it was.
void record() { g_calls.depth = g_calls.binding->section.RecursionCount; }

// Call this after Load, which sets the slots itself and would overwrite the fakes. Each fake
// returns its own value, 11 to 19 or the handle 0x4000, so a wrapper that goes to the wrong slot
// gives itself away.
void installFakes(COpenCLBinding& binding) {
  binding.clReleaseProgram = [](cl_program p) -> cl_int {
    record();
    g_calls.a = p;
    return 11;
  };
  binding.clCreateKernel = [](cl_program p, const char* name, cl_int* error) -> cl_kernel {
    record();
    g_calls.a = p;
    g_calls.b = name;
    g_calls.c = error;
    return reinterpret_cast<cl_kernel>(0x4000);
  };
  binding.clReleaseKernel = [](cl_kernel k) -> cl_int {
    record();
    g_calls.a = k;
    return 12;
  };
  binding.clSetKernelArg = [](cl_kernel k, cl_uint index, size_t size, const void* value) -> cl_int {
    record();
    g_calls.a = k;
    g_calls.u = index;
    g_calls.n = size;
    g_calls.b = value;
    return 13;
  };
  // Keeps the global and local pointers themselves, not the sizes behind them, so a test can tell
  // the caller's array from a copy or from null. The offset, the wait list and the event are not
  // recorded.
  binding.clEnqueueNDRangeKernel = [](cl_command_queue q, cl_kernel k, cl_uint dims, const size_t*,
                                      const size_t* global, const size_t* local, cl_uint, const cl_event*,
                                      cl_event*) -> cl_int {
    record();
    g_calls.a = q;
    g_calls.b = global;
    g_calls.c = local;
    g_calls.u = dims;
    return 14;
  };
  // The pointer for the returned size is not recorded here, nor in the queue query below; the
  // other three queries keep it in c.
  binding.clGetDeviceInfo = [](cl_device_id d, cl_device_info name, size_t size, void* value, size_t*) -> cl_int {
    record();
    g_calls.a = d;
    g_calls.u = name;
    g_calls.n = size;
    g_calls.b = value;
    return 15;
  };
  binding.clGetCommandQueueInfo = [](cl_command_queue q, cl_command_queue_info name, size_t size, void* value,
                                     size_t*) -> cl_int {
    record();
    g_calls.a = q;
    g_calls.u = name;
    g_calls.n = size;
    g_calls.b = value;
    return 16;
  };
  binding.clGetMemObjectInfo = [](cl_mem m, cl_mem_info name, size_t size, void* value, size_t* sizeOut) -> cl_int {
    record();
    g_calls.a = m;
    g_calls.b = value;
    g_calls.c = sizeOut;
    g_calls.u = name;
    g_calls.n = size;
    return 18;
  };
  binding.clGetImageInfo = [](cl_mem m, cl_image_info name, size_t size, void* value, size_t* sizeOut) -> cl_int {
    record();
    g_calls.a = m;
    g_calls.b = value;
    g_calls.c = sizeOut;
    g_calls.u = name;
    g_calls.n = size;
    return 19;
  };
  // Unlike the other queries, this one keeps the device in b, so the value pointer is not
  // recorded.
  binding.clGetKernelWorkGroupInfo = [](cl_kernel k, cl_device_id d, cl_kernel_work_group_info name, size_t size,
                                        void* value, size_t* sizeOut) -> cl_int {
    record();
    g_calls.a = k;
    g_calls.b = d;
    g_calls.c = sizeOut;
    g_calls.u = name;
    g_calls.n = size;
    return 17;
  };
}

// Calls ten wrappers under each lock value and checks the result, the forwarded arguments and the
// nesting depth seen inside the call.
TEST(OpenCLBinding, WrappersHoldTheSectionOnlyWhenTheLockFlagIsSet) {
  COpenCLBinding binding;
  // Loading a name that does not exist is enough here: it makes the section ready and leaves the
  // slots free for the fakes.
  binding.Load(u"no-such-opencl-runtime.dll");
  installFakes(binding);
  g_calls.binding = &binding;
  // The handles have different values, so passing one in place of another would be noticed.
  auto* k = reinterpret_cast<cl_kernel>(0x10);
  auto* p = reinterpret_cast<cl_program>(0x20);
  auto* q = reinterpret_cast<cl_command_queue>(0x30);
  auto* d = reinterpret_cast<cl_device_id>(0x40);
  int value = 0;
  size_t sizeOut = 0;
  const size_t global[2] = {8, 8};

  // The value 2 shows that the flag means zero or not zero: it must enter the section once, as 1
  // does, not twice.
  for (UINT32 lock : {0u, 1u, 2u}) {
    SCOPED_TRACE(lock);
    binding.lockFlag = lock;
    const LONG expectedDepth = lock ? 1 : 0;

    // A fresh record puts the depth back to -1 and the pointers to null, so nothing left by the
    // previous call can satisfy the checks. Only the binding is given; the other fields take their
    // defaults.
    g_calls = Calls{&binding};
    EXPECT_EQ(binding.ReleaseProgram(p), 11);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, p);

    g_calls = Calls{&binding};
    cl_int error = 0;
    EXPECT_EQ(binding.CreateKernel(p, "name", &error), reinterpret_cast<cl_kernel>(0x4000));
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, p);
    EXPECT_STREQ(static_cast<const char*>(g_calls.b), "name");
    EXPECT_EQ(g_calls.c, &error);
    EXPECT_EQ(error, -2);  // preset before the call; this fake leaves it alone

    g_calls = Calls{&binding};
    EXPECT_EQ(binding.ReleaseKernel(k), 12);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, k);

    g_calls = Calls{&binding};
    // The index 8 differs from the size of the int, so exchanging the two would show.
    EXPECT_EQ(binding.SetKernelArg(k, 8, sizeof value, &value), 13);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, k);
    EXPECT_EQ(g_calls.u, 8u);
    EXPECT_EQ(g_calls.n, sizeof value);
    EXPECT_EQ(g_calls.b, &value);

    g_calls = Calls{&binding};
    EXPECT_EQ(binding.GetDeviceInfo(d, CL_DEVICE_NAME, 4, &value, &sizeOut), 15);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, d);
    EXPECT_EQ(g_calls.u, unsigned(CL_DEVICE_NAME));
    EXPECT_EQ(g_calls.n, 4u);
    EXPECT_EQ(g_calls.b, &value);

    g_calls = Calls{&binding};
    // The size is only a number to pass on: the fake does not write through the value pointer, so
    // it need not match the int.
    EXPECT_EQ(binding.GetCommandQueueInfo(q, CL_QUEUE_DEVICE, 8, &value, &sizeOut), 16);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, q);
    EXPECT_EQ(g_calls.u, unsigned(CL_QUEUE_DEVICE));

    g_calls = Calls{&binding};
    EXPECT_EQ(binding.GetKernelWorkGroupInfo(k, d, CL_KERNEL_WORK_GROUP_SIZE, 8, &value, &sizeOut), 17);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, k);
    EXPECT_EQ(g_calls.b, d);
    EXPECT_EQ(g_calls.c, &sizeOut);
    EXPECT_EQ(g_calls.u, unsigned(CL_KERNEL_WORK_GROUP_SIZE));

    auto* m = reinterpret_cast<cl_mem>(0x50);
    g_calls = Calls{&binding};
    EXPECT_EQ(binding.GetMemObjectInfo(m, CL_MEM_TYPE, 4, &value, &sizeOut), 18);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, m);
    EXPECT_EQ(g_calls.b, &value);
    EXPECT_EQ(g_calls.c, &sizeOut);
    EXPECT_EQ(g_calls.u, unsigned(CL_MEM_TYPE));
    EXPECT_EQ(g_calls.n, 4u);

    g_calls = Calls{&binding};
    EXPECT_EQ(binding.GetImageInfo(m, CL_IMAGE_FORMAT, 8, &value, &sizeOut), 19);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, m);
    EXPECT_EQ(g_calls.b, &value);
    EXPECT_EQ(g_calls.c, &sizeOut);
    EXPECT_EQ(g_calls.u, unsigned(CL_IMAGE_FORMAT));
    EXPECT_EQ(g_calls.n, 8u);

    g_calls = Calls{&binding};
    EXPECT_EQ(binding.EnqueueNDRangeKernel(q, k, 2, nullptr, global, nullptr, 0, nullptr, nullptr), 14);
    EXPECT_EQ(g_calls.depth, expectedDepth);
    EXPECT_EQ(g_calls.a, q);
    EXPECT_EQ(g_calls.b, global);
    EXPECT_EQ(g_calls.u, 2u);

    // The wrappers above have all returned, so each entry into the section must have been matched
    // by a leave.
    EXPECT_EQ(binding.section.RecursionCount, 0);
  }
}

// The wrapper decides by the first entry alone: {0, 16} reaches the runtime as null, while {16, 0}
// is handed over as it is, although its second entry is zero.
TEST(OpenCLBinding, EnqueueHandsOverALocalSizeOnlyWhenItsFirstEntryIsSet) {
  COpenCLBinding binding;
  binding.Load(u"no-such-opencl-runtime.dll");
  installFakes(binding);
  g_calls.binding = &binding;
  const size_t global[2] = {64, 64};
  const size_t zeroFirst[2] = {0, 16};
  const size_t chosen[2] = {16, 8};
  const size_t zeroSecond[2] = {16, 0};

  // The pointer given, and the pointer that must arrive at the entry point. They are compared by
  // address, so the caller's own array has to be passed on.
  struct Case {
    const size_t* local;
    const size_t* reaches;
  } cases[] = {{nullptr, nullptr}, {zeroFirst, nullptr}, {chosen, chosen}, {zeroSecond, zeroSecond}};
  UINT32 launches = 0;
  for (const Case& c : cases) {
    g_calls = Calls{&binding};
    // Null for the queue and the kernel will do, because the fake only records them.
    EXPECT_EQ(binding.EnqueueNDRangeKernel(nullptr, nullptr, 2, nullptr, global, c.local, 0, nullptr, nullptr), 14);
    EXPECT_EQ(g_calls.c, c.reaches);
    // Counts up whether or not a local size was handed over.
    EXPECT_EQ(binding.launchCounter, ++launches);
  }
}

// A caller may hold the section across several wrapper calls. The depth goes from 1 to 2 inside
// the fake and back to 1, so the wrapper gives up only its own entry.
TEST(OpenCLBinding, WrappersReenterASectionTheCallerAlreadyHolds) {
  COpenCLBinding binding;
  binding.Load(u"no-such-opencl-runtime.dll");
  installFakes(binding);
  g_calls = Calls{&binding};
  // Set after Load, which clears the flag; without it the wrapper would not enter the section and
  // the fake would see depth 1.
  binding.lockFlag = 1;
  {
    // The braces around this lock end its life before the last check, which then finds the section
    // free.
    COpenCLBindingLock outer(1, &binding);
    EXPECT_EQ(binding.section.RecursionCount, 1);
    EXPECT_EQ(binding.ReleaseKernel(nullptr), 12);
    EXPECT_EQ(g_calls.depth, 2);
    EXPECT_EQ(binding.section.RecursionCount, 1);
  }
  EXPECT_EQ(binding.section.RecursionCount, 0);
}

TEST(OpenCLBindingLock, LeavesTheSectionOnEveryWayOut) {
  COpenCLBinding binding;
  binding.Load(u"no-such-opencl-runtime.dll");
  {
    // With a flag of 0 the guard does not enter the section, even though a binding is given.
    COpenCLBindingLock disabled(0, &binding);
    EXPECT_EQ(binding.section.RecursionCount, 0);
  }
  try {
    COpenCLBindingLock lock(1, &binding);
    EXPECT_EQ(binding.section.RecursionCount, 1);
    // Unwinding destroys the guard before the handler is entered, so the count is already back to
    // 0 when it is checked below.
    throw std::runtime_error("leave by exception");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(binding.section.RecursionCount, 0);
}

TEST(OpenCLBinding, ReleaseZeroFillsTheRecordAndMayBeRepeated) {
  COpenCLBinding binding;
  binding.Release();  // a zero-filled record needs no release
  EXPECT_TRUE(allBytesZero(binding));

  binding.Load();
  ASSERT_NE(binding.module, nullptr);
  // Non-zero values in both fields make sure that the release has something to clear besides the
  // module and the entry points.
  binding.lockFlag = 1;
  binding.launchCounter = 5;
  binding.Release();
  EXPECT_TRUE(allBytesZero(binding));
  // The record is already zero, so this second release must find nothing to free and leave it as
  // it is.
  binding.Release();
  EXPECT_TRUE(allBytesZero(binding));

  binding.Load();
  ASSERT_NE(binding.module, nullptr);
  // Unload has to end in the same all-zero state as Release.
  binding.Unload();
  EXPECT_TRUE(allBytesZero(binding));

  // Reloading over a loaded record tears the earlier state down first.
  binding.Load();
  binding.launchCounter = 9;
  binding.lockFlag = 1;
  binding.Load();
  EXPECT_NE(binding.module, nullptr);
  // The new load must fill the table again after the earlier state was cleared; the counter and
  // the flag below must not carry over.
  EXPECT_NE(binding.clGetPlatformIDs, nullptr);
  EXPECT_EQ(binding.launchCounter, 0u);
  EXPECT_EQ(binding.lockFlag, 0u);
}

}  // namespace
