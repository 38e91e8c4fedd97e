// The operation flag word of the DIB engine (QvDibCopy, QvDibSet, QvDibFadeToColor,
// the scalers and the exchange engine).
#pragma once

#include "dib/fixed14.h"
#include "platform/types.h"

#define QVDIB_QUALITYMASK 0x0000000Fu    // quality 0 to 4
#define QVDIB_EDGETOP 0x00001000u        // feather the rows at the rectangle's top edge
#define QVDIB_EDGEBOTTOM 0x00002000u     // ... at its bottom edge
#define QVDIB_EDGELEFT 0x00004000u       // ... the columns at its left edge
#define QVDIB_EDGERIGHT 0x00008000u      // ... at its right edge
#define QVDIB_EDGEMASK 0x0000F000u       // the four edge bits
#define QVDIB_EDGEWIDTHMASK 0x00FF0000u  // feather width in pixels, 0 to 255
#define QVDIB_EDGEWIDTHSHIFT 16
#define QVDIB_SUBPIXEL 0x01000000u     // rectangles are 2.14 fixed point
#define QVDIB_MINIFY 0x02000000u       // scalers: area averaging on shrinking axes
#define QVDIB_BICUBIC 0x04000000u      // scalers: bicubic instead of bilinear
#define QVDIB_NOEDGEBLEND 0x08000000u  // write partly covered edge pixels without blending

// Quality levels (flags & QVDIB_QUALITYMASK); each level does what the ones below it do.
// Below QVDIB_QUALITY_INTERPOLATE the copies sample the nearest pixel, cut 2.14
// rectangles to whole pixels and truncate floats into 8 bits. Levels 5 to 15 count as 3
// or more for the copies and, as the engine defines them, as 0 for the exchange records.
#define QVDIB_QUALITY_PRECISE 2      // the exchange engine's precise combine operations
#define QVDIB_QUALITY_INTERPOLATE 3  // interpolated samples, the scalers, ordered dither into 8 bits
#define QVDIB_QUALITY_SIXTEENBIT 4   // the exchange engine works at 16-bit precision
