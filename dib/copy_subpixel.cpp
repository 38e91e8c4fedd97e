// QvDibCopySubpixel: the generic copy between 2.14 rectangles, for the pairs that
// the scalers do not take.
//
// The destination's clipped rectangle is walked pixel by pixel: the first and last
// rows and columns are blended into the old destination by the part of the pixel the
// rectangle covers, inner pixels are written whole. The source is sampled with the
// interpolating reader between the mapped rectangle's first and last pixels; a
// position at or past the last source column (in the first and last rows and in
// every row's last column) reads that column alone.
#include "dib/copy_drivers.h"
#include "dib/fixed14.h"

namespace {

// Product of a 2.14 step and a 2.14 coverage, in double precision, truncated.
inline LONGLONG part(LONGLONG step, LONGLONG coverage) {
  return (LONGLONG)((double)step * (double)coverage / QV_ONE14);
}
inline LONGLONG floor14(LONGLONG v) { return v >> 14; }
inline LONGLONG ceil14(LONGLONG v) { return (v + QV_FRACTION14) >> 14; }

struct Walk {
  const QVSUBPIXELPARAM& p;
  QVXCHG& a;  // source to destination
  QVXCHG& b;  // reads the old destination pixels
  DWORD srcBits, dstBits;
  BOOL sixteen, noBlend;
  QVXCHGPROC interpolate;
  LONGLONG lastCol, lastRow;
  BYTE* srcRow = nullptr;

  // Points the source at row position y (its whole row and fraction); the next-row
  // offset is cut to 0 once the row reaches the last source row.
  void sourceRow(LONGLONG y) {
    const LONGLONG row = y >> 14;
    srcRow = static_cast<BYTE*>(const_cast<void*>(p.srcBits)) + (ptrdiff_t)row * p.srcStride;
    a.srcPitch = row >= lastRow ? 0 : p.srcStride;
    a.fracY = (INT)(y & QV_FRACTION14);
  }

  void readAt(LONGLONG x, QVXCHGPROC reader) { QvCopyReadAt(&a, srcRow, x, srcBits, reader); }

  // A read that stays inside the source: at or past the last column, that column alone.
  void readClamped(LONGLONG x) {
    if ((x >> 14) >= lastCol)
      readAt(lastCol << 14, a.pfnReadLinear);
    else
      readAt(x, interpolate);
  }

  void blendAndWrite(LONGLONG coverage) {
    b.pSrc = a.pDst;
    b.srcBit = a.dstBit;
    b.pfnRead(&b);
    QvXCHGBlendWorkPixel(&a, &b, (INT)coverage, sixteen, noBlend);
    a.pfnWrite(&a);
  }

  void startRow(LONGLONG row, LONGLONG x0) {
    const LONGLONG bit = x0 * (LONGLONG)dstBits;
    a.pDst = static_cast<BYTE*>(p.dstBits) + (ptrdiff_t)row * p.dstStride + (bit >> 3);
    a.dstBit = (INT)(bit & 7);
  }

  // The first or last row: every pixel blended with the row's coverage times the
  // column's, every read kept inside the source.
  void edgeRow(LONGLONG x0, LONGLONG x1, LONGLONG covRow, LONGLONG covL, LONGLONG covR) {
    LONGLONG x = p.srcMapped.left;
    for (LONGLONG c = x0; c < x1; ++c) {
      readClamped(x);
      if (c == x0) {
        blendAndWrite(part(covRow, covL));
        x += part(p.interpStep.x, covL);
      } else if (c == x1 - 1) {
        blendAndWrite(part(covRow, covR));
      } else {
        blendAndWrite(covRow);
        x += p.interpStep.x;
      }
    }
  }

  void middleRow(LONGLONG x0, LONGLONG x1, LONGLONG covL, LONGLONG covR) {
    const LONGLONG sx = p.interpStep.x;
    LONGLONG x = p.srcMapped.left;
    readAt(x, interpolate);
    blendAndWrite(covL);
    x += part(sx, covL);
    const LONGLONG inner = x1 - x0 - 2;
    LONGLONG i = 0;
    for (; i + 4 <= inner; i += 4, x += 4 * sx) {
      for (int k = 1; k < 4; ++k) {
        readAt(x + k * sx, interpolate);
        a.work[k] = a.work[0];
      }
      readAt(x, interpolate);
      a.pfnWrite4(&a);
    }
    for (; i < inner; ++i, x += sx) {
      readAt(x, interpolate);
      a.pfnWrite(&a);
    }
    if (x1 - x0 > 1) {
      readClamped(x);
      blendAndWrite(covR);
    }
  }
};

}  // namespace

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

HRESULT QvDibCopySubpixel(const QVSUBPIXELPARAM* p) {
  const QVPIXELTYPE srcType = QvGetPixelType(p->srcHeader), dstType = QvGetPixelType(p->dstHeader);
  QVXCHG a, b;
  QvXCHGGetFunctionPointers(dstType, srcType, p->flags, &a, nullptr, p->dstGamma, p->srcGamma);
  a.pSrcColors = p->srcPalette;
  a.pDstColors = p->dstPalette;
  a.pInverseMap = p->inverseMap;
  QvXCHGGetFunctionPointers(dstType, dstType, a.flags, &b, nullptr, p->dstGamma, p->dstGamma);
  b.pSrcColors = p->dstPalette;
  b.pDstColors = p->dstPalette;
  b.pInverseMap = p->inverseMap;

  const RECT &d = p->dstClipped, &s = p->srcMapped;
  const LONGLONG x0 = floor14(d.left), y0 = floor14(d.top), x1 = ceil14(d.right), y1 = ceil14(d.bottom);
  const LONGLONG covL = x1 - x0 < 2 ? (LONGLONG)d.right - d.left : (x0 + 1) * QV_ONE14 - d.left;
  const LONGLONG covR = (LONGLONG)d.right - (x1 - 1) * QV_ONE14;
  const LONGLONG covT = y1 - y0 < 2 ? (LONGLONG)d.bottom - d.top : (y0 + 1) * QV_ONE14 - d.top;
  const LONGLONG covB = (LONGLONG)d.bottom - (y1 - 1) * QV_ONE14;

  Walk w{*p,
         a,
         b,
         QvGetPixelBitsPerChannel(srcType, nullptr),
         QvGetPixelBitsPerChannel(dstType, nullptr),
         (a.flags & QVXCHG_FORCE16) != 0,
         (p->flags & QVDIB_NOEDGEBLEND) != 0,
         (LONGLONG)s.right - s.left <= QV_ONE14 ? a.pfnReadLinear : a.pfnReadBilinear,
         ceil14(s.right) - 1,
         ceil14(s.bottom) - 1};

  LONGLONG y = s.top;
  w.sourceRow(y);
  w.startRow(y0, x0);
  w.edgeRow(x0, x1, covT, covL, covR);
  y += part(p->interpStep.y, covT);
  for (LONGLONG r = y0 + 1; r <= y1 - 2; ++r, y += p->interpStep.y) {
    w.sourceRow(y);
    w.startRow(r, x0);
    w.middleRow(x0, x1, covL, covR);
  }
  if (y1 - y0 > 1) {
    if ((y >> 14) >= w.lastRow) y = floor14((LONGLONG)s.bottom - 1) << 14;
    w.sourceRow(y);
    w.startRow(y1 - 1, x0);
    w.edgeRow(x0, x1, covB, covL, covR);
  }
  QvXCHGFreeCurves(&a);
  QvXCHGFreeCurves(&b);
  return S_OK;
}
