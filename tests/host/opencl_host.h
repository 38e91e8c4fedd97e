// The test host's OpenCL side, on the real OpenCL runtime (PoCL's CPU device in tests).
//
// `OpenCLHost` is a TestHost extension: host.extension<ofxtest::OpenCLHost>() loads the
// host's own COpenCLBinding, makes its context and command queue, and registers the
// host's private program suite "OfxOpenCLProgramSuite" version 1. It then gives tests:
//  - the program suite's calls, each with its text, flag, answer and the program
//    written, and ways to make the suite fail (withhold it like any suite with
//    host.withholdSuite(kOfxOpenCLProgramSuite, 1));
//  - the OpenCL render arguments a host sends (setRenderArguments);
//  - OpenCL image memory objects over test image buffers (attachImage, makeImage),
//    owned by the host, and their pixels read back once the queue has finished
//    (readImage).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "dib/opencl_binding.h"
#include "ofx-support/api/ofx_host_extensions.h"
#include "tests/host/opencl_context.h"
#include "tests/host/opencl_image.h"
#include "tests/host/property_store.h"
#include "tests/host/test_host.h"

namespace ofxtest {

// One call of the program suite's build function.
struct OpenCLBuild {
  std::string text;    // the program text ("" for a null text)
  int flag;            // as the plug-in passed it (1 at load, 0 at instance creation)
  OfxStatus status;    // what the host answered
  cl_program program;  // what the host wrote, null when it wrote nothing; the plug-in owns it
};

class OpenCLHost : public TestHost::Extension {
 public:
  explicit OpenCLHost(TestHost& host);
  ~OpenCLHost() override;

  // Whether the runtime, the context and the queue are there; error() says why not.
  bool ready() const { return context_.ready(); }
  const std::string& error() const { return context_.error(); }
  COpenCLBinding& binding() { return binding_; }
  OpenCLContext& context() { return context_; }

  // ---- the program suite ----
  // Function 0 builds the text on the host's context and device. On success it writes
  // the program through its last argument and answers kOfxStatOK; a text that does not
  // build, a null text or program address, or a host without a runtime answer
  // kOfxStatFailed and write nothing. The flag changes nothing in how it builds.
  static const OfxOpenCLProgramSuiteV1* programSuite();
  // Every call so far, in order (also those that failed on request).
  std::vector<OpenCLBuild> builds() const;
  void clearBuilds();
  // The runtime's account of the last build that failed to compile ("" before any).
  std::string lastBuildLog() const;
  // From now on every call answers `status` and builds nothing; kOfxStatOK builds again.
  void failBuilds(OfxStatus status);
  // The n-th call from now (1: the next one) answers `status` and builds nothing; the
  // calls before and after it build as usual.
  void failBuildCall(int n, OfxStatus status = kOfxStatFailed);

  // ---- render arguments ----
  // Defines "OfxImageEffectPropOpenCLEnabled" (int) and the pointers
  // "OfxImageEffectPropOpenCLContext" and "OfxImageEffectPropOpenCLCommandQueue" on a
  // render action's arguments: 1 with the host's context and queue, or 0 with nulls.
  void setRenderArguments(PropertySet& arguments, bool enabled = true);

  // ---- images ----
  // Makes the OpenCL memory object of an image buffer (see opencl_image.h) and sets the
  // image's pointer property "OfxImageEffectPropOpenCLImage" to it. On failure answers
  // null, leaves the property set as it was and gives the runtime's status in *status.
  // The host owns the memory object until releaseImage or its own end.
  cl_mem attachImage(PropertySet& image, const OpenCLImageLayout& layout, cl_int* status = nullptr);
  // The same memory object without a property set.
  cl_mem makeImage(const OpenCLImageLayout& layout, cl_int* status = nullptr);
  // Waits for the host's queue to finish, then copies the image's pixels into the
  // buffer (rows in memory order); answers the runtime's status.
  cl_int readImage(cl_mem image, const OpenCLImageLayout& layout);
  // Releases a memory object this host made; others are left alone.
  void releaseImage(cl_mem image);

 private:
  static OfxStatus buildProgram(const char* source, int flag, struct _cl_program** program);
  OfxStatus build(const char* source, int flag, cl_program* program);

  COpenCLBinding binding_;
  OpenCLContext context_;
  mutable std::mutex mutex_;
  std::vector<OpenCLBuild> builds_;
  std::string lastBuildLog_;
  OfxStatus failAll_ = kOfxStatOK;
  int failCallIn_ = 0;  // calls to go until the one that fails; 0: none
  OfxStatus failCallStatus_ = kOfxStatFailed;
  std::vector<cl_mem> images_;
};

}  // namespace ofxtest
