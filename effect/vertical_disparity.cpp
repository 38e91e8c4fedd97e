// Vertical disparity sums: plain reference form, SSE2 (two pairs at a time) and AVX
// (four pairs at a time). The SIMD forms do exactly the plain form's operations per
// pair (no fused multiply-add, true divisions) and add the terms one by one in pair
// order, so all three agree to the bit.
#include "effect/vertical_disparity.h"

#include <immintrin.h>

#include <cmath>

#include "kernel/cpu.h"

namespace {

// Sums, over pairs of points, how far apart vertically the two points lie after each has gone
// through its own side's six coefficients, as a fraction of height. The first three coefficients
// form a numerator and the last three a divisor; a zero divisor or height leaves no finite sum.
// This function handles one pair: the plain form uses it throughout, the SIMD forms for the pairs
// left over. Callers get their form from verticalDisparitySumKernel. With both sides 0, 1, 0, 0,
// 0, 1, heights 110 and 100 and height 1000, a pair adds 10 / 1000 = 0.01.
inline double term(const DisparityRows& m, double lx, double ly, double rx, double ry, double height) {
  const double *l = m.left, *r = m.right;
  const double yl = (l[0] * lx + l[1] * ly + l[2]) / (l[3] * lx + l[4] * ly + l[5]);
  const double yr = (r[0] * rx + r[1] * ry + r[2]) / (r[3] * rx + r[4] * ry + r[5]);
  return std::fabs(yl - yr) / height;
}

}  // namespace

double verticalDisparitySumPlain(const DisparityRows& rows, const double* lx, const double* ly, const double* rx,
                                 const double* ry, size_t count, double height) {
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) sum += term(rows, lx[i], ly[i], rx[i], ry[i], height);
  return sum;
}

// Needs no alignment of the four arrays, since it reads them with unaligned loads. Each
// coefficient is copied into both lanes once, ahead of the loop.
double verticalDisparitySumSse2(const DisparityRows& rows, const double* lx, const double* ly, const double* rx,
                                const double* ry, size_t count, double height) {
  const double *l = rows.left, *r = rows.right;
  const __m128d l0 = _mm_set1_pd(l[0]), l1 = _mm_set1_pd(l[1]), l2 = _mm_set1_pd(l[2]);
  const __m128d l3 = _mm_set1_pd(l[3]), l4 = _mm_set1_pd(l[4]), l5 = _mm_set1_pd(l[5]);
  const __m128d r0 = _mm_set1_pd(r[0]), r1 = _mm_set1_pd(r[1]), r2 = _mm_set1_pd(r[2]);
  const __m128d r3 = _mm_set1_pd(r[3]), r4 = _mm_set1_pd(r[4]), r5 = _mm_set1_pd(r[5]);
  const __m128d h = _mm_set1_pd(height);
  // -0.0 has only the sign bit set, so the andnot below clears that bit and does the work of fabs:
  // -10 becomes 10.
  const __m128d sign = _mm_set1_pd(-0.0);
  double sum = 0.0;
  size_t i = 0;
  // For a count of 5 this takes pairs 0 to 3 and leaves pair 4. The test adds to i because count -
  // 2 would wrap around for an unsigned count below 2.
  for (; i + 2 <= count; i += 2) {
    const __m128d x = _mm_loadu_pd(lx + i), y = _mm_loadu_pd(ly + i);
    const __m128d u = _mm_loadu_pd(rx + i), v = _mm_loadu_pd(ry + i);
    const __m128d yl = _mm_div_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(l0, x), _mm_mul_pd(l1, y)), l2),
                                  _mm_add_pd(_mm_add_pd(_mm_mul_pd(l3, x), _mm_mul_pd(l4, y)), l5));
    const __m128d yr = _mm_div_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(r0, u), _mm_mul_pd(r1, v)), r2),
                                  _mm_add_pd(_mm_add_pd(_mm_mul_pd(r3, u), _mm_mul_pd(r4, v)), r5));
    const __m128d d = _mm_div_pd(_mm_andnot_pd(sign, _mm_sub_pd(yl, yr)), h);
    // _mm_store_pd requires a 16-byte aligned address.
    alignas(16) double t[2];
    _mm_store_pd(t, d);
    // Adding t[0] + t[1] first could round differently. With sum at 9007199254740992 (2 to the
    // 53rd) and both terms 1, adding singly leaves the sum unchanged, while adding 2 at once
    // raises it by 2.
    sum += t[0];
    sum += t[1];
  }
  for (; i < count; ++i) sum += term(rows, lx[i], ly[i], rx[i], ry[i], height);
  return sum;
}

// The attribute allows AVX instructions in this function alone, so it may be called only on a
// processor that has them. It names avx and not fma, in keeping with the separate multiplications
// and additions.
__attribute__((target("avx"))) double verticalDisparitySumAvx(const DisparityRows& rows, const double* lx,
                                                              const double* ly, const double* rx, const double* ry,
                                                              size_t count, double height) {
  const double *l = rows.left, *r = rows.right;
  const __m256d l0 = _mm256_set1_pd(l[0]), l1 = _mm256_set1_pd(l[1]), l2 = _mm256_set1_pd(l[2]);
  const __m256d l3 = _mm256_set1_pd(l[3]), l4 = _mm256_set1_pd(l[4]), l5 = _mm256_set1_pd(l[5]);
  const __m256d r0 = _mm256_set1_pd(r[0]), r1 = _mm256_set1_pd(r[1]), r2 = _mm256_set1_pd(r[2]);
  const __m256d r3 = _mm256_set1_pd(r[3]), r4 = _mm256_set1_pd(r[4]), r5 = _mm256_set1_pd(r[5]);
  const __m256d h = _mm256_set1_pd(height);
  const __m256d sign = _mm256_set1_pd(-0.0);
  double sum = 0.0;
  size_t i = 0;
  // For a count of 11, two rounds take pairs 0 to 7 and the plain loop below takes 8 to 10.
  for (; i + 4 <= count; i += 4) {
    const __m256d x = _mm256_loadu_pd(lx + i), y = _mm256_loadu_pd(ly + i);
    const __m256d u = _mm256_loadu_pd(rx + i), v = _mm256_loadu_pd(ry + i);
    const __m256d yl = _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(l0, x), _mm256_mul_pd(l1, y)), l2),
                                     _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(l3, x), _mm256_mul_pd(l4, y)), l5));
    const __m256d yr = _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r0, u), _mm256_mul_pd(r1, v)), r2),
                                     _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r3, u), _mm256_mul_pd(r4, v)), r5));
    const __m256d d = _mm256_div_pd(_mm256_andnot_pd(sign, _mm256_sub_pd(yl, yr)), h);
    // _mm256_store_pd requires 32-byte alignment. Lane 0 lands in t[0], so the four additions
    // follow pair order.
    alignas(32) double t[4];
    _mm256_store_pd(t, d);
    sum += t[0];
    sum += t[1];
    sum += t[2];
    sum += t[3];
  }
  for (; i < count; ++i) sum += term(rows, lx[i], ly[i], rx[i], ry[i], height);
  return sum;
}

// Tries the widest form first: processors with AVX also have SSE2, so the reverse order would
// never reach AVX. The choice affects speed only, as long as the three forms keep the same
// operations and the same order of addition.
VerticalDisparitySum verticalDisparitySumKernel() {
  const DWORD cpu = QvGetCPUKernelSupport(QVCPU_AVX | QVCPU_SSE2);
  if (cpu & QVCPU_AVX) return verticalDisparitySumAvx;
  if (cpu & QVCPU_SSE2) return verticalDisparitySumSse2;
  return verticalDisparitySumPlain;
}
