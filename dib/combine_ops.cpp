// Combine operations of the exchange engine at 16-bit and 8-bit precision.
//
// A one-pixel operation combines slot 1 (S, as a rule the new source pixel) into
// slot 0 (D, as a rule the old destination pixel) of one record, with that
// record's parameters. A four-pixel operation combines slot k of a second record
// into slot k of the first, with the second record's parameters.
#include <cmath>

#include "dib/exchange_internal.h"

namespace {

// The two integer precisions. lerp(a -> b, f) is a + floor((b - a) x f / 65536) at
// 16-bit (the product exact) and a + trunc((b - a) x f / 256) at 8-bit; falling
// values therefore round differently (floor against toward zero).
struct P16 {
  typedef WORD T;
  static constexpr INT kFull = 65535;
  static constexpr INT kOne = 65536;
  static constexpr int kShift = 16;
  static T* px(QVXCHGPIXEL& p) { return p.p16; }
  static const T* px(const QVXCHGPIXEL& p) { return p.p16; }
  static INT factor(const QVXCHGOP& op) { return op.factor16; }
  static INT level(const QVXCHGOP& op) { return op.level16; }
  static INT tolerance(const QVXCHGOP& op) { return op.tolerance16; }
  static INT key(const QVXCHGOP& op, int c) { return op.key16[c]; }
  static const T* keys(const QVXCHGOP& op) { return op.key16; }
  static INT lut(const QVXCHG* r, long long v) { return r->pLut16 ? r->pLut16[v & 0xFFFF] : (INT)(v & 0xFFFF); }
  static INT lerp(INT a, INT b, INT f) { return a + (INT)(((long long)(b - a) * f) >> 16); }
  static INT addClamp(INT a, INT b, INT c, INT d) { return QvXCHGAddClamp16(a, b, c, d); }
  static INT distance(const T* a, const T* b) { return QvColorDistance16(a, b); }
};

struct P8 {
  typedef BYTE T;
  static constexpr INT kFull = 255;
  static constexpr INT kOne = 256;
  static constexpr int kShift = 8;
  static T* px(QVXCHGPIXEL& p) { return p.p8; }
  static const T* px(const QVXCHGPIXEL& p) { return p.p8; }
  static INT factor(const QVXCHGOP& op) { return op.factor8; }
  static INT level(const QVXCHGOP& op) { return op.level8; }
  static INT tolerance(const QVXCHGOP& op) { return op.tolerance8; }
  static INT key(const QVXCHGOP& op, int c) { return op.key8[c]; }
  static const T* keys(const QVXCHGOP& op) { return op.key8; }
  static INT lut(const QVXCHG* r, long long v) { return r->pLut8 ? r->pLut8[v & 0xFF] : (INT)(v & 0xFF); }
  static INT lerp(INT a, INT b, INT f) { return a + ((b - a) * f) / 256; }
  static INT addClamp(INT a, INT b, INT c, INT d) { return QvXCHGAddClamp8(a, b, c, d); }
  static INT distance(const T* a, const T* b) { return QvColorDistance8(a, b); }
};

enum { B = 0, G = 1, R = 2, A = 3 };

// S is near the key when its key distance is at most the tolerance.
template <class P>
bool nearKey(const typename P::T* s, const QVXCHGOP& op) {
  return P::distance(s, P::keys(op)) <= P::tolerance(op);
}

template <class P>
INT maxColour(const typename P::T* p) {
  INT m = p[B] > p[G] ? p[B] : p[G];
  return m > p[R] ? m : p[R];
}

// The one-pixel forms: d receives the result, s is the second operand, r holds the
// parameters (and the lookup tables of codes 15 and 17).
template <class P, int Code>
struct Op;

template <class P>
struct Op<P, 0> {  // copy
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG*) {
    for (int c = 0; c < 4; ++c) d[c] = s[c];
  }
};

