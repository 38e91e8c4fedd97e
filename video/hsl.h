// Single colours between the library's RGB colour records and hue, saturation and
// lightness, in double precision, by the hexcone HSL model.
#pragma once

#include "dib/pixel_types.h"
#include "platform/export.h"
#include "platform/windows.h"

// Hue as a fraction of a turn (0 and 1 both mean red, 1/3 green, 2/3 blue),
// saturation, lightness and alpha. One made from a QVRGBA holds alpha as a fraction
// (byte / 255).
typedef struct tagQVHSL {
  DOUBLE hue;
  DOUBLE saturation;
  DOUBLE lightness;
  DOUBLE alpha;
} QVHSL;

static_assert(sizeof(QVHSL) == 32, "QVHSL layout");

// The plain model, for colours in 0 to 1. Each byte of a QVRGBA, alpha too, is
// taken times 1/255; the float records are widened to double.
QV_API void QVRGBA_To_QVHSL(QVHSL* dst, const QVRGBA* src);
QV_API void QVRGBAFLOAT_To_QVHSL(QVHSL* dst, const QVRGBAFLOAT* src);
QV_API void QVDIBPIXEL_To_QVHSL(QVHSL* dst, const QVDIBPIXEL* src);

// The plain model back to RGB. A hue whose sextant (hue x 6 truncated toward zero)
// lies outside 0 to 6, NaN included, leaves blue, green and red of the destination
// as they were; alpha is written in every case. The byte form truncates each value
// times 255 toward zero and clamps it to 0 to 255, colour and alpha alike.
QV_API void QVHSL_To_QVRGBA(QVRGBA* dst, const QVHSL* src);
QV_API void QVHSL_To_QVRGBAFLOAT(QVRGBAFLOAT* dst, const QVHSL* src);
QV_API void QVHSL_To_QVDIBPIXEL(QVDIBPIXEL* dst, const QVHSL* src);

// The tolerant pair for float pixels that may lie outside 0 to 1 (super-white and
// sub-black): such colours are kept apart instead of collapsing to grey, and a
// lightness outside 0 to 1 is marked by a negated saturation. The pair round-trips.
QV_API void QVDIBPIXEL_To_QVHSL_Float(QVHSL* dst, const QVDIBPIXEL* src);
// Negates the saturation of src itself when its lightness lies below 0 or above 1,
// which undoes the mark that QVDIBPIXEL_To_QVHSL_Float left there.
QV_API void QVHSL_To_QVDIBPIXEL_Float(QVDIBPIXEL* dst, QVHSL* src);
