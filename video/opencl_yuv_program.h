// The YUV OpenCL program module: a v210, I420, YUYV or UYVY image that lies in an
// OpenCL buffer into the float DIB layout (four floats blue, green, red, alpha per
// pixel) in another buffer, at full size or reduced by 2, 4 or 8, on the device of the
// caller's queue. It converts as the CPU float converters behind QvYUV_YUVToRGB do:
// the same matrix choice, level rules and gamma conversion (the kernels evaluate the
// curve where the CPU interpolates its table).
//
// YUV_OpenCL_Initialize builds the program through the caller's callback and creates
// its ten kernels (as the DIB program module does: see dib/opencl_program.h); each
// conversion checks the caller's buffers, sets its kernel's arguments, chooses the
// work-group size and enqueues one two-dimensional launch as one step under the
// binding's critical section, and returns without waiting. There is no CPU fallback.
#pragma once

#include "dib/opencl_program.h"
#include "dib/yuv_layout.h"
#include "platform/export.h"
#include "platform/windows.h"
#include "video/yuv_param.h"

// The kernels in slot order.
enum : UINT32 {
  QVOCLYUV_I420 = 0,
  QVOCLYUV_I420_REDUCED,
  QVOCLYUV_UYVY,
  QVOCLYUV_UYVY_REDUCED,
  QVOCLYUV_YUYV,
  QVOCLYUV_YUYV_REDUCED,
  QVOCLYUV_V210,
  QVOCLYUV_V210_HALF,
  QVOCLYUV_V210_QUARTER,
  QVOCLYUV_V210_EIGHTH,
  QVOCLYUV_KERNELS
};
extern const char* const kQvOCLYuvKernelNames[QVOCLYUV_KERNELS];

extern QVOCLPROGRAM<QVOCLYUV_KERNELS> g_qvOCLYuvProgram;

// As DibCopy_OpenCL_Initialize and DibCopy_OpenCL_Shutdown, with this module's text
// and its ten kernels.
QV_API HRESULT YUV_OpenCL_Initialize(COpenCLBinding* binding, QVOCLBUILDPROC build);
QV_API HRESULT YUV_OpenCL_Shutdown();

size_t YUV_OpenCL_GetSourceLength();
void YUV_OpenCL_GetSource(char* buffer);

// Converts the YUV image in yuvBuffer (FOURCC, width and height in yuvHeader, planes
// placed by `planes`) into dstBuffer, whose header's width W and height H are the size
// of the output picture (the YUV size shifted right by scaleShift, for the picture the
// CPU converters make). Output row r (0 at the top) lies H - 1 - r rows above the
// start of the buffer; dstPitch counts float pixels (16 bytes each) from one row to the
// next, 0 meaning W. dibGamma exactly 0.0 chooses code-value levels, any other value
// studio levels; the curve is that of the ratio of param's video-side gamma to dibGamma.
// I420 pairs its rows by fields when param's field mode is 1 or 2 (at full size; the
// reduced kernel has no field flag, so at scale 1/2 field-based video takes chroma row
// r rather than that of the first field's row). `reserved` is not read.
//   E_POINTER     a null header, parameter or plane record
//   E_FAIL        another FOURCC (IYUV, YV12 and Y41B too), a scale shift outside 0 to
//                 3, the module not initialised or this kernel not made, a buffer
//                 that is not a buffer, an argument or a launch the runtime refuses
//   E_INVALIDARG  a negative size or plane word, or a buffer smaller than the pixels
//                 the kernel reads or writes
//   S_OK          queued (or nothing to do for a picture without pixels)
QV_API HRESULT QvYUV_YUVToRGB_OCL(cl_command_queue queue, const BITMAPINFOHEADER* dstHeader, cl_mem dstBuffer,
                                  DOUBLE dibGamma, const BITMAPINFOHEADER* yuvHeader, cl_mem yuvBuffer,
                                  const QVYUVPARAM* param, UINT32 dstPitch, const QVYUVPLANES* planes, INT scaleShift,
                                  UINT32 reserved);