template <class P>
struct Op<P, 1> {  // source-alpha blend: every channel toward the source by the source alpha
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG*) {
    const INT a = s[A];
    for (int c = 0; c < 4; ++c) d[c] = (typename P::T)P::lerp(d[c], s[c], a);
  }
};

template <class P>
struct Op<P, 2> {  // alpha attenuate: D x (1 - source alpha), plus the source value unscaled >> shift
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG*) {
    const long long keep = P::kOne - s[A];
    for (int c = 0; c < 4; ++c) d[c] = (typename P::T)((d[c] * keep + s[c]) >> P::kShift);
  }
};

template <class P>
struct Op<P, 3> {  // constant blend by the factor
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    const INT f = P::factor(r->op);
    for (int c = 0; c < 4; ++c) d[c] = (typename P::T)P::lerp(d[c], s[c], f);
  }
};

template <class P>
struct Op<P, 4> {  // colour key: the source unless it is near the key
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    if (nearKey<P>(s, r->op)) return;
    for (int c = 0; c < 4; ++c) d[c] = s[c];
  }
};

template <class P>
struct Op<P, 5> {  // colour key with blend
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    if (nearKey<P>(s, r->op)) return;
    Op<P, 3>::apply(d, s, r);
  }
};

template <class P>
struct Op<P, 6> {  // colour key with shading by the source's brightest channel
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    if (!nearKey<P>(s, r->op)) {
      Op<P, 3>::apply(d, s, r);
      return;
    }
    const DOUBLE m1 = (DOUBLE)(maxColour<P>(s) + 1);
    const INT level = P::level(r->op);
    for (int c = 0; c < 3; ++c) {
      // t may reach full scale + 1; the blend takes it unreduced.
      const INT t = (INT)((DOUBLE)d[c] * m1 / (DOUBLE)P::kFull);
      d[c] = (typename P::T)P::lerp(d[c], t, level);
    }
  }
};

template <class P>
struct Op<P, 7> {  // colour key with brightness rescale
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    if (nearKey<P>(s, r->op)) return;
    const DOUBLE md1 = (DOUBLE)(maxColour<P>(d) + 1), ms1 = (DOUBLE)(maxColour<P>(s) + 1);
    const INT level = P::level(r->op);
    for (int c = 0; c < 3; ++c) {
      // A destination brighter than the source would rescale past full scale (for a
      // black source even past the range of an INT): limited before the conversion.
      const DOUBLE scaled = (DOUBLE)d[c] * md1 / ms1;
      const INT t = scaled > P::kFull ? P::kFull : (INT)scaled;
      d[c] = (typename P::T)P::lerp(s[c], t, level);
    }
  }
};

template <class P>
struct Op<P, 8> {  // difference
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG*) {
    for (int c = 0; c < 4; ++c) d[c] = (typename P::T)std::abs((INT)d[c] - (INT)s[c]);
  }
};

template <class P>
struct Op<P, 11> {  // fade the source toward the key colour; alpha stays D's
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    const INT f = P::factor(r->op);
    for (int c = 0; c < 3; ++c) d[c] = (typename P::T)P::lerp(s[c], P::key(r->op, c), f);
  }
};

template <class P>
struct Op<P, 12> {  // blend toward the inverse of the source
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    const INT f = P::factor(r->op);
    for (int c = 0; c < 4; ++c) d[c] = (typename P::T)P::lerp(d[c], P::kFull - s[c], f);
  }
};

template <class P>
struct Op<P, 13> {  // blend toward the source's gray
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    const INT f = P::factor(r->op);
    const INT g = ((INT)s[R] + s[G] + s[B]) / 3;
    for (int c = 0; c < 3; ++c) d[c] = (typename P::T)P::lerp(d[c], g, f);
    d[A] = (typename P::T)P::lerp(d[A], s[A], f);
  }
};

