// QvDibCopyPlain: the whole-pixel generic copy, without feathering.
#include "dib/copy_drivers.h"
#include "dib/copy_rows.h"
#include "dib/fixed14.h"

namespace {

bool isBgra(QVPIXELTYPE t) { return t == QVPIXELTYPE_RGB32 || t == QVPIXELTYPE_RGBA32; }

// Chooses the row loop of an unscaled copy and builds the tables it reads. Null when
// the pair has none and goes through the exchange engine.
QvCopyRowsProc chooseRows(QVXCHG& x, QVPIXELTYPE dst, QVPIXELTYPE src, DWORD quality, const QVGAMMACURVE** curve) {
  const bool floatGamma = QvGammaCurve_IsNotIdentity(&x.srcCurve) != 0;
  const bool intGamma = QvGammaCurve_IsNotIdentity(&x.dstCurve) != 0;
  if (src == QVPIXELTYPE_RGBAFLOAT && (isBgra(dst) || dst == QVPIXELTYPE_RGB24)) {
    const bool bgra = dst != QVPIXELTYPE_RGB24;
    *curve = &x.srcCurve;
    if (quality < 3) {
      if (!floatGamma) return bgra ? QvCopyRows_FloatToBgraTruncate : QvCopyRows_FloatToBgrTruncate;
      QvGammaCurve_BuildByteTable(&x.srcCurve, 4096);
      return bgra ? QvCopyRows_FloatToBgraByteTable : QvCopyRows_FloatToBgrByteTable;
    }
    if (!floatGamma) return bgra ? QvCopyRows_FloatToBgraDither : QvCopyRows_FloatToBgrDither;
    QvGammaCurve_BuildFloatTable(&x.srcCurve, 256);
    return bgra ? QvCopyRows_FloatToBgraDitherLut : QvCopyRows_FloatToBgrDitherLut;
  }
  if (src == QVPIXELTYPE_RGBAFLOAT && dst == QVPIXELTYPE_RGBAFLOAT && floatGamma) {
    *curve = &x.srcCurve;
    QvGammaCurve_BuildFloatTable(&x.srcCurve, 2048);
    return QvCopyRows_FloatToFloatLut;
  }
  if ((isBgra(src) || src == QVPIXELTYPE_RGB24) && dst == QVPIXELTYPE_RGBAFLOAT) {
    const bool bgra = src != QVPIXELTYPE_RGB24;
    *curve = &x.dstCurve;
    if (!intGamma) return bgra ? QvCopyRows_BgraToFloat : QvCopyRows_BgrToFloat;
    QvGammaCurve_BuildFloatTable(&x.dstCurve, 256);
    return bgra ? QvCopyRows_BgraToFloatLut : QvCopyRows_BgrToFloatLut;
  }
  if (src == QVPIXELTYPE_RGB24 && isBgra(dst)) return QvCopyRows_BgrToBgra;
  return nullptr;
}

// The exchange engine in the calling thread, four pixels a call where it can.
void exchangeRows(QVXCHG& x, const QVDIBCOPYPARAM& p) {
  for (LONG r = 0; r < p.srcHeight; ++r) {
    x.pSrc = const_cast<BYTE*>(p.srcFirstRow) + (ptrdiff_t)r * p.srcStride;
    x.srcBit = p.srcBitOffset;
    x.pDst = p.dstFirstRow + (ptrdiff_t)r * p.dstStride;
    x.dstBit = p.dstBitOffset;
    for (LONG i = 0; i < p.srcWidth / 4; ++i) {
      x.pfnRead4(&x);
      x.pfnWrite4(&x);
    }
    for (LONG i = 0; i < p.srcWidth % 4; ++i) {
      x.pfnRead(&x);
      x.pfnWrite(&x);
    }
  }
}

// The sampling loop of a scaled copy, in the calling thread. Rows and columns run
// from the rectangles' first pixels in memory order; the last destination row and
// column always read the source's last row and column.
void scaleRows(QVXCHG& x, const QVDIBCOPYPARAM& p, DWORD srcBits) {
  const LONG sw = p.srcWidth, sh = p.srcHeight, dw = p.dstWidth, dh = p.dstHeight;
  LONGLONG stepX = QvCopyStep(p.stepX, sw, dw), stepY = QvCopyStep(p.stepY, sh, dh);
  if ((p.flags & QVDIB_QUALITYMASK) < 3) {
    // Nearest sampling: the readers read the pixel at the position alone.
    stepX = (LONGLONG)sw * QV_ONE14 / dw;
    stepY = (LONGLONG)sh * QV_ONE14 / dh;
  }
  const QVXCHGPROC interpolate = sw == 1 ? x.pfnReadLinear : x.pfnReadBilinear;
  LONG pitch = sh == 1 ? 0 : p.srcStride;
  BYTE* srcRow = nullptr;
  auto readAt = [&](LONGLONG pos, QVXCHGPROC reader) { QvCopyReadAt(&x, srcRow, pos, srcBits, reader); };

  LONGLONG y = p.originY;
  for (LONG j = 1; j <= dh; ++j, y += stepY) {
    LONGLONG row = y >> 14;
    if (j == dh) {
      row = sh - 1;
      pitch = 0;
    }
    srcRow = const_cast<BYTE*>(p.srcFirstRow) + (ptrdiff_t)row * p.srcStride;
    x.srcPitch = pitch;
    x.fracY = (INT)(y & QV_FRACTION14);
    x.pDst = p.dstFirstRow + (ptrdiff_t)(j - 1) * p.dstStride;
    x.dstBit = p.dstBitOffset;

    LONGLONG pos = p.originX;
    const LONG groups = (dw - 2) / 4;
    for (LONG g = 0; g < groups; ++g, pos += 4 * stepX) {
      for (int k = 1; k < 4; ++k) {
        readAt(pos + k * stepX, interpolate);
        x.work[k] = x.work[0];
      }
      readAt(pos, interpolate);
      x.pfnWrite4(&x);
    }
    for (LONG c = 4 * groups; c <= dw - 2; ++c, pos += stepX) {
      readAt(pos, interpolate);
      x.pfnWrite(&x);
    }
    readAt((LONGLONG)(sw - 1) << 14, x.pfnReadLinear);
    x.pfnWrite(&x);
  }
}

}  // namespace

