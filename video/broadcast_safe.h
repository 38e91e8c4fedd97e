// Broadcast-safe colour checks: whether a linear-light colour would drive a
// composite analogue signal (NTSC with the YIQ or the YUV matrix, PAL with the
// YUV matrix) past its legal peak, and a correction that lowers its chroma until
// the peak sits at 115 IRE (1.15 of white for PAL).
//
// One colour per call, single precision, no state: any number of threads may
// call them at once. Alpha is never read and never changed.
#pragma once

#include "dib/pixel_types.h"
#include "platform/export.h"
#include "platform/windows.h"

// 1 when the colour is over the family's limit (also when that cannot be
// decided, as with a NaN channel), else 0.
QV_API INT HotCheckNTSCYIQ(const QVRGBAFLOAT* colour);
QV_API INT HotCheckNTSCYUV(const QVRGBAFLOAT* colour);
QV_API INT HotCheckPALYUV(const QVRGBAFLOAT* colour);

// The same question; a colour over the limit has its chroma reduced, is written
// back with blue, green and red clamped to 0..1, and 1 is answered. A colour
// within the limit is left untouched and 0 is answered.
QV_API INT HotCheckNTSCYIQReturn(QVRGBAFLOAT* colour);
QV_API INT HotCheckNTSCYUVReturn(QVRGBAFLOAT* colour);
QV_API INT HotCheckPALYUVReturn(QVRGBAFLOAT* colour);
