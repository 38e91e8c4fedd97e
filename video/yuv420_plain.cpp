// The plain forms of the 4:2:0 converters.
#include "video/yuv420_drivers.h"
#include "video/yuv420_plain_rows.h"

// Sums the luma and chroma samples behind each output pixel in plain integers and leaves
// weighting, shifting and clamping to QvYUV420Pixel. The drivers call these kernels from inside an
// OpenMP loop, so they keep no state and write only the output rows they are given. The SSE2
// kernels also call them with from at the first column left over, so every index counts from the
// row's start.
void QvYUV420PlainRows::full(BYTE* d0, BYTE* d1, const BYTE* y0, const BYTE* y1, const BYTE* cb, const BYTE* cr,
                             INT from, INT to, const QVYUVCOEFFS& c) {
  // Each chroma sample serves a 2 x 2 block.
  for (INT x = from; x < to; x += 2) {
    // An even from keeps x and x + 1 on the same chroma sample; from 1, column 2 would take sample
    // 0.
    const INT u = cb[x / 2], v = cr[x / 2];
    QvYUV420Pixel<1, 14, 0>(d0 + 4 * x, y0[x], u, v, c);
    QvYUV420Pixel<1, 14, 0>(d0 + 4 * x + 4, y0[x + 1], u, v, c);
    QvYUV420Pixel<1, 14, 0>(d1 + 4 * x, y1[x], u, v, c);
    QvYUV420Pixel<1, 14, 0>(d1 + 4 * x + 4, y1[x + 1], u, v, c);
  }
}

void QvYUV420PlainRows::halfHorz(BYTE* d, const BYTE* y, const BYTE* cb, const BYTE* cr, INT from, INT to,
                                 const QVYUVCOEFFS& c) {
  // Shift 13 instead of 14 doubles the term to match the sum of two lumas.
  for (INT i = from; i < to; ++i) QvYUV420Pixel<1, 13, 1>(d + 4 * i, y[2 * i] + y[2 * i + 1], cb[i], cr[i], c);
}

void QvYUV420PlainRows::halfBlend(BYTE* d, const BYTE* y0, const BYTE* y1, const BYTE* cb0, const BYTE* cb1,
                                  const BYTE* cr0, const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c) {
  for (INT i = from; i < to; ++i) {
    const INT luma = y0[2 * i] + y0[2 * i + 1] + y1[2 * i] + y1[2 * i + 1];
    // Two summed samples need the bias twice, and shift 13 brings the term to the scale of four
    // lumas: a sum of 406 with term 0 gives 406 >> 2 = 101.
    QvYUV420Pixel<2, 13, 2>(d + 4 * i, luma, cb0[i] + cb1[i], cr0[i] + cr1[i], c);
  }
}

void QvYUV420PlainRows::quarterHorz(BYTE* d, const BYTE* y0, const BYTE* y1, const BYTE* cb0, const BYTE* cb1,
                                    const BYTE* cr0, const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c) {
  for (INT i = from; i < to; ++i) {
    INT luma = 0;
    for (int k = 0; k < 4; ++k) luma += y0[4 * i + k] + y1[4 * i + k];
    const INT u = cb0[2 * i] + cb0[2 * i + 1] + cb1[2 * i] + cb1[2 * i + 1];
    const INT v = cr0[2 * i] + cr0[2 * i + 1] + cr1[2 * i] + cr1[2 * i + 1];
    // Four chroma samples, doubled by shift 13, match eight lumas.
    QvYUV420Pixel<4, 13, 3>(d + 4 * i, luma, u, v, c);
  }
}

void QvYUV420PlainRows::quarterBlend(BYTE* d, const BYTE* const y[4], const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                                     const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c) {
  for (INT i = from; i < to; ++i) {
    INT luma = 0;
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) luma += y[r][4 * i + k];
    const INT u = cb0[2 * i] + cb0[2 * i + 1] + cb1[2 * i] + cb1[2 * i + 1];
    const INT v = cr0[2 * i] + cr0[2 * i + 1] + cr1[2 * i] + cr1[2 * i + 1];
    // Shift 12 quadruples the four-sample term to match sixteen lumas.
    QvYUV420Pixel<4, 12, 4>(d + 4 * i, luma, u, v, c);
  }
}

// False matters only to the quarter blend, which then truncates odd sizes: 7 x 9 gives 1 x 2.
QV_YUV420_CONVERTER(QvYUV420Conv_Full_Plain, QVYUV420_FULL, false, QvYUV420RunFull<QvYUV420PlainRows>)
QV_YUV420_CONVERTER(QvYUV420Conv_HalfHorz_Plain, QVYUV420_HALFHORZ, false, QvYUV420RunHalfHorz<QvYUV420PlainRows>)
QV_YUV420_CONVERTER(QvYUV420Conv_HalfBlend_Plain, QVYUV420_HALFBLEND, false,
                    (QvYUV420RunBlend<QvYUV420PlainRows, false>))
QV_YUV420_CONVERTER(QvYUV420Conv_QuarterHorzHalfVertBlend_Plain, QVYUV420_QUARTERHORZHALFVERTBLEND, false,
                    (QvYUV420RunBlend<QvYUV420PlainRows, true>))
QV_YUV420_CONVERTER(QvYUV420Conv_QuarterBlend_Plain, QVYUV420_QUARTERBLEND, false,
                    QvYUV420RunQuarterBlend<QvYUV420PlainRows>)