template <class P>
struct Op<P, 14> {  // keyed add; alpha stays D's
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    for (int c = 0; c < 3; ++c) d[c] = (typename P::T)P::addClamp(d[c], s[c], s[A], P::key(r->op, c));
  }
};

template <class P>
struct Op<P, 15> {  // key distance of D to gray; reads only D
  static void apply(typename P::T* d, const typename P::T*, const QVXCHG* r) {
    DOUBLE sum = 0.0;
    for (int c = 0; c < 3; ++c) {
      const DOUBLE diff = (DOUBLE)((INT)d[c] - P::key(r->op, c));
      sum += diff * diff;
    }
    const long long v = (long long)(std::sqrt(sum) / (DOUBLE)sqrtf(3.0f));
    d[B] = d[G] = d[R] = (typename P::T)P::lut(r, v);
  }
};

template <class P>
struct Op<P, 17> {  // brightness ramp from the level over the tolerance; reads only D
  static void apply(typename P::T* d, const typename P::T*, const QVXCHG* r) {
    const DOUBLE mean = ((DOUBLE)d[G] + d[R] + d[B]) / 3.0;
    const INT level = P::level(r->op), range = P::tolerance(r->op);
    long long v;
    if ((DOUBLE)level > mean) {
      v = 0;
    } else if (mean > (DOUBLE)range + level) {
      v = P::kFull;
    } else if (range <= level) {
      // No ramp between the level and the range: a step at the level.
      v = P::kFull;
    } else {
      // Means between the range and range + level would ramp past full scale.
      const DOUBLE x = (mean - level) * P::kFull / (DOUBLE)(range - level);
      v = x >= P::kFull ? P::kFull : (long long)x;
    }
    d[B] = d[G] = d[R] = (typename P::T)P::lut(r, v);
  }
};

template <class P>
struct Op<P, 19> {  // scaled add, wrapping around
  static void apply(typename P::T* d, const typename P::T* s, const QVXCHG* r) {
    const long long f = P::factor(r->op);
    for (int c = 0; c < 4; ++c) d[c] = (typename P::T)((d[c] + ((s[c] * f) >> P::kShift)) & P::kFull);
  }
};

template <class P, int Code>
void one(QVXCHG* r) {
  Op<P, Code>::apply(P::px(r->work[0]), P::px(r->work[1]), r);
}

template <class P, int Code>
void four(QVXCHG* dst, const QVXCHG* src) {
  for (int k = 0; k < 4; ++k) Op<P, Code>::apply(P::px(dst->work[k]), P::px(src->work[k]), src);
}

void nothing(QVXCHG*) {}
void nothing4(QVXCHG*, const QVXCHG*) {}

// Code 3 at 8-bit below quality 2: a nibble blend of all four channels at once in
// one 32-bit word; its largest result is 225.
void blendLow8(QVXCHG* r) {
  const DWORD g = r->op.factor8 >> 4;
  const DWORD d = (r->work[0].dw >> 4) & 0x0F0F0F0Fu, s = (r->work[1].dw >> 4) & 0x0F0F0F0Fu;
  r->work[0].dw = d * (15 - g) + s * g;
}
void blendLow8x4(QVXCHG* dst, const QVXCHG* src) {
  const DWORD g = src->op.factor8 >> 4;
  for (int k = 0; k < 4; ++k) {
    const DWORD d = (dst->work[k].dw >> 4) & 0x0F0F0F0Fu, s = (src->work[k].dw >> 4) & 0x0F0F0F0Fu;
    dst->work[k].dw = d * (15 - g) + s * g;
  }
}

// Key mask of codes 4 and 5: slot 0 becomes blue and green at full scale with red
// and alpha 0 when slot 1 is not near the key, all 0 when it is.
template <class P>
void keyMask(QVXCHG* r) {
  typename P::T* d = P::px(r->work[0]);
  const bool keyed = nearKey<P>(P::px(r->work[1]), r->op);
  d[B] = d[G] = keyed ? 0 : (typename P::T)P::kFull;
  d[R] = d[A] = 0;
}

