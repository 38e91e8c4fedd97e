// QvDibCopyFeathered: a whole-pixel copy whose chosen edges fade into the old
// destination over a band of pixels.
//
// Pixels at distance 0 to w - 1 from a feathered edge of the rectangle (w being the
// feather width of the flags) get a strength k from w down to 1 and keep k / (w + 1)
// of the old destination value; the strength of a pixel is the largest of its row's
// and its column's. The edges are those of the rectangle as the caller gave it: where
// clipping cut the rectangle, the distances run on from the cut-off margin, so a
// clipped copy feathers exactly as the visible part of an unclipped one.
#include <algorithm>

#include "dib/copy_drivers.h"
#include "dib/fixed14.h"

namespace {

struct Edges {
  bool left, right, top, bottom;
  LONGLONG w;                             // feather width, in the pixels the strengths count
  LONGLONG mLeft, mTop, mRight, mBottom;  // how far the rectangle was cut, same pixels
};

// Strength along one axis of position i (memory order: 0 is the left column or the
// bottom row) among n, the low edge feathered when lo, the high one when hi.
inline LONGLONG strength(LONGLONG i, LONGLONG n, LONGLONG w, bool lo, LONGLONG mLo, bool hi, LONGLONG mHi) {
  LONGLONG s = 0;
  if (lo && mLo + i < w) s = w - mLo - i;
  if (hi && i - mHi >= n - w) s = std::max(s, i - mHi - n + w + 1);
  return s;
}

// Moves the new pixel in X's slot 0 toward the old destination pixel under X's
// cursor, keeping (k x scale) / 65536 of the old value.
struct Feather {
  QVXCHG* x;
  QVXCHG* old;  // reads the destination's pixels; at 8 or 16 bits it holds the blend
  LONGLONG scale;

  void apply(LONGLONG k) {
    const DWORD f = (DWORD)(k * scale);
    old->pSrc = x->pDst;
    old->srcBit = x->dstBit;
    old->pfnRead(old);
    if (x->precision == QVXCHG_PRECISION_FLOAT) {
      // The constant blend has no float form; its float equivalent moves each
      // channel by the same fraction.
      const FLOAT t = (FLOAT)(f & 0xFFFF) / 65536.0f;
      for (int c = 0; c < 4; ++c) x->work[0].pf[c] += (old->work[0].pf[c] - x->work[0].pf[c]) * t;
      return;
    }
    x->work[1].qw = old->work[0].qw;
    x->op.factor16 = (WORD)(f & 0xFFFF);
    x->op.factor8 = (BYTE)(f / 256);
    old->pfnOp(x);
  }
};

}  // namespace

HRESULT QvDibCopyFeathered(const QVDIBCOPYPARAM* p) {
  const QVPIXELTYPE srcType = QvGetPixelType(p->srcHeader), dstType = QvGetPixelType(p->dstHeader);
  QVXCHG x, y;
  QvCopyExchange(&x, p);
  if (x.precision == QVXCHG_PRECISION_FLOAT) {
    QvXCHGGetFunctionPointers(dstType, dstType, p->flags, &y, nullptr, p->dstGamma, p->dstGamma);
  } else {
    // The reverse pair reads pixels of the destination's type; its operation is the
    // constant blend at X's working precision.
    QVXCHGOP op = {};
    op.opCode = QVXCHGOP_BLEND;
    QvXCHGGetFunctionPointers(srcType, dstType, p->flags, &y, &op, p->srcGamma, p->dstGamma);
    y.pDstColors = p->srcPalette;
    y.pInverseMap = p->inverseMap;
  }
  y.pSrcColors = p->dstPalette;

  const DWORD f = p->flags;
  Edges e = {(f & QVDIB_EDGELEFT) != 0,   (f & QVDIB_EDGERIGHT) != 0, (f & QVDIB_EDGETOP) != 0,
             (f & QVDIB_EDGEBOTTOM) != 0, (LONGLONG)x.edgeWidth,      p->srcMargins.left,
             p->srcMargins.top,           p->srcMargins.right,        p->srcMargins.bottom};
  const DWORD srcBits = QvGetPixelBitsPerChannel(srcType, nullptr);

  if (!p->scaling) {
    Feather feather = {&x, &y, e.w ? 65535 / (e.w + 1) : 0};
    for (LONG r = 0; r < p->srcHeight; ++r) {
      x.pSrc = const_cast<BYTE*>(p->srcFirstRow) + (ptrdiff_t)r * p->srcStride;
      x.srcBit = p->srcBitOffset;
      x.pDst = p->dstFirstRow + (ptrdiff_t)r * p->dstStride;
      x.dstBit = p->dstBitOffset;
      const LONGLONG rowK = strength(r, p->srcHeight, e.w, e.bottom, e.mBottom, e.top, e.mTop);
      for (LONG c = 0; c < p->srcWidth; ++c) {
        x.pfnRead(&x);
        const LONGLONG k = std::max(rowK, strength(c, p->srcWidth, e.w, e.left, e.mLeft, e.right, e.mRight));
        if (k > 0) feather.apply(k);
        x.pfnWrite(&x);
      }
    }
  } else {
    // Scaled: the strengths count source pixels, the width and margins taken over by
    // the steps.
    const LONGLONG stepX = QvCopyStep(p->stepX, p->srcWidth, p->dstWidth),
                   stepY = QvCopyStep(p->stepY, p->srcHeight, p->dstHeight);
    const LONGLONG w = std::max(stepX, stepY) * e.w / QV_ONE14;
    e.mLeft = e.mLeft * stepX / QV_ONE14;
    e.mRight = e.mRight * stepX / QV_ONE14;
    e.mTop = e.mTop * stepY / QV_ONE14;
    e.mBottom = e.mBottom * stepY / QV_ONE14;
    e.w = w;
    Feather feather = {&x, &y, w ? 65535 / (w + 1) : 0};
    const LONG sw = p->srcWidth, sh = p->srcHeight;
    const QVXCHGPROC interpolate = sw == 1 ? x.pfnReadLinear : x.pfnReadBilinear;
    BYTE* srcRow = nullptr;
    auto readAt = [&](LONGLONG pos, QVXCHGPROC reader) { QvCopyReadAt(&x, srcRow, pos, srcBits, reader); };
    LONGLONG yPos = p->originY;
    for (LONG j = 0; j < p->dstHeight; ++j, yPos += stepY) {
      const LONGLONG v = yPos >> 14;
      srcRow = const_cast<BYTE*>(p->srcFirstRow) + (ptrdiff_t)v * p->srcStride;
      x.srcPitch = (sh == 1 || j == p->dstHeight - 1) ? 0 : p->srcStride;
      x.fracY = (INT)(yPos & QV_FRACTION14);
      x.pDst = p->dstFirstRow + (ptrdiff_t)j * p->dstStride;
      x.dstBit = p->dstBitOffset;
      const LONGLONG rowK = w ? strength(v, sh, w, e.bottom, e.mBottom, e.top, e.mTop) : 0;
      LONGLONG xPos = p->originX;
      for (LONG c = 0; c < p->dstWidth; ++c, xPos += stepX) {
        readAt(xPos, c < p->dstWidth - 1 ? interpolate : x.pfnReadLinear);
        const LONGLONG u = xPos >> 14;
        const LONGLONG k = w ? std::max(rowK, strength(u, sw, w, e.left, e.mLeft, e.right, e.mRight)) : 0;
        if (k > 0) feather.apply(k);
        x.pfnWrite(&x);
      }
    }
  }
  QvXCHGFreeCurves(&x);
  QvXCHGFreeCurves(&y);
  return S_OK;
}
