// DIBs into planar 4:2:0 (I420): rows converted in the field-aware pairs of the 4:2:0
// converters, each pair writing its two luma rows and one chroma row of each plane,
// dithered. The dither rows follow the pair's loop index i (0, 2, 4, ...): i & 3 for
// the first row's luma, (i + 1) & 3 for the second's, (i / 2) & 3 for the chroma.
#include <algorithm>

#include "kernel/cpu.h"
#include "video/dib_to_i420_rows.h"
#include "video/dib_to_yuv.h"
#include "video/yuv420_pairs.h"

namespace {

QvI420EncodePair pairOf(const QvDibToYUVJob& j, INT p) {
  const QvYUV420Pair rows = QvYUV420PairOf(p, j.height, j.field);
  const INT i = 2 * p;
  return {j.lumaRow(rows.first),
          j.lumaRow(rows.second),
          j.uRow(p),
          j.vRow(p),
          j.dibRow(rows.first),
          j.dibRow(rows.second),
          g_qvYUVDither[i & 3],
          g_qvYUVDither[(i + 1) & 3],
          g_qvYUVDither[p & 3]};
}

template <class Read>
void rows(const QvDibToYUVJob& j, const QvYUVEncoder& e, const Read& read) {
#pragma omp parallel for schedule(static) if (QvDibToYUVTeam(j))
  for (INT p = 0; p < j.height / 2; ++p) QvI420EncodeColumns(pairOf(j, p), 0, j.width, e, read);
}

typedef void (*Row8)(const QvI420EncodePair& p, INT width, const QvYUVEncoder& e);

// The first kilobyte (at most) of both DIB rows of a pair, asked for while the pair
// before it is converted: the AVX2 kernel asks for the rest of a row ahead of its steps,
// but not for its start.
void prefetchStarts(const QvDibToYUVJob& j, INT p) {
  const QvYUV420Pair rows = QvYUV420PairOf(p, j.height, j.field);
  const INT bytes = std::min<INT>(1024, QvDibRead8::kPixelBytes * j.width);
  for (INT b = 0; b < bytes; b += 64) {
    __builtin_prefetch(j.dibRow(rows.first) + b);
    __builtin_prefetch(j.dibRow(rows.second) + b);
  }
}

void rows8(const QvDibToYUVJob& j, const QvYUVEncoder& e, Row8 row) {
#pragma omp parallel for schedule(static) if (QvDibToYUVTeam(j))
  for (INT p = 0; p < j.height / 2; ++p) {
    if (p + 1 < j.height / 2) prefetchStarts(j, p + 1);
    row(pairOf(j, p), j.width, e);
  }
}

#define QV_ENCODE(Float, body) \
  QvDibToYUVEncode<Float>(QVPIXELTYPE_I420, yuvHeader, yuvBits, planes, param, dibGamma, dibBits, dibStride, body)

}  // namespace

// The vector kernels where QvGetCPUSupport answers SSE2: the AVX2 one where
// QvGetCPUKernelSupport answers AVX2, else the AVX one where it answers AVX
// (QvGetCPUSupport answers neither), else the SSE2 one; without SSE2 the plain form.
// Every mask follows the allow mask.
HRESULT QvDibToYUV_I4208(QV_DIBTOYUV_ARGS) {
  const bool sse2 = (QvGetCPUSupport(QVCPU_SSE2) & QVCPU_SSE2) != 0;
  const DWORD kernels = sse2 ? QvGetCPUKernelSupport(QVCPU_AVX | QVCPU_KERNEL_AVX2) : 0;
  const Row8 vector = (kernels & QVCPU_KERNEL_AVX2) ? QvI420EncodeRow8_AVX2
                      : (kernels & QVCPU_AVX)       ? QvI420EncodeRow8_AVX
                                                    : QvI420EncodeRow8_SSE2;
  return QV_ENCODE(false, [&](const QvDibToYUVJob& j, const QvYUVEncoder& e, const QvDibRead8& read) {
    if (sse2 && QvI420EncodeSSE2Fits(e))
      rows8(j, e, vector);
    else
      rows(j, e, read);
  });
}

HRESULT QvDibToYUV_I420Float(QV_DIBTOYUV_ARGS) {
  return QV_ENCODE(true, [&](const QvDibToYUVJob& j, const QvYUVEncoder& e, const auto& read) { rows(j, e, read); });
}
