// The plain row kernels of the 4:2:0 converters (see yuv420_drivers.h): Q14 integer
// arithmetic on the matrix's invQ14 weights and biasQ14. The SSE2 kernels hand the
// columns their vectors do not cover to these.
#pragma once

#include "platform/windows.h"
#include "video/yuv_matrix.h"

// One BGRA pixel from block sums: each channel term = (cb x Cb weight + cr x Cr
// weight + k x bias) >> s, each channel = (luma + term) >> t limited to 0..255; alpha
// 255. Slot 0 is k 1, s 14, t 0.
template <int K, int S, int T>
inline void QvYUV420Pixel(BYTE* d, INT luma, INT cb, INT cr, const QVYUVCOEFFS& c) {
  for (int ch = 0; ch < 3; ++ch) {
    const INT term = (cb * c.invQ14[ch][0] + cr * c.invQ14[ch][1] + K * c.biasQ14[ch]) >> S;
    const INT v = (luma + term) >> T;
    d[ch] = (BYTE)(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  d[3] = 255;
}

struct QvYUV420PlainRows {
  static void full(BYTE* d0, BYTE* d1, const BYTE* y0, const BYTE* y1, const BYTE* cb, const BYTE* cr, INT from, INT to,
                   const QVYUVCOEFFS& c);
  static void halfHorz(BYTE* d, const BYTE* y, const BYTE* cb, const BYTE* cr, INT from, INT to, const QVYUVCOEFFS& c);
  static void halfBlend(BYTE* d, const BYTE* y0, const BYTE* y1, const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                        const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c);
  static void quarterHorz(BYTE* d, const BYTE* y0, const BYTE* y1, const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                          const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c);
  static void quarterBlend(BYTE* d, const BYTE* const y[4], const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                           const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c);
};
