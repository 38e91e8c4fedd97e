// UYVY into BGRA, AVX2 row kernel: the steps of the SSSE3 kernel (uyvy_to_rgb_ssse3.cpp)
// on 256-bit vectors, sixteen macro-pixels (32 pixels) a step, so it gives the same
// bytes. Each 32 bytes of UYVY are loaded with their 8-byte quarters in the order 0, 2,
// 1, 3: every step after that stays inside a 128-bit half, and the channel bytes come
// out in split order (avx2_pixels.h). The macro-pixels left at a row's end go to the
// SSSE3 kernel.
#include "video/avx2_pixels.h"
#include "video/sse2_pixels.h"
#include "video/uyvy_rows.h"

namespace {

struct Q12Vectors {
  __m256i br, g;
};

QV_AVX2 inline Q12Vectors q12Of(const QvQ12& q) {
  return {_mm256_broadcastsi128_si256(QvSSE2WeightPair(q.bCb, q.rCr)),
          _mm256_broadcastsi128_si256(QvSSE2WeightPair(2 * q.gCb, 2 * q.gCr))};
}

QV_AVX2 inline __m256i channel(__m256i y0, __m256i y1, __m256i t0, __m256i t1, __m256i lanes) {
  return _mm256_packus_epi16(_mm256_add_epi16(y0, _mm256_shuffle_epi8(t0, lanes)),
                             _mm256_add_epi16(y1, _mm256_shuffle_epi8(t1, lanes)));
}

// 8 (u - 128) and 8 (v - 128) from the low byte of each lane.
QV_AVX2 inline __m256i chroma(__m256i x) {
  return _mm256_maddubs_epi16(_mm256_set1_epi16(8), _mm256_xor_si256(x, _mm256_set1_epi16(0x80)));
}

// Thirty-two UYVY bytes, quarters 0 and 2 in the low half, 1 and 3 in the high one.
QV_AVX2 inline __m256i loadSplit(const BYTE* s) {
  return _mm256_permute4x64_epi64(QvAVX2Load32(s), _MM_SHUFFLE(3, 1, 2, 0));
}

// Thirty-two pixels of blue, green and red bytes in split order from 64 UYVY bytes.
QV_AVX2 inline void thirtyTwo(const BYTE* s, const Q12Vectors& w, __m256i* b, __m256i* g, __m256i* r) {
  const __m256i lowTerm = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5,
                                           8, 9, 8, 9, 12, 13, 12, 13);
  const __m256i highTerm = _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15, 2, 3, 2, 3, 6, 7, 6,
                                            7, 10, 11, 10, 11, 14, 15, 14, 15);
  const __m256i x0 = loadSplit(s), x1 = loadSplit(s + 32);
  const __m256i high = _mm256_set1_epi16(256);
  const __m256i y0 = _mm256_mulhi_epu16(x0, high), y1 = _mm256_mulhi_epu16(x1, high);
  const __m256i c0 = chroma(x0), c1 = chroma(x1), round = _mm256_set1_epi32(1 << 15);
  const __m256i br0 = _mm256_mulhrs_epi16(c0, w.br), br1 = _mm256_mulhrs_epi16(c1, w.br);
  const __m256i g0 = _mm256_add_epi32(_mm256_madd_epi16(c0, w.g), round),
                g1 = _mm256_add_epi32(_mm256_madd_epi16(c1, w.g), round);
  *b = channel(y0, y1, br0, br1, lowTerm);
  *r = channel(y0, y1, br0, br1, highTerm);
  *g = channel(y0, y1, g0, g1, highTerm);
}

}  // namespace

QV_AVX2 void QvUYVYRowToBgra_AVX2(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  const Q12Vectors w = q12Of(q);
  INT i = 0;
  for (; i + 16 <= pairs; i += 16) {
    __m256i b, g, r;
    thirtyTwo(src + 4 * i, w, &b, &g, &r);
    QvAVX2StoreBgraSplit32(dst + 8 * i, b, g, r);
  }
  if (i < pairs) QvUYVYRowToBgra_SSSE3(dst + 8 * i, src + 4 * i, pairs - i, q);
}
