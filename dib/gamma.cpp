/*
 * Derives the constants of a two-segment transfer curve from one exponent, evaluates the curve
 * exactly, and samples it into a float or a byte table for faster lookups. Building either table
 * frees both, so a curve holds at most one at a time, and both kinds share lastIndex. A curve has
 * to be constructed before anything else, because initialising frees whatever the table pointers
 * hold. The gamma helpers at the end work on plain numbers and touch no curve.
 */
#include "dib/gamma.h"

#include <cmath>

#include "dib/dib_math.h"

namespace {

// The handle is recovered from the locked pointer, so the curve needs to store no handle.
void freeTable(void* table) {
  if (!table) return;
  HGLOBAL h = GlobalHandle(table);
  GlobalUnlock(h);
  GlobalFree(h);
}

// count + 1 entries of fixed, zero-filled global memory, locked; null when count is
// negative or the memory cannot be had.
void* allocTable(INT count, SIZE_T entrySize) {
  if (count < 0) return nullptr;
  HGLOBAL h = GlobalAlloc(GPTR, ((SIZE_T)count + 1) * entrySize);
  return h ? GlobalLock(h) : nullptr;
}

}  // namespace

// The pointers are cleared first because QvGammaCurve_Init frees the tables it finds.
void QvGammaCurve_Construct(QVGAMMACURVE* curve, FLOAT g) {
  curve->lastIndex = 0;
  curve->floatTable = nullptr;
  curve->byteTable = nullptr;
  QvGammaCurve_Init(curve, g);
}

void QvGammaCurve_Init(QVGAMMACURVE* curve, FLOAT g) {
  // Old tables hold samples of the previous exponent and must not outlive it.
  QvGammaCurve_Free(curve);
  const FLOAT r = 1.0f / g;
  // For g = 0.45 this gives a slope near 4.5 and a toe near 0.018; for g = 2.2222 about 0.222 and
  // 0.081, the same joint seen from the other side.
  const FLOAT s = powf(r, 1.8836104f);
  curve->gamma = g;
  curve->toe = 0.038183767f * powf(r, -0.9418052f);
  curve->scale = 0.0f;
  if (g < 1.0f) {
    const FLOAT a = powf(curve->toe, g);
    // Solves (1 + offset) * toe^g - offset = slope * toe, so the power law meets the line at the
    // toe; at x = 1 it gives 1.
    curve->offset = (s * curve->toe - a) / (a - 1.0f);
    curve->form = 1;
  } else if (g > 1.0f) {
    const FLOAT c = powf(s * curve->toe, r);
    // The same joint for the decoding form: ((toe + offset) * scale)^g = slope * toe, with scale
    // chosen so that 1 maps to 1.
    curve->offset = (curve->toe - c) / (c - 1.0f);
    curve->scale = 1.0f / (curve->offset + 1.0f);
    curve->form = 0;
  } else {
    // The identity on -100 to 100.
    curve->offset = 0.0f;
    curve->toe = 100.0f;
    curve->form = 1;
  }
  curve->slope = s;
}

void QvGammaCurve_Free(QVGAMMACURVE* curve) {
  freeTable(curve->floatTable);
  freeTable(curve->byteTable);
  curve->floatTable = nullptr;
  curve->byteTable = nullptr;
}

FLOAT QvGammaCurve_Eval(const QVGAMMACURVE* c, FLOAT x) {
  if (c->form) {
    if (x >= c->toe) return (1.0f + c->offset) * powf(x, c->gamma) - c->offset;
    if (x > -c->toe) return c->slope * x;
    // powf of a negative base with a fractional exponent is NaN, so the sign is taken off and put
    // back.
    return -((1.0f + c->offset) * powf(-x, c->gamma) - c->offset);
  }
  if (x >= c->toe) return powf((x + c->offset) * c->scale, c->gamma);
  if (x > -c->toe) return c->slope * x;
  return -powf(((-x) + c->offset) * c->scale, c->gamma);
}

