// The AVX2 row kernel of 8-bit BGRA DIBs into I420: thirty-two pixels of each of the two
// rows a step, the float arithmetic of the AVX kernel (dib_to_i420_avx.cpp), so the
// same bytes as the plain kernel, with the integer steps 256 bits wide: the packs of
// the truncated values into bytes, the limits and the permutes that put the bytes in
// order take a third of the instructions they take at 128 bits. Both DIB rows are asked
// for a kilobyte ahead of the step: rows come two at a time and bottom-up, and the
// processor's own prefetch only picks each of them up after its first lines have
// missed. The last columns of a row go to the AVX kernel.
#include <immintrin.h>

#include "video/dib_to_i420_avx_floats.h"
#include "video/dib_to_i420_rows.h"

#define QV_AVX2 __attribute__((target("avx2")))

namespace {

using namespace qv_i420_avx;

// How far ahead of the step the DIB rows are asked for.
constexpr INT kAheadBytes = 1024;

// value + dither, truncated to eight 32-bit integers (limited later, on bytes).
QV_AVX2 inline __m256i truncated(__m256 v, __m256 dither) { return _mm256_cvttps_epi32(_mm256_add_ps(v, dither)); }

QV_AVX2 inline __m256i limitedBytes(__m256i v) {
  return _mm256_min_epu8(_mm256_max_epu8(v, _mm256_set1_epi8(1)), _mm256_set1_epi8((char)254));
}

struct Kernel {
  Weights y, cb, cr;
  __m256 centre, scale, da, db, dc;

  QV_AVX2 Kernel(const QvI420EncodePair& p, const QvYUVEncoder& e)
      : y(e.l.yRow),
        cb(e.l.cbRow),
        cr(e.l.crRow),
        centre(_mm256_set1_ps(e.l.chromaCentre)),
        scale(_mm256_set1_ps(e.l.chromaScale)) {
    const __m128 a4 = _mm_loadu_ps(p.ditherA), b4 = _mm_loadu_ps(p.ditherB), c4 = _mm_loadu_ps(p.ditherChroma);
    // Luma dither columns repeat every four. The chroma samples of a vector come in the
    // order 0, 1, 4, 5 | 2, 3, 6, 7 (the pair sums keep to their halves): their columns.
    da = _mm256_set_m128(a4, a4);
    db = _mm256_set_m128(b4, b4);
    dc = _mm256_set_m128(_mm_shuffle_ps(c4, c4, _MM_SHUFFLE(3, 2, 3, 2)),
                         _mm_shuffle_ps(c4, c4, _MM_SHUFFLE(1, 0, 1, 0)));
  }

  QV_AVX2 __m256i chroma(const Weights& w, const Floats& sum) const {
    return truncated(_mm256_add_ps(centre, _mm256_mul_ps(scale, w.dot(sum))), dc);
  }
};

// Sixteen pixels of each row (two vectors of eight): the luma of each row packed to
// 16-bit lanes, pixels 0-3, 8-11 | 4-7, 12-15, and the chroma samples of their blocks,
// truncated, in the order 0, 1, 4, 5 | 2, 3, 6, 7.
struct Half {
  __m256i lumaA, lumaB, u, v;
};

QV_AVX2 inline Half half(const Kernel& k, const BYTE* dibA, const BYTE* dibB) {
  const Floats a0 = channels(dibA), a1 = channels(dibA + 32);
  const Floats b0 = channels(dibB), b1 = channels(dibB + 32);
  Half h;
  h.lumaA = _mm256_packs_epi32(truncated(k.y.dot(a0), k.da), truncated(k.y.dot(a1), k.da));
  h.lumaB = _mm256_packs_epi32(truncated(k.y.dot(b0), k.db), truncated(k.y.dot(b1), k.db));
  const Floats s0 = a0 + b0, s1 = a1 + b1;
  const Floats sum = {pairSums(s0.r, s1.r), pairSums(s0.g, s1.g), pairSums(s0.b, s1.b)};
  h.u = k.chroma(k.cb, sum);
  h.v = k.chroma(k.cr, sum);
  return h;
}

// Thirty-two luma bytes of a row in order from its two halves' 16-bit lanes: the bytes
// come out in groups of four as 0, 2, 4, 6 | 1, 3, 5, 7.
QV_AVX2 inline __m256i lumaBytes(__m256i first, __m256i second) {
  return limitedBytes(
      _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

}  // namespace

QV_AVX2 void QvI420EncodeRow8_AVX2(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e) {
  const Kernel k(p, e);
  // The rows in locals: the stores below could otherwise alias the record.
  const BYTE *dibA = p.dibA, *dibB = p.dibB;
  BYTE *lumaA = p.lumaA, *lumaB = p.lumaB, *u = p.u, *v = p.v;
  INT x = 0;
  for (; x + 32 <= width; x += 32) {
    if (4 * x + kAheadBytes + 128 <= 4 * width)
      for (int line = 0; line < 128; line += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(dibA + 4 * x + kAheadBytes + line), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(dibB + 4 * x + kAheadBytes + line), _MM_HINT_T0);
      }
    const Half h0 = half(k, dibA + 4 * x, dibB + 4 * x), h1 = half(k, dibA + 4 * x + 64, dibB + 4 * x + 64);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lumaA + x), lumaBytes(h0.lumaA, h1.lumaA));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lumaB + x), lumaBytes(h0.lumaB, h1.lumaB));
    // Chroma samples x / 2 to x / 2 + 15 as bytes: in each 128-bit half, u then v, in
    // pairs of samples 0-1, 4-5, 8-9, 12-13 | 2-3, 6-7, 10-11, 14-15. Interleaving the
    // halves' pairs puts each plane in order.
    const __m256i bytes =
        limitedBytes(_mm256_packus_epi16(_mm256_packs_epi32(h0.u, h1.u), _mm256_packs_epi32(h0.v, h1.v)));
    const __m128i lo = _mm256_castsi256_si128(bytes), hi = _mm256_extracti128_si256(bytes, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x / 2), _mm_unpacklo_epi16(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi16(lo, hi));
  }
  // x is a multiple of 32, so the dither columns of the rest start where the AVX kernel
  // starts them.
  if (x < width)
    QvI420EncodeRow8_AVX(
        {lumaA + x, lumaB + x, u + x / 2, v + x / 2, dibA + 4 * x, dibB + 4 * x, p.ditherA, p.ditherB, p.ditherChroma},
        width - x, e);
}
