// The SSE2 row kernel of 8-bit BGRA DIBs into I420: eight pixels of each of the two
// rows a step, every luma and chroma value in single precision in the order of the
// plain form. Each channel is masked out of the pixels and left in place (red times
// 65536, green times 256), the weights divided to match, so that each product is the
// same real and rounds alike. The 2 x 2 channel sums of the chroma samples are added
// as integers before the one conversion to float: whole numbers up to 1020 (times the
// same powers of two), the same in any order. The limits come after the truncating
// conversion, on bytes: for values within 1..254 the conversion is the floor that the
// plain form takes, values below 1 truncate to at most 0 and those above 254 to at least
// 254, and the saturating packs keep both on their side; the values stay far inside
// the conversion's range for the weights that QvI420EncodeSSE2Fits accepts.
#include <emmintrin.h>

#include <cmath>

#include "video/dib_to_i420_rows.h"
#include "video/sse2_pixels.h"

namespace {

struct Ints {
  __m128i r, g, b;
};
struct Floats {
  __m128 r, g, b;
};

// The red, green and blue bytes of pixels 0-3 of a row of BGRA bytes, each left in
// place in its 32-bit lane: red x 65536, green x 256, blue.
inline Ints channels(__m128i px) {
  return {_mm_and_si128(px, _mm_set1_epi32(0xFF0000)), _mm_and_si128(px, _mm_set1_epi32(0xFF00)),
          _mm_and_si128(px, _mm_set1_epi32(0xFF))};
}

inline Floats floats(const Ints& c) { return {_mm_cvtepi32_ps(c.r), _mm_cvtepi32_ps(c.g), _mm_cvtepi32_ps(c.b)}; }

// The sums of adjacent lanes of a and b: (a0 + a1, a2 + a3, b0 + b1, b2 + b3).
inline __m128i pairSums(__m128i a, __m128i b) {
  const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The weights of a row, those of red and green divided by 65536 and 256 (exactly: a
// power of two) for the channels left in place.
struct Weights {
  __m128 w[3];
  explicit Weights(const FLOAT row[3])
      : w{_mm_set1_ps(row[0] / 65536.0f), _mm_set1_ps(row[1] / 256.0f), _mm_set1_ps(row[2])} {}
  __m128 dot(const Floats& c) const {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w[0], c.r), _mm_mul_ps(w[1], c.g)), _mm_mul_ps(w[2], c.b));
  }
};

// value + dither, truncated to four 32-bit integers (limited later, on bytes).
inline __m128i truncated(__m128 v, __m128 dither) { return _mm_cvttps_epi32(_mm_add_ps(v, dither)); }

// Sixteen truncated values (eight of each of two groups of 32-bit lanes) as bytes
// within 1..254.
inline __m128i limitedBytes(__m128i a0, __m128i a1, __m128i b0, __m128i b1) {
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(b0, b1));
  return _mm_min_epu8(_mm_max_epu8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8((char)254));
}

}  // namespace

bool QvI420EncodeSSE2Fits(const QvYUVEncoder& e) {
  // Bounds of the magnitudes of luma and chroma before the dither (under 1) is added.
  auto sum = [](const FLOAT w[3]) { return std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]); };
  const double luma = 255.0 * sum(e.l.yRow);
  const double chroma =
      std::fabs(e.l.chromaCentre) + std::fabs(e.l.chromaScale) * 1020.0 * std::fmax(sum(e.l.cbRow), sum(e.l.crRow));
  return e.l.lumaScale == 0.0f && luma < 1e6 && chroma < 1e6;
}

void QvI420EncodeRow8_SSE2(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e) {
  const Weights y(e.l.yRow), cb(e.l.cbRow), cr(e.l.crRow);
  const __m128 centre = _mm_set1_ps(e.l.chromaCentre), scale = _mm_set1_ps(e.l.chromaScale);
  const __m128 da = _mm_loadu_ps(p.ditherA), db = _mm_loadu_ps(p.ditherB), dc = _mm_loadu_ps(p.ditherChroma);
  // The rows in locals: the stores below could otherwise alias the record.
  const BYTE *dibA = p.dibA, *dibB = p.dibB;
  BYTE *lumaA = p.lumaA, *lumaB = p.lumaB, *u = p.u, *v = p.v;
  INT x = 0;
  for (; x + 8 <= width; x += 8) {
    // Pixels 0-3 of both rows, then pixels 4-7: each group's luma, and the row sums of
    // its channels for the chroma samples.
    const Ints a0 = channels(QvSSE2Load16(dibA + 4 * x)), b0 = channels(QvSSE2Load16(dibB + 4 * x));
    const __m128i ya0 = truncated(y.dot(floats(a0)), da), yb0 = truncated(y.dot(floats(b0)), db);
    const Ints s0 = {_mm_add_epi32(a0.r, b0.r), _mm_add_epi32(a0.g, b0.g), _mm_add_epi32(a0.b, b0.b)};
    const Ints a1 = channels(QvSSE2Load16(dibA + 4 * x + 16)), b1 = channels(QvSSE2Load16(dibB + 4 * x + 16));
    const __m128i ya1 = truncated(y.dot(floats(a1)), da), yb1 = truncated(y.dot(floats(b1)), db);
    const Ints s1 = {_mm_add_epi32(a1.r, b1.r), _mm_add_epi32(a1.g, b1.g), _mm_add_epi32(a1.b, b1.b)};
    // Luma columns x to x + 7 of both rows: their dither columns repeat every four.
    const __m128i luma = limitedBytes(ya0, ya1, yb0, yb1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(lumaA + x), luma);
    _mm_storeh_pi(reinterpret_cast<__m64*>(lumaB + x), _mm_castsi128_ps(luma));
    // Chroma samples x / 2 to x / 2 + 3.
    const Floats sum = floats({pairSums(s0.r, s1.r), pairSums(s0.g, s1.g), pairSums(s0.b, s1.b)});
    const __m128i cu = truncated(_mm_add_ps(centre, _mm_mul_ps(scale, cb.dot(sum))), dc);
    const __m128i cv = truncated(_mm_add_ps(centre, _mm_mul_ps(scale, cr.dot(sum))), dc);
    const __m128i uv = limitedBytes(cu, cv, cu, cv);
    const int uWord = _mm_cvtsi128_si32(uv), vWord = _mm_cvtsi128_si32(_mm_srli_si128(uv, 4));
    std::memcpy(u + x / 2, &uWord, 4);
    std::memcpy(v + x / 2, &vWord, 4);
  }
  if (x < width) QvI420EncodeColumns(p, x, width, e, QvDibRead8());
}
