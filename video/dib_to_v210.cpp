// DIBs into 10-bit v210: groups of six pixels written as four words, each pair's Cb
// and Cr from its sums, dithered and limited to 4..1019; one or two pairs left at a
// row's end go into a cleared group of their own.
#include <cstring>

#include "video/dib_to_yuv.h"
#include "video/dib_to_yuv_encode.h"
#include "video/yuv_v210.h"

namespace {

template <class Read>
void rows(const QvDibToYUVJob& j, const QvYUVEncoder& e, const Read& read) {
  constexpr int n = Read::kPixelBytes;
#pragma omp parallel for schedule(static) if (QvDibToYUVTeam(j))
  for (INT r = 0; r < j.height; ++r) {
    const BYTE* s = j.dibRow(r);
    BYTE* row = j.lumaRow(r);
    const FLOAT* dither = g_qvYUVDither[r & 3];
    // Pair q of the row (pixels 2q, 2q + 1) into pair q % 3 of group q / 3. Every word is
    // cleared first: bits 30 and 31, and the fields of a last group that holds fewer
    // pairs, stay 0.
    const INT pairCount = j.width / 2;
    std::memset(row, 0, (size_t)((pairCount + 2) / 3) * kQvV210GroupBytes);
    for (INT q = 0; q < pairCount; ++q) {
      const QvRgb a = read(s + 2 * q * n), b = read(s + (2 * q + 1) * n), sum = a + b;
      BYTE* group = row + (q / 3) * kQvV210GroupBytes;
      const INT k = q % 3;
      QvV210Set(group, kQvV210Y[2 * k], QvClampTruncY10(e.luma(a) + dither[(2 * q) & 3]));
      QvV210Set(group, kQvV210Y[2 * k + 1], QvClampTruncY10(e.luma(b) + dither[(2 * q + 1) & 3]));
      QvV210Set(group, kQvV210Cb[k], QvClampTruncY10(e.cb(sum) + dither[q & 3]));
      QvV210Set(group, kQvV210Cr[k], QvClampTruncY10(e.cr(sum) + dither[q & 3]));
    }
  }
}

template <bool Float>
HRESULT v210(QV_DIBTOYUV_ARGS) {
  return QvDibToYUVEncode<Float>(
      QVPIXELTYPE_V210, yuvHeader, yuvBits, planes, param, dibGamma, dibBits, dibStride,
      [&](const QvDibToYUVJob& j, const QvYUVEncoder& e, const auto& read) { rows(j, e, read); });
}

#define QV_PASS yuvHeader, yuvBits, planes, param, dibHeader, dibGamma, dibBits, dibStride, scaleShift, reserved

}  // namespace

HRESULT QvDibToYUV_V2108(QV_DIBTOYUV_ARGS) { return v210<false>(QV_PASS); }
HRESULT QvDibToYUV_V210Float(QV_DIBTOYUV_ARGS) { return v210<true>(QV_PASS); }
