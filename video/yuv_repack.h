// Repacking between YUV layouts: planar 4:2:0 into YV12 or packed UYVY, and 10-bit
// v210 into 8-bit UYVY.
#pragma once

#include "dib/yuv_layout.h"
#include "platform/export.h"
#include "platform/windows.h"

// Repacks an "I420" or "IYUV" source into a "YV12" or "UYVY" destination, as many
// rows as the source header has. The plane records are those that
// QvYUVImageBytesAndOffsets gives for each header. E_POINTER for a null argument;
// E_FAIL for any other pair of layouts; E_INVALIDARG when the rows that the plane
// records place reach past the image that either header describes, or overlap in the
// destination (a destination smaller than the source); nothing is written then. S_OK
// when repacked.
QV_API HRESULT QvYUV_YUVToYUV(const BITMAPINFOHEADER* dstHeader, BYTE* dst, const QVYUVPLANES* dstPlanes,
                              const BITMAPINFOHEADER* srcHeader, const BYTE* src, const QVYUVPLANES* srcPlanes);

// Converts height rows of width v210 pixels into UYVY, each 8-bit sample the top 8
// bits of its 10-bit sample. E_POINTER for a null buffer; E_INVALIDARG for a width
// of 0 or odd, a height of 0, or a stride that is not positive or too small for
// the row it must hold; nothing is written then.
QV_API HRESULT QvYUV_v210_TO_UYVY(BYTE* dst, const BYTE* src, INT64 dstStride, INT64 srcStride, UINT64 width,
                                  UINT64 height);
