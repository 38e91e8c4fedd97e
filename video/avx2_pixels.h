// AVX2 helpers that the YUV row kernels share. Their channel vectors of 32 pixels are
// in split order: the pixels in groups of four, groups 0, 2, 4, 6 in the low 128-bit
// half and 1, 3, 5, 7 in the high one. The in-lane unpacks then interleave blue, green
// and red into BGRA pixels in memory order without a step across the halves, which the
// kernels pay for once, on their loads, instead.
#pragma once

#include <immintrin.h>

#include "platform/windows.h"

#define QV_AVX2 __attribute__((target("avx2")))

QV_AVX2 inline __m256i QvAVX2Load32(const BYTE* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QV_AVX2 inline void QvAVX2Store32(BYTE* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Thirty-two BGRA pixels (alpha 255) from 32 bytes of each of blue, green and red in
// split order.
QV_AVX2 inline void QvAVX2StoreBgraSplit32(BYTE* d, __m256i b, __m256i g, __m256i r) {
  const __m256i a = _mm256_set1_epi8(-1);
  const __m256i bgl = _mm256_unpacklo_epi8(b, g), bgh = _mm256_unpackhi_epi8(b, g);
  const __m256i ral = _mm256_unpacklo_epi8(r, a), rah = _mm256_unpackhi_epi8(r, a);
  QvAVX2Store32(d, _mm256_unpacklo_epi16(bgl, ral));       // groups 0 and 1
  QvAVX2Store32(d + 32, _mm256_unpackhi_epi16(bgl, ral));  // 2 and 3
  QvAVX2Store32(d + 64, _mm256_unpacklo_epi16(bgh, rah));  // 4 and 5
  QvAVX2Store32(d + 96, _mm256_unpackhi_epi16(bgh, rah));  // 6 and 7
}
