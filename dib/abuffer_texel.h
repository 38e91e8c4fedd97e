// Texel access of the A-buffer's samplers: the texture exchange record's source
// cursor placed on a texel, and its working pixel as bytes or floats.
//
// The record works at 8-bit precision when the target and the textures are all of
// the 8-bit types (QVPIXELTYPE_PAL8, RGB24, RGB32, RGBA32), at float precision when all
// are QVPIXELTYPE_RGBAFLOAT, and at 16-bit precision otherwise; the samplers take every
// one of them.
#pragma once

#include <cstring>

#include "dib/abuffer_internal.h"
#include "dib/dib_math.h"
#include "dib/exchange_internal.h"

// Texture rows are stored bottom-up: image row py lies (height - 1 - py) strides
// above the bits.
inline void ABufferTexelCursor(QVXCHG* x, const tA_BUFFER_SURFACE& s, INT px, INT py) {
  const long long bit = (long long)px * s.bitsPerPixel;
  x->pSrc = s.bits + (ptrdiff_t)(s.height - 1 - py) * s.stride + (ptrdiff_t)(bit >> 3);
  x->srcBit = (INT)(bit & 7);
}

// Working-pixel slot 0 as four bytes: 16-bit channels keep their high byte.
inline void ABufferSlotToBytes(const QVXCHG* x, BYTE* out) {
  if (x->precision == QVXCHG_PRECISION_8) {
    std::memcpy(out, x->work[0].p8, 4);
  } else if (x->precision == QVXCHG_PRECISION_16) {
    for (int c = 0; c < 4; ++c) out[c] = (BYTE)(x->work[0].p16[c] >> 8);
  } else {
    for (int c = 0; c < 4; ++c) out[c] = QvFloatToByte(x->work[0].pf[c]);
  }
}

// Working-pixel slot 0 as four floats: 16-bit channels over 65535.
inline void ABufferSlotToFloats(const QVXCHG* x, FLOAT* out) {
  if (x->precision == QVXCHG_PRECISION_FLOAT) {
    std::memcpy(out, x->work[0].pf, 16);
  } else if (x->precision == QVXCHG_PRECISION_16) {
    for (int c = 0; c < 4; ++c) out[c] = (FLOAT)x->work[0].p16[c] * 1.5259022e-5f;
  } else {
    for (int c = 0; c < 4; ++c) out[c] = (FLOAT)x->work[0].p8[c] * (1.0f / 255.0f);
  }
}

// One texel read with pfnRead.
inline void ABufferReadTexelBytes(QVXCHG* x, const tA_BUFFER_SURFACE& s, INT px, INT py, BYTE* out) {
  ABufferTexelCursor(x, s, px, py);
  x->pfnRead(x);
  ABufferSlotToBytes(x, out);
}
inline void ABufferReadTexelFloats(QVXCHG* x, const tA_BUFFER_SURFACE& s, INT px, INT py, FLOAT* out) {
  ABufferTexelCursor(x, s, px, py);
  x->pfnRead(x);
  ABufferSlotToFloats(x, out);
}

inline INT ABufferClampIndex(long long i, INT size) { return i < 0 ? 0 : (i >= size ? size - 1 : (INT)i); }

// The surface a crossing's samplers read.
inline const tA_BUFFER_SURFACE& ABufferTextureOf(const tACTIVEREGIONLIST* e, const tA_BUFFER_PARAM* frame) {
  return frame->textureSurfaces[e->pIntersect->textureIndex];
}

// One axis of a bilinear sample: the first of the two texels and the 2.14 weight of
// the second. Before the first texel the edge texel repeats; from the last texel on
// the position moves back to the second-to-last texel with no fraction, so the last
// two are read and the second-to-last one is the sample. An axis one texel long has
// no second texel.
inline void ABufferBilinearAxis(INT u, INT size, INT* p, INT* f) {
  if (size < 2) {
    *p = 0;
    *f = 0;
    return;
  }
  if ((u >> 14) >= size - 1) u = (size - 2) * QV_ONE14;
  if (u < 0) u = 0;
  *p = u >> 14;
  *f = u & QV_FRACTION14;
}

// The bilinear sample at (u, v) of a texture of the 32-bit types at 8-bit precision,
// at least 2 x 2 texels, read straight from its rows: what the engine's reader
// QvXCHGReadBilinear32 gives for the block that ABufferBilinearAxis places.
inline void ABufferBilinear32At(const tA_BUFFER_SURFACE& s, INT u, INT v, BYTE* out) {
  INT px, py, fx, fy;
  ABufferBilinearAxis(u, s.width, &px, &fx);
  ABufferBilinearAxis(v, s.height, &py, &fy);
  const BYTE* a = s.bits + (ptrdiff_t)(s.height - 1 - py) * s.stride + (ptrdiff_t)px * 4;
  const BYTE* c = a - s.stride;
  const QvXCHGWeights w = QvXCHGBilinearWeights(fx, fy);
  for (int k = 0; k < 4; ++k)
    out[k] = (BYTE)((w.w00 * a[k] + w.w10 * a[4 + k] + w.w01 * c[k] + w.w11 * c[4 + k]) >> 14);
}
