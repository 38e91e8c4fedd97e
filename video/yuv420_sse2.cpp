// The SSE2 forms of the 4:2:0 converters: the Q14 arithmetic of the plain forms with
// 16-bit lanes, 32-bit multiply-adds for the chroma terms and saturating packs, eight
// or sixteen pixels a step; the columns left at a row's end go to the plain kernels.
#include "video/sse2_pixels.h"
#include "video/yuv420_drivers.h"
#include "video/yuv420_plain_rows.h"
#include "video/yuv420_sse2_rows.h"

namespace {

// The Cb and Cr weights of one channel side by side in each 32-bit lane, and the
// channel's bias times k.
struct ChannelQ14 {
  __m128i weights, bias;
};
struct Q14 {
  ChannelQ14 ch[3];  // blue, green, red
};

template <int K>
Q14 q14Of(const QVYUVCOEFFS& c) {
  Q14 q;
  for (int ch = 0; ch < 3; ++ch) {
    q.ch[ch] = {QvSSE2WeightPair(c.invQ14[ch][0], c.invQ14[ch][1]), _mm_set1_epi32(K * c.biasQ14[ch])};
  }
  return q;
}

// Eight chroma terms (cb x Cb weight + cr x Cr weight + k x bias) >> S as 16-bit lanes,
// from the eight (cb, cr) sums interleaved in lo (sums 0-3) and hi (sums 4-7).
template <int S>
inline __m128i terms(__m128i lo, __m128i hi, const ChannelQ14& q) {
  const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lo, q.weights), q.bias), S);
  const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(hi, q.weights), q.bias), S);
  return _mm_packs_epi32(a, b);
}

struct Terms {
  __m128i b, g, r;
};
template <int S>
inline Terms termsOf(__m128i cb16, __m128i cr16, const Q14& q) {
  const __m128i lo = _mm_unpacklo_epi16(cb16, cr16), hi = _mm_unpackhi_epi16(cb16, cr16);
  return {terms<S>(lo, hi, q.ch[0]), terms<S>(lo, hi, q.ch[1]), terms<S>(lo, hi, q.ch[2])};
}

inline __m128i load8(const BYTE* p) { return QvSSE2Load8x16(p); }
inline __m128i load16(const BYTE* p) { return QvSSE2Load16(p); }
inline __m128i pairSums(__m128i v) { return QvSSE2PairSums(v); }
// The sums of adjacent 16-bit lanes of a and then of b, eight 16-bit lanes.
inline __m128i laneSums(__m128i a, __m128i b) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_packs_epi32(_mm_madd_epi16(a, one), _mm_madd_epi16(b, one));
}

// Eight pixels from luma sums and terms: (luma + term) >> T.
template <int T>
inline void finish8(BYTE* d, __m128i luma, const Terms& t) {
  QvSSE2StoreBgra8(d, _mm_srai_epi16(_mm_add_epi16(luma, t.b), T), _mm_srai_epi16(_mm_add_epi16(luma, t.g), T),
                   _mm_srai_epi16(_mm_add_epi16(luma, t.r), T));
}

// Sixteen pixels of one luma row at full size; each term serves two columns.
inline void fullRow16(BYTE* d, const BYTE* y, const Terms& lo, const Terms& hi) {
  const __m128i zero = _mm_setzero_si128(), v = load16(y);
  const __m128i yl = _mm_unpacklo_epi8(v, zero), yh = _mm_unpackhi_epi8(v, zero);
  QvSSE2StoreBgra16(d, _mm_packus_epi16(_mm_add_epi16(yl, lo.b), _mm_add_epi16(yh, hi.b)),
                    _mm_packus_epi16(_mm_add_epi16(yl, lo.g), _mm_add_epi16(yh, hi.g)),
                    _mm_packus_epi16(_mm_add_epi16(yl, lo.r), _mm_add_epi16(yh, hi.r)));
}

struct SSE2Rows {
  static void full(BYTE* d0, BYTE* d1, const BYTE* y0, const BYTE* y1, const BYTE* cb, const BYTE* cr, INT from, INT to,
                   const QVYUVCOEFFS& c) {
    const Q14 q = q14Of<1>(c);
    INT x = from;
    for (; x + 16 <= to; x += 16) {
      const Terms t = termsOf<14>(load8(cb + x / 2), load8(cr + x / 2), q);
      const Terms lo = {_mm_unpacklo_epi16(t.b, t.b), _mm_unpacklo_epi16(t.g, t.g), _mm_unpacklo_epi16(t.r, t.r)};
      const Terms hi = {_mm_unpackhi_epi16(t.b, t.b), _mm_unpackhi_epi16(t.g, t.g), _mm_unpackhi_epi16(t.r, t.r)};
      fullRow16(d0 + 4 * x, y0 + x, lo, hi);
      fullRow16(d1 + 4 * x, y1 + x, lo, hi);
    }
    if (x < to) QvYUV420PlainRows::full(d0, d1, y0, y1, cb, cr, x, to, c);
  }

