// QvXCHGBlendWorkPixel: the coverage blend of the sub-pixel copy's partly covered pixels.
#include "dib/copy_param.h"
#include "dib/fixed14.h"

void QvXCHGBlendWorkPixel(QVXCHG* newPixel, const QVXCHG* oldPixel, INT coverage, BOOL sixteenBit, BOOL noBlend) {
  if (noBlend) return;
  QVXCHGPIXEL& n = newPixel->work[0];
  const QVXCHGPIXEL& o = oldPixel->work[0];
  if (sixteenBit) {
    const int64_t f = ((int64_t)coverage * 65535 / QV_ONE14) & 0xFFFF;
    for (int k = 0; k < 4; ++k) {
      const int64_t delta = ((int64_t)n.p16[k] - o.p16[k]) * f;
      n.p16[k] = (WORD)(o.p16[k] + (delta >> 16));  // floor division by 65536
    }
  } else if (newPixel->precision == QVXCHG_PRECISION_FLOAT) {
    // Float channels move by the coverage as a fraction, not byte by byte.
    const float c = (float)coverage / QV_ONE14;
    for (int k = 0; k < 4; ++k) n.pf[k] = o.pf[k] + (n.pf[k] - o.pf[k]) * c;
  } else {
    const int32_t f = (int32_t)(((int64_t)coverage * 255 / QV_ONE14) & 0xFF);
    for (int k = 0; k < 4; ++k) n.p8[k] = (BYTE)(o.p8[k] + ((int32_t)n.p8[k] - o.p8[k]) * f / 256);
  }
}
