// SSSE3 kernels of the A-buffer's coverage: masks and column sums, four sub-rows a
// step. Each row's
// sub-columns from c = x >> 9 on are the bytes min(8, (32 - c) - 8 b) ones of byte b,
// looked up with a byte shuffle; the set bits are counted with a nibble table. The
// mask and the count are those of the plain kernel (abuffer_coverage.cpp); the column
// sums are ABufferColumnSumWide's (abuffer_pixel_count.h), those of ABufferColumnSum.
#include <tmmintrin.h>

#include "dib/abuffer_internal.h"
#include "dib/abuffer_pixel_count.h"

#define QV_SSSE3 __attribute__((target("ssse3")))

namespace {

// The row bits from sub-column x >> 9 on for four rows.
QV_SSSE3 inline __m128i bitsOf(__m128i x) {
  // Ones of the low k bits of a byte, for k = 0 to 8; the low byte of each 32-bit lane
  // into all four of its bytes; the bit offsets of the four bytes of a lane.
  const __m128i ones = _mm_setr_epi8(0, 1, 3, 7, 15, 31, 63, 127, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  const __m128i offsets = _mm_setr_epi8(0, 8, 16, 24, 0, 8, 16, 24, 0, 8, 16, 24, 0, 8, 16, 24);
  const __m128i count = _mm_sub_epi32(_mm_set1_epi32(32), _mm_srai_epi32(x, ABUFFER_SUBPIXEL_SHIFT));
  return _mm_shuffle_epi8(ones,
                          _mm_min_epu8(_mm_subs_epu8(_mm_shuffle_epi8(count, spread), offsets), _mm_set1_epi8(8)));
}

}  // namespace

QV_SSSE3 INT ABufferCoverageCountSSSE3(const SCANLINESTEP* s, SUBPIXELMASK* mask) {
  ABUFFERSEGMENTROWS g[4];
  INT n;
  ABufferPrepareSegments(s, g, &n);
  __m128i rows[8];
  for (__m128i& r : rows) r = _mm_setzero_si128();

  for (INT k = 0; k < n; ++k) {
    const ABUFFERSEGMENTROWS& q = g[k];
    const INT v0 = q.r0 >> 2, v1 = (q.r1 - 1) >> 2;
    // x of row 4 v0 + j on the rows after r0; row r0 itself takes x0.
    const INT base = q.x1 + (4 * v0 - q.r0 - 1) * q.step;
    __m128i x = _mm_setr_epi32(base, base + q.step, base + 2 * q.step, base + 3 * q.step);
    const __m128i step4 = _mm_set1_epi32(4 * q.step);
    // The first and the last group of four rows keep only the segment's rows.
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    {
      const __m128i row = _mm_add_epi32(lanes, _mm_set1_epi32(4 * v0));
      const __m128i atFirst = _mm_cmpeq_epi32(row, _mm_set1_epi32(q.r0));
      const __m128i xs = _mm_or_si128(_mm_and_si128(atFirst, _mm_set1_epi32(q.x0)), _mm_andnot_si128(atFirst, x));
      const __m128i inside =
          _mm_and_si128(_mm_cmpgt_epi32(row, _mm_set1_epi32(q.r0 - 1)), _mm_cmpgt_epi32(_mm_set1_epi32(q.r1), row));
      rows[v0] = _mm_xor_si128(rows[v0], _mm_and_si128(bitsOf(xs), inside));
      x = _mm_add_epi32(x, step4);
    }
    for (INT v = v0 + 1; v < v1; ++v) {
      rows[v] = _mm_xor_si128(rows[v], bitsOf(x));
      x = _mm_add_epi32(x, step4);
    }
    if (v1 > v0) {
      const __m128i row = _mm_add_epi32(lanes, _mm_set1_epi32(4 * v1));
      rows[v1] = _mm_xor_si128(rows[v1], _mm_and_si128(bitsOf(x), _mm_cmpgt_epi32(_mm_set1_epi32(q.r1), row)));
    }
  }

  const __m128i nibbles = _mm_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m128i low = _mm_set1_epi8(0x0F);
  __m128i sum = _mm_setzero_si128();
  for (INT v = 0; v < 8; ++v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mask->rows + 4 * v), rows[v]);
    const __m128i lo = _mm_and_si128(rows[v], low), hi = _mm_and_si128(_mm_srli_epi16(rows[v], 4), low);
    const __m128i bits = _mm_add_epi8(_mm_shuffle_epi8(nibbles, lo), _mm_shuffle_epi8(nibbles, hi));
    sum = _mm_add_epi64(sum, _mm_sad_epu8(bits, _mm_setzero_si128()));
  }
  return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
}

INT ABufferColumnSumSSSE3(const ABUFFERSEGMENTROWS& g, INT first, INT end) {
  return ABufferColumnSumWide(g, first, end);
}
