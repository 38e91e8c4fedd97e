// Rectangle helpers of the Windows API, over RECT (left, top, right, bottom; right and
// bottom exclusive). A rectangle is empty when it has no width or no height, inverted
// ones included. Like Windows, every output may alias an input.
#pragma once

#include "platform/gdi_types.h"

// dst = the overlap of a and b. When they do not overlap (or either is empty) dst becomes
// (0, 0, 0, 0) and the result is FALSE. A null argument gives FALSE; dst, when given, is
// then emptied.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);

// TRUE when r has no area (right <= left or bottom <= top), and for a null pointer.
BOOL IsRectEmpty(const RECT* r);

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT r);

// Moves r by (dx, dy). The sums wrap as the 32-bit integers of Windows do.
BOOL OffsetRect(LPRECT r, int dx, int dy);
