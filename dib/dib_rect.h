// Rectangles of the DIB engine: small inline helpers, and the defaulting and clipping of
// a destination and a source rectangle against their two images.
//
// Rectangles are RECTs in image coordinates (y = 0 at the top, right and bottom
// exclusive), in whole pixels or, with QVDIB_SUBPIXEL, in 2.14 fixed point (16384 is one
// pixel). A null rectangle means the whole image.
#pragma once

#include "dib/fixed14.h"
#include "platform/export.h"
#include "platform/windows.h"

inline void QvSetRect(RECT* r, LONG left, LONG top, LONG right, LONG bottom) {
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}
inline void QvOffsetRect(RECT* r, LONG dx, LONG dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}
inline LONG QvRectWidth(const RECT* r) { return r->right - r->left; }
inline LONG QvRectHeight(const RECT* r) { return r->bottom - r->top; }
// The 2.14 extent of a span whose first and last pixel positions are given, and its
// mirror with the operands the other way round.
inline LONG QvSpan14(LONG first, LONG last) { return last - first + QV_ONE14; }
inline LONG QvSpan14Rev(LONG last, LONG first) { return last - first + QV_ONE14; }

// Defaults and clips a destination and a source rectangle in whole pixels: dstOut and
// srcOut receive dstIn and srcIn (or the whole images), the source cut to the source
// image and the destination to the destination image, each cut carrying the other
// rectangle along in proportion. A rectangle that lies wholly outside its image makes
// both (0, 0, 0, 0). A destination rectangle that the caller left out stays the whole
// destination. srcMargins, when not null, receives how far the source rectangle (the
// whole source when srcIn is null) was cut at its left, top, right and bottom.
QV_API void QvDibPrepareRects(const BITMAPINFOHEADER* dst, RECT* dstOut, const RECT* dstIn, const BITMAPINFOHEADER* src,
                              RECT* srcOut, const RECT* srcIn, RECT* srcMargins);
