// The OpenCL processor of one eye-view render: one launch of the effect's shared
// kernel on the host's command queue, over the host's OpenCL memory objects of the
// source and output images.
#pragma once

#include "dib/opencl_api.h"
#include "effect/stereoscopic3d_adjust_processor.h"

class Stereoscopic3DAdjustOpenCL : public Stereoscopic3DAdjustBase {
 public:
  // The host's OpenCL context and command queue of the render request.
  Stereoscopic3DAdjustOpenCL(OFX::ImageEffect& effect, void* context, void* commandQueue);
  ~Stereoscopic3DAdjustOpenCL() override;

  // The kernel does the work: no bands.
  void multiThreadProcessImages(OfxRectI) override {}

  // Sets the kernel's arguments for the render window and enqueues it, as one step
  // under the binding's critical section, on the calling thread; does not wait for the
  // kernel. Without a destination image, or for an empty render window, nothing is
  // done. No source image, a window wider or taller than the kernel's 32-bit sides, no
  // kernel, a null memory object, or an argument or launch the runtime refuses throw
  // OFX::Exception::Suite with kOfxStatFailed; an image without the memory object
  // property throws as the layer reads it.
  void process() override;

 private:
  cl_context context_;
  cl_command_queue commandQueue_;
};
