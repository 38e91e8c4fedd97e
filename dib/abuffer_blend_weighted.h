// The normal blend of one partial pixel on a 32-bit target: a colour weighted by the
// pixel's sub-sample count n over the destination pixel at the count's coverage
// weight w, channel by channel D x (1024 - w) / 1024 + C x n / 1024, both quotients
// truncated (at full coverage the colour alone).
//
// Both forms are inline so that the row resolve's loops take them without a call;
// the wide form gives the same bytes as the plain one.
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "dib/abuffer_internal.h"

// The pixel at p blended with colour at n sub-samples, at the weight that weights
// (ABUFFER_FULL_COVERAGE + 1 entries) gives for n, a count above the table taking its
// last entry.
inline void ABufferBlendWeighted(BYTE* p, const tQVPIXEL32& colour, INT n, const INT* weights) {
  const BYTE* c = reinterpret_cast<const BYTE*>(&colour);
  const INT keep = ABUFFER_FULL_COVERAGE - weights[n < ABUFFER_FULL_COVERAGE ? n : ABUFFER_FULL_COVERAGE];
  for (int k = 0; k < 4; ++k) p[k] = (BYTE)(((p[k] * keep) >> 10) + ((c[k] * n) >> 10));
}

// ABufferBlendWeighted in 16-bit lanes. For a factor f of 0 to 1024 and a byte x,
// (x x f) >> 10 is the high half of (x << 6) x f, one unsigned high multiply; for n
// of 0 to 1024 the weight is at least n (it is the square root of the coverage), so
// that a channel's two quotients add up to at most 255 and pack to a byte unchanged.
// Other counts take the plain form. Its operations are SSE2, which every x86-64
// processor has; it is taken only with the SSSE3 kernels, where QvGetCPUSupport
// allows them.
inline void ABufferBlendWeightedWide(BYTE* p, const tQVPIXEL32& colour, INT n, const INT* weights) {
  if ((unsigned)n > (unsigned)ABUFFER_FULL_COVERAGE) {
    ABufferBlendWeighted(p, colour, n, weights);
    return;
  }
  const INT keep = ABUFFER_FULL_COVERAGE - weights[n];
  int d, c;
  std::memcpy(&d, p, 4);
  std::memcpy(&c, &colour, 4);
  const __m128i zero = _mm_setzero_si128();
  // Lanes 0 to 3 the destination and its factor, 4 to 7 the colour and n.
  const __m128i v =
      _mm_slli_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(d), _mm_cvtsi32_si128(c)), zero), 6);
  // (keep, n) in lanes 0 and 1, then each in four lanes.
  const __m128i kn = _mm_cvtsi32_si128(keep | (n << 16));
  const __m128i f = _mm_unpacklo_epi32(_mm_unpacklo_epi16(kn, kn), _mm_unpacklo_epi16(kn, kn));
  const __m128i m = _mm_mulhi_epu16(v, f);
  const __m128i sum = _mm_add_epi16(m, _mm_srli_si128(m, 8));
  d = _mm_cvtsi128_si32(_mm_packus_epi16(sum, zero));
  std::memcpy(p, &d, 4);
}