void QvGammaCurve_BuildFloatTable(QVGAMMACURVE* curve, INT count) {
  QvGammaCurve_Free(curve);
  FLOAT* table = static_cast<FLOAT*>(allocTable(count, sizeof(FLOAT)));
  if (!table) return;
  // Entry i stands for i / n. With count 256, entry 255 is the curve at 1.0 and entry 256 lies
  // just past it, there for the i + 1 read at x = 1.
  const INT n = count - 1;
  for (INT i = 0; i <= count; ++i) table[i] = QvGammaCurve_Eval(curve, (FLOAT)i / (FLOAT)n);
  curve->lastIndex = (DWORD)n;
  curve->floatTable = table;
}

namespace {
// v x 255 + 1.5e-8 rounded to the nearest integer (ties to even), low byte.
BYTE toTableByte(FLOAT v) {
  const DOUBLE d = (DOUBLE)v * 255.0 + 1.5e-8;
  // Written as a negated range test so that NaN also ends here, before the conversion to integer.
  if (!(d >= -2147483648.0 && d < 2147483648.0)) return 0;
  return (BYTE)QvRoundHalfEvenToInt(d);
}
}  // namespace

void QvGammaCurve_BuildByteTable(QVGAMMACURVE* curve, INT count) {
  QvGammaCurve_Free(curve);
  BYTE* table = static_cast<BYTE*>(allocTable(count, sizeof(BYTE)));
  if (!table) return;
  const INT n = count - 1;
  for (INT i = 0; i <= count; ++i) table[i] = toTableByte(QvGammaCurve_Eval(curve, (FLOAT)i / (FLOAT)n));
  curve->lastIndex = (DWORD)n;
  curve->byteTable = table;
}

FLOAT QvGammaCurve_LookupFloat(const QVGAMMACURVE* curve, FLOAT x) {
  if (x != x) return 0.0f;
  if (x < 0.0f || x > 1.0f || !curve->floatTable) return QvGammaCurve_Eval(curve, x);
  const FLOAT p = x * (FLOAT)curve->lastIndex;
  const INT i = QvFloorToInt(p);
  // With lastIndex 255, x = 0.5 gives p = 127.5, i = 127 and f = 0.5: the mean of entries 127 and
  // 128.
  const FLOAT f = p - (FLOAT)i;
  return (1.0f - f) * curve->floatTable[i] + f * curve->floatTable[i + 1];
}

BYTE QvGammaCurve_LookupByte(const QVGAMMACURVE* curve, FLOAT x) {
  if (x != x || x < 0.0f) return 0;
  // Inputs outside 0..1 saturate here, whereas the float lookup continues along the curve.
  if (x > 1.0f) return 255;
  if (!curve->byteTable) return toTableByte(QvGammaCurve_Eval(curve, x));
  const FLOAT p = x * (FLOAT)curve->lastIndex;
  return curve->byteTable[QvRoundHalfEvenToInt((DOUBLE)p + 1.5e-8)];
}

void QvGammaCurve_GetParams(const QVGAMMACURVE* curve, DWORD* form, FLOAT* gamma, FLOAT* toe, FLOAT* offset,
                            FLOAT* scale, FLOAT* slope) {
  if (form) *form = curve->form ? 1 : 0;
  if (gamma) *gamma = curve->gamma;
  if (toe) *toe = curve->toe;
  if (offset) *offset = curve->offset;
  if (scale) *scale = curve->scale;
  if (slope) *slope = curve->slope;
}

FLOAT QvGammaCurve_FloatEntry(const QVGAMMACURVE* curve, INT i) {
  if (curve->floatTable) return curve->floatTable[i];
  return QvGammaCurve_Eval(curve, (FLOAT)i / (FLOAT)curve->lastIndex);
}

DOUBLE QvGammaLimit(DOUBLE g) {
  // NaN takes the default too; a negative gamma falls through to the lower limit.
  if (g == 0.0 || g != g) g = QV_DEFAULT_GAMMA;
  if (g < QV_GAMMA_MIN) return QV_GAMMA_MIN;
  if (g > QV_GAMMA_MAX) return QV_GAMMA_MAX;
  return g;
}

BOOL QvGammaRatio(DOUBLE a, DOUBLE b, DOUBLE* ratio) {
  // Both sides are limited before dividing, so 8.0 against 4.0 gives 4 / 4 = 1 and FALSE.
  const DOUBLE r = QvGammaLimit(a) / QvGammaLimit(b);
  if (ratio) *ratio = r;
  return r < 0.999 || r > 1.001;
}
