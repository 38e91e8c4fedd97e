// DIBs into packed 4:2:2 (YUYV, and UYVY from float DIBs): each macro-pixel from two
// horizontally adjacent pixels, two lumas and one Cb and Cr from the pair's sums, all
// dithered. The 8-bit UYVY converter goes through the undithered 4.12 kernels.
#include "dib/yuv_layout.h"
#include "video/dib_to_yuv.h"
#include "video/dib_to_yuv_encode.h"
#include "video/uyvy_rgb.h"

namespace {

template <class Read>
void pairs(const QvDibToYUVJob& j, const QvYUVEncoder& e, const Read& read, const QvPacked422Layout& l) {
  constexpr int n = Read::kPixelBytes;
#pragma omp parallel for schedule(static) if (QvDibToYUVTeam(j))
  for (INT r = 0; r < j.height; ++r) {
    const BYTE* s = j.dibRow(r);
    BYTE* d = j.lumaRow(r);
    const FLOAT* dither = g_qvYUVDither[r & 3];
    for (INT i = 0; i < j.width / 2; ++i, s += 2 * n, d += 4) {
      const QvRgb a = read(s), b = read(s + n), sum = a + b;
      const FLOAT t = dither[i & 3];
      d[l.y0] = QvClampTruncY8(e.luma(a) + dither[(2 * i) & 3]);
      d[l.y1] = QvClampTruncY8(e.luma(b) + dither[(2 * i + 1) & 3]);
      d[l.u] = QvClampTruncY8(e.cb(sum) + t);
      d[l.v] = QvClampTruncY8(e.cr(sum) + t);
    }
  }
}

template <bool Float>
HRESULT packed(const QvPacked422Layout& l, QV_DIBTOYUV_ARGS) {
  return QvDibToYUVEncode<Float>(
      l.u == 0 ? QVPIXELTYPE_UYVY : QVPIXELTYPE_YUYV, yuvHeader, yuvBits, planes, param, dibGamma, dibBits, dibStride,
      [&](const QvDibToYUVJob& j, const QvYUVEncoder& e, const auto& read) { pairs(j, e, read, l); });
}

#define QV_PASS yuvHeader, yuvBits, planes, param, dibHeader, dibGamma, dibBits, dibStride, scaleShift, reserved

}  // namespace

// From the DIB's top row downwards, the YUV picture's size and matrix choice.
HRESULT QvDibToYUV_UYVY8(QV_DIBTOYUV_ARGS) {
  return QvRGBA2UYVY(yuvBits, dibBits + (ptrdiff_t)(dibHeader->biHeight - 1) * dibStride, -(INT64)dibStride,
                     planes->lumaRowBytes, yuvHeader->biWidth, yuvHeader->biHeight,
                     QvYUV_ShortMatrixCode(param->matrix));
}

HRESULT QvDibToYUV_UYVYFloat(QV_DIBTOYUV_ARGS) { return packed<true>(kQvUYVYLayout, QV_PASS); }
HRESULT QvDibToYUV_YUYV8(QV_DIBTOYUV_ARGS) { return packed<false>(kQvYUYVLayout, QV_PASS); }
HRESULT QvDibToYUV_YUYVFloat(QV_DIBTOYUV_ARGS) { return packed<true>(kQvYUYVLayout, QV_PASS); }
