// UYVY into BGRA or BGR, SSE2 row kernels: eight macro-pixels (sixteen pixels) a step,
// the chroma terms from 32-bit multiply-adds over (u, v) pairs, luma added after the
// shift (Y x 4096 is a whole multiple of 4096), saturating packs for the 0..255 limit.
#include <cstdint>

#include "video/sse2_pixels.h"
#include "video/uyvy_rows.h"

namespace {

struct Q12Vectors {
  __m128i b, g, r, round;
  explicit Q12Vectors(const QvQ12& q)
      : b(QvSSE2WeightPair(q.bCb, 0)),
        g(QvSSE2WeightPair(q.gCb, q.gCr)),
        r(QvSSE2WeightPair(0, q.rCr)),
        round(_mm_set1_epi32(2048)) {}
};

// Eight terms (weights . (u, v) + 2048) >> 12 from the (u, v) lanes of macro-pixels
// 0-3 (a) and 4-7 (b).
inline __m128i terms(__m128i a, __m128i b, __m128i w, __m128i round) {
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(a, w), round), 12),
                         _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(b, w), round), 12));
}

// Sixteen pixels of blue, green and red bytes from 32 UYVY bytes.
inline void sixteen(const BYTE* s, const Q12Vectors& v, __m128i* b, __m128i* g, __m128i* r) {
  const __m128i x0 = QvSSE2Load16(s), x1 = QvSSE2Load16(s + 16);
  const __m128i low = _mm_set1_epi16(0xFF), centre = _mm_set1_epi16(128);
  const __m128i uv0 = _mm_sub_epi16(_mm_and_si128(x0, low), centre),
                uv1 = _mm_sub_epi16(_mm_and_si128(x1, low), centre);
  const __m128i y0 = _mm_srli_epi16(x0, 8), y1 = _mm_srli_epi16(x1, 8);
  auto channel = [&](__m128i w) {
    const __m128i t = terms(uv0, uv1, w, v.round);
    return _mm_packus_epi16(_mm_add_epi16(y0, _mm_unpacklo_epi16(t, t)), _mm_add_epi16(y1, _mm_unpackhi_epi16(t, t)));
  };
  *b = channel(v.b);
  *g = channel(v.g);
  *r = channel(v.r);
}

}  // namespace

namespace {

template <void (*Store)(BYTE*, __m128i, __m128i, __m128i), int Bytes>
void rows(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q, INT* done) {
  const Q12Vectors v(q);
  INT i = 0;
  for (; i + 8 <= pairs; i += 8) {
    __m128i b, g, r;
    sixteen(src + 4 * i, v, &b, &g, &r);
    Store(dst + 2 * Bytes * i, b, g, r);
  }
  *done = i;
}

}  // namespace

void QvUYVYRowToBgra_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  INT i;
  rows<QvSSE2StoreBgra16, 4>(dst, src, pairs, q, &i);
  if (i < pairs) QvUYVYRowToBgra_Plain(dst + 8 * i, src + 4 * i, pairs - i, q);
}

void QvUYVYRowToBgr_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  INT i;
  rows<QvSSE2StoreBgr16, 3>(dst, src, pairs, q, &i);
  if (i < pairs) QvUYVYRowToBgr_Plain(dst + 6 * i, src + 4 * i, pairs - i, q);
}
