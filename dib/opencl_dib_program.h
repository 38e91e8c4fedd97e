// The DIB engine's OpenCL program module: copy with gamma, box filter, fade to a
// colour, red/blue swap and fill, over the caller's OpenCL images.
//
// DibCopy_OpenCL_Initialize builds the program through the caller's callback and
// creates its five kernels; each operation then checks the caller's images, sets its
// kernel's arguments, chooses the work-group size and enqueues one two-dimensional
// launch on the caller's queue, as one step under the binding's critical section, and
// returns without waiting. There is no CPU fallback: an operation that cannot run
// answers E_FAIL and the caller decides what to do.
//
// The images are 2-D images of RGBA or BGRA channels, 8-bit normalised or float
// (other memory objects are refused with E_FAIL before anything is set); image row 0
// is the DIB's first row in memory, the bottom row of the picture, while rectangles
// count rows from the top as the DIB engine's rectangles do. Of a header only biWidth
// and biHeight are read: the size of the picture the operation covers. Where an
// operation takes two images the first is written and the second read.
//
// Every operation answers E_POINTER for a null header, rectangle or colour, E_FAIL
// before initialisation or after shut-down (nothing called), E_INVALIDARG for a
// negative width or height and S_OK with nothing launched for a picture without
// pixels; then E_FAIL for an image the kernel cannot take, an argument the runtime
// refuses (the arguments already set stay set on the shared kernel) or a launch it
// does not enqueue, else S_OK.
#pragma once

#include "dib/opencl_program.h"
#include "dib/pixel_types.h"
#include "platform/export.h"
#include "platform/windows.h"

// The kernels in slot order.
enum : UINT32 {
  QVOCLDIB_COPY = 0,
  QVOCLDIB_BOXFILTER,
  QVOCLDIB_FADE,
  QVOCLDIB_SWAPRB,
  QVOCLDIB_FILL,
  QVOCLDIB_KERNELS
};
extern const char* const kQvOCLDibKernelNames[QVOCLDIB_KERNELS];

// The module's process-wide state, all zero when the module loads.
extern QVOCLPROGRAM<QVOCLDIB_KERNELS> g_qvOCLDibProgram;

// As QvOCLProgramInitialize with this module's text and kernels: S_OK when all five
// kernels were made, S_FALSE when the module is initialised already or build is null
// (the binding is stored all the same), E_OUTOFMEMORY without memory for the text,
// E_FAIL when the build answers no program or a kernel cannot be made.
QV_API HRESULT DibCopy_OpenCL_Initialize(COpenCLBinding* binding, QVOCLBUILDPROC build);
// Releases the kernels and the program. S_OK.
QV_API HRESULT DibCopy_OpenCL_Shutdown();

// The length of the program text, and the text itself into a buffer of at least that
// length + 1 bytes.
size_t DibCopy_OpenCL_GetSourceLength();
void DibCopy_OpenCL_GetSource(char* buffer);

// Copies srcRect of srcImage into dstRect of dstImage over the header's picture (the
// destination's), the source rectangle scaled to the destination's size (nearest
// lower pixel) when they differ, each channel through the curve of the gamma ratio
// g(srcGamma) / g(dstGamma) (each gamma 0.0 meaning the default, limited to 0.5 to
// 4.0; no curve within 0.999 to 1.001). arg10 and arg11 are handed to the kernel, which
// does not read them; reserved6 is not read.
QV_API HRESULT QvDibCopyOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem dstImage,
                            const RECT* dstRect, DOUBLE dstGamma, UINT_PTR reserved6, cl_mem srcImage,
                            const RECT* srcRect, DOUBLE srcGamma, UINT32 arg10, UINT_PTR arg11);

// Box filter of secondImage into firstImage: each pixel the mean of the (2 radiusX + 1)
// x (2 radiusY + 1) pixels around it, the edge pixels standing for places past the
// edges. reserved2 is not read.
QV_API HRESULT QvDibBoxFilterOCL(cl_command_queue queue, UINT_PTR reserved2, cl_mem firstImage,
                                 const BITMAPINFOHEADER* header, cl_mem secondImage, INT radiusX, INT radiusY);

// Every pixel of secondImage moved toward colour (red, green, blue, alpha: the image's
// channels as OpenCL reads them) by amount, into firstImage, as QvDibFadeToColor
// fades a whole DIB.
QV_API HRESULT QvDibFadeToColorOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                                   const FLOAT colour[4], FLOAT amount, cl_mem secondImage);

// secondImage with red and blue exchanged, into firstImage.
QV_API HRESULT QvDibSwapRB_OCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                               cl_mem secondImage);

// Fills rect of the image with colour (blue, green, red, alpha, handed to the kernel as
// red, green, blue, alpha) over a grid of the rectangle's size; its pixels outside the
// image are left. An empty or inverted rectangle fills nothing and launches nothing:
// S_OK.
QV_API HRESULT QvDibFillRectOCL(cl_command_queue queue, cl_mem image, const RECT* rect, const QVDIBPIXEL* colour);
