// The DIB engine's OpenCL interlace program module: the interlaced copies by rows and
// by columns, the copy of one field and the resampled interlaced frame, over the
// caller's OpenCL images. It is built and run as the DIB program module is (see
// dib/opencl_dib_program.h for the images, the rows and the answers that all its
// operations share).
//
// Lines count from the top of the picture; in the column form they are the columns
// counted from the right edge (the lines of a picture turned a quarter turn
// clockwise). With `field` set the even lines (field 1, from the top line) are kept
// and the odd ones made from their neighbours, with it clear the reverse, as
// QvDibCopyInterlace does with field 1 and 0.
#pragma once

#include "dib/opencl_program.h"
#include "platform/export.h"
#include "platform/windows.h"

enum : UINT32 {
  QVOCLINTERLACE_ROWS = 0,
  QVOCLINTERLACE_COLUMNS,
  QVOCLINTERLACE_FIELD,
  QVOCLINTERLACE_RESAMPLED,
  QVOCLINTERLACE_KERNELS
};
extern const char* const kQvOCLInterlaceKernelNames[QVOCLINTERLACE_KERNELS];

extern QVOCLPROGRAM<QVOCLINTERLACE_KERNELS> g_qvOCLInterlaceProgram;

// As DibCopy_OpenCL_Initialize and DibCopy_OpenCL_Shutdown, with this module's text
// and its four kernels.
QV_API HRESULT DibInterlace_OpenCL_Initialize(COpenCLBinding* binding, QVOCLBUILDPROC build);
QV_API HRESULT DibInterlace_OpenCL_Shutdown();

size_t DibInterlace_OpenCL_GetSourceLength();
void DibInterlace_OpenCL_GetSource(char* buffer);

// A field vector of the kernels: two line offsets, the parity of the lines it makes and
// the last of them.
typedef struct tagQVOCLFIELDVECTOR {
  cl_int x, y, z, w;
} QVOCLFIELDVECTOR;

// The vectors of the interlaced copies over lines 0 to last: A makes the odd lines, B
// the even ones. field set: A = (-1, 1, 1, last), B = (0, 0, 0, last); clear:
// A = (0, 0, 0, last), B = (-1, 1, 0, last - 1).
void QvOCLInterlaceVectors(BOOL field, cl_int last, QVOCLFIELDVECTOR* a, QVOCLFIELDVECTOR* b);

// The interlaced copy of secondImage into firstImage over the header's picture: the
// kept field's lines copied, each line of the other field the mean of the lines above
// and below it (its only neighbour twice at the picture's edge), 8-bit channels
// rounded down. reserved4 is not read.
QV_API HRESULT QvDibCopyInterlaceOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                                     UINT_PTR reserved4, cl_mem secondImage, BOOL field);
// The same by columns (vectors over the width).
QV_API HRESULT QvDibCopyInterlaceVerticalOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                                             UINT_PTR reserved4, cl_mem secondImage, BOOL field);

// Copies one field: line n j + p of firstImage takes line q j + r of secondImage, over
// biWidth columns; lines outside either picture are left. The kernel is given the
// height biHeight / n (truncated), and the grid has biHeight / n rows rounded up: a
// grid of the truncated quotient would leave out the last line of a field that starts
// at the top of a picture of an odd number of lines (field 1 of 575 lines has 288). QvDibMergeFields(field f) is n = q
// = 2, p = r = 1 - f; the field of a frame into a picture of half its height is n = 1, p = 0, q = 2, r = 1 - f over
// that picture's header. A field count n of 0 or below launches nothing and answers E_INVALIDARG (the height is divided
// by it). reserved6 is not read.
QV_API HRESULT QvDibCopyInterlaceCopyFieldOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                                              INT n, INT p, UINT_PTR reserved6, cl_mem secondImage, INT q, INT r);

// The resampled interlaced frame: the lines of one field (the odd ones with field set,
// up to the last line; the even ones with it clear, up to line biHeight - 2) become the
// blend of the lines above and below them, the line above weighted 1 - weight and the
// one below weight with field set, the other way round with it clear; the other lines
// are copied. reserved4 is not read.
QV_API HRESULT QvDibResampledInterlacedFrameOCL(cl_command_queue queue, const BITMAPINFOHEADER* header,
                                                cl_mem firstImage, UINT_PTR reserved4, cl_mem secondImage, BOOL field,
                                                FLOAT weight);
