// The generic copy drivers behind QvDibCopy: they move the pixels of every copy that
// the scalers do not take, for any pair of RGB, grayscale and palette types, through
// exchange records (dib/exchange.h). Each driver, with its row loops, is one file:
//
//   QvDibCopyPlain      dib/copy_plain.cpp: whole pixels; row loops in OpenMP teams for
//                       the common pairs and equal types, the exchange engine for the
//                       rest, and a sampling loop when the sizes differ
//   QvDibCopyFeathered  dib/copy_feathered.cpp: whole pixels, the rectangle's chosen
//                       edges feathered into the old destination over the width in the
//                       flags
//   QvDibCopySubpixel   dib/copy_subpixel.cpp: 2.14 rectangles; partly covered edge
//                       pixels are blended into the old destination by their coverage
//
// The whole-pixel drivers work on a record from dib/copy_param.h, the sub-pixel one on a
// record from DibPrepareSubpixelParam (dib/subpixel_param.h); each answers S_OK.
#pragma once

#include <cstdint>

#include "dib/copy_param.h"
#include "dib/fixed14.h"

HRESULT QvDibCopyPlain(const QVDIBCOPYPARAM* param);
HRESULT QvDibCopyFeathered(const QVDIBCOPYPARAM* param);
HRESULT QvDibCopySubpixel(const QVSUBPIXELPARAM* param);

// The 2.14 source step between the first and the last pixel of a scaled axis, formed in
// 64 bits: the first and last destination pixels take the first and last source pixels.
inline LONGLONG QvCopyStepWide(LONG source, LONG destination) {
  const LONGLONG span = (LONGLONG)source * QV_ONE14 - QV_ONE14;
  return destination == 1 ? span : span / (destination - 1);
}

// The step a driver walks with: the record's, unless the record could not hold it
// (INT32_MAX: a reduction of more than 131071 to 1), then the same step formed wide.
inline LONGLONG QvCopyStep(LONG recordStep, LONG source, LONG destination) {
  return recordStep == INT32_MAX ? QvCopyStepWide(source, destination) : recordStep;
}

// An exchange record for the pair of a prepared copy, with both colour tables and the
// destination's inverse colour map; the caller frees its curves (QvXCHGFreeCurves).
void QvCopyExchange(QVXCHG* x, const QVDIBCOPYPARAM* param);

// The ordered-dither offset of row r and column c of a float to 8-bit copy: the 4 x 4
// matrix [0 8 2 10; 12 4 14 6; 3 11 1 9; 15 7 13 5] / (16 x 255).
FLOAT QvCopyDither(INT r, INT c);

// Reads the source pixel at the 2.14 column position pos of a row with reader: the
// cursor at column pos >> 14 (pixels of bitsPerPixel bits), the x fraction pos & 0x3FFF.
inline void QvCopyReadAt(QVXCHG* x, BYTE* row, LONGLONG pos, DWORD bitsPerPixel, QVXCHGPROC reader) {
  const LONGLONG bit = (pos >> 14) * (LONGLONG)bitsPerPixel;
  x->pSrc = row + (bit >> 3);
  x->srcBit = (INT)(bit & 7);
  x->fracX = (INT)(pos & QV_FRACTION14);
  reader(x);
}

// Mixes working-pixel slot 0 of newPixel (the new value) with slot 0 of oldPixel (the old
// destination value) by the 2.14 coverage, leaving the result in newPixel. Nothing
// changes with noBlend. 16-bit channels move by floor((new - old) x f / 65536) with
// f = trunc(coverage x 65535 / 16384); 8-bit ones by trunc((new - old) x f / 256) with
// f = trunc(coverage x 255 / 16384), so that a full coverage keeps a trace of the old
// value; float channels by (new - old) x coverage / 16384.
void QvXCHGBlendWorkPixel(QVXCHG* newPixel, const QVXCHG* oldPixel, INT coverage, BOOL sixteenBit, BOOL noBlend);
