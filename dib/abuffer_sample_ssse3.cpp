// SSSE3 kernel of the A-buffer's bilinear runs on textures of the 32-bit types: per
// pixel the two texels of each row of the 2 x 2 block are shuffled into pairs of the
// same channel and multiplied by their two weights with one multiply-add, so that each
// channel is w00 a + w10 b + w01 c + w11 d in 32 bits, shifted by 14 as the plain
// form (ABufferBilinearRun32) does. The weights are at most 16384 and the texels at
// most 255, so every product and sum is exact.
#include <tmmintrin.h>

#include "dib/abuffer_texel.h"

#define QV_SSSE3 __attribute__((target("ssse3")))

QV_SSSE3 void ABufferBilinearRun32SSSE3(const tA_BUFFER_SURFACE& t, INT u, INT v, INT dudx, INT dvdx, INT count,
                                        BYTE* out) {
  // Bytes 0 to 7 of a row pair (texel k at 4 k) to 16-bit lanes: channel 0 of both
  // texels, channel 1 of both, ...
  const __m128i pairs = _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  for (INT i = 0; i < count; ++i, out += 4) {
    INT px, py, fx, fy;
    ABufferBilinearAxis(u, t.width, &px, &fx);
    ABufferBilinearAxis(v, t.height, &py, &fy);
    const BYTE* a = t.bits + (ptrdiff_t)(t.height - 1 - py) * t.stride + (ptrdiff_t)px * 4;
    const BYTE* c = a - t.stride;
    const QvXCHGWeights w = QvXCHGBilinearWeights(fx, fy);
    const __m128i upper = _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), pairs);
    const __m128i lower = _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), pairs);
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(upper, _mm_set1_epi32((INT)(w.w00 | (w.w10 << 16)))),
                                      _mm_madd_epi16(lower, _mm_set1_epi32((INT)(w.w01 | (w.w11 << 16)))));
    const __m128i words = _mm_packs_epi32(_mm_srli_epi32(sum, 14), _mm_setzero_si128());
    const INT px4 = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &px4, 4);
    u = ABufferAdd(u, dudx);
    v = ABufferAdd(v, dvdx);
  }
}
