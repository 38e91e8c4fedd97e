// What a kernel argument can take: a check of a caller's OpenCL memory object before it
// is set as an argument.
//
// A kernel that reads an image2d_t handed a plain buffer (or the reverse) does not fail
// cleanly on every runtime: some take the argument and crash inside the enqueue. Every
// OpenCL operation of the library therefore asks the runtime what each memory object
// is, and refuses the ones its kernel cannot read or write, before any argument is set.
#pragma once

#include "dib/opencl_binding.h"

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
