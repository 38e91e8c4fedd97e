// One launch of the effect's kernel: the nine arguments of an eye-view render and the
// launch over the render window, as one step under the binding's critical section.
#pragma once

#include "dib/opencl_binding.h"
#include "effect/eye_band_render.h"

// The values of the kernel's arguments 2 to 8 (0 and 1 are the source and output
// memory objects).
struct Stereoscopic3DAdjustKernelArguments {
  cl_int width;          // 2: x2 - x1 of the render window
  cl_int height;         // 3: y2 - y1 of the render window
  cl_float rows[3][4];   // 4 to 6: the rows of the inverse warp matrix, each followed by 0
  cl_float unmasked[2];  // 7: (left, right), the columns that no floating-window bar covers
  cl_int unused;         // 8: always 1; the kernel ignores it, but the launch's nine
                         // arguments are fixed, so the slot stays
};

// The arguments of the eye `renderView` over a width x height render window. The
// eye's matrix is built for the window's size (the vertical offset not negated) and
// inverted by LU decomposition (a matrix that places no picture gives rows that are
// not numbers, which put every pixel outside the source); with keystone and rotation
// both 0 the third row is exactly (0, 0, 1, 0). The unmasked columns start as (0,
// width); view 0 (left eye) moves the left one to width x windowLeft, view 1 (right
// eye) the right one to width - width x windowRight, both in single precision and not
// rounded; other views keep (0, width).
Stereoscopic3DAdjustKernelArguments stereoscopic3DAdjustKernelArguments(int width, int height,
                                                                        const EyeAdjustments& values, int renderView);

// What a launch answers for a null source or output memory object (the runtime's value
// -38, CL_INVALID_MEM_OBJECT).
constexpr cl_int kStereoscopic3DAdjustNoMemoryObject = -38;

// Inside the binding's critical section (when it has been made): sets the kernel's
// arguments 0 to 8 in index order, by value, stopping at the first that the binding
// does not accept, then enqueues the kernel on the queue over width x height work
// items (no offset, the runtime's work-group size, no events). Answers the first
// error, CL_SUCCESS when the launch was enqueued. Does not wait for the kernel.
//
// A null source or output is refused before anything reaches the runtime: a runtime
// may take a null image argument and fail only when the kernel runs. Then the runtime
// is asked what the source and output are (QvOCLCheckMemObject): anything but a 2-D
// image of RGBA or BGRA channels, 8-bit normalised or float, is refused with the
// check's error before any argument is set, since a runtime may take a buffer for an
// image argument and crash in the enqueue.
cl_int launchStereoscopic3DAdjustKernel(COpenCLBinding& binding, cl_kernel kernel, cl_command_queue queue,
                                        cl_mem source, cl_mem output,
                                        const Stereoscopic3DAdjustKernelArguments& arguments);
