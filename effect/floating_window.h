// The floating-window bars: an opaque black mask over the left edge of the left eye
// and over the right edge of the right eye, whose inner edge falls between pixels in
// 2.14 fixed point and is drawn as one column faded toward black by its coverage.
#pragma once

#include "platform/windows.h"

// Paints opaque black over a 2.14 rectangle (rows from the top of the picture): the
// whole pixels inside it are filled, and one partly covered edge column is faded
// toward black by its coverage: the right one when the right edge has a fraction,
// else the left one. The DIB engine's answers are not checked.
void fillSubPixelRect(const BITMAPINFOHEADER& header, void* bits, LONG rowBytes, const RECT& rect);

// The columns of an eye's bar in 2.14 for a picture of `width` pixels, X = width x
// 16384. View 0 (left eye): 0 to round(X x windowLeft); view 1 (right eye): X -
// round(X x windowRight) to X. round() takes the single-precision product, adds 1.5e-8
// in double and rounds to the nearest integer, ties to even. Edges are kept inside
// 0..X (a NaN counts as 0). Other views have no bar: both edges are X.
struct FloatingWindowBar {
  LONG left, right;
  bool empty() const { return left == right; }
};
FloatingWindowBar floatingWindowBar(int width, int renderView, float windowLeft, float windowRight);

// Paints the eye's bar over the memory rows a..b-1 of a picture of header->biHeight
// rows, when it is not empty.
void paintFloatingWindowRows(const BITMAPINFOHEADER& header, void* bits, LONG rowBytes, int renderView,
                             float windowLeft, float windowRight, int a, int b);
