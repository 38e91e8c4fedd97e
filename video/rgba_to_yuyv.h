// BGRA into tightly packed YUYV rows in double precision, each code rounded to nearest
// (ties to even) within 0..255. Internal: no exported function calls them. They check
// nothing: an even, positive width is expected, and a height below 1 does nothing.
#pragma once

#include "platform/windows.h"

// Through a process-wide function pointer, set to the plain converter on first use.
void QvRGBA2YUYV_BT601(BYTE* dst, INT width, INT height, const BYTE* src, INT srcStride);
void QvRGBA2YUYV_BT709(BYTE* dst, INT width, INT height, const BYTE* src, INT srcStride);
