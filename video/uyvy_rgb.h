// Whole images between packed 4:2:2 UYVY and 8-bit pixels in the DIB engine's memory
// order (BGRA, or BGR), in 4.12 fixed point on the studio coefficients of the matrix.
// Strides are signed byte distances from one row to the next: a bottom-up DIB is
// passed as its last row in memory with the stride negated. The matrix code is the
// short one: 1 BT.601, 2 BT.709, anything else chosen by the image's width and height.
// Each call runs the SSE2 row kernels when QvGetCPUSupport reports SSE2 (from UYVY:
// the SSSE3 ones when it reports SSSE3 as well, and into BGRA the AVX2 one in their
// place on a processor with AVX2 while AVX is allowed), else the plain ones; all give
// the same bytes.
//
// Results, checked in this order, nothing written on failure: E_POINTER for a null
// source or destination; E_INVALIDARG for a width or height below 1, an odd width, or
// a stride whose magnitude is below the row it must hold; S_OK.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// UYVY rows of width x 2 bytes, one after the other, into BGRA (alpha 255); the
// destination stride must hold width x 4 bytes.
QV_API HRESULT QvUYVY2RGBA(BYTE* dst, const BYTE* src, INT64 dstStride, INT width, INT height, INT matrix);
// The same into BGR (width x 3 bytes a row).
QV_API HRESULT QvUYVY2RGB(BYTE* dst, const BYTE* src, INT64 dstStride, INT width, INT height, INT matrix);
// BGRA (alpha ignored) or BGR into UYVY, each code limited to 1..254. The source
// stride comes before the destination's.
QV_API HRESULT QvRGBA2UYVY(BYTE* dst, const BYTE* src, INT64 srcStride, INT64 dstStride, INT width, INT height,
                           INT matrix);
QV_API HRESULT QvRGB2UYVY(BYTE* dst, const BYTE* src, INT64 srcStride, INT64 dstStride, INT width, INT height,
                          INT matrix);

// Not exported: QvUYVY2RGBA over UYVY rows srcStride bytes apart (at least width x 2).
HRESULT QvUYVYToRGBAStrided(BYTE* dst, const BYTE* src, INT64 dstStride, INT64 srcStride, INT width, INT height,
                            INT matrix);
