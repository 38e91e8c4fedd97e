// QvDibCopyPlain: the whole-pixel generic copy without feathering. Unscaled copies between
// the common pixel types (32-bit float, 32-bit and 24-bit BGRA) and between equal types go
// through the row loops below, written without per-pixel calls, each over its rows in an
// OpenMP team with the static schedule; the other pairs go through the exchange engine on
// the calling thread, and scaled copies through its sampling loop.
#include "dib/copy_drivers.h"

#include <cstring>

#include "dib/dib_math.h"
#include "dib/fixed14.h"

namespace {

const FLOAT kDither[4][4] = {
    {0.0f / 4080.0f, 8.0f / 4080.0f, 2.0f / 4080.0f, 10.0f / 4080.0f},
    {12.0f / 4080.0f, 4.0f / 4080.0f, 14.0f / 4080.0f, 6.0f / 4080.0f},
    {3.0f / 4080.0f, 11.0f / 4080.0f, 1.0f / 4080.0f, 9.0f / 4080.0f},
    {15.0f / 4080.0f, 7.0f / 4080.0f, 13.0f / 4080.0f, 5.0f / 4080.0f},
};

}  // namespace

FLOAT QvCopyDither(INT r, INT c) { return kDither[r & 3][c & 3]; }

namespace {

// One conversion's rows: row i of the destination is written from row i of the source,
// rows counted from the first (lowest-addressed) row of the job and stepping by the
// signed strides.
struct RowsJob {
  INT rows, width;  // in pixels
  BYTE* dst;
  LONG dstStride;
  const BYTE* src;
  LONG srcStride;
  const QVGAMMACURVE* curve;  // the curve of the conversion, its tables built
};

typedef void (*RowsProc)(const RowsJob& job);

// t < 0 gives 0, t > 1 gives 255, NaN gives 0, else t x 255 truncated.
inline BYTE clampedByte(FLOAT t) {
  if (!(t >= 0.0f)) return 0;
  if (t > 1.0f) return 255;
  return (BYTE)(INT)(t * 255.0f);
}

inline FLOAT loadF(const BYTE* p) {
  FLOAT v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void storeF(BYTE* p, FLOAT v) { std::memcpy(p, &v, 4); }

// Below this many pixels a team costs more than it saves: the rows run on the
// calling thread.
constexpr LONGLONG kTeamPixels = 16384;

// Runs body(dst row, src row, row index) over the job's rows in an OpenMP team.
template <class Body>
void eachRow(const RowsJob& job, Body body) {
#pragma omp parallel for schedule(static) if (job.rows > 1 && (LONGLONG)job.rows * job.width >= kTeamPixels)
  for (INT i = 0; i < job.rows; ++i)
    body(job.dst + (ptrdiff_t)i * job.dstStride, job.src + (ptrdiff_t)i * job.srcStride, i);
}

// Float to N-byte pixels (N = 4: BGRA, N = 3: BGR) with one conversion per channel.
template <int N, class Convert>
void floatToBytes(const RowsJob& job, Convert convert) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT i) {
    for (INT x = 0; x < job.width; ++x, d += N, s += 16)
      for (int c = 0; c < N; ++c) d[c] = convert(loadF(s + 4 * c), i, x);
  });
}

// The 256 float values of the curve's table (the exact curve where the table is missing).
struct ByteLut {
  FLOAT v[256];
  explicit ByteLut(const QVGAMMACURVE* curve) {
    for (int i = 0; i < 256; ++i)
      v[i] = curve->floatTable ? curve->floatTable[i] : QvGammaCurve_Eval(curve, (FLOAT)i / 255.0f);
  }
};

template <int N>
void bytesToFloat(const RowsJob& job, const FLOAT* lut) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    for (INT x = 0; x < job.width; ++x, d += 16, s += N) {
      for (int c = 0; c < 3; ++c) storeF(d + 4 * c, lut[s[c]]);
      storeF(d + 12, N == 4 ? lut[s[3]] : 1.0f);
    }
  });
}

const FLOAT* byteToFloatTable() {
  static const struct Table {
    FLOAT v[256];
    Table() {
      for (int i = 0; i < 256; ++i) v[i] = (FLOAT)i * 0.003921569f;
    }
  } table;
  return table.v;
}

