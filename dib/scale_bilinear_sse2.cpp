// SSE2 interior kernel of the 8-bit bilinear inner rows: two destination pixels a step,
// the four channels of each in 16-bit lanes. Row weights are 4 x (16383 - fy) and 4 x fy,
// pixel weights their high products with 16383 - fx and fx, each source channel is
// scaled by 32 and multiplied by its weight with a signed high product, and the four
// products are summed with unsigned saturation, + 4, >> 3. The result may differ from the
// plain kernel (scale_bilinear.cpp) by one.
#include "dib/scale_bilinear.h"

#include "dib/fixed14.h"

#include <emmintrin.h>

#include <cstring>

namespace {

inline __m128i loadPair(const uint8_t* row, int32_t i0, int32_t i1) {
  int32_t p0, p1;
  std::memcpy(&p0, row + 4 * (ptrdiff_t)i0, 4);
  std::memcpy(&p1, row + 4 * (ptrdiff_t)i1, 4);
  // Both pixels, each channel in a 16-bit lane, times 32.
  const __m128i bytes = _mm_unpacklo_epi32(_mm_cvtsi32_si128(p0), _mm_cvtsi32_si128(p1));
  return _mm_slli_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), 5);
}

// The samples at p0 and p1 of one pair, as eight bytes: the first pixel in the low four.
inline __m128i samplePair(const uint8_t* a, const uint8_t* b, int32_t p0, int32_t p1, int32_t columnLimit, __m128i ha,
                          __m128i hb) {
  const __m128i full = _mm_set1_epi16(QV_FRACTION14);
  const __m128i four = _mm_set1_epi16(4);
  const int32_t i0 = p0 >> 14, i1 = p1 >> 14;
  const int32_t j0 = QvDibBilinear_Right(i0, columnLimit), j1 = QvDibBilinear_Right(i1, columnLimit);
  __m128i fx = _mm_cvtsi32_si128((p0 & QV_FRACTION14) | ((p1 & QV_FRACTION14) << 16));
  fx = _mm_unpacklo_epi16(fx, fx);
  fx = _mm_unpacklo_epi32(fx, fx);  // f0 x 4, f1 x 4
  const __m128i gx = _mm_sub_epi16(full, fx);
  const __m128i w00 = _mm_mulhi_epu16(gx, ha);
  const __m128i w01 = _mm_mulhi_epu16(fx, ha);
  const __m128i w10 = _mm_mulhi_epu16(gx, hb);
  const __m128i w11 = _mm_mulhi_epu16(fx, hb);
  const __m128i q00 = _mm_mulhi_epi16(loadPair(a, i0, i1), w00);
  const __m128i q01 = _mm_mulhi_epi16(loadPair(a, j0, j1), w01);
  const __m128i q10 = _mm_mulhi_epi16(loadPair(b, i0, i1), w10);
  const __m128i q11 = _mm_mulhi_epi16(loadPair(b, j0, j1), w11);
  const __m128i sum = _mm_adds_epu16(_mm_adds_epu16(q00, q01), _mm_adds_epu16(_mm_adds_epu16(q10, four), q11));
  const __m128i result = _mm_srli_epi16(sum, 3);
  return _mm_packus_epi16(result, result);
}

// One pixel computed in the lanes as it would be in a pair (the lanes do not mix).
inline void storeAlone(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t columnLimit, __m128i ha,
                       __m128i hb) {
  const int32_t v = _mm_cvtsi128_si32(samplePair(a, b, sx, sx, columnLimit, ha, hb));
  std::memcpy(dst, &v, 4);
}

}  // namespace

void QvDibBilinear_Interior8_SSE2(uint8_t* dst, const uint8_t* a, const uint8_t* b, int32_t sx, int32_t kx,
                                  int32_t count, int32_t columnLimit, int32_t fy, int32_t phase, BOOL endsRow) {
  const __m128i ha = _mm_set1_epi16((short)(4 * (QV_FRACTION14 - fy)));
  const __m128i hb = _mm_set1_epi16((short)(4 * fy));
  if (phase && count > 0) {
    // The run begins with the second pixel of a pair whose first one lies before it.
    storeAlone(dst, a, b, sx, columnLimit, ha, hb);
    dst += 4, sx += kx, --count;
  }
  for (int32_t n = count / 2; n > 0; --n, dst += 8, sx += 2 * kx)
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), samplePair(a, b, sx, sx + kx, columnLimit, ha, hb));
  if (count & 1) {
    // An odd pixel at the end of the row's interior goes the plain way; one whose partner
    // lies beyond the run is computed as in its pair.
    if (endsRow)
      QvDibBilinear_Interior8_Plain(dst, a, b, sx, kx, 1, columnLimit, fy, 0, TRUE);
    else
      storeAlone(dst, a, b, sx, columnLimit, ha, hb);
  }
}
