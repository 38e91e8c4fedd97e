// SSE2 helpers that the YUV row kernels share: loads, lane sums and the interleaving
// of blue, green and red vectors into BGRA pixels.
#pragma once

#include <emmintrin.h>

#include "platform/windows.h"

inline __m128i QvSSE2Load16(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// Eight bytes widened to 16-bit lanes.
inline __m128i QvSSE2Load8x16(const BYTE* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline void QvSSE2Store16(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The sums of the eight adjacent byte pairs of 16 bytes, as 16-bit lanes.
inline __m128i QvSSE2PairSums(__m128i v) {
  return _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_srli_epi16(v, 8));
}

// Two 16-bit constants side by side in every 32-bit lane, for _mm_madd_epi16 over
// interleaved pairs: lo weighs the even lanes, hi the odd ones.
inline __m128i QvSSE2WeightPair(INT lo, INT hi) {
  return _mm_set1_epi32((int)((uint32_t)(uint16_t)lo | ((uint32_t)(uint16_t)hi << 16)));
}

// Sixteen BGRA pixels (alpha 255) from sixteen bytes of each of blue, green, red.
inline void QvSSE2StoreBgra16(BYTE* d, __m128i b, __m128i g, __m128i r) {
  const __m128i a = _mm_set1_epi8(-1);
  const __m128i bgl = _mm_unpacklo_epi8(b, g), bgh = _mm_unpackhi_epi8(b, g);
  const __m128i ral = _mm_unpacklo_epi8(r, a), rah = _mm_unpackhi_epi8(r, a);
  QvSSE2Store16(d, _mm_unpacklo_epi16(bgl, ral));
  QvSSE2Store16(d + 16, _mm_unpackhi_epi16(bgl, ral));
  QvSSE2Store16(d + 32, _mm_unpacklo_epi16(bgh, rah));
  QvSSE2Store16(d + 48, _mm_unpackhi_epi16(bgh, rah));
}

// Eight BGRA pixels (alpha 255) from eight 16-bit values of each channel, saturated to
// 0..255.
inline void QvSSE2StoreBgra8(BYTE* d, __m128i b, __m128i g, __m128i r) {
  const __m128i bg = _mm_packus_epi16(b, g), ra = _mm_packus_epi16(r, _mm_set1_epi16(255));
  const __m128i bgi = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8)), rai = _mm_unpacklo_epi8(ra, _mm_srli_si128(ra, 8));
  QvSSE2Store16(d, _mm_unpacklo_epi16(bgi, rai));
  QvSSE2Store16(d + 16, _mm_unpackhi_epi16(bgi, rai));
}

// Sixteen BGR pixels from sixteen bytes of each channel.
inline void QvSSE2StoreBgr16(BYTE* d, __m128i b, __m128i g, __m128i r) {
  alignas(16) BYTE c[3][16];
  QvSSE2Store16(c[0], b);
  QvSSE2Store16(c[1], g);
  QvSSE2Store16(c[2], r);
  for (int i = 0; i < 16; ++i) {
    d[3 * i] = c[0][i];
    d[3 * i + 1] = c[1][i];
    d[3 * i + 2] = c[2][i];
  }
}
