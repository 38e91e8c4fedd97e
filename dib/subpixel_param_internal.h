// The part of the sub-pixel record that the scalers' and the generic copy's preparations
// share: the clipped and mapped rectangles and the area and interpolation steps.
#pragma once

#include "dib/subpixel_param.h"

// Fills the rectangle and step fields of a zeroed record for 2.14 rectangles (null: the
// whole image). FALSE when there is nothing to draw: less than one source pixel, a
// destination as passed narrower or lower than minimumDestination, or one that its image
// cuts to narrower or lower than minimumClipped.
BOOL QvPrepareSubpixelGeometry(QVSUBPIXELPARAM* param, const SIZE& dstSize, const RECT* dstRect, const SIZE& srcSize,
                               const RECT* srcRect, LONG minimumDestination, LONG minimumClipped);
