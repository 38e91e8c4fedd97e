// Packed UYVY to and from BGRA and BGR: the coefficients in 4.12, the drivers and the
// plain row kernels.
#include "video/uyvy_rgb.h"

#include <cstdint>

#include "dib/dib_math.h"
#include "kernel/cpu.h"
#include "video/uyvy_rows.h"
#include "video/yuv_matrix.h"

QvQ12 QvQ12Of(const double* s) {
  auto q = [](double c, double scale) { return QvRoundHalfEvenToInt(c * scale + 1.5e-8); };
  return {q(s[0], 4096), q(s[1], 4096), q(s[2], 4096), q(s[3], 2048),  q(s[4], 2048),  q(s[5], 2048), q(s[6], 2048),
          q(s[7], 2048), q(s[8], 2048), q(s[9], 4096), q(s[10], 4096), q(s[11], 4096), q(s[12], 4096)};
}

void QvUYVYRowToBgra_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  for (INT i = 0; i < pairs; ++i) QvUYVYMacroToPixels<4>(dst + 8 * i, src + 4 * i, q);
}
void QvUYVYRowToBgr_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  for (INT i = 0; i < pairs; ++i) QvUYVYMacroToPixels<3>(dst + 6 * i, src + 4 * i, q);
}
void QvBgraRowToUYVY_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  for (INT i = 0; i < pairs; ++i) QvPixelsToUYVYMacro<4>(dst + 4 * i, src + 8 * i, q);
}
void QvBgrRowToUYVY_Plain(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q) {
  for (INT i = 0; i < pairs; ++i) QvPixelsToUYVYMacro<3>(dst + 4 * i, src + 6 * i, q);
}

namespace {

typedef void (*RowProc)(BYTE* dst, const BYTE* src, INT pairs, const QvQ12& q);

uint64_t magnitude(INT64 s) { return s < 0 ? -(uint64_t)s : (uint64_t)s; }

// The checks in their order, then the rows (an OpenMP team for images of some size)
// through the fastest kernel that the processor features allow: SSSE3 (where the
// direction has one) with SSE2, then SSE2, else the plain one; in place of the SSSE3
// kernel the AVX2 one (where the direction has one) when QvGetCPUKernelSupport answers
// AVX2, under the same allow mask. dstBytes and srcBytes are the bytes per pixel of each
// side.
HRESULT runRows(RowProc plain, RowProc sse2, RowProc ssse3, RowProc avx2, int dstBytes, int srcBytes, BYTE* dst,
                const BYTE* src, INT64 dstStride, INT64 srcStride, INT w, INT h, INT matrix) {
  if (!dst || !src) return E_POINTER;
  if (w < 1 || h < 1 || (w & 1)) return E_INVALIDARG;
  if (magnitude(dstStride) < (uint64_t)dstBytes * (uint64_t)w ||
      magnitude(srcStride) < (uint64_t)srcBytes * (uint64_t)w)
    return E_INVALIDARG;
  const QvQ12 q = QvQ12Of(QvYUV_GetStudioCoeffs(matrix, w, h));
  const DWORD vectors = QVCPU_SSE2 | QVCPU_SSSE3, features = QvGetCPUSupport(vectors) & vectors;
  RowProc row = (features & QVCPU_SSE2) ? sse2 : plain;
  if (ssse3 && features == vectors && QvUYVYSSSE3Fits(q))
    row = avx2 && (QvGetCPUKernelSupport(QVCPU_KERNEL_AVX2) & QVCPU_KERNEL_AVX2) ? avx2 : ssse3;
#pragma omp parallel for schedule(static) if ((int64_t)w * h >= 65536)
  for (INT r = 0; r < h; ++r) row(dst + (ptrdiff_t)r * dstStride, src + (ptrdiff_t)r * srcStride, w / 2, q);
  return S_OK;
}

}  // namespace

HRESULT QvUYVY2RGBA(BYTE* dst, const BYTE* src, INT64 dstStride, INT width, INT height, INT matrix) {
  return runRows(QvUYVYRowToBgra_Plain, QvUYVYRowToBgra_SSE2, QvUYVYRowToBgra_SSSE3, QvUYVYRowToBgra_AVX2, 4, 2, dst,
                 src, dstStride, 2 * (INT64)width, width, height, matrix);
}

HRESULT QvUYVY2RGB(BYTE* dst, const BYTE* src, INT64 dstStride, INT width, INT height, INT matrix) {
  return runRows(QvUYVYRowToBgr_Plain, QvUYVYRowToBgr_SSE2, QvUYVYRowToBgr_SSSE3, nullptr, 3, 2, dst, src, dstStride,
                 2 * (INT64)width, width, height, matrix);
}

HRESULT QvUYVYToRGBAStrided(BYTE* dst, const BYTE* src, INT64 dstStride, INT64 srcStride, INT width, INT height,
                            INT matrix) {
  return runRows(QvUYVYRowToBgra_Plain, QvUYVYRowToBgra_SSE2, QvUYVYRowToBgra_SSSE3, QvUYVYRowToBgra_AVX2, 4, 2, dst,
                 src, dstStride, srcStride, width, height, matrix);
}

HRESULT QvRGBA2UYVY(BYTE* dst, const BYTE* src, INT64 srcStride, INT64 dstStride, INT width, INT height, INT matrix) {
  return runRows(QvBgraRowToUYVY_Plain, QvBgraRowToUYVY_SSE2, nullptr, nullptr, 2, 4, dst, src, dstStride, srcStride,
                 width, height, matrix);
}

HRESULT QvRGB2UYVY(BYTE* dst, const BYTE* src, INT64 srcStride, INT64 dstStride, INT width, INT height, INT matrix) {
  return runRows(QvBgrRowToUYVY_Plain, QvBgrRowToUYVY_SSE2, nullptr, nullptr, 2, 3, dst, src, dstStride, srcStride,
                 width, height, matrix);
}
