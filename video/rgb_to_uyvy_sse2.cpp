// BGRA or BGR into UYVY, SSE2 row kernels: four macro-pixels (eight pixels) a step.
// Luma and the pair sums of the chroma rows are 32-bit multiply-adds over 16-bit
// channels; the limit to 1..254 is taken on 16-bit lanes.
#include <xmmintrin.h>

#include "video/sse2_pixels.h"
#include "video/uyvy_rows.h"

namespace {

struct Q12Vectors {
  __m128i y, cb, cr;
  explicit Q12Vectors(const QvQ12& q)
      : y(_mm_set_epi16(0, (short)q.yR, (short)q.yG, (short)q.yB, 0, (short)q.yR, (short)q.yG, (short)q.yB)),
        cb(_mm_set_epi16(0, (short)q.cbR, (short)q.cbG, (short)q.cbB, 0, (short)q.cbR, (short)q.cbG, (short)q.cbB)),
        cr(_mm_set_epi16(0, (short)q.crR, (short)q.crG, (short)q.crB, 0, (short)q.crR, (short)q.crG, (short)q.crB)) {}
};

// The dot products of four BGRA groups of 16-bit lanes (two in a, two in b) with w.
inline __m128i dots(__m128i a, __m128i b, __m128i w) {
  const __m128 ma = _mm_castsi128_ps(_mm_madd_epi16(a, w)), mb = _mm_castsi128_ps(_mm_madd_epi16(b, w));
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(ma, mb, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(ma, mb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The channel sums of the two pixels of each half of a, in the low half.
inline __m128i pairSum(__m128i a) { return _mm_add_epi16(a, _mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 3, 2))); }

inline __m128i limit(__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(1)), _mm_set1_epi16(254)); }

// Sixteen UYVY bytes from eight BGRA pixels (32 bytes).
inline void eight(BYTE* d, const BYTE* s, const Q12Vectors& q) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i x0 = QvSSE2Load16(s), x1 = QvSSE2Load16(s + 16);
  const __m128i p01 = _mm_unpacklo_epi8(x0, zero), p23 = _mm_unpackhi_epi8(x0, zero);
  const __m128i p45 = _mm_unpacklo_epi8(x1, zero), p67 = _mm_unpackhi_epi8(x1, zero);
  const __m128i round = _mm_set1_epi32(2048), centre = _mm_set1_epi32(526336);
  const __m128i y03 = _mm_srai_epi32(_mm_add_epi32(dots(p01, p23, q.y), round), 12);
  const __m128i y47 = _mm_srai_epi32(_mm_add_epi32(dots(p45, p67, q.y), round), 12);
  const __m128i luma = limit(_mm_packs_epi32(y03, y47));
  // Channel sums of the pairs (0, 1), (2, 3) and (4, 5), (6, 7).
  const __m128i s0 = _mm_unpacklo_epi64(pairSum(p01), pairSum(p23)),
                s1 = _mm_unpacklo_epi64(pairSum(p45), pairSum(p67));
  const __m128i u = _mm_srai_epi32(_mm_add_epi32(dots(s0, s1, q.cb), centre), 12);
  const __m128i v = _mm_srai_epi32(_mm_add_epi32(dots(s0, s1, q.cr), centre), 12);
  const __m128i uv = limit(_mm_packs_epi32(u, v));                       // U0 U1 U2 U3 V0 V1 V2 V3
  const __m128i chroma = _mm_unpacklo_epi16(uv, _mm_srli_si128(uv, 8));  // U0 V0 U1 V1 ...
  QvSSE2Store16(d, _mm_or_si128(chroma, _mm_slli_epi16(luma, 8)));
}

}  // namespace

void QvBgraRowToUYVY_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  const Q12Vectors v(q);
  INT i = 0;
  for (; i + 4 <= pairs; i += 4) eight(dst + 4 * i, src + 8 * i, v);
  if (i < pairs) QvBgraRowToUYVY_Plain(dst + 4 * i, src + 8 * i, pairs - i, q);
}

void QvBgrRowToUYVY_SSE2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  const Q12Vectors v(q);
  INT i = 0;
  for (; i + 4 <= pairs; i += 4) {
    alignas(16) BYTE bgra[32];
    for (int k = 0; k < 8; ++k) {
      bgra[4 * k] = src[6 * i + 3 * k];
      bgra[4 * k + 1] = src[6 * i + 3 * k + 1];
      bgra[4 * k + 2] = src[6 * i + 3 * k + 2];
      bgra[4 * k + 3] = 0;
    }
    eight(dst + 4 * i, bgra, v);
  }
  if (i < pairs) QvBgrRowToUYVY_Plain(dst + 4 * i, src + 6 * i, pairs - i, q);
}
