/*
 * Forwards OpenCL calls to a runtime library that is looked up while the program runs. Load fills
 * one record with the module, a critical section and the function pointers; each wrapper then
 * builds a COpenCLBindingLock, tests its own pointer and makes its one call. QvOCLCheckMemObject
 * sits on top of two of these wrappers. The zero-filled record is the resting state that
 * construction and release both produce. The lock flag may be raised only after Load, which clears
 * the flag and creates the section.
 */
#include "dib/opencl_binding.h"

#include <cstring>

namespace {

// GetProcAddress answers a generic function pointer; going through void (*)() keeps the
// conversion to the slot's own type free of cast warnings.
template <class Function>
Function entryPoint(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

// Release tests sectionReady and module, so both must be zero before the first Load calls it. The
// record has no virtual functions, so the fill overwrites no hidden pointer.
COpenCLBinding::COpenCLBinding() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

COpenCLBinding::~COpenCLBinding() { Release(); }

void COpenCLBinding::Load(LPCWSTR libraryName) {
  // Without this a second Load would leak the module and initialise a live section again. It also
  // puts lockFlag and launchCounter back to 0.
  Release();
  InitializeCriticalSection(&section);
  // Set before the library is tried, so that a record without a runtime still has its section
  // deleted by Release.
  sectionReady = 1;
  module = LoadLibraryExW(libraryName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return;
// For clReleaseKernel this looks up the string "clReleaseKernel" and casts the answer to
// QvPFN_clReleaseKernel. The same list declares the slots, so a slot cannot go without its lookup.
#define QV_OPENCL_RESOLVE(result, name, params) name = entryPoint<QvPFN_##name>(GetProcAddress(module, #name));
  QV_OPENCL_ENTRY_POINTS(QV_OPENCL_RESOLVE)
#undef QV_OPENCL_RESOLVE
}

void COpenCLBinding::Release() {
  if (sectionReady) DeleteCriticalSection(&section);
  if (module) FreeLibrary(module);
  // Drops the pointers into the freed library and makes a repeated call harmless, as when the
  // destructor follows Unload.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void COpenCLBinding::Unload() { Release(); }

cl_int COpenCLBinding::ReleaseProgram(cl_program program) {
  // The guard copies the flag, so it leaves the section exactly when it entered it. A thread
  // already inside may call a wrapper, since the owner of a critical section can enter it again.
  COpenCLBindingLock lock(lockFlag, this);
  if (!clReleaseProgram) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clReleaseProgram(program);
}

cl_kernel COpenCLBinding::CreateKernel(cl_program program, const char* kernelName, cl_int* error) {
  COpenCLBindingLock lock(lockFlag, this);
  if (error) *error = QV_OPENCL_MISSING_ENTRY_POINT;
  if (!clCreateKernel) return nullptr;
  return clCreateKernel(program, kernelName, error);
}

cl_int COpenCLBinding::ReleaseKernel(cl_kernel kernel) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clReleaseKernel) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clReleaseKernel(kernel);
}

cl_int COpenCLBinding::SetKernelArg(cl_kernel kernel, UINT32 index, size_t size, const void* value) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clSetKernelArg) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clSetKernelArg(kernel, index, size, value);
}

cl_int COpenCLBinding::EnqueueNDRangeKernel(cl_command_queue queue, cl_kernel kernel, UINT32 dimensions,
                                            const size_t* globalOffsets, const size_t* globalSizes,
                                            const size_t* localSizes, UINT32 waitEventCount, const cl_event* waitList,
                                            cl_event* event) {
  COpenCLBindingLock lock(lockFlag, this);
  // Callers count launches under the section; the atomic add keeps a stray caller from
  // losing counts all the same.
  __atomic_fetch_add(&launchCounter, 1u, __ATOMIC_RELAXED);
  if (!clEnqueueNDRangeKernel) return QV_OPENCL_MISSING_ENTRY_POINT;
  // Only the first entry decides: {0, 64} is dropped as a whole.
  if (localSizes && localSizes[0] == 0) localSizes = nullptr;
  return clEnqueueNDRangeKernel(queue, kernel, dimensions, globalOffsets, globalSizes, localSizes, waitEventCount,
                                waitList, event);
}

