// The selector of the exchange engine: fills an exchange record for one pair of
// pixel types, quality and combine operation.
#include <cstring>

#include "dib/exchange_internal.h"

namespace {

bool isFloatType(QVPIXELTYPE t) { return t == QVPIXELTYPE_GRAYFLOAT || t == QVPIXELTYPE_RGBAFLOAT; }

const QvXCHGReaderSet& readerOf(int row, QVPIXELTYPE t) {
  return t < QVPIXELTYPE_PAL4 ? kQvXCHGGrayReaders[row][t - QVPIXELTYPE_MONO]
                              : kQvXCHGRgbReaders[row][t - QVPIXELTYPE_PAL4];
}
const QvXCHGWriterSet& writerOf(int row, QVPIXELTYPE t) {
  return t < QVPIXELTYPE_PAL4 ? kQvXCHGGrayWriters[row][t - QVPIXELTYPE_MONO]
                              : kQvXCHGRgbWriters[row][t - QVPIXELTYPE_PAL4];
}

// A type has a precision exactly when the writer table has an entry for it there.
bool hasPrecision(int row, QVPIXELTYPE dst, QVPIXELTYPE src) {
  return writerOf(row, dst).write && writerOf(row, src).write;
}

// Bits 7 and 8 of the record flags: set at qualities 1 to 4 and read by no reader,
// writer, operation or copy driver.
const DWORD kQualityBase = 0x180u;
// The record flag bits (4 to 8) that the caller may set itself.
const DWORD kRecordFlagBits = QVXCHG_FORCE16 | QVXCHG_INTERPOLATE | QVXCHG_PRECISEOPS | kQualityBase;
// What a record keeps of the caller's flags at qualities 1 to 4: the record flags, the
// edges, the feather width, sub-pixel rectangles, minify and bicubic (bits 4 to 8 and 12
// to 26); the quality, bits 9 to 11 and 27 to 31 go.
const DWORD kKeptFlags =
    kRecordFlagBits | QVDIB_EDGEMASK | QVDIB_EDGEWIDTHMASK | QVDIB_SUBPIXEL | QVDIB_MINIFY | QVDIB_BICUBIC;
static_assert(kKeptFlags == 0x07FFF1F0u, "the kept flags are bits 4 to 8 and 12 to 26");
// The record bits of each quality: kQualityBase from quality 1 on, then one record flag
// more with each level.
const DWORD kQualityBits[QVDIB_QUALITY_SIXTEENBIT + 1] = {
    0,
    kQualityBase,
    kQualityBase | QVXCHG_PRECISEOPS,
    kQualityBase | QVXCHG_PRECISEOPS | QVXCHG_INTERPOLATE,
    kQualityBase | QVXCHG_PRECISEOPS | QVXCHG_INTERPOLATE | QVXCHG_FORCE16,
};

// The record flags for the caller's flags: qualities 1 to 4 keep kKeptFlags and add
// their own bits; 0 and 5 to 15 keep the flags unchanged.
DWORD recordFlags(DWORD flags) {
  const DWORD q = flags & QVDIB_QUALITYMASK;
  if (q == 0 || q > QVDIB_QUALITY_SIXTEENBIT) return flags;
  return (flags & kKeptFlags) | kQualityBits[q];
}

}  // namespace

HRESULT QvXCHGGetFunctionPointers(QVPIXELTYPE dstType, QVPIXELTYPE srcType, DWORD flags, QVXCHG* x, const QVXCHGOP* op,
                                  DOUBLE dstGamma, DOUBLE srcGamma) {
  if (!x) return E_INVALIDARG;
  std::memset(x, 0, sizeof *x);
  if (!QvIsExchangeType(srcType) || !QvIsExchangeType(dstType)) return E_INVALIDARG;

  const bool has8 = hasPrecision(QVXCHG_ROW_8, dstType, srcType);
  const bool hasFloat = hasPrecision(QVXCHG_ROW_FLOAT, dstType, srcType);

  DWORD f = recordFlags(flags);
  // There are no combine operations on float working pixels: a float pair with an
  // operation works at 16-bit precision, where the operations are defined.
  if (!has8 && !(hasFloat && !op)) f |= QVXCHG_FORCE16;

  INT precision = QVXCHG_PRECISION_16;
  int readerRow = QVXCHG_ROW_16, opRow = QVXCHG_OPROW_16;
  if (!(f & QVXCHG_FORCE16)) {
    if (has8) {
      precision = QVXCHG_PRECISION_8;
      readerRow = QVXCHG_ROW_8;
      opRow = QVXCHG_OPROW_8;
    } else if (hasFloat) {
      precision = QVXCHG_PRECISION_FLOAT;
      readerRow = QVXCHG_ROW_FLOAT;
    }
  }
  if (f & QVXCHG_INTERPOLATE) ++readerRow;
  if (f & QVXCHG_PRECISEOPS) ++opRow;

  x->flags = f;
  x->srcType = srcType;
  x->dstType = dstType;
  x->precision = precision;
  x->edgeWidth = (f & QVDIB_EDGEWIDTHMASK) >> QVDIB_EDGEWIDTHSHIFT;

  if (op) {
    x->op = *op;
    // Codes outside the table are refused rather than read past it.
    if (op->opCode < 0 || op->opCode >= QVXCHGOP_COUNT) return E_NOTIMPL;
    const QvXCHGOpSet& ops = kQvXCHGOps[opRow][op->opCode];
    x->pfnOp = ops.op;
    x->pfnOp4 = ops.op4;
    x->pfnOpAux = ops.aux;
    x->pfnOpAux4 = ops.aux4;
    if (!x->pfnOp) return E_NOTIMPL;
  }

  const QvXCHGReaderSet& rd = readerOf(readerRow, srcType);
  x->pfnRead = rd.read;
  x->pfnRead4 = rd.read4;
  x->pfnRead2x2 = rd.read2x2;
  x->pfnReadBilinear = rd.bilinear;
  x->pfnReadLinear = rd.linear;
  x->pfnReadArea = rd.area;
  const QvXCHGWriterSet& wr = writerOf(readerRow, dstType);
  x->pfnWrite = wr.write;
  x->pfnWrite4 = wr.write4;

  // The float side carries the curve of source gamma over destination gamma.
  QvGammaCurve_Construct(&x->dstCurve, 1.0f);
  QvGammaCurve_Construct(&x->srcCurve, 1.0f);
  DOUBLE ratio = 1.0;
  QvGammaRatio(srcGamma, dstGamma, &ratio);
  if (isFloatType(srcType))
    QvGammaCurve_Init(&x->srcCurve, (FLOAT)ratio);
  else if (isFloatType(dstType))
    QvGammaCurve_Init(&x->dstCurve, (FLOAT)ratio);
  return S_OK;
}
