// The real OpenCL runtime (PoCL on the test machines) for the tests of the library's
// OpenCL programs: a loaded binding, a context and queue on the CPU device, a build
// callback for the program modules, and DIBs copied into and out of OpenCL images
// and buffers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dib/opencl_program.h"
#include "tests/dib/dib_test_image.h"
#include "tests/host/opencl_context.h"

namespace ocltest {

struct Device {
  COpenCLBinding binding;
  std::unique_ptr<ofxtest::OpenCLContext> context;
  std::string buildLog;
  int builds = 0;

  Device() {
    binding.Load();
    context.reset(new ofxtest::OpenCLContext(binding));
  }
  ~Device() { context.reset(); }
  bool ready() const { return context->ready(); }
  cl_command_queue queue() const { return context->queue(); }
  cl_int finish() { return binding.clFinish(queue()); }
};

// The device that the build callback builds for.
inline Device* device = nullptr;

inline cl_program buildOnDevice(const char* text, void*) {
  ++device->builds;
  return device->context->build(text, &device->buildLog);
}

// A 2-D image of the format with the pixels of the DIB's rows (image row y = the DIB's
// memory row y); null on failure.
inline cl_mem imageOf(Device& d, TestDib& dib, cl_image_format format) {
  const size_t pixel = dib.header()->biBitCount / 8;
  std::vector<BYTE> rows((size_t)dib.width * pixel * dib.height);
  for (LONG y = 0; y < dib.height; ++y)
    std::memcpy(&rows[(size_t)y * dib.width * pixel], dib.bits + (ptrdiff_t)y * dib.stride, dib.width * pixel);
  cl_int status = 0;
  cl_mem m = d.binding.clCreateImage2D(d.context->context(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, &format,
                                       dib.width, dib.height, dib.width * pixel, rows.data(), &status);
  EXPECT_EQ(status, CL_SUCCESS);
  return m;
}

// Waits for the queue and copies the image's pixels into the DIB's rows.
inline void readImage(Device& d, cl_mem image, TestDib& dib) {
  ASSERT_EQ(d.finish(), CL_SUCCESS);
  const size_t pixel = dib.header()->biBitCount / 8;
  std::vector<BYTE> rows((size_t)dib.width * pixel * dib.height);
  const size_t origin[3] = {0, 0, 0}, region[3] = {(size_t)dib.width, (size_t)dib.height, 1};
  ASSERT_EQ(d.binding.clEnqueueReadImage(d.queue(), image, CL_TRUE, origin, region, dib.width * pixel, 0, rows.data(),
                                         0, nullptr, nullptr),
            CL_SUCCESS);
  for (LONG y = 0; y < dib.height; ++y)
    std::memcpy(dib.bits + (ptrdiff_t)y * dib.stride, &rows[(size_t)y * dib.width * pixel], dib.width * pixel);
}

// A buffer holding a copy of bytes (or `size` zero bytes when bytes is null).
inline cl_mem bufferOf(Device& d, const void* bytes, size_t size) {
  cl_int status = 0;
  std::vector<BYTE> zeros;
  if (!bytes) {
    zeros.assign(size, 0);
    bytes = zeros.data();
  }
  cl_mem m = d.binding.clCreateBuffer(d.context->context(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, size,
                                      const_cast<void*>(bytes), &status);
  EXPECT_EQ(status, CL_SUCCESS);
  return m;
}

inline void readBuffer(Device& d, cl_mem buffer, void* bytes, size_t size) {
  ASSERT_EQ(d.finish(), CL_SUCCESS);
  ASSERT_EQ(d.binding.clEnqueueReadBuffer(d.queue(), buffer, CL_TRUE, 0, size, bytes, 0, nullptr, nullptr), CL_SUCCESS);
}

// A suite of tests over one program module on the device: the device made once for
// the suite, the module initialised for each test (from empty work-size caches) and
// shut down after it.
template <UINT32 N, QVOCLPROGRAM<N>* Module, HRESULT (*Initialize)(COpenCLBinding*, QVOCLBUILDPROC),
          HRESULT (*Shutdown)()>
class ProgramSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() { shared = new Device; }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(shared->ready()) << shared->context->error();
    device = shared;
    for (QVOCLKERNEL& k : Module->kernels) k.workSize = {};
    ASSERT_EQ(Initialize(&shared->binding, &buildOnDevice), S_OK) << shared->buildLog;
  }
  void TearDown() override {
    Shutdown();
    device = nullptr;
  }
  Device& d() { return *shared; }

  static inline Device* shared = nullptr;
};

// Releases the memory objects it holds when it goes.
struct MemoryObjects {
  Device& d;
  std::vector<cl_mem> held;
  explicit MemoryObjects(Device& device) : d(device) {}
  ~MemoryObjects() {
    for (cl_mem m : held)
      if (m) d.binding.clReleaseMemObject(m);
  }
  cl_mem keep(cl_mem m) {
    held.push_back(m);
    return m;
  }
};

}  // namespace ocltest
