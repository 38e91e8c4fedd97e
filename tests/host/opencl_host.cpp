/*
 * Serves the program suite to plug-ins under test and owns the OpenCL images made for them. A
 * suite call enters through a static function, finds the current host's extension and ends in
 * build(), which looks at the failure requests before compiling and records the call either way.
 * One mutex guards the records, the log, the failure requests and the image list.
 */
#include "tests/host/opencl_host.h"

#include <algorithm>

namespace ofxtest {
namespace {
// Loads the binding before the context that is made over it.
COpenCLBinding& loaded(COpenCLBinding& binding) {
  binding.Load();
  return binding;
}
}  // namespace

// binding_ is declared ahead of context_, so it exists when loaded() runs and outlives the context
// that calls through it.
OpenCLHost::OpenCLHost(TestHost& host) : context_(loaded(binding_)) {
  host.provideSuite(kOfxOpenCLProgramSuite, 1, programSuite());
}

OpenCLHost::~OpenCLHost() {
  // Runs before the members are destroyed, while the binding and context are still there.
  for (cl_mem image : images_) binding_.clReleaseMemObject(image);
}

const OfxOpenCLProgramSuiteV1* OpenCLHost::programSuite() {
  static const OfxOpenCLProgramSuiteV1 suite = {&OpenCLHost::buildProgram};
  return &suite;
}

// The suite has no handle to start from: it builds for the newest live host.
OfxStatus OpenCLHost::buildProgram(const char* source, int flag, struct _cl_program** program) {
  TestHost* host = TestHost::current();
  if (!host) return kOfxStatFailed;
  return host->extension<OpenCLHost>().build(source, flag, program);
}

OfxStatus OpenCLHost::build(const char* source, int flag, cl_program* program) {
  std::lock_guard<std::mutex> lock(mutex_);
  OpenCLBuild call{source ? source : "", flag, kOfxStatFailed, nullptr};
  // The one-call request counts down first, even while failAll_ is set. After failBuildCall(2),
  // the first call takes the count from 2 to 1 and the second reaches 0 and fails.
  if (failCallIn_ > 0 && --failCallIn_ == 0) {
    call.status = failCallStatus_;
  } else if (failAll_ != kOfxStatOK) {
    call.status = failAll_;
  } else if (source && program) {
    std::string log;
    call.program = context_.build(source, &log);
    if (call.program) {
      *program = call.program;
      call.status = kOfxStatOK;
    } else {
      // A later success leaves this log in place.
      lastBuildLog_ = log;
    }
  }
  builds_.push_back(call);
  return call.status;
}

std::vector<OpenCLBuild> OpenCLHost::builds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return builds_;
}

void OpenCLHost::clearBuilds() {
  std::lock_guard<std::mutex> lock(mutex_);
  builds_.clear();
}

std::string OpenCLHost::lastBuildLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastBuildLog_;
}

void OpenCLHost::failBuilds(OfxStatus status) {
  std::lock_guard<std::mutex> lock(mutex_);
  failAll_ = status;
}

void OpenCLHost::failBuildCall(int n, OfxStatus status) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Zero or a negative n cancels a pending request.
  failCallIn_ = n > 0 ? n : 0;
  failCallStatus_ = status;
}

void OpenCLHost::setRenderArguments(PropertySet& arguments, bool enabled) {
  arguments.defineInt(kOfxImageEffectPropOpenCLEnabled, {enabled ? 1 : 0});
  arguments.definePointer(kOfxImageEffectPropOpenCLContext, {enabled ? context_.context() : nullptr});
  arguments.definePointer(kOfxImageEffectPropOpenCLCommandQueue, {enabled ? context_.queue() : nullptr});
}

cl_mem OpenCLHost::makeImage(const OpenCLImageLayout& layout, cl_int* status) {
  cl_mem image = makeOpenCLImage(context_, layout, status);
  if (image) {
    std::lock_guard<std::mutex> lock(mutex_);
    images_.push_back(image);
  }
  return image;
}

cl_mem OpenCLHost::attachImage(PropertySet& image, const OpenCLImageLayout& layout, cl_int* status) {
  cl_mem memory = makeImage(layout, status);
  if (memory) image.definePointer(kOfxImageEffectPropOpenCLImage, {memory});
  return memory;
}

cl_int OpenCLHost::readImage(cl_mem image, const OpenCLImageLayout& layout) {
  return readOpenCLImage(context_, image, layout);
}

void OpenCLHost::releaseImage(cl_mem image) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find(images_.begin(), images_.end(), image);
  if (it == images_.end()) return;
  // Leaves the list before the release, so the destructor does not release it again.
  images_.erase(it);
  binding_.clReleaseMemObject(image);
}

}  // namespace ofxtest