// ---- The row loops ---------------------------------------------------------------------

// Float (QVPIXELTYPE_RGBAFLOAT) to 8-bit BGRA (RGB32, RGBA32) or BGR (RGB24, alpha
// dropped):
//   ByteTable  through the curve's byte table: NaN or below 0 gives 0, above 1 255
//   Truncate   v x 255 truncated and limited (BGRA); v + 1/510, then the same (BGR)
//   DitherLut  the curve's float table plus the ordered dither, then truncated
//   Dither     v plus the ordered dither, then truncated
// Float to float through the curve's float table. 8-bit BGRA or BGR to float, through the
// curve's table of 256 values or the plain byte-to-float table; BGR sources give alpha
// 1.0. BGR to BGRA with alpha 255. Equal types: bytesPerPixel x width bytes a row; one
// block when both strides equal that length.
void rowsFloatToBgraByteTable(const RowsJob& job) {
  floatToBytes<4>(job, [&](FLOAT v, INT, INT) { return QvGammaCurve_LookupByte(job.curve, v); });
}
void rowsFloatToBgrByteTable(const RowsJob& job) {
  floatToBytes<3>(job, [&](FLOAT v, INT, INT) { return QvGammaCurve_LookupByte(job.curve, v); });
}

void rowsFloatToBgraTruncate(const RowsJob& job) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    FLOAT row[64];
    for (INT x = 0; x < job.width; x += 16) {
      const INT n = job.width - x < 16 ? job.width - x : 16;
      std::memcpy(row, s + (ptrdiff_t)x * 16, (size_t)n * 16);
      QvDibFloatRowToBytes(d + (ptrdiff_t)x * 4, row, n * 4);
    }
  });
}
void rowsFloatToBgrTruncate(const RowsJob& job) {
  floatToBytes<3>(job, [](FLOAT v, INT, INT) { return clampedByte(v + 0.0019607844f); });
}

void rowsFloatToBgraDitherLut(const RowsJob& job) {
  floatToBytes<4>(job, [&](FLOAT v, INT r, INT c) {
    return clampedByte(QvGammaCurve_LookupFloat(job.curve, v) + QvCopyDither(r, c));
  });
}
void rowsFloatToBgrDitherLut(const RowsJob& job) {
  floatToBytes<3>(job, [&](FLOAT v, INT r, INT c) {
    return clampedByte(QvGammaCurve_LookupFloat(job.curve, v) + QvCopyDither(r, c));
  });
}
void rowsFloatToBgraDither(const RowsJob& job) {
  floatToBytes<4>(job, [](FLOAT v, INT r, INT c) { return clampedByte(v + QvCopyDither(r, c)); });
}
void rowsFloatToBgrDither(const RowsJob& job) {
  floatToBytes<3>(job, [](FLOAT v, INT r, INT c) { return clampedByte(v + QvCopyDither(r, c)); });
}

void rowsFloatToFloatLut(const RowsJob& job) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    for (INT k = 0; k < job.width * 4; ++k) storeF(d + 4 * k, QvGammaCurve_LookupFloat(job.curve, loadF(s + 4 * k)));
  });
}

void rowsBgraToFloatLut(const RowsJob& job) {
  const ByteLut lut(job.curve);
  bytesToFloat<4>(job, lut.v);
}
void rowsBgraToFloat(const RowsJob& job) { bytesToFloat<4>(job, byteToFloatTable()); }
void rowsBgrToFloatLut(const RowsJob& job) {
  const ByteLut lut(job.curve);
  bytesToFloat<3>(job, lut.v);
}
void rowsBgrToFloat(const RowsJob& job) { bytesToFloat<3>(job, byteToFloatTable()); }

void rowsBgrToBgra(const RowsJob& job) {
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) {
    INT x = 0;
    for (; x + 4 <= job.width; x += 4, d += 16, s += 12)
      for (int k = 0; k < 4; ++k) {
        d[4 * k] = s[3 * k];
        d[4 * k + 1] = s[3 * k + 1];
        d[4 * k + 2] = s[3 * k + 2];
        d[4 * k + 3] = 255;
      }
    for (; x < job.width; ++x, d += 4, s += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  });
}