  static void halfHorz(BYTE* d, const BYTE* y, const BYTE* cb, const BYTE* cr, INT from, INT to, const QVYUVCOEFFS& c) {
    const Q14 q = q14Of<1>(c);
    INT i = from;
    for (; i + 8 <= to; i += 8)
      finish8<1>(d + 4 * i, pairSums(load16(y + 2 * i)), termsOf<13>(load8(cb + i), load8(cr + i), q));
    if (i < to) QvYUV420PlainRows::halfHorz(d, y, cb, cr, i, to, c);
  }

  static void halfBlend(BYTE* d, const BYTE* y0, const BYTE* y1, const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                        const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c) {
    const Q14 q = q14Of<2>(c);
    INT i = from;
    for (; i + 8 <= to; i += 8) {
      const __m128i luma = _mm_add_epi16(pairSums(load16(y0 + 2 * i)), pairSums(load16(y1 + 2 * i)));
      const __m128i u = _mm_add_epi16(load8(cb0 + i), load8(cb1 + i)),
                    v = _mm_add_epi16(load8(cr0 + i), load8(cr1 + i));
      finish8<2>(d + 4 * i, luma, termsOf<13>(u, v, q));
    }
    if (i < to) QvYUV420PlainRows::halfBlend(d, y0, y1, cb0, cb1, cr0, cr1, i, to, c);
  }

  // Chroma sums of 2 x 2 samples for eight pixels: columns 2i to 2i + 15 of two rows.
  static __m128i chroma2x2(const BYTE* a, const BYTE* b, INT i) {
    return _mm_add_epi16(pairSums(load16(a + 2 * i)), pairSums(load16(b + 2 * i)));
  }
  // Luma sums of 4 columns over the rows given, for eight pixels: columns 4i to 4i + 31.
  template <int Rows>
  static __m128i luma4(const BYTE* const* y, INT i) {
    __m128i a = pairSums(load16(y[0] + 4 * i)), b = pairSums(load16(y[0] + 4 * i + 16));
    for (int r = 1; r < Rows; ++r) {
      a = _mm_add_epi16(a, pairSums(load16(y[r] + 4 * i)));
      b = _mm_add_epi16(b, pairSums(load16(y[r] + 4 * i + 16)));
    }
    return laneSums(a, b);
  }

  static void quarterHorz(BYTE* d, const BYTE* y0, const BYTE* y1, const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                          const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c) {
    const Q14 q = q14Of<4>(c);
    const BYTE* const y[2] = {y0, y1};
    INT i = from;
    for (; i + 8 <= to; i += 8)
      finish8<3>(d + 4 * i, luma4<2>(y, i), termsOf<13>(chroma2x2(cb0, cb1, i), chroma2x2(cr0, cr1, i), q));
    if (i < to) QvYUV420PlainRows::quarterHorz(d, y0, y1, cb0, cb1, cr0, cr1, i, to, c);
  }

  static void quarterBlend(BYTE* d, const BYTE* const y[4], const BYTE* cb0, const BYTE* cb1, const BYTE* cr0,
                           const BYTE* cr1, INT from, INT to, const QVYUVCOEFFS& c) {
    const Q14 q = q14Of<4>(c);
    INT i = from;
    for (; i + 8 <= to; i += 8)
      finish8<4>(d + 4 * i, luma4<4>(y, i), termsOf<12>(chroma2x2(cb0, cb1, i), chroma2x2(cr0, cr1, i), q));
    if (i < to) QvYUV420PlainRows::quarterBlend(d, y, cb0, cb1, cr0, cr1, i, to, c);
  }
};

}  // namespace

void QvYUV420FullRows_SSE2(BYTE* d0, BYTE* d1, const BYTE* y0, const BYTE* y1, const BYTE* cb, const BYTE* cr, INT from,
                           INT to, const QVYUVCOEFFS& c) {
  SSE2Rows::full(d0, d1, y0, y1, cb, cr, from, to, c);
}

QV_YUV420_CONVERTER(QvYUV420Conv_Full_SSE2, QVYUV420_FULL, true, QvYUV420RunFull<SSE2Rows>)
QV_YUV420_CONVERTER(QvYUV420Conv_HalfHorz_SSE2, QVYUV420_HALFHORZ, true, QvYUV420RunHalfHorz<SSE2Rows>)
QV_YUV420_CONVERTER(QvYUV420Conv_HalfBlend_SSE2, QVYUV420_HALFBLEND, true, (QvYUV420RunBlend<SSE2Rows, false>))
QV_YUV420_CONVERTER(QvYUV420Conv_QuarterHorzHalfVertBlend_SSE2, QVYUV420_QUARTERHORZHALFVERTBLEND, true,
                    (QvYUV420RunBlend<SSE2Rows, true>))
QV_YUV420_CONVERTER(QvYUV420Conv_QuarterBlend_SSE2, QVYUV420_QUARTERBLEND, true, QvYUV420RunQuarterBlend<SSE2Rows>)