cl_int COpenCLBinding::GetDeviceInfo(cl_device_id device, UINT32 name, size_t size, void* value, size_t* sizeOut) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clGetDeviceInfo) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clGetDeviceInfo(device, name, size, value, sizeOut);
}

cl_int COpenCLBinding::GetCommandQueueInfo(cl_command_queue queue, UINT32 name, size_t size, void* value,
                                           size_t* sizeOut) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clGetCommandQueueInfo) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clGetCommandQueueInfo(queue, name, size, value, sizeOut);
}

cl_int COpenCLBinding::GetKernelWorkGroupInfo(cl_kernel kernel, cl_device_id device, UINT32 name, size_t size,
                                              void* value, size_t* sizeOut) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clGetKernelWorkGroupInfo) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clGetKernelWorkGroupInfo(kernel, device, name, size, value, sizeOut);
}

cl_int COpenCLBinding::GetMemObjectInfo(cl_mem memory, UINT32 name, size_t size, void* value, size_t* sizeOut) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clGetMemObjectInfo) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clGetMemObjectInfo(memory, name, size, value, sizeOut);
}

cl_int COpenCLBinding::GetImageInfo(cl_mem image, UINT32 name, size_t size, void* value, size_t* sizeOut) {
  COpenCLBindingLock lock(lockFlag, this);
  if (!clGetImageInfo) return QV_OPENCL_MISSING_ENTRY_POINT;
  return clGetImageInfo(image, name, size, value, sizeOut);
}

COpenCLBindingLock::COpenCLBindingLock(UINT32 enable, COpenCLBinding* binding) : enable_(enable), binding_(binding) {
  // With enable 0 the binding is not dereferenced.
  if (enable_) EnterCriticalSection(&binding_->section);
}

COpenCLBindingLock::~COpenCLBindingLock() {
  if (enable_) LeaveCriticalSection(&binding_->section);
}

cl_int QvOCLCheckMemObject(COpenCLBinding* binding, cl_mem memory, cl_mem_object_type type,
                           const cl_image_format* formats, UINT32 formatCount) {
  if (!binding) return QV_OPENCL_MISSING_ENTRY_POINT;
  if (!memory) return CL_INVALID_MEM_OBJECT;

  cl_mem_object_type actual = 0;
  size_t size = 0;
  cl_int error = binding->GetMemObjectInfo(memory, CL_MEM_TYPE, sizeof actual, &actual, &size);
  if (error != CL_SUCCESS) return error;
  // A value of another size cannot be compared as a cl_mem_object_type.
  if (size != sizeof actual) return CL_INVALID_VALUE;
  if (actual != type) return CL_INVALID_MEM_OBJECT;
  // A buffer has no image format to query. On both ways out here formats is not read, so it may
  // then be null.
  if (type == CL_MEM_OBJECT_BUFFER || formatCount == 0) return CL_SUCCESS;

  cl_image_format format = {0, 0};
  size = 0;
  error = binding->GetImageInfo(memory, CL_IMAGE_FORMAT, sizeof format, &format, &size);
  if (error != CL_SUCCESS) return error;
  if (size != sizeof format) return CL_INVALID_VALUE;
  // Channel order and data type must match within one entry: a list of RGBA 8-bit and BGRA float
  // refuses RGBA float.
  for (UINT32 i = 0; i < formatCount; ++i)
    if (formats[i].image_channel_order == format.image_channel_order &&
        formats[i].image_channel_data_type == format.image_channel_data_type)
      return CL_SUCCESS;
  return CL_IMAGE_FORMAT_NOT_SUPPORTED;
}
