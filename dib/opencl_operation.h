// One operation of an OpenCL program module: the caller's memory objects checked, the
// kernel's arguments set in index order, the local work size chosen and one launch
// enqueued, all as one step under the binding's critical section.
#pragma once

#include "dib/opencl_program.h"

// One kernel argument: its byte size and the bytes.
struct QvOCLArgument {
  size_t size;
  const void* value;
};

// What the kernel needs of one of the caller's memory objects: its type and, for an
// image, one of the formats (none listed: any); for a buffer at least minBytes bytes
// (0: not asked).
struct QvOCLMemoryUse {
  cl_mem memory;
  cl_mem_object_type type;
  const cl_image_format* formats;
  UINT32 formatCount;
  size_t minBytes;
};

// The images the DIB and interlace kernels read and write (image2d_t through
// read_imagef and write_imagef): RGBA or BGRA channels, 8-bit normalised or float.
extern const cl_image_format kQvOCLDibImageFormats[4];
constexpr UINT32 kQvOCLDibImageFormatCount = 4;

// A 2-D image of those formats.
inline QvOCLMemoryUse QvOCLDibImage(cl_mem image) {
  return {image, CL_MEM_OBJECT_IMAGE2D, kQvOCLDibImageFormats, kQvOCLDibImageFormatCount, 0};
}

// Runs an operation over a two-dimensional grid of width x height work items:
//  - E_FAIL, nothing called, without a binding or without the kernel;
//  - E_INVALIDARG, nothing called, for a negative side (it would wrap to a grid of
//    some 2^64 work items);
//  - S_OK, nothing called, for a grid without work items;
//  - then, holding the binding's critical section to the end: each memory object is
//    asked what it is (QvOCLCheckMemObject), and one of another type or format, or one
//    the runtime will not describe, ends the run with E_FAIL before any argument is
//    set, since a runtime may take a buffer for an image argument (or the reverse) and
//    fail only inside the launch; a buffer smaller than it must be ends it with
//    E_INVALIDARG, since the kernel would reach past it;
//  - the arguments in index order, the first that the runtime refuses ending the run
//    with E_FAIL (those already set stay set);
//  - QvOCLChooseWorkSize with the kernel's cache and two dimensions, which may round
//    the grid up to whole work groups (the kernels leave work items outside their
//    picture without effect);
//  - one launch without offset or events: S_OK when it was enqueued, else E_FAIL.
// The operation does not wait for the kernel; the caller synchronises with its queue.
HRESULT QvOCLRunOperation(COpenCLBinding* binding, cl_command_queue queue, QVOCLKERNEL* kernel,
                          const QvOCLMemoryUse* uses, UINT32 useCount, const QvOCLArgument* arguments,
                          UINT32 argumentCount, INT64 width, INT64 height);

template <UINT32 U, UINT32 A>
HRESULT QvOCLRunOperation(COpenCLBinding* binding, cl_command_queue queue, QVOCLKERNEL& kernel,
                          const QvOCLMemoryUse (&uses)[U], const QvOCLArgument (&arguments)[A], INT64 width,
                          INT64 height) {
  return QvOCLRunOperation(binding, queue, &kernel, uses, U, arguments, A, width, height);
}
