// Planar YUV images into 32-bit BGRA pixels (alpha 255): 4:2:0 images at full, half
// and quarter size, with or without regard to interlaced fields, and planar 4:2:2
// images at full size. The planes are passed one by one with their own strides, so
// any planar layout serves. Strides are signed byte distances between rows; a
// negative destination stride writes a bottom-up DIB from its top row.
//
// Arguments of the seven 4:2:0 functions: width and height of the full source frame,
// destination and its stride, luma, Cb and Cr planes with their strides, field mode
// (1 or 2 interlaced, anything else progressive) and matrix code (515 BT.601, 516
// BT.709, otherwise chosen by the frame size).
//
// Results: E_POINTER for a null plane or destination; E_INVALIDARG for a negative
// size, an odd size (a width that is not a multiple of 4 for the quarter-width
// blend), or a stride shorter than its row; S_OK otherwise, a size of 0 converting
// nothing. The quarter blend's plain form converts floor(w/4) x floor(h/4) pixels of
// an odd size where its SSE2 form answers E_INVALIDARG.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"
#include "video/yuv_matrix.h"

#define QV_YUV420_ARGS                                                                                   \
  INT width, INT height, BYTE *dst, INT64 dstStride, const BYTE *luma, INT64 lumaStride, const BYTE *cb, \
      INT64 cbStride, const BYTE *cr, INT64 crStride, INT fieldMode, QVYUVMATRIX matrix

// w x h.
QV_API HRESULT QvYUV420ToRGBA(QV_YUV420_ARGS);
// w/2 x h: two luma columns per pixel.
QV_API HRESULT QvYUV420ToRGBA_HalfHorz(QV_YUV420_ARGS);
// w/2 x h/2 from 2 x 2 blocks, the two fields blended.
QV_API HRESULT QvYUV420ToRGBA_Half_BlendFields(QV_YUV420_ARGS);
// w/2 x h/2: interlaced, the first field at half width; otherwise the blend.
QV_API HRESULT QvYUV420ToRGBA_Half(QV_YUV420_ARGS);
// w/4 x h/2 from 4 x 2 blocks, the two fields blended.
QV_API HRESULT QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields(QV_YUV420_ARGS);
// floor(w/4) x floor(h/4) from 4 x 4 blocks.
QV_API HRESULT QvYUV420ToRGBA_Quarter_BlendFields(QV_YUV420_ARGS);
// w/4 x h/4: interlaced, the first field at quarter width, half height; otherwise the
// 4 x 4 blend.
QV_API HRESULT QvYUV420ToRGBA_Quarter(QV_YUV420_ARGS);

// Planar 4:2:2 (chroma planes of half the width and the full height) at full size:
// pixels 2i and 2i + 1 of row r share column i of chroma row r. E_POINTER for a null
// pointer, E_INVALIDARG for an odd or negative width or a stride shorter than its row,
// S_OK (nothing written) for a height below 1.
QV_API HRESULT QvYUV422PlanarToRGBA(INT width, INT height, BYTE* dst, INT64 dstStride, const BYTE* luma,
                                    INT64 lumaStride, const BYTE* cb, INT64 cbStride, const BYTE* cr, INT64 crStride,
                                    QVYUVMATRIX matrix);