void QvCopyExchange(QVXCHG* x, const QVDIBCOPYPARAM* p) {
  QvXCHGGetFunctionPointers(QvGetPixelType(p->dstHeader), QvGetPixelType(p->srcHeader), p->flags, x, nullptr,
                            p->dstGamma, p->srcGamma);
  x->pSrcColors = p->srcPalette;
  x->pDstColors = p->dstPalette;
  x->pInverseMap = p->inverseMap;
}

HRESULT QvDibCopyPlain(const QVDIBCOPYPARAM* p) {
  const QVPIXELTYPE srcType = QvGetPixelType(p->srcHeader), dstType = QvGetPixelType(p->dstHeader);
  const DWORD srcBits = QvGetPixelBitsPerChannel(srcType, nullptr);
  QVXCHG x;
  QvCopyExchange(&x, p);
  if (p->scaling) {
    scaleRows(x, *p, srcBits);
  } else {
    const QVGAMMACURVE* curve = nullptr;
    const QvCopyRowsProc rows = chooseRows(x, dstType, srcType, p->flags & QVDIB_QUALITYMASK, &curve);
    const QvCopyRowsJob job = {p->srcHeight,   p->srcWidth,  p->dstFirstRow, p->dstStride,
                               p->srcFirstRow, p->srcStride, curve};
    if (rows)
      rows(job);
    else if (srcType == dstType && srcBits > 8)
      QvCopyRows_Same(job, (INT)(srcBits / 8));
    else
      exchangeRows(x, *p);
  }
  QvXCHGFreeCurves(&x);
  return S_OK;
}
