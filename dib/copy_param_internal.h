// What both copy preparations ask of a DIB.
#pragma once

#include "dib/dib_layout.h"
#include "dib/pixel_types.h"

// The RGB, grayscale and palette types that the exchange engine converts between.
inline bool QvIsExchangeType(QVPIXELTYPE t) { return t >= QVPIXELTYPE_FIRST_RGB && t <= QVPIXELTYPE_LAST_RGB; }

// The colour table of a DIB that has one, also when a biClrUsed of 0 stands for the full
// table of a palette layout; null for a DIB without colours.
inline RGBQUAD* QvDibColorsOf(const BITMAPINFOHEADER* h) { return QvDibColorCount(h) ? QvDibColorTable(h) : nullptr; }