void rowsSame(const RowsJob& job, INT bytesPerPixel) {
  const size_t rowBytes = (size_t)job.width * (size_t)bytesPerPixel;
  if (job.dstStride == job.srcStride && (LONGLONG)rowBytes == job.dstStride) {
    std::memmove(job.dst, job.src, rowBytes * (size_t)job.rows);
    return;
  }
  eachRow(job, [&](BYTE* d, const BYTE* s, INT) { std::memmove(d, s, rowBytes); });
}

// ---- The driver ------------------------------------------------------------------------

bool isBgra(QVPIXELTYPE t) { return t == QVPIXELTYPE_RGB32 || t == QVPIXELTYPE_RGBA32; }

// Chooses the row loop of an unscaled copy and builds the tables it reads. Null when
// the pair has none and goes through the exchange engine.
RowsProc chooseRows(QVXCHG& x, QVPIXELTYPE dst, QVPIXELTYPE src, DWORD quality, const QVGAMMACURVE** curve) {
  const bool floatGamma = QvGammaCurve_IsNotIdentity(&x.srcCurve) != 0;
  const bool intGamma = QvGammaCurve_IsNotIdentity(&x.dstCurve) != 0;
  if (src == QVPIXELTYPE_RGBAFLOAT && (isBgra(dst) || dst == QVPIXELTYPE_RGB24)) {
    const bool bgra = dst != QVPIXELTYPE_RGB24;
    *curve = &x.srcCurve;
    if (quality < QVDIB_QUALITY_INTERPOLATE) {
      if (!floatGamma) return bgra ? rowsFloatToBgraTruncate : rowsFloatToBgrTruncate;
      QvGammaCurve_BuildByteTable(&x.srcCurve, 4096);
      return bgra ? rowsFloatToBgraByteTable : rowsFloatToBgrByteTable;
    }
    if (!floatGamma) return bgra ? rowsFloatToBgraDither : rowsFloatToBgrDither;
    QvGammaCurve_BuildFloatTable(&x.srcCurve, 256);
    return bgra ? rowsFloatToBgraDitherLut : rowsFloatToBgrDitherLut;
  }
  if (src == QVPIXELTYPE_RGBAFLOAT && dst == QVPIXELTYPE_RGBAFLOAT && floatGamma) {
    *curve = &x.srcCurve;
    QvGammaCurve_BuildFloatTable(&x.srcCurve, 2048);
    return rowsFloatToFloatLut;
  }
  if ((isBgra(src) || src == QVPIXELTYPE_RGB24) && dst == QVPIXELTYPE_RGBAFLOAT) {
    const bool bgra = src != QVPIXELTYPE_RGB24;
    *curve = &x.dstCurve;
    if (!intGamma) return bgra ? rowsBgraToFloat : rowsBgrToFloat;
    QvGammaCurve_BuildFloatTable(&x.dstCurve, 256);
    return bgra ? rowsBgraToFloatLut : rowsBgrToFloatLut;
  }
  if (src == QVPIXELTYPE_RGB24 && isBgra(dst)) return rowsBgrToBgra;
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
  if ((p.flags & QVDIB_QUALITYMASK) < QVDIB_QUALITY_INTERPOLATE) {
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

HRESULT QvDibCopyPlain(const QVDIBCOPYPARAM* p) {
  const QVPIXELTYPE srcType = QvGetPixelType(p->srcHeader), dstType = QvGetPixelType(p->dstHeader);
  const DWORD srcBits = QvGetPixelBitsPerChannel(srcType, nullptr);
  QVXCHG x;
  QvCopyExchange(&x, p);
  if (p->scaling) {
    scaleRows(x, *p, srcBits);
  } else {
    const QVGAMMACURVE* curve = nullptr;
    const RowsProc rows = chooseRows(x, dstType, srcType, p->flags & QVDIB_QUALITYMASK, &curve);
    const RowsJob job = {p->srcHeight, p->srcWidth, p->dstFirstRow, p->dstStride, p->srcFirstRow, p->srcStride, curve};
    if (rows)
      rows(job);
    else if (srcType == dstType && srcBits > 8)
      rowsSame(job, (INT)(srcBits / 8));
    else
      exchangeRows(x, *p);
  }
  QvXCHGFreeCurves(&x);
  return S_OK;
}
