// The row kernels of the DIB to I420 converters: two DIB rows into their two luma rows
// and one row of each chroma plane, each chroma sample from a 2 x 2 block.
#pragma once

#include "video/dib_to_yuv_encode.h"

struct QvI420EncodePair {
  BYTE *lumaA, *lumaB, *u, *v;  // the YUV rows written
  const BYTE *dibA, *dibB;      // the DIB rows read
  const FLOAT *ditherA, *ditherB, *ditherChroma;
};

// Columns from to to (even) of a pair, the plain form.
template <class Read>
inline void QvI420EncodeColumns(const QvI420EncodePair& p, INT from, INT to, const QvYUVEncoder& e, const Read& read) {
  constexpr int n = Read::kPixelBytes;
  for (INT x = from; x < to; x += 2) {
    const QvRgb a0 = read(p.dibA + x * n), a1 = read(p.dibA + (x + 1) * n);
    const QvRgb b0 = read(p.dibB + x * n), b1 = read(p.dibB + (x + 1) * n);
    p.lumaA[x] = QvClampTruncY8(e.luma(a0) + p.ditherA[x & 3]);
    p.lumaA[x + 1] = QvClampTruncY8(e.luma(a1) + p.ditherA[(x + 1) & 3]);
    p.lumaB[x] = QvClampTruncY8(e.luma(b0) + p.ditherB[x & 3]);
    p.lumaB[x + 1] = QvClampTruncY8(e.luma(b1) + p.ditherB[(x + 1) & 3]);
    const QvRgb sum = (a0 + a1) + (b0 + b1);
    const INT c = x / 2;
    const FLOAT t = p.ditherChroma[c & 3];
    p.u[c] = QvClampTruncY8(e.cb(sum) + t);
    p.v[c] = QvClampTruncY8(e.cr(sum) + t);
  }
}

// The SSE2 form of QvI420EncodeColumns over a whole row of 8-bit BGRA pixels, for
// encoders that QvI420EncodeSSE2Fits accepts (8-bit levels, and weights that keep every
// value well inside 32-bit integers, as every matrix's do).
bool QvI420EncodeSSE2Fits(const QvYUVEncoder& e);
void QvI420EncodeRow8_SSE2(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e);
// The AVX form, for the same encoders, where QvGetCPUKernelSupport answers AVX.
void QvI420EncodeRow8_AVX(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e);
// The AVX2 form, for the same encoders, where QvGetCPUKernelSupport answers AVX2.
void QvI420EncodeRow8_AVX2(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e);
