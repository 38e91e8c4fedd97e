// The converter table behind the 4:2:0 exports: five reductions of a planar 4:2:0
// image into 32-bit BGRA pixels, each in a plain form and an SSE2 form that gives the
// same bytes, the full size also in an AVX2 form. The table is filled once per process
// by the CPU's SSE2 bit and the kernels' AVX2 answer.
#pragma once

#include "platform/windows.h"
#include "video/yuv_matrix.h"

// A converter: the full source frame (width x height), the destination's first row
// and stride, the three planes with their strides, the field mode and the matrix.
typedef HRESULT (*QvYUV420ConvProc)(INT width, INT height, BYTE* dst, INT64 dstStride, const BYTE* luma,
                                    INT64 lumaStride, const BYTE* cb, INT64 cbStride, const BYTE* cr, INT64 crStride,
                                    INT fieldMode, const QVYUVCOEFFS* coeffs);

// Slots of the table, by output size.
enum : int {
  QVYUV420_FULL = 0,                      // w x h
  QVYUV420_HALFHORZ = 1,                  // w/2 x h
  QVYUV420_HALFBLEND = 2,                 // w/2 x h/2, the two fields blended
  QVYUV420_QUARTERHORZHALFVERTBLEND = 3,  // w/4 x h/2, the two fields blended
  QVYUV420_QUARTERBLEND = 4,              // floor(w/4) x floor(h/4)
  QVYUV420_SLOTS = 5,
};

// Fills the table once per process: the SSE2 forms when QvGetCPUSupport reports the
// SSE2 bit (at full size the AVX2 form where QvGetCPUKernelSupport answers AVX2 as
// well), else the plain forms. Concurrent first calls all see a filled table.
void QvYUV420_InitConverters();

// The converter of a slot, the table filled first when it is not yet.
QvYUV420ConvProc QvYUV420_Converter(int slot);

// The members of the table. Every converter answers E_POINTER for a null plane or
// destination, E_INVALIDARG for a negative size, a size its reduction cannot take, or
// a stride shorter than the row it steps over, and S_OK otherwise (a size of 0
// converts nothing).
HRESULT QvYUV420Conv_Full_Plain(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, INT,
                                const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_HalfHorz_Plain(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64,
                                    INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_HalfBlend_Plain(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64,
                                     INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_QuarterHorzHalfVertBlend_Plain(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64,
                                                    const BYTE*, INT64, INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_QuarterBlend_Plain(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*,
                                        INT64, INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_Full_SSE2(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, INT,
                               const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_HalfHorz_SSE2(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64,
                                   INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_HalfBlend_SSE2(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64,
                                    INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_QuarterHorzHalfVertBlend_SSE2(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64,
                                                   const BYTE*, INT64, INT, const QVYUVCOEFFS*);
HRESULT QvYUV420Conv_QuarterBlend_SSE2(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*,
                                       INT64, INT, const QVYUVCOEFFS*);
// Only on a processor with AVX2.
HRESULT QvYUV420Conv_Full_AVX2(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, INT,
                               const QVYUVCOEFFS*);