// Key-aware four-sample blend of codes 4 and 5: slots 0 to 3 hold the samples at
// (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1). A sample next to a key-coloured
// pixel takes the key colour instead of a mixture.
template <class P>
void keyBlend4(QVXCHG* r) {
  typedef typename P::T T;
  T* s0 = P::px(r->work[0]);
  if (nearKey<P>(s0, r->op)) return;
  for (int k = 1; k < 4; ++k) {
    const T* sk = P::px(r->work[k]);
    if (nearKey<P>(sk, r->op)) {
      for (int c = 0; c < 4; ++c) s0[c] = sk[c];
      return;
    }
  }
  const QvXCHGWeights w = QvXCHGBilinearWeights(r->fracX, r->fracY);
  const T *s1 = P::px(r->work[1]), *s2 = P::px(r->work[2]), *s3 = P::px(r->work[3]);
  for (int c = 0; c < 4; ++c) s0[c] = (T)((s0[c] * w.w00 + s1[c] * w.w10 + s2[c] * w.w01 + s3[c] * w.w11) >> 14);
}

template <class P>
constexpr QvXCHGOpSet row(int code) {
  switch (code) {
    case 0:
    case 9:
    case 10:
      return {one<P, 0>, four<P, 0>, nullptr, nullptr};
    case 1:
      return {one<P, 1>, four<P, 1>, nullptr, nullptr};
    case 2:
      return {one<P, 2>, four<P, 2>, nullptr, nullptr};
    case 3:
      return {one<P, 3>, four<P, 3>, nullptr, nullptr};
    case 4:
      return {one<P, 4>, four<P, 4>, keyMask<P>, keyBlend4<P>};
    case 5:
      return {one<P, 5>, four<P, 5>, keyMask<P>, keyBlend4<P>};
    case 6:
      return {one<P, 6>, four<P, 6>, nullptr, nullptr};
    case 7:
      return {one<P, 7>, four<P, 7>, nullptr, nullptr};
    case 8:
      return {one<P, 8>, four<P, 8>, nullptr, nullptr};
    case 11:
      return {one<P, 11>, four<P, 11>, nullptr, nullptr};
    case 12:
      return {one<P, 12>, four<P, 12>, nullptr, nullptr};
    case 13:
      return {one<P, 13>, four<P, 13>, nullptr, nullptr};
    case 14:
      return {one<P, 14>, four<P, 14>, nullptr, nullptr};
    case 15:
      return {one<P, 15>, nothing4, nullptr, nullptr};
    case 17:
      return {one<P, 17>, nothing4, nullptr, nullptr};
    case 19:
      return {one<P, 19>, four<P, 19>, nullptr, nullptr};
    default:
      return {nothing, nothing4, nullptr, nullptr};  // 16, 18
  }
}

}  // namespace

#define OP_ROW(P, blend3)                                                                                           \
  {                                                                                                                 \
    row<P>(0), row<P>(1), row<P>(2), blend3, row<P>(4), row<P>(5), row<P>(6), row<P>(7), row<P>(8), row<P>(9),      \
        row<P>(10), row<P>(11), row<P>(12), row<P>(13), row<P>(14), row<P>(15), row<P>(16), row<P>(17), row<P>(18), \
        row<P>(19)                                                                                                  \
  }

// 16-bit, 16-bit precise (the same), 8-bit (low-precision code 3), 8-bit precise.
const QvXCHGOpSet kQvXCHGOps[QVXCHG_OP_ROWS][QVXCHGOP_COUNT] = {
    OP_ROW(P16, row<P16>(3)),
    OP_ROW(P16, row<P16>(3)),
    OP_ROW(P8, (QvXCHGOpSet{blendLow8, blendLow8x4, nullptr, nullptr})),
    OP_ROW(P8, row<P8>(3)),
};
