// The checks that the dispatchers between YUV images and DIBs make before a converter
// runs, so that a header, a plane record or a DIB that cannot hold the picture is
// refused instead of read or written past its end.
#pragma once

#include "dib/yuv_layout.h"
#include "platform/windows.h"

// E_INVALIDARG when the rows of a width x height image of that FOURCC (UYVY, YUYV,
// v210, I420), placed by planes, are shorter than the width needs, lie at negative
// offsets, or reach past 4 GB (more than the 32-bit sizes of the layouts can
// describe); S_OK otherwise.
HRESULT QvYUVCheckPlanes(DWORD fourcc, INT width, INT height, const QVYUVPLANES& planes);

// E_INVALIDARG when a DIB is narrower or lower than width x height pixels, or its
// stride (already resolved) is shorter than width pixels of pixelBytes; S_OK otherwise.
HRESULT QvYUVCheckDib(const BITMAPINFOHEADER* dib, INT stride, INT width, INT height, INT pixelBytes);
