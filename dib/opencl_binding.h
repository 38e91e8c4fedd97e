// The run-time binding to the OpenCL runtime library.
//
// The module never links an OpenCL library. `COpenCLBinding` loads the runtime by name
// at run time and keeps its entry points in one record, together with a critical
// section that serialises work on OpenCL objects shared between threads. Without the
// runtime every entry point stays null and every wrapper answers
// QV_OPENCL_MISSING_ENTRY_POINT (-2); nothing falls back to the CPU here.
//
// The DIB OpenCL functions take a binding pointer from their callers, so the order and
// types of the fields are part of the library's interface.
#pragma once

#include "dib/opencl_api.h"
#include "platform/windows.h"

// What a wrapper answers when its entry point is missing (the runtime's value -2,
// CL_DEVICE_NOT_AVAILABLE).
#define QV_OPENCL_MISSING_ENTRY_POINT (-2)

struct COpenCLBinding {
  HMODULE module;                    // the loaded runtime, null when it could not be loaded
  CRITICAL_SECTION section;          // serialises OpenCL work on the objects made through this record
  UINT32 sectionReady;               // 1 once the section is initialised; tells the teardown to delete it
  UINT32 lockFlag;                   // not 0: each wrapper holds the section around its one call
  size_t deviceMaxWorkGroupSize;     // CL_DEVICE_MAX_WORK_GROUP_SIZE, 0 until the work-size chooser fills it
  size_t deviceMaxWorkItemSizes[3];  // CL_DEVICE_MAX_WORK_ITEM_SIZES, filled with the previous field

  // The 82 OpenCL 1.1 entry points in the API's order, each null when the runtime lacks it.
#define QV_OPENCL_SLOT(result, name, params) QvPFN_##name name;
  QV_OPENCL_ENTRY_POINTS(QV_OPENCL_SLOT)
#undef QV_OPENCL_SLOT

  UINT32 launchCounter;  // every EnqueueNDRangeKernel attempt adds 1, also without the entry point

  // The runtime's Windows name; the platform layer maps it to the library of this system.
  static constexpr WCHAR RuntimeName[] = u"OpenCL.dll";

  // Zero-fills the record: no module, no section, no entry points.
  COpenCLBinding();
  // As Release.
  ~COpenCLBinding();
  COpenCLBinding(const COpenCLBinding&) = delete;
  COpenCLBinding& operator=(const COpenCLBinding&) = delete;

  // Releases what the record held, zero-fills it, initialises the section (lock flag 0)
  // and loads the runtime from the system's library folders, resolving every entry point
  // by name in slot order. Without the library all entry points stay null; no error is
  // reported. Must not run while any thread uses the record. `libraryName` exists so that
  // a runtime's absence can be shown; callers use the default.
  void Load(LPCWSTR libraryName = RuntimeName);
  // Deletes the section when it is ready, frees the module when one is held, zero-fills
  // the record. A zero-filled record needs no release.
  void Release();
  void Unload();  // the same as Release

  // Single-call wrappers: each reads the lock flag once, holds the section around the
  // call when it is not 0, and answers the entry point's result, or -2 without calling
  // anything when the entry point is missing.
  cl_int ReleaseProgram(cl_program program);
  // Sets *error (when given) to -2 before the call in every case; a null kernel without
  // the entry point.
  cl_kernel CreateKernel(cl_program program, const char* kernelName, cl_int* error);
  cl_int ReleaseKernel(cl_kernel kernel);
  cl_int SetKernelArg(cl_kernel kernel, UINT32 index, size_t size, const void* value);
  // Adds 1 to the launch counter first. Hands the runtime a null local size when `local`
  // is null or local[0] is 0, so that the runtime chooses the work-group size.
  cl_int EnqueueNDRangeKernel(cl_command_queue queue, cl_kernel kernel, UINT32 dimensions, const size_t* globalOffsets,
                              const size_t* globalSizes, const size_t* localSizes, UINT32 waitEventCount,
                              const cl_event* waitList, cl_event* event);
  cl_int GetDeviceInfo(cl_device_id device, UINT32 name, size_t size, void* value, size_t* sizeOut);
  cl_int GetCommandQueueInfo(cl_command_queue queue, UINT32 name, size_t size, void* value, size_t* sizeOut);
  cl_int GetKernelWorkGroupInfo(cl_kernel kernel, cl_device_id device, UINT32 name, size_t size, void* value,
                                size_t* sizeOut);
  cl_int GetMemObjectInfo(cl_mem memory, UINT32 name, size_t size, void* value, size_t* sizeOut);
  cl_int GetImageInfo(cl_mem image, UINT32 name, size_t size, void* value, size_t* sizeOut);
};

// Scope guard over a binding's section: enters it on construction when `enable` is not 0
// and leaves it on destruction (also when an exception leaves the scope).
class COpenCLBindingLock {
 public:
  COpenCLBindingLock(UINT32 enable, COpenCLBinding* binding);
  ~COpenCLBindingLock();
  COpenCLBindingLock(const COpenCLBindingLock&) = delete;
  COpenCLBindingLock& operator=(const COpenCLBindingLock&) = delete;

 private:
  UINT32 enable_;
  COpenCLBinding* binding_;
};

// What a kernel argument can take: a check of a caller's OpenCL memory object before it
// is set as an argument.
//
// A kernel that reads an image2d_t handed a plain buffer (or the reverse) does not fail
// cleanly on every runtime: some take the argument and crash inside the enqueue. Every
// OpenCL operation of the library therefore asks the runtime what each memory object
// is, and refuses the ones its kernel cannot read or write, before any argument is set.
//
// Asks the runtime through the binding for the memory object's type (CL_MEM_TYPE) and,
// for an image, its format (CL_IMAGE_FORMAT). Answers CL_SUCCESS when the object is of
// `type` and, for an image type with `formatCount` not 0, of one of `formats` (channel
// order and data type); otherwise, without setting anything:
//  - CL_INVALID_MEM_OBJECT for a null object (the runtime is not asked) or one of
//    another type;
//  - CL_IMAGE_FORMAT_NOT_SUPPORTED for an image of a format not in the list;
//  - the runtime's error when it refuses a query (-2 when the binding, or the entry
//    point, is missing), and CL_INVALID_VALUE when it answers a value of another size.
// The single-call wrappers make the queries, so they hold the binding's section as
// its lock flag says; callers that hold the section for their whole operation may
// check inside it.
cl_int QvOCLCheckMemObject(COpenCLBinding* binding, cl_mem memory, cl_mem_object_type type,
                           const cl_image_format* formats, UINT32 formatCount);
