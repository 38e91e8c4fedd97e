// Row kernels of the packed 4:2:2 conversions (uyvy_rgb.h) and their 4.12 fixed-point
// coefficients.
#pragma once

#include "platform/windows.h"

// The studio coefficients in 4.12: luma and inverse weights times 4096, the Cb and Cr
// rows (which act on the sum of two pixels) times 2048, each plus 1.5e-8 and rounded.
struct QvQ12 {
  INT yR, yG, yB;
  INT cbR, cbG, cbB;
  INT crR, crG, crB;
  INT rCr, gCr, gCb, bCb;
};
QvQ12 QvQ12Of(const double* studioCoeffs);

// One UYVY row of pairs macro-pixels into N-byte pixels (4: BGRA with alpha 255, 3: BGR).
void QvUYVYRowToBgra_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvUYVYRowToBgr_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvUYVYRowToBgra_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvUYVYRowToBgr_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
// The SSSE3 forms: only for coefficients for which QvUYVYSSSE3Fits holds (the blue and
// red weights and twice the green ones within 16 bits, as every matrix's are).
bool QvUYVYSSSE3Fits(const QvQ12& q);
void QvUYVYRowToBgra_SSSE3(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvUYVYRowToBgr_SSSE3(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
// The AVX2 form into BGRA: on the same coefficients, on a processor with AVX2.
void QvUYVYRowToBgra_AVX2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);

// One row of 2 x pairs BGRA or BGR pixels into UYVY.
void QvBgraRowToUYVY_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvBgrRowToUYVY_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvBgraRowToUYVY_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);
void QvBgrRowToUYVY_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);

// The macro-pixel kernels, shared by the plain rows and the ends of the SSE2 rows.
inline BYTE QvClampQ12(INT v, INT lo, INT hi) { return (BYTE)(v < lo ? lo : v > hi ? hi : v); }

template <int N>
inline void QvUYVYMacroToPixels(BYTE* d, const BYTE* s, const QvQ12& q) {
  const INT u = s[0] - 128, v = s[2] - 128;
  for (int k = 0; k < 2; ++k) {
    const INT y = (INT)s[1 + 2 * k] * 4096;
    BYTE* p = d + N * k;
    p[0] = QvClampQ12((y + q.bCb * u + 2048) >> 12, 0, 255);
    p[1] = QvClampQ12((y + q.gCr * v + q.gCb * u + 2048) >> 12, 0, 255);
    p[2] = QvClampQ12((y + q.rCr * v + 2048) >> 12, 0, 255);
    if (N == 4) p[3] = 255;
  }
}

// s holds two N-byte pixels (blue, green, red first).
template <int N>
inline void QvPixelsToUYVYMacro(BYTE* d, const BYTE* s, const QvQ12& q) {
  const INT b0 = s[0], g0 = s[1], r0 = s[2], b1 = s[N], g1 = s[N + 1], r1 = s[N + 2];
  const INT b = b0 + b1, g = g0 + g1, r = r0 + r1;
  d[0] = QvClampQ12((q.cbR * r + q.cbG * g + q.cbB * b + 526336) >> 12, 1, 254);
  d[1] = QvClampQ12((q.yR * r0 + q.yG * g0 + q.yB * b0 + 2048) >> 12, 1, 254);
  d[2] = QvClampQ12((q.crR * r + q.crG * g + q.crB * b + 526336) >> 12, 1, 254);
  d[3] = QvClampQ12((q.yR * r1 + q.yG * g1 + q.yB * b1 + 2048) >> 12, 1, 254);
}
