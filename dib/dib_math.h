// Small 8-bit and float arithmetic shared by the copy drivers, the scalers, the exchange
// engine and the rasteriser, with the 2.14 fixed-point unit (dib/fixed14.h).
//
// The exact rounding of every routine (the +128 and +127 terms, truncation toward
// zero, the 1.5 x 2^52 rounding constant) is part of the engine's output, bit for
// bit: keep the operations as written and the build free of FMA contraction and
// fast-math.
#pragma once

#include <cstdint>
#include <cstring>

#include "dib/fixed14.h"
#include "platform/types.h"

// a x b / 255 rounded: t = a x b + 128, (t + (t >> 8)) >> 8.
inline INT QvMul255(INT a, INT b) {
  INT t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// ((255 - w) x d + 127) div 255 + (s x c + 127) div 255, divisions truncating.
inline INT QvBlend255(BYTE d, BYTE s, BYTE w, BYTE c) { return ((255 - w) * d + 127) / 255 + (s * c + 127) / 255; }

// (1 - w) x d + s x c in single precision.
inline FLOAT QvBlendFloat(FLOAT d, FLOAT s, FLOAT w, FLOAT c) { return (1.0f - w) * d + s * c; }

// a moved toward b by t/255: u = (b - a) x t + 128, a + ((u + (u >> 8)) >> 8),
// limited to 0..255 (arithmetic shifts).
inline BYTE QvLerp255(INT a, INT b, INT t) {
  INT u = (b - a) * t + 128;
  INT v = a + ((u + (u >> 8)) >> 8);
  return (BYTE)(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// (b - a) x t + a in single precision.
inline FLOAT QvLerpFloat(FLOAT a, FLOAT b, FLOAT t) { return (b - a) * t + a; }

// Each float v becomes trunc(v x 255.0) computed in double precision, limited to
// 0..255. A NaN gives 0.
inline void QvDibFloatRowToBytes(BYTE* out, const FLOAT* in, INT count) {
  for (INT i = 0; i < count; ++i) {
    DOUBLE v = (DOUBLE)in[i] * 255.0;
    out[i] = !(v > 0.0) ? 0 : (v >= 255.0 ? 255 : (BYTE)(INT)v);
  }
}

// 0 below 0.0, 255 above 1.0, else trunc(v x 255.0) in single precision. A NaN
// gives 0.
inline BYTE QvFloatToByte(FLOAT v) {
  if (v < 0.0f) return 0;
  if (v > 1.0f) return 255;
  if (v != v) return 0;
  return (BYTE)(INT)(v * 255.0f);
}

// v truncated toward zero and limited to the range of a LONG; a NaN gives 0. A 64-bit
// integer converts to a double exactly wherever it lies within that range, so the one
// helper cuts coordinates formed in 64 bits and in double precision alike.
inline LONG QvClampToLong(DOUBLE v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return (LONG)0x80000000u;
  return (LONG)v;
}

// a x b / c in double precision, truncated toward zero.
inline INT QvMulDivTrunc(INT a, INT b, INT c) { return (INT)((DOUBLE)a * (DOUBLE)b / (DOUBLE)c); }

// Rounds a double to the nearest integer, ties to even, by adding 1.5 x 2^52 and
// taking the low 32 bits of the result's representation.
inline INT QvRoundHalfEvenToInt(DOUBLE x) {
  DOUBLE t = x + 6755399441055744.0;
  uint64_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  return (INT)(uint32_t)bits;
}

// A floor and a ceiling that treat values within about 1.5e-8 of an integer as
// that integer.
inline INT QvFloorToInt(DOUBLE x) { return QvRoundHalfEvenToInt(x - 0.499999985); }
inline INT QvCeilToInt(DOUBLE x) { return QvRoundHalfEvenToInt(x + 0.499999985); }

// v rounded up to a multiple of a, a power of two.
inline UINT QvAlignUp(UINT v, UINT a) { return (v + a - 1) & ~(a - 1); }

// Two u32 values followed by 16 bytes.
typedef struct tagQVPAIRAND16 {
  DWORD first;
  DWORD second;
  BYTE data[16];
} QVPAIRAND16;

// Stores a and b, then the 16 bytes at p (16 zero bytes when p is null).
inline void QvSetPairAnd16(QVPAIRAND16* r, DWORD a, DWORD b, const void* p) {
  r->first = a;
  r->second = b;
  if (p)
    std::memcpy(r->data, p, sizeof r->data);
  else
    std::memset(r->data, 0, sizeof r->data);
}
