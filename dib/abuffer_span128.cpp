// The A-buffer's span writer for float working pixels (a 128-bit float target): one
// resolved pixel blended into the target by the frame's blend mode, opacity and the
// pixel's coverage weight. Colour channels are not limited except where a mode says.
#include <cstring>

#include "dib/abuffer_texel.h"
#include "dib/exchange_internal.h"

namespace {

inline FLOAT clamp01(FLOAT v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline FLOAT limitTo(FLOAT v, FLOAT hi) { return v < 0.0f ? 0.0f : (v > hi ? hi : v); }

// Lends the texture record's destination cursor to the target record as its source. tx->pDst
// itself stays put, so the writePixel that follows lands on the pixel just read.
void readDestination(QVXCHG* tx, QVXCHG* gx, FLOAT* d) {
  gx->pSrc = tx->pDst;
  gx->srcBit = tx->dstBit;
  gx->pfnRead(gx);
  ABufferSlotToFloats(gx, d);
}

// Through the texture record at float precision (float textures), else through the
// target record, which moves the float target's pixels as they are.
void writePixel(QVXCHG* tx, QVXCHG* gx, const FLOAT* px) {
  QVXCHG* x = tx->precision == QVXCHG_PRECISION_FLOAT ? tx : gx;
  x->pDst = tx->pDst;
  x->dstBit = tx->dstBit;
  if (x->precision == QVXCHG_PRECISION_FLOAT)
    std::memcpy(x->work[0].pf, px, 16);
  else
    for (int c = 0; c < 4; ++c) x->work[0].p16[c] = QvFloatTo16(px[c]);
  x->pfnWrite(x);
  // The write moves the cursor of whichever record did it; copying it back keeps tx the one that
  // walks the row. When x is tx this changes nothing.
  tx->pDst = x->pDst;
  tx->dstBit = x->dstBit;
}

void dodge(FLOAT* d, const FLOAT* s, FLOAT k) {
  for (int c = 0; c < 3; ++c) {
    const FLOAT v = k == 0.0f ? d[c] : s[c] / k;
    d[c] = d[c] + (v - d[c]) * k;
  }
  d[3] = clamp01(d[3] + k);
}

}  // namespace

void ABufferDrawSpan128(const tA_BUFFER_BLEND* blend, FLOAT opacity, QVXCHG* tx, QVXCHG* gx, INT w, FLOAT red,
                        FLOAT green, FLOAT blue, FLOAT alpha) {
  // Blue first, to match the channel order of the working pixel that d is read from and written
  // to.
  const FLOAT s[4] = {blue, green, red, alpha};
  FLOAT d[4];
  const INT mode = blend->blendMode;
  if (mode == ABUFFER_BLEND_NORMAL) {
    if (w < ABUFFER_FULL_COVERAGE) {
      readDestination(tx, gx, d);
      // The source already carries its coverage, so only the destination is scaled: w = 256 keeps
      // 0.75 of it. Opacity is not applied in this mode.
      const FLOAT keep = (FLOAT)(ABUFFER_FULL_COVERAGE - w) * (1.0f / 1024.0f);
      for (int c = 0; c < 4; ++c) d[c] = keep * d[c] + s[c];
    } else {
      std::memcpy(d, s, sizeof d);
    }
    writePixel(tx, gx, d);
    return;
  }

  readDestination(tx, gx, d);
  const bool full = opacity == 1.0f && w >= ABUFFER_FULL_COVERAGE;
  const FLOAT f = (FLOAT)w * (1.0f / 1024.0f);
  const FLOAT g = f * opacity;
  switch (mode) {
    case ABUFFER_BLEND_CUSTOM:
      if (blend->customBlend && blend->customBlend->pfnBlendFloat)
        blend->customBlend->pfnBlendFloat(d, s, full ? 1.0f : g);
      break;
    case ABUFFER_BLEND_ADD:
      for (int c = 0; c < 3; ++c) d[c] = full ? d[c] + s[c] : d[c] + s[c] * g;
      d[3] = clamp01(full ? d[3] + s[3] : d[3] + s[3] * g);
      break;
    case ABUFFER_BLEND_SUBTRACT:
      for (int c = 0; c < 3; ++c) d[c] = full ? d[c] - s[c] : d[c] - s[c] * g;
      break;
    case ABUFFER_BLEND_MULTIPLY:
      for (int c = 0; c < 4; ++c) d[c] = full ? d[c] * s[c] : s[c] * g * d[c];
      break;
    case ABUFFER_BLEND_OVER:
      if (full) {
        const FLOAT k = 1.0f - s[3];
        for (int c = 0; c < 4; ++c) d[c] = k * d[c] + s[c];
      } else {
        const FLOAT k = 1.0f - s[3] * g;
        for (int c = 0; c < 4; ++c) d[c] = k * d[c] + s[c] * g;
      }
      break;
    case ABUFFER_BLEND_DODGE:
      // An opaque source gives k = 0, which leaves the destination unchanged.
      dodge(d, s, full ? 1.0f - s[3] : (1.0f - s[3]) * f * opacity);
      break;
    case ABUFFER_BLEND_INSIDE:
      // Colours are capped at the destination's alpha, which itself stays as it was; if either
      // alpha is zero, the pixel is left alone.
      if (s[3] != 0.0f && d[3] != 0.0f) {
        if (full) {
          const FLOAT k = 1.0f - s[3];
          for (int c = 0; c < 3; ++c) d[c] = limitTo((s[c] + d[c]) * k, d[3]);
        } else {
          const FLOAT a = 1.0f - s[3] * opacity * f, b = (1.0f - s[3]) * opacity * f;
          for (int c = 0; c < 3; ++c) d[c] = limitTo(a * d[c] + b * s[c], d[3]);
        }
      }
      break;
    default:
      break;
  }
  // Reached by unhandled modes and a missing custom callback too, since the write is what advances
  // the cursor.
  writePixel(tx, gx, d);
}
