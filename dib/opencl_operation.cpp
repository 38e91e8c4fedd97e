/*
 * Carries one kernel launch from the caller's objects and arguments to the enqueue. Cheap tests of
 * the handles and the grid come first, without the lock; everything that asks or changes the
 * runtime follows under it. All memory checks precede the first argument, so a refused object
 * leaves the shared kernel's arguments as they were.
 */
#include "dib/opencl_operation.h"

#include "dib/opencl_binding.h"

const cl_image_format kQvOCLDibImageFormats[4] = {
    {CL_RGBA, CL_UNORM_INT8}, {CL_BGRA, CL_UNORM_INT8}, {CL_RGBA, CL_FLOAT}, {CL_BGRA, CL_FLOAT}};

namespace {

HRESULT checkMemory(COpenCLBinding* binding, const QvOCLMemoryUse& use) {
  if (QvOCLCheckMemObject(binding, use.memory, use.type, use.formats, use.formatCount) != CL_SUCCESS) return E_FAIL;
  if (use.minBytes == 0) return S_OK;
  size_t bytes = 0, answered = 0;
  if (binding->GetMemObjectInfo(use.memory, CL_MEM_SIZE, sizeof bytes, &bytes, &answered) != CL_SUCCESS ||
      answered != sizeof bytes)
    return E_FAIL;
  return bytes < use.minBytes ? E_INVALIDARG : S_OK;
}

}  // namespace

HRESULT QvOCLRunOperation(COpenCLBinding* binding, cl_command_queue queue, QVOCLKERNEL* kernel,
                          const QvOCLMemoryUse* uses, UINT32 useCount, const QvOCLArgument* arguments,
                          UINT32 argumentCount, INT64 width, INT64 height) {
  if (!binding || !kernel->kernel) return E_FAIL;
  if (width < 0 || height < 0) return E_INVALIDARG;
  if (width == 0 || height == 0) return S_OK;
  // The kernels are shared by every caller in the process: nothing may set their
  // arguments between these calls and the launch.
  COpenCLBindingLock lock(binding->sectionReady, binding);
  for (UINT32 i = 0; i < useCount; ++i) {
    const HRESULT hr = checkMemory(binding, uses[i]);
    if (FAILED(hr)) return hr;
  }
  for (UINT32 i = 0; i < argumentCount; ++i)
    if (binding->SetKernelArg(kernel->kernel, i, arguments[i].size, arguments[i].value) != CL_SUCCESS) return E_FAIL;
  // The sizes may come back larger: with a local side of 64, a width of 100 becomes (100 + 63) /
  // 64 * 64 = 128.
  size_t sizes[2] = {(size_t)width, (size_t)height}, local[2] = {0, 0};
  QvOCLChooseWorkSize(binding, queue, kernel->kernel, &kernel->workSize, 2, sizes, local);
  // The enqueue captures the argument values, so another caller may set new ones as soon as the
  // lock is released, even if this kernel has not run yet.
  const cl_int status =
      binding->EnqueueNDRangeKernel(queue, kernel->kernel, 2, nullptr, sizes, local, 0, nullptr, nullptr);
  return status == CL_SUCCESS ? S_OK : E_FAIL;
}
