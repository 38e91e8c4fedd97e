// The float steps that the AVX and AVX2 row kernels of 8-bit BGRA DIBs into I420
// share: the channels of eight pixels masked out in place and converted to float, their
// pair sums and the weighted sums of a matrix row, in the order of the plain kernel.
// Built for AVX, so that the AVX2 kernel inlines them too.
#pragma once

#include <immintrin.h>

#include "platform/types.h"

#define QV_I420_AVX __attribute__((target("avx")))

namespace qv_i420_avx {

struct Floats {
  __m256 r, g, b;
};

// The 32-bit mask v as eight float lanes.
QV_I420_AVX inline __m256 mask(int v) { return _mm256_castsi256_ps(_mm256_set1_epi32(v)); }

// The red (times 65536), green (times 256) and blue of pixels 0-7 of a row of BGRA
// bytes.
QV_I420_AVX inline Floats channels(const BYTE* p) {
  const __m256 px = _mm256_loadu_ps(reinterpret_cast<const float*>(p));
  return {_mm256_cvtepi32_ps(_mm256_castps_si256(_mm256_and_ps(px, mask(0xFF0000)))),
          _mm256_cvtepi32_ps(_mm256_castps_si256(_mm256_and_ps(px, mask(0xFF00)))),
          _mm256_cvtepi32_ps(_mm256_castps_si256(_mm256_and_ps(px, mask(0xFF))))};
}

QV_I420_AVX inline Floats operator+(const Floats& a, const Floats& b) {
  return {_mm256_add_ps(a.r, b.r), _mm256_add_ps(a.g, b.g), _mm256_add_ps(a.b, b.b)};
}

// In each 128-bit half: (a0 + a1, a2 + a3, b0 + b1, b2 + b3).
QV_I420_AVX inline __m256 pairSums(__m256 a, __m256 b) {
  return _mm256_add_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)),
                       _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

struct Weights {
  __m256 w[3];
  QV_I420_AVX explicit Weights(const FLOAT row[3])
      : w{_mm256_set1_ps(row[0] / 65536.0f), _mm256_set1_ps(row[1] / 256.0f), _mm256_set1_ps(row[2])} {}
  QV_I420_AVX __m256 dot(const Floats& c) const {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(w[0], c.r), _mm256_mul_ps(w[1], c.g)), _mm256_mul_ps(w[2], c.b));
  }
};

}  // namespace qv_i420_avx
