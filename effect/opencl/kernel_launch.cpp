#include "effect/opencl/kernel_launch.h"

#include <limits>

#include <opencv2/core.hpp>

#include "dib/opencl_binding.h"
#include "dib/opencl_operation.h"
#include "effect/eye_transforms.h"

namespace {

// The images the kernel reads and writes (image2d_t through read_imagef and
// write_imagef): the effect's two depths in either channel order, those of the DIB
// engine's kernels.
cl_int checkKernelImage(COpenCLBinding& binding, cl_mem image) {
  return QvOCLCheckMemObject(&binding, image, CL_MEM_OBJECT_IMAGE2D, kQvOCLDibImageFormats, kQvOCLDibImageFormatCount);
}

}  // namespace

Stereoscopic3DAdjustKernelArguments stereoscopic3DAdjustKernelArguments(int width, int height,
                                                                        const EyeAdjustments& values, int renderView) {
  Stereoscopic3DAdjustKernelArguments a = {};
  a.width = width;
  a.height = height;

  const cv::Mat m = computeEyeTransforms(width, height, renderView, values.flipHorizontal, values.flipVertical,
                                         values.rotation, values.keystone, values.zoom, values.vertical,
                                         values.horizontal, values.crop, values.autoCrop, nullptr);
  // A matrix that places no picture has no inverse: rows that are not numbers put every
  // output pixel outside the source, so the kernel writes transparent black (and the
  // bars).
  cv::Mat inverse;
  const bool places = eyeMatrixPlacesPicture(cv::Matx33d(m.ptr<double>()));
  if (places) cv::invert(m, inverse, cv::DECOMP_LU);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      a.rows[r][c] = places ? (cl_float)inverse.at<double>(r, c) : std::numeric_limits<cl_float>::quiet_NaN();
    a.rows[r][3] = 0.0f;
  }
  // Without keystone and rotation the picture is only moved and scaled: no divide.
  if (values.keystone == 0.0f && values.rotation == 0.0f) {
    a.rows[2][0] = 0.0f;
    a.rows[2][1] = 0.0f;
    a.rows[2][2] = 1.0f;
    a.rows[2][3] = 0.0f;
  }

  const cl_float w = (cl_float)width;
  a.unmasked[0] = 0.0f;
  a.unmasked[1] = w;
  if (renderView == 0)
    a.unmasked[0] = w * values.floatingWindowLeft;
  else if (renderView == 1)
    a.unmasked[1] = w - w * values.floatingWindowRight;

  a.unused = 1;
  return a;
}

cl_int launchStereoscopic3DAdjustKernel(COpenCLBinding& binding, cl_kernel kernel, cl_command_queue queue,
                                        cl_mem source, cl_mem output, const Stereoscopic3DAdjustKernelArguments& a) {
  if (!source || !output) return kStereoscopic3DAdjustNoMemoryObject;
  for (cl_mem image : {source, output}) {
    const cl_int error = checkKernelImage(binding, image);
    if (error != CL_SUCCESS) return error;
  }
  // The kernel's arguments belong to the one kernel that every instance shares: no
  // other render may set them between these calls and the launch.
  COpenCLBindingLock lock(binding.sectionReady, &binding);
  struct Argument {
    size_t size;
    const void* value;
  };
  const Argument arguments[9] = {
      {sizeof(cl_mem), &source},      {sizeof(cl_mem), &output},        {sizeof(cl_int), &a.width},
      {sizeof(cl_int), &a.height},    {sizeof(a.rows[0]), a.rows[0]},   {sizeof(a.rows[1]), a.rows[1]},
      {sizeof(a.rows[2]), a.rows[2]}, {sizeof(a.unmasked), a.unmasked}, {sizeof(cl_int), &a.unused},
  };
  for (UINT32 i = 0; i < 9; ++i) {
    const cl_int error = binding.SetKernelArg(kernel, i, arguments[i].size, arguments[i].value);
    if (error != CL_SUCCESS) return error;
  }
  const size_t global[2] = {(size_t)a.width, (size_t)a.height};
  return binding.EnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, nullptr, 0, nullptr, nullptr);
}
