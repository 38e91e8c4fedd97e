// A real OpenCL context and queue on the first CPU device (PoCL on the test machines),
// made through a loaded `COpenCLBinding`'s entry points, for tests that run kernels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib/opencl_binding.h"

// The constructor works down from platform to device, context and queue and returns at the first
// step that fails, leaving a message in `error_` and the later handles null. The queue comes last,
// so `ready()` tests it alone, and a test checks that before it uses the handles or calls
// `build()`. The binding is held by reference and serves the destructor too, so it must outlive
// this object.
class OpenCLTestContext {
 public:
  explicit OpenCLTestContext(COpenCLBinding& binding) : cl_(binding) {
    if (!cl_.clGetPlatformIDs) {
      error_ = "the OpenCL runtime did not load";
      return;
    }
    cl_uint count = 0;
    if (cl_.clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) {
      error_ = "no OpenCL platform";
      return;
    }
    std::vector<cl_platform_id> platforms(count);
    cl_.clGetPlatformIDs(count, platforms.data(), nullptr);
    for (cl_platform_id platform : platforms) {
      cl_uint devices = 0;
      if (cl_.clGetDeviceIDs(platform, CL_DEVICE_TYPE_CPU, 1, &device_, &devices) == CL_SUCCESS && devices) break;
      // Null marks "none found" for the check after the loop, whatever the failed query left here.
      device_ = nullptr;
    }
    if (!device_) {
      error_ = "no OpenCL CPU device";
      return;
    }
    cl_int status = 0;
    context_ = cl_.clCreateContext(nullptr, 1, &device_, nullptr, nullptr, &status);
    if (!context_) {
      error_ = "clCreateContext failed: " + std::to_string(status);
      return;
    }
    queue_ = cl_.clCreateCommandQueue(context_, device_, 0, &status);
    if (!queue_) error_ = "clCreateCommandQueue failed: " + std::to_string(status);
  }
  ~OpenCLTestContext() {
    // Either handle can be null after a constructor that stopped early.
    if (queue_) cl_.clReleaseCommandQueue(queue_);
    if (context_) cl_.clReleaseContext(context_);
  }
  // A copy would release the same queue and context a second time.
  OpenCLTestContext(const OpenCLTestContext&) = delete;
  OpenCLTestContext& operator=(const OpenCLTestContext&) = delete;

  bool ready() const { return queue_ != nullptr; }
  const std::string& error() const { return error_; }
  cl_device_id device() const { return device_; }
  cl_context context() const { return context_; }
  cl_command_queue queue() const { return queue_; }

  // Builds `text` for the device; null (and the build log in *log) on failure.
  cl_program build(const char* text, std::string* log) {
    cl_int status = 0;
    // Null lengths mean that `text` must end in a null character.
    cl_program program = cl_.clCreateProgramWithSource(context_, 1, &text, nullptr, &status);
    if (!program) {
      *log = "clCreateProgramWithSource failed: " + std::to_string(status);
      return nullptr;
    }
    status = cl_.clBuildProgram(program, 1, &device_, "", nullptr, nullptr);
    if (status != CL_SUCCESS) {
      size_t size = 0;
      // The first call gets only the log's length, the second its text; both need the program, so
      // its release comes after them.
      cl_.clGetProgramBuildInfo(program, device_, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size);
      std::string text(size, '\0');
      cl_.clGetProgramBuildInfo(program, device_, CL_PROGRAM_BUILD_LOG, size, &text[0], nullptr);
      *log = "clBuildProgram failed: " + std::to_string(status) + "\n" + text;
      cl_.clReleaseProgram(program);
      return nullptr;
    }
    // The caller owns the program and releases it; `*log` is left unchanged on success.
    return program;
  }

 private:
  COpenCLBinding& cl_;
  cl_device_id device_ = nullptr;
  cl_context context_ = nullptr;
  cl_command_queue queue_ = nullptr;
  std::string error_;
};
