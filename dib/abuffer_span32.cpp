// The A-buffer's span writer for 8-bit working pixels: one resolved pixel blended
// into the target by the frame's blend mode, opacity and the pixel's coverage weight.
//
// The destination is read back through the target exchange record; the result goes
// out through the texture exchange record, whose cursor walks the row.
#include <cstring>

#include "dib/abuffer_texel.h"

namespace {

inline INT clampByte(INT v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline INT minOf(INT a, INT b) { return a < b ? a : b; }

// The destination pixel at the texture record's cursor. The 32-bit types at 8-bit
// precision (the engine's four-pixel reader QvXCHGRead4x32) are four bytes as stored.
void readDestination(QVXCHG* tx, QVXCHG* gx, BYTE* d) {
  if (gx->pfnRead4 == QvXCHGRead4x32) {
    std::memcpy(d, tx->pDst, 4);
    return;
  }
  gx->pSrc = tx->pDst;
  gx->srcBit = tx->dstBit;
  gx->pfnRead(gx);
  ABufferSlotToBytes(gx, d);
}

// Stores the pixel at the cursor and moves the cursor on: through the texture record
// at 8-bit precision, else through the target record when that one works at 8 bits
// (a target of the 8-bit types with textures of other types), else at 16 bits.
void writePixel(QVXCHG* tx, QVXCHG* gx, const BYTE* px) {
  if (tx->pfnWrite4 == QvXCHGWrite4x32) {  // the 32-bit types at 8-bit precision: stored as they are
    std::memcpy(tx->pDst, px, 4);
    tx->pDst += 4;
  } else if (tx->precision == QVXCHG_PRECISION_8) {
    std::memcpy(tx->work[0].p8, px, 4);
    tx->pfnWrite(tx);
  } else if (gx->precision == QVXCHG_PRECISION_8) {
    gx->pDst = tx->pDst;
    gx->dstBit = tx->dstBit;
    std::memcpy(gx->work[0].p8, px, 4);
    gx->pfnWrite(gx);
    tx->pDst = gx->pDst;
    tx->dstBit = gx->dstBit;
  } else {
    for (int c = 0; c < 4; ++c) tx->work[0].p16[c] = (WORD)(px[c] * 257);
    tx->pfnWrite(tx);
  }
}

// Mode 5: the colour channels moved toward S / k by k, alpha raised by k.
void dodge(BYTE* d, const BYTE* s, INT k) {
  for (int c = 0; c < 3; ++c) {
    const INT v = k == 0 ? d[c] : minOf(255, s[c] * 255 / k);
    d[c] = (BYTE)(d[c] + ((v - d[c]) * k) / 256);
  }
  d[3] = (BYTE)clampByte(d[3] + k);
}

}  // namespace

void ABufferOverWeighted32(BYTE* d, const BYTE* s, INT g) {
  const INT strength = ((g * 255 + QV_HALF14) / QV_ONE14) & 0xFF;
  const INT a = (s[3] * strength + 127) / 255;
  const INT k = 255 - a;
  for (int c = 0; c < 3; ++c) d[c] = (BYTE)((d[c] * k + 127) / 255 + (minOf(s[c], s[3]) * strength + 127) / 255);
  d[3] = (BYTE)((strength * s[3] + 127) / 255 + (d[3] * k + 127) / 255);
}

void ABufferDrawSpan32(const tA_BUFFER_BLEND* blend, INT fixedOpacity, QVXCHG* tx, QVXCHG* gx, INT w, INT red,
                       INT green, INT blue, INT alpha) {
  const BYTE s[4] = {(BYTE)blue, (BYTE)green, (BYTE)red, (BYTE)alpha};
  BYTE d[4];
  const INT mode = blend->blendMode;
  if (mode == ABUFFER_BLEND_NORMAL) {
    // The colour is already weighted by its coverage: it goes over the destination
    // attenuated by the coverage weight, or replaces it at full coverage.
    if (w < ABUFFER_FULL_COVERAGE) {
      readDestination(tx, gx, d);
      for (int c = 0; c < 4; ++c) d[c] = (BYTE)(((d[c] * (ABUFFER_FULL_COVERAGE - w)) >> 10) + s[c]);
    } else {
      std::memcpy(d, s, 4);
    }
    writePixel(tx, gx, d);
    return;
  }

  readDestination(tx, gx, d);
  const bool full = fixedOpacity == QV_ONE14 && w >= ABUFFER_FULL_COVERAGE;
  const INT f = (w * QV_ONE14) >> 10;
  const INT g = (INT)(((long long)f * fixedOpacity) / QV_ONE14);
  switch (mode) {
    case ABUFFER_BLEND_CUSTOM:
      if (blend->customBlend && blend->customBlend->pfnBlend8)
        blend->customBlend->pfnBlend8(d, s, full ? 255 : (INT)(((long long)g * 255) / QV_ONE14));
      break;
    case ABUFFER_BLEND_ADD:
      for (int c = 0; c < 4; ++c)
        d[c] =
            (BYTE)(full ? minOf(255, d[c] + s[c]) : clampByte(d[c] + (INT)(((long long)s[c] * g + QV_HALF14) >> 14)));
      break;
    case ABUFFER_BLEND_SUBTRACT:
      for (int c = 0; c < 3; ++c)
        d[c] = (BYTE)(full ? (d[c] > s[c] ? d[c] - s[c] : 0)
                           : clampByte(d[c] - (INT)(((long long)s[c] * g + QV_HALF14) >> 14)));
      break;
    case ABUFFER_BLEND_MULTIPLY:
      for (int c = 0; c < 4; ++c) {
        const INT m = full ? s[c] : (INT)(((long long)s[c] * g) / QV_ONE14);
        const INT t = m * d[c] + 128;
        d[c] = (BYTE)((t + (t >> 8)) >> 8);
      }
      break;
    case ABUFFER_BLEND_OVER:
      if (full) {
        for (int c = 0; c < 4; ++c) {
          const INT t = d[c] * (255 - s[3]) + 128;
          d[c] = (BYTE)clampByte(((t + (t >> 8)) >> 8) + s[c]);
        }
      } else {
        ABufferOverWeighted32(d, s, g);
      }
      break;
    case ABUFFER_BLEND_DODGE:
      dodge(d, s, full ? 255 - s[3] : (INT)(((long long)g * (255 - s[3])) / QV_ONE14));
      break;
    case ABUFFER_BLEND_INSIDE:
      if (s[3] != 0 && d[3] != 0) {
        if (full) {
          const INT k = 255 - s[3];
          for (int c = 0; c < 3; ++c) d[c] = (BYTE)minOf((d[c] + s[c]) * k / 255, d[3]);
        } else {
          const INT a = 255 - (INT)(((long long)s[3] * g) / QV_ONE14);
          const INT b = (INT)(((long long)(255 - s[3]) * g) / QV_ONE14);
          for (int c = 0; c < 3; ++c) {
            const INT v = (s[c] * b + d[c] * a) / 255;
            d[c] = (BYTE)(v < 0 ? 0 : minOf(v, d[3]));
          }
        }
      }
      break;
    default:  // modes 6 to 12 and any other: the destination as it was
      break;
  }
  writePixel(tx, gx, d);
}
