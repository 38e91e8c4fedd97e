#include "effect/opencl/opencl_state.h"

#include "effect/opencl/program_text.h"
#include "ofx-support/effect_services.h"
#include "platform/windows.h"

namespace {

// Zero-filled at module start-up; its destructor releases it when the module leaves
// the process.
COpenCLBinding effectBinding;
cl_program sharedProgram = nullptr;
cl_kernel sharedKernel = nullptr;

// The program text in a zero-filled block of global memory, freed with the object.
class ProgramTextBlock {
 public:
  ProgramTextBlock() : handle_(nullptr), text_(nullptr) {
    const size_t length = Stereoscopic3DAdjust_OpenCL_GetSourceLength();
    handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (!handle_) return;
    text_ = static_cast<char*>(GlobalLock(handle_));
    if (!text_) return;
    Stereoscopic3DAdjust_OpenCL_GetSource(text_);
    text_[length] = '\0';
  }
  ~ProgramTextBlock() {
    if (text_) GlobalUnlock(handle_);
    if (handle_) GlobalFree(handle_);
  }
  ProgramTextBlock(const ProgramTextBlock&) = delete;
  ProgramTextBlock& operator=(const ProgramTextBlock&) = delete;

  // Null when the block could not be allocated.
  const char* text() const { return text_; }

 private:
  HGLOBAL handle_;
  char* text_;
};

}  // namespace

COpenCLBinding& Stereoscopic3DAdjust_OpenCL_Binding() { return effectBinding; }

cl_program Stereoscopic3DAdjust_OpenCL_Program() {
  const COpenCLBindingLock lock(effectBinding.sectionReady, &effectBinding);
  return sharedProgram;
}

cl_kernel Stereoscopic3DAdjust_OpenCL_Kernel() {
  const COpenCLBindingLock lock(effectBinding.sectionReady, &effectBinding);
  return sharedKernel;
}

void Stereoscopic3DAdjust_OpenCL_Initialize(int buildFlag) {
  // Held through the build: an instance made while others render finds the state made
  // whole or not at all, and a second creation at the same time builds nothing.
  const COpenCLBindingLock lock(effectBinding.sectionReady, &effectBinding);
  if (!OFX::isOpenCLProgramSuiteAvailable() || sharedProgram || sharedKernel) return;
  const ProgramTextBlock block;
  if (!block.text()) return;
  cl_program built = nullptr;
  if (!OFX::buildOpenCLProgram(block.text(), buildFlag, &built)) return;
  sharedProgram = built;
  // A missing entry point or a failed creation leaves the kernel null.
  cl_int error = 0;
  sharedKernel = effectBinding.CreateKernel(sharedProgram, kStereoscopic3DAdjustKernelName, &error);
}

void Stereoscopic3DAdjust_OpenCL_Shutdown() {
  const COpenCLBindingLock lock(effectBinding.sectionReady, &effectBinding);
  if (sharedKernel) effectBinding.ReleaseKernel(sharedKernel);
  sharedKernel = nullptr;
  if (sharedProgram) effectBinding.ReleaseProgram(sharedProgram);
  sharedProgram = nullptr;
}
