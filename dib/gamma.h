// Transfer curve of the Rec. 709 kind for any exponent: a power law above a toe
// threshold, a straight line through zero below it, odd-symmetric for negative
// inputs, with optional lookup tables.
//
// The exchange record holds a source and a destination curve; the row drivers
// build tables from them; the YUV converters use them for the DIB side.
#pragma once

#include "platform/windows.h"

typedef struct tagQVGAMMACURVE {
  BYTE form;          // 1: encoding form (gamma 1 or less), 0: decoding form (gamma above 1)
  FLOAT gamma;        // the exponent g
  FLOAT toe;          // threshold of the power-law segment
  FLOAT offset;       // additive offset of the power-law segment
  FLOAT scale;        // input scale of the decoding form (0 in the encoding form)
  FLOAT slope;        // slope of the linear segment
  DWORD lastIndex;    // n: the tables hold entries 0 to n + 1
  FLOAT* floatTable;  // global memory, null when not built
  BYTE* byteTable;    // global memory, null when not built
} QVGAMMACURVE;

// The default gamma of the engine (a gamma of 0 means this one), and the range
// every gamma is limited to.
#define QV_DEFAULT_GAMMA 2.2222222222222223
#define QV_GAMMA_MIN 0.5
#define QV_GAMMA_MAX 4.0

// Constructs a curve in place: no tables, then initialised for g (1.0 by default).
void QvGammaCurve_Construct(QVGAMMACURVE* curve, FLOAT g = 1.0f);

// Frees the tables, then sets the curve for gamma g.
void QvGammaCurve_Init(QVGAMMACURVE* curve, FLOAT g);

// Frees whichever tables are present and sets both pointers to null.
void QvGammaCurve_Free(QVGAMMACURVE* curve);

// The exact curve value.
FLOAT QvGammaCurve_Eval(const QVGAMMACURVE* curve, FLOAT x);

// Frees both tables, then builds count + 1 float (or byte) entries over 0..1 with
// n = count - 1. When the allocation fails the table stays null.
void QvGammaCurve_BuildFloatTable(QVGAMMACURVE* curve, INT count);
void QvGammaCurve_BuildByteTable(QVGAMMACURVE* curve, INT count);

// Table lookups, linear interpolation between float entries; outside 0..1 the
// exact curve. A curve without the table answers the exact value as well.
FLOAT QvGammaCurve_LookupFloat(const QVGAMMACURVE* curve, FLOAT x);
BYTE QvGammaCurve_LookupByte(const QVGAMMACURVE* curve, FLOAT x);

// TRUE when the gamma lies outside 0.999 to 1.001; callers skip the curve otherwise.
inline BOOL QvGammaCurve_IsNotIdentity(const QVGAMMACURVE* curve) {
  return curve->gamma < 0.999f || curve->gamma > 1.001f;
}

void QvGammaCurve_GetParams(const QVGAMMACURVE* curve, DWORD* form, FLOAT* gamma, FLOAT* toe, FLOAT* offset,
                            FLOAT* scale, FLOAT* slope);

// Float table entry i (the exact value when the table is not built).
FLOAT QvGammaCurve_FloatEntry(const QVGAMMACURVE* curve, INT i);

// Replaces each gamma of 0.0 by the default and limits it to 0.5..4.0, stores a / b
// in ratio and answers TRUE when the ratio lies outside 0.999 to 1.001.
BOOL QvGammaRatio(DOUBLE a, DOUBLE b, DOUBLE* ratio);

// One gamma as the engine takes it: 0.0 is the default, then limited to 0.5..4.0.
DOUBLE QvGammaLimit(DOUBLE g);
