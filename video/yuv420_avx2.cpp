// The AVX2 form of the full-size 4:2:0 converter: the steps of the SSE2 form (32-bit
// multiply-adds for the chroma terms, a saturating pack to 16 bits, the luma added in
// 16 bits, a saturating pack to bytes) on 256-bit vectors, 32 columns of two rows a
// step, so it gives the same bytes. The luma rows are loaded in split order
// (avx2_pixels.h) and the chroma samples in the order that gives each luma column its
// term; the columns left at a row's end go to the SSE2 kernel.
#include "video/avx2_pixels.h"
#include "video/sse2_pixels.h"
#include "video/yuv420_drivers.h"
#include "video/yuv420_sse2_rows.h"

namespace {

// The Cb and Cr weights of one channel side by side in each 32-bit lane, and its bias.
struct ChannelQ14 {
  __m256i weights, bias;
};
struct Q14 {
  ChannelQ14 ch[3];  // blue, green, red
};

QV_AVX2 Q14 q14Of(const QVYUVCOEFFS& c) {
  Q14 q;
  for (int ch = 0; ch < 3; ++ch)
    q.ch[ch] = {_mm256_broadcastsi128_si256(QvSSE2WeightPair(c.invQ14[ch][0], c.invQ14[ch][1])),
                _mm256_set1_epi32(c.biasQ14[ch])};
  return q;
}

// Sixteen chroma samples as 16-bit lanes, samples 0, 1, 4, 5, 8, 9, 12, 13 in the low
// half and 2, 3, 6, 7, 10, 11, 14, 15 in the high one: those of luma columns 0-3, 8-11,
// 16-19, 24-27 (the low half of a row in split order) and of the other columns.
QV_AVX2 inline __m256i loadChroma(const BYTE* p) {
  const __m128i order = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  return _mm256_cvtepu8_epi16(_mm_shuffle_epi8(QvSSE2Load16(p), order));
}

// Thirty-two luma bytes in split order.
QV_AVX2 inline __m256i loadLumaSplit(const BYTE* p) {
  return _mm256_permutevar8x32_epi32(QvAVX2Load32(p), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// Sixteen terms (cb x Cb weight + cr x Cr weight + bias) >> 14 as 16-bit lanes, in the
// order of the samples.
QV_AVX2 inline __m256i terms(__m256i lo, __m256i hi, const ChannelQ14& q) {
  const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(lo, q.weights), q.bias), 14);
  const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(hi, q.weights), q.bias), 14);
  return _mm256_packs_epi32(a, b);
}

struct Terms {
  __m256i b, g, r;
};

// The terms of luma bytes 0-7 (lo) and 8-15 (hi) of each half of a row in split order:
// each term twice, for the two columns of its sample.
struct RowTerms {
  Terms lo, hi;
};
QV_AVX2 inline RowTerms rowTermsOf(const BYTE* cb, const BYTE* cr, const Q14& q) {
  const __m256i u = loadChroma(cb), v = loadChroma(cr);
  const __m256i lo = _mm256_unpacklo_epi16(u, v), hi = _mm256_unpackhi_epi16(u, v);
  const Terms t = {terms(lo, hi, q.ch[0]), terms(lo, hi, q.ch[1]), terms(lo, hi, q.ch[2])};
  return {{_mm256_unpacklo_epi16(t.b, t.b), _mm256_unpacklo_epi16(t.g, t.g), _mm256_unpacklo_epi16(t.r, t.r)},
          {_mm256_unpackhi_epi16(t.b, t.b), _mm256_unpackhi_epi16(t.g, t.g), _mm256_unpackhi_epi16(t.r, t.r)}};
}

// Thirty-two pixels of one luma row.
QV_AVX2 inline void fullRow32(BYTE* d, const BYTE* y, const RowTerms& t) {
  const __m256i zero = _mm256_setzero_si256(), v = loadLumaSplit(y);
  const __m256i yl = _mm256_unpacklo_epi8(v, zero), yh = _mm256_unpackhi_epi8(v, zero);
  QvAVX2StoreBgraSplit32(d, _mm256_packus_epi16(_mm256_add_epi16(yl, t.lo.b), _mm256_add_epi16(yh, t.hi.b)),
                         _mm256_packus_epi16(_mm256_add_epi16(yl, t.lo.g), _mm256_add_epi16(yh, t.hi.g)),
                         _mm256_packus_epi16(_mm256_add_epi16(yl, t.lo.r), _mm256_add_epi16(yh, t.hi.r)));
}

struct AVX2Rows {
  QV_AVX2 static void full(BYTE* d0, BYTE* d1, const BYTE* y0, const BYTE* y1, const BYTE* cb, const BYTE* cr, INT from,
                           INT to, const QVYUVCOEFFS& c) {
    const Q14 q = q14Of(c);
    INT x = from;
    for (; x + 32 <= to; x += 32) {
      const RowTerms t = rowTermsOf(cb + x / 2, cr + x / 2, q);
      fullRow32(d0 + 4 * x, y0 + x, t);
      fullRow32(d1 + 4 * x, y1 + x, t);
    }
    if (x < to) QvYUV420FullRows_SSE2(d0, d1, y0, y1, cb, cr, x, to, c);
  }
};

}  // namespace

QV_YUV420_CONVERTER(QvYUV420Conv_Full_AVX2, QVYUV420_FULL, true, QvYUV420RunFull<AVX2Rows>)
