// UYVY into BGRA or BGR, SSSE3 row kernels: eight macro-pixels (sixteen pixels) a
// step, the same integers as the plain form. The chroma lanes are taken as 8 (c - 128).
// Blue and red terms, (w c + 2048) >> 12, are one rounding multiply each:
// (8 c w + 2^14) >> 15 is the same floor. The green term takes both chroma values, so it
// stays a 32-bit multiply-add, with doubled weights so that it lands in the upper half
// of each lane: (16 (w . (u, v)) + 2^15) >> 16. A byte shuffle then gives each pixel of
// a macro-pixel its term, and luma is added before the saturating pack, as in the SSE2
// form. Luma and the chroma lanes come out of multiplies instead of shifts, which would
// take the vector pipes that the shuffles need.
#include <tmmintrin.h>

#include <cstdint>

#include "video/sse2_pixels.h"
#include "video/uyvy_rows.h"

#define QV_SSSE3 __attribute__((target("ssse3")))

namespace {

struct Q12Vectors {
  __m128i br, g;
  explicit Q12Vectors(const QvQ12& q) : br(QvSSE2WeightPair(q.bCb, q.rCr)), g(QvSSE2WeightPair(2 * q.gCb, 2 * q.gCr)) {}
};

// Sixteen bytes of one channel: the luma lanes of pixels 0-7 and 8-15 plus the terms of
// macro-pixels 0-3 and 4-7, each given to both of its pixels.
QV_SSSE3 inline __m128i channel(__m128i y0, __m128i y1, __m128i t0, __m128i t1, __m128i lanes) {
  return _mm_packus_epi16(_mm_add_epi16(y0, _mm_shuffle_epi8(t0, lanes)),
                          _mm_add_epi16(y1, _mm_shuffle_epi8(t1, lanes)));
}

// 8 (u - 128) and 8 (v - 128) from the low byte of each lane: with its top bit flipped
// it is c - 128 as a signed byte, weighed 8 (and luma 0) by the byte multiply-add.
QV_SSSE3 inline __m128i chroma(__m128i x) {
  return _mm_maddubs_epi16(_mm_set1_epi16(8), _mm_xor_si128(x, _mm_set1_epi16(0x80)));
}

// Sixteen pixels of blue, green and red bytes from 32 UYVY bytes.
QV_SSSE3 inline void sixteen(const BYTE* s, const Q12Vectors& w, __m128i* b, __m128i* g, __m128i* r) {
  // The terms of each macro-pixel are 16-bit lanes: blue and red at bytes 4k and 4k + 2
  // of the rounding multiply, green at byte 4k + 2 of the multiply-add.
  const __m128i lowTerm = _mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
  const __m128i highTerm = _mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15);
  const __m128i x0 = QvSSE2Load16(s), x1 = QvSSE2Load16(s + 16);
  // Luma, the high byte of each lane: (lane x 256) >> 16.
  const __m128i high = _mm_set1_epi16(256);
  const __m128i y0 = _mm_mulhi_epu16(x0, high), y1 = _mm_mulhi_epu16(x1, high);
  const __m128i c0 = chroma(x0), c1 = chroma(x1), round = _mm_set1_epi32(1 << 15);
  const __m128i br0 = _mm_mulhrs_epi16(c0, w.br), br1 = _mm_mulhrs_epi16(c1, w.br);
  const __m128i g0 = _mm_add_epi32(_mm_madd_epi16(c0, w.g), round), g1 = _mm_add_epi32(_mm_madd_epi16(c1, w.g), round);
  *b = channel(y0, y1, br0, br1, lowTerm);
  *r = channel(y0, y1, br0, br1, highTerm);
  *g = channel(y0, y1, g0, g1, highTerm);
}

template <void (*Store)(BYTE*, __m128i, __m128i, __m128i), int Bytes>
QV_SSSE3 INT rows(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  const Q12Vectors w(q);
  INT i = 0;
  for (; i + 8 <= pairs; i += 8) {
    __m128i b, g, r;
    sixteen(src + 4 * i, w, &b, &g, &r);
    Store(dst + 2 * Bytes * i, b, g, r);
  }
  return i;
}

}  // namespace

bool QvUYVYSSSE3Fits(const QvQ12& q) {
  auto fits = [](INT v) { return v >= INT16_MIN && v <= INT16_MAX; };
  return fits(q.bCb) && fits(q.rCr) && fits(2 * q.gCb) && fits(2 * q.gCr);
}

QV_SSSE3 void QvUYVYRowToBgra_SSSE3(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  const INT i = rows<QvSSE2StoreBgra16, 4>(dst, src, pairs, q);
  if (i < pairs) QvUYVYRowToBgra_Plain(dst + 8 * i, src + 4 * i, pairs - i, q);
}

QV_SSSE3 void QvUYVYRowToBgr_SSSE3(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  const INT i = rows<QvSSE2StoreBgr16, 3>(dst, src, pairs, q);
  if (i < pairs) QvUYVYRowToBgr_Plain(dst + 6 * i, src + 4 * i, pairs - i, q);
}
