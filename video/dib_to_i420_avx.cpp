// The AVX row kernel of 8-bit BGRA DIBs into I420: sixteen pixels of each of the two
// rows a step, the arithmetic of the SSE2 kernel (dib_to_i420_sse2.cpp) on eight
// floats at a time. Each channel is masked out of the pixels and left in place, the
// weights divided to match; the 2 x 2 channel sums of the chroma samples are whole
// numbers (times the same powers of two) added in float, exact in any order; the limits
// are taken on bytes after the truncation. The integer steps stay 128 bits wide: AVX
// has no wider ones. The last columns of a row go to the SSE2 kernel.
#include <immintrin.h>

#include "video/dib_to_i420_avx_floats.h"
#include "video/dib_to_i420_rows.h"
#include "video/sse2_pixels.h"

#define QV_AVX __attribute__((target("avx")))

namespace {

using namespace qv_i420_avx;

// value + dither, truncated, as eight 16-bit lanes in the order of the lanes.
QV_AVX inline __m128i truncated(__m256 v, __m256 dither) {
  const __m256i t = _mm256_cvttps_epi32(_mm256_add_ps(v, dither));
  return _mm_packs_epi32(_mm256_castsi256_si128(t), _mm256_extractf128_si256(t, 1));
}

// Sixteen 16-bit values as bytes within 1..254.
QV_AVX inline __m128i limitedBytes(__m128i a, __m128i b) {
  return _mm_min_epu8(_mm_max_epu8(_mm_packus_epi16(a, b), _mm_set1_epi8(1)), _mm_set1_epi8((char)254));
}

}  // namespace

QV_AVX void QvI420EncodeRow8_AVX(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e) {
  const Weights y(e.l.yRow), cb(e.l.cbRow), cr(e.l.crRow);
  const __m256 centre = _mm256_set1_ps(e.l.chromaCentre), scale = _mm256_set1_ps(e.l.chromaScale);
  const __m128 a4 = _mm_loadu_ps(p.ditherA), b4 = _mm_loadu_ps(p.ditherB), c4 = _mm_loadu_ps(p.ditherChroma);
  // Luma dither columns repeat every four. The chroma samples of a step come in the
  // order 0, 1, 4, 5 | 2, 3, 6, 7 (the pair sums keep to their halves): their columns.
  const __m256 da = _mm256_set_m128(a4, a4), db = _mm256_set_m128(b4, b4);
  const __m256 dc =
      _mm256_set_m128(_mm_shuffle_ps(c4, c4, _MM_SHUFFLE(3, 2, 3, 2)), _mm_shuffle_ps(c4, c4, _MM_SHUFFLE(1, 0, 1, 0)));
  // The rows in locals: the stores below could otherwise alias the record.
  const BYTE *dibA = p.dibA, *dibB = p.dibB;
  BYTE *lumaA = p.lumaA, *lumaB = p.lumaB, *u = p.u, *v = p.v;
  INT x = 0;
  for (; x + 16 <= width; x += 16) {
    const Floats a0 = channels(dibA + 4 * x), a1 = channels(dibA + 4 * x + 32);
    const Floats b0 = channels(dibB + 4 * x), b1 = channels(dibB + 4 * x + 32);
    QvSSE2Store16(lumaA + x, limitedBytes(truncated(y.dot(a0), da), truncated(y.dot(a1), da)));
    QvSSE2Store16(lumaB + x, limitedBytes(truncated(y.dot(b0), db), truncated(y.dot(b1), db)));
    // Chroma samples x / 2 to x / 2 + 7, put back in order as pairs of 16-bit lanes.
    const Floats s0 = a0 + b0, s1 = a1 + b1;
    const Floats sum = {pairSums(s0.r, s1.r), pairSums(s0.g, s1.g), pairSums(s0.b, s1.b)};
    const __m128i cu = truncated(_mm256_add_ps(centre, _mm256_mul_ps(scale, cb.dot(sum))), dc);
    const __m128i cv = truncated(_mm256_add_ps(centre, _mm256_mul_ps(scale, cr.dot(sum))), dc);
    const __m128i uv =
        limitedBytes(_mm_shuffle_epi32(cu, _MM_SHUFFLE(3, 1, 2, 0)), _mm_shuffle_epi32(cv, _MM_SHUFFLE(3, 1, 2, 0)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), uv);
    _mm_storeh_pi(reinterpret_cast<__m64*>(v + x / 2), _mm_castsi128_ps(uv));
  }
  // x is a multiple of 16, so the dither columns of the rest start where the SSE2
  // kernel starts them.
  if (x < width)
    QvI420EncodeRow8_SSE2(
        {lumaA + x, lumaB + x, u + x / 2, v + x / 2, dibA + 4 * x, dibB + 4 * x, p.ditherA, p.ditherB, p.ditherChroma},
        width - x, e);
}
