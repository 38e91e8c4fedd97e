#include "effect/stereoscopic3d_adjust_opencl.h"

#include <climits>

#include "effect/opencl/kernel_launch.h"
#include "effect/opencl/opencl_state.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image.h"

Stereoscopic3DAdjustOpenCL::Stereoscopic3DAdjustOpenCL(OFX::ImageEffect& effect, void* context, void* commandQueue)
    : Stereoscopic3DAdjustBase(effect),
      context_(static_cast<cl_context>(context)),
      commandQueue_(static_cast<cl_command_queue>(commandQueue)) {}

Stereoscopic3DAdjustOpenCL::~Stereoscopic3DAdjustOpenCL() {}

void Stereoscopic3DAdjustOpenCL::process() {
  if (!dstImg_) return;
  // The sides in 64 bits: a window from one end of the 32-bit range to the other is
  // wider than the kernel's 32-bit width, not a negative width.
  const long long width = (long long)renderWindow_.x2 - renderWindow_.x1;
  const long long height = (long long)renderWindow_.y2 - renderWindow_.y1;
  // OpenCL refuses a launch over no work items; an empty window has nothing to render.
  if (width <= 0 || height <= 0) return;
  if (width > INT_MAX || height > INT_MAX) throw OFX::Exception::Suite(kOfxStatFailed);
  // The kernel reads the source's memory object: without one there is nothing to read.
  if (!srcImg_) throw OFX::Exception::Suite(kOfxStatFailed);

  // A missing kernel makes the runtime refuse the first argument.
  const cl_kernel kernel = Stereoscopic3DAdjust_OpenCL_Kernel();
  const cl_mem source = static_cast<cl_mem>(srcImg_->getOpenCLImage());
  const cl_mem output = static_cast<cl_mem>(dstImg_->getOpenCLImage());
  const Stereoscopic3DAdjustKernelArguments arguments =
      stereoscopic3DAdjustKernelArguments((int)width, (int)height, values_, renderView_);
  if (launchStereoscopic3DAdjustKernel(Stereoscopic3DAdjust_OpenCL_Binding(), kernel, commandQueue_, source, output,
                                       arguments) != CL_SUCCESS)
    throw OFX::Exception::Suite(kOfxStatFailed);
}
