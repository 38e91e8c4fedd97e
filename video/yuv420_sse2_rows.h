// The SSE2 row kernel of the full-size 4:2:0 converter, for the wider kernels that hand
// it the columns their own vectors do not cover (see yuv420_drivers.h for the
// arguments).
#pragma once

#include "platform/windows.h"
#include "video/yuv_matrix.h"

void QvYUV420FullRows_SSE2(BYTE* d0, BYTE* d1, const BYTE* y0, const BYTE* y1, const BYTE* cb, const BYTE* cr, INT from,
                           INT to, const QVYUVCOEFFS& c);
