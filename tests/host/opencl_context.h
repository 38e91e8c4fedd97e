// A real OpenCL context and in-order command queue on the first CPU device (PoCL on the
// test machines), made through a loaded COpenCLBinding's entry points. The test host's
// OpenCL side runs on one of these; tests that launch kernels directly make their own.
#pragma once

#include <string>

#include "dib/opencl_binding.h"

namespace ofxtest {

class OpenCLContext {
 public:
  // `binding` must be loaded and outlive the context.
  explicit OpenCLContext(COpenCLBinding& binding);
  ~OpenCLContext();
  OpenCLContext(const OpenCLContext&) = delete;
  OpenCLContext& operator=(const OpenCLContext&) = delete;

  // Whether the context and queue exist; error() says why not.
  bool ready() const { return queue_ != nullptr; }
  const std::string& error() const { return error_; }
  COpenCLBinding& binding() const { return cl_; }
  cl_device_id device() const { return device_; }
  cl_context context() const { return context_; }
  cl_command_queue queue() const { return queue_; }

  // Builds `text` for the device and answers the program, which the caller releases.
  // On failure answers null and, when `log` is given, writes the failing call, its
  // status and the runtime's build log there.
  cl_program build(const char* text, std::string* log);

 private:
  COpenCLBinding& cl_;
  cl_device_id device_ = nullptr;
  cl_context context_ = nullptr;
  cl_command_queue queue_ = nullptr;
  std::string error_;
};

}  // namespace ofxtest
