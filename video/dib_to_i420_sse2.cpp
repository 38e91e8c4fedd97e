// The SSE2 row kernel of 8-bit BGRA DIBs into I420: eight pixels of each of the two
// rows a step, the luma and chroma values in single precision in the order of the plain
// form (sums of 8-bit channels are exact in any order), the limits by min and max, and the
// truncation of values within 1..254 by the truncating conversion, which is the
// floor that the plain form computes for them.
#include <xmmintrin.h>

#include "video/dib_to_i420_rows.h"
#include "video/sse2_pixels.h"

namespace {

struct Channels {
  __m128 r, g, b;
};

// Pixels 0-3 of a row of BGRA bytes as floats per channel.
inline Channels channels(__m128i px) {
  const __m128i low = _mm_set1_epi32(0xFF);
  return {_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 16), low)),
          _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 8), low)), _mm_cvtepi32_ps(_mm_and_si128(px, low))};
}

// The sums of adjacent lanes of a and b: (a0 + a1, a2 + a3, b0 + b1, b2 + b3).
inline __m128 pairSums(__m128 a, __m128 b) {
  return _mm_add_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}
inline Channels pairSums(const Channels& a, const Channels& b) {
  return {pairSums(a.r, b.r), pairSums(a.g, b.g), pairSums(a.b, b.b)};
}
inline Channels operator+(const Channels& a, const Channels& b) {
  return {_mm_add_ps(a.r, b.r), _mm_add_ps(a.g, b.g), _mm_add_ps(a.b, b.b)};
}

struct Weights {
  __m128 w[3];
  explicit Weights(const FLOAT row[3]) : w{_mm_set1_ps(row[0]), _mm_set1_ps(row[1]), _mm_set1_ps(row[2])} {}
  __m128 dot(const Channels& c) const {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w[0], c.r), _mm_mul_ps(w[1], c.g)), _mm_mul_ps(w[2], c.b));
  }
};

// value + dither, limited to 1..254 (a NaN takes 1), as four 32-bit integers.
inline __m128i quantize(__m128 v, __m128 dither) {
  v = _mm_max_ps(_mm_add_ps(v, dither), _mm_set1_ps(1.0f));
  return _mm_cvttps_epi32(_mm_min_ps(v, _mm_set1_ps(254.0f)));
}

inline void store4(BYTE* d, __m128i v) {
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
  const int word = _mm_cvtsi128_si32(bytes);
  std::memcpy(d, &word, 4);
}
inline void store8(BYTE* d, __m128i lo, __m128i hi) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()));
}

}  // namespace

void QvI420EncodeRow8_SSE2(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e) {
  const Weights y(e.l.yRow), cb(e.l.cbRow), cr(e.l.crRow);
  const __m128 centre = _mm_set1_ps(e.l.chromaCentre), scale = _mm_set1_ps(e.l.chromaScale);
  const __m128 da = _mm_loadu_ps(p.ditherA), db = _mm_loadu_ps(p.ditherB), dc = _mm_loadu_ps(p.ditherChroma);
  INT x = 0;
  for (; x + 8 <= width; x += 8) {
    const Channels a0 = channels(QvSSE2Load16(p.dibA + 4 * x)), a1 = channels(QvSSE2Load16(p.dibA + 4 * x + 16));
    const Channels b0 = channels(QvSSE2Load16(p.dibB + 4 * x)), b1 = channels(QvSSE2Load16(p.dibB + 4 * x + 16));
    // Luma columns x to x + 7: their dither columns repeat every four.
    store8(p.lumaA + x, quantize(y.dot(a0), da), quantize(y.dot(a1), da));
    store8(p.lumaB + x, quantize(y.dot(b0), db), quantize(y.dot(b1), db));
    // Chroma samples x / 2 to x / 2 + 3 from the column sums of both rows: the channel
    // values are whole numbers, so every order of the four additions gives the sum the
    // plain form forms.
    const Channels sum = pairSums(a0 + b0, a1 + b1);
    store4(p.u + x / 2, quantize(_mm_add_ps(centre, _mm_mul_ps(scale, cb.dot(sum))), dc));
    store4(p.v + x / 2, quantize(_mm_add_ps(centre, _mm_mul_ps(scale, cr.dot(sum))), dc));
  }
  if (x < width) QvI420EncodeColumns(p, x, width, e, QvDibRead8());
}
