/*
 * Finds a CPU device, then makes a context and a queue on it, stopping at the first step that
 * fails and keeping the reason in error_. build() compiles program text for that same device and
 * hands the program to its caller. Entry points are checked for null before the first call because
 * the binding may not have loaded.
 */
#include "tests/host/opencl_context.h"

#include <vector>

namespace ofxtest {

OpenCLContext::OpenCLContext(COpenCLBinding& binding) : cl_(binding) {
  if (!cl_.clGetPlatformIDs || !cl_.clGetDeviceIDs || !cl_.clCreateContext || !cl_.clCreateCommandQueue) {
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
    // Clears whatever a failed query left behind, so a null device_ after the loop means that no
    // platform offered a CPU device.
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

OpenCLContext::~OpenCLContext() {
  // Either handle is null when construction stopped early.
  if (queue_) cl_.clReleaseCommandQueue(queue_);
  if (context_) cl_.clReleaseContext(context_);
}

cl_program OpenCLContext::build(const char* text, std::string* log) {
  std::string scratch;
  std::string& out = log ? *log : scratch;
  // Only the context is needed here, so programs still build when the queue could not be made.
  if (!context_) {
    out = error_;
    return nullptr;
  }
  cl_int status = 0;
  cl_program program = cl_.clCreateProgramWithSource(context_, 1, &text, nullptr, &status);
  if (!program) {
    out = "clCreateProgramWithSource failed: " + std::to_string(status);
    return nullptr;
  }
  status = cl_.clBuildProgram(program, 1, &device_, "", nullptr, nullptr);
  if (status != CL_SUCCESS) {
    size_t size = 0;
    cl_.clGetProgramBuildInfo(program, device_, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size);
    std::string buildLog(size, '\0');
    if (size) cl_.clGetProgramBuildInfo(program, device_, CL_PROGRAM_BUILD_LOG, size, &buildLog[0], nullptr);
    // The reported size counts the terminating null, so c_str() ends the text there.
    out = "clBuildProgram failed: " + std::to_string(status) + "\n" + buildLog.c_str();
    cl_.clReleaseProgram(program);
    return nullptr;
  }
  return program;
}

}  // namespace ofxtest
