// The generic copy drivers behind QvDibCopy: they move the pixels of every copy that
// the scalers do not take, for any pair of RGB, grayscale and palette types, through
// exchange records (dib/exchange.h).
//
//   QvDibCopyPlain      whole pixels; row loops in OpenMP teams for the common pairs
//                       and equal types, the exchange engine for the rest, and a
//                       sampling loop when the sizes differ
//   QvDibCopyFeathered  whole pixels, the rectangle's chosen edges feathered into the
//                       old destination over the width in the flags
//   QvDibCopySubpixel   2.14 rectangles; partly covered edge pixels are blended into
//                       the old destination by their coverage
//
// Each works on a record prepared by dib/copy_param.h and answers S_OK.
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

// Reads the source pixel at the 2.14 column position pos of a row with reader: the
// cursor at column pos >> 14 (pixels of bitsPerPixel bits), the x fraction pos & 0x3FFF.
inline void QvCopyReadAt(QVXCHG* x, BYTE* row, LONGLONG pos, DWORD bitsPerPixel, QVXCHGPROC reader) {
  const LONGLONG bit = (pos >> 14) * (LONGLONG)bitsPerPixel;
  x->pSrc = row + (bit >> 3);
  x->srcBit = (INT)(bit & 7);
  x->fracX = (INT)(pos & QV_FRACTION14);
  reader(x);
}
