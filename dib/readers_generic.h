// The reader kinds of the exchange engine, written once over a pixel codec.
//
// A codec describes one pixel type:
//   kBits        bits per pixel
//   kAlpha       whether the type carries alpha (else the readers write opaque)
//   kAdvance2x2  whether the four-neighbour reader leaves the cursor on the row below
//   decode16<Exact>(record, p, bit, WORD[4])   one pixel at 16-bit precision;
//                Exact selects the x 257 expansion of 8-bit channels over << 8
//   decode8(record, p, BYTE[4])                 at 8-bit precision (PAL8, RGB24 to RGBA32)
//   decodeF(p, FLOAT[4])                        at float precision (RGBAFLOAT)
#pragma once

#include "dib/exchange_internal.h"
#include "dib/fixed14.h"

namespace qvxchg {

struct Pos {
  const BYTE* p;
  INT bit;
};

// The next pixel of a row.
template <class C>
inline Pos nextPos(Pos pos) {
  BYTE* p = const_cast<BYTE*>(pos.p);
  QvXCHGAdvance<C::kBits>(p, pos.bit);
  return {p, pos.bit};
}

// Integer precisions share the reader code; Prec is 16 or 8.
template <int Prec>
struct IntSlot;

template <>
struct IntSlot<16> {
  typedef WORD T;
  static constexpr T kOpaque = 65535;
  static T* of(QVXCHGPIXEL& px) { return px.p16; }
  template <class C, bool Exact>
  static void decode(const QVXCHG* r, Pos pos, T* out) {
    C::template decode16<Exact>(r, pos.p, pos.bit, out);
  }
};

template <>
struct IntSlot<8> {
  typedef BYTE T;
  static constexpr T kOpaque = 255;
  static T* of(QVXCHGPIXEL& px) { return px.p8; }
  template <class C, bool Exact>
  static void decode(const QVXCHG* r, Pos pos, T* out) {
    C::decode8(r, pos.p, out);
  }
};

// One pixel into slot 0; cursor + 1 pixel.
template <class C, int Prec, bool Exact>
void read1(QVXCHG* r) {
  IntSlot<Prec>::template decode<C, Exact>(r, {r->pSrc, r->srcBit}, IntSlot<Prec>::of(r->work[0]));
  QvXCHGAdvance<C::kBits>(r->pSrc, r->srcBit);
}

// Four consecutive pixels into slots 0 to 3; cursor + 4 pixels.
template <class C, int Prec, bool Exact>
void read4(QVXCHG* r) {
  BYTE* p = r->pSrc;
  INT bit = r->srcBit;
  for (int k = 0; k < 4; ++k) {
    IntSlot<Prec>::template decode<C, Exact>(r, {p, bit}, IntSlot<Prec>::of(r->work[k]));
    QvXCHGAdvance<C::kBits>(p, bit);
  }
  r->pSrc = p;
  r->srcBit = bit;
}

// The pixel, the next pixel, the pixel below and the next pixel below into slots
// 0 to 3, with the exact expansion. srcBit never changes.
template <class C, int Prec>
void read2x2(QVXCHG* r) {
  const Pos p0{r->pSrc, r->srcBit};
  const Pos p2{r->pSrc + r->srcPitch, r->srcBit};
  IntSlot<Prec>::template decode<C, true>(r, p0, IntSlot<Prec>::of(r->work[0]));
  IntSlot<Prec>::template decode<C, true>(r, nextPos<C>(p0), IntSlot<Prec>::of(r->work[1]));
  IntSlot<Prec>::template decode<C, true>(r, p2, IntSlot<Prec>::of(r->work[2]));
  IntSlot<Prec>::template decode<C, true>(r, nextPos<C>(p2), IntSlot<Prec>::of(r->work[3]));
  if (C::kAdvance2x2) r->pSrc += r->srcPitch;
}

// The four samples weighted by fracX and fracY into slot 0; the cursor stays.
template <class C, int Prec>
void bilinear(QVXCHG* r) {
  typedef typename IntSlot<Prec>::T T;
  T s[4][4];
  const Pos p0{r->pSrc, r->srcBit};
  const Pos p2{r->pSrc + r->srcPitch, r->srcBit};
  IntSlot<Prec>::template decode<C, true>(r, p0, s[0]);
  IntSlot<Prec>::template decode<C, true>(r, nextPos<C>(p0), s[1]);
  IntSlot<Prec>::template decode<C, true>(r, p2, s[2]);
  IntSlot<Prec>::template decode<C, true>(r, nextPos<C>(p2), s[3]);
  const QvXCHGWeights w = QvXCHGBilinearWeights(r->fracX, r->fracY);
  T* out = IntSlot<Prec>::of(r->work[0]);
  const int channels = C::kAlpha ? 4 : 3;
  for (int c = 0; c < channels; ++c)
    out[c] = (T)((w.w00 * s[0][c] + w.w10 * s[1][c] + w.w01 * s[2][c] + w.w11 * s[3][c]) >> 14);
  if (!C::kAlpha) out[3] = IntSlot<Prec>::kOpaque;
}

// The pixel and the pixel below weighted by fracY into slot 0; the cursor stays.
template <class C, int Prec>
void linear(QVXCHG* r) {
  typedef typename IntSlot<Prec>::T T;
  T a[4], b[4];
  IntSlot<Prec>::template decode<C, true>(r, {r->pSrc, r->srcBit}, a);
  IntSlot<Prec>::template decode<C, true>(r, {r->pSrc + r->srcPitch, r->srcBit}, b);
  const UINT f = (UINT)r->fracY, g = QV_ONE14 - f;
  T* out = IntSlot<Prec>::of(r->work[0]);
  const int channels = C::kAlpha ? 4 : 3;
  for (int c = 0; c < channels; ++c) out[c] = (T)((g * a[c] + f * b[c]) / QV_ONE14);
  if (!C::kAlpha) out[3] = IntSlot<Prec>::kOpaque;
}

// Float precision (QVPIXELTYPE_RGBAFLOAT on both sides): the floats as stored.
template <class C>
void read1F(QVXCHG* r) {
  C::decodeF(r->pSrc, r->work[0].pf);
  r->pSrc += C::kBits / 8;
}

template <class C>
void read4F(QVXCHG* r) {
  for (int k = 0; k < 4; ++k) C::decodeF(r->pSrc + k * (C::kBits / 8), r->work[k].pf);
  r->pSrc += 4 * (C::kBits / 8);
}

template <class C>
void read2x2F(QVXCHG* r) {
  const BYTE* p = r->pSrc;
  const int step = C::kBits / 8;
  C::decodeF(p, r->work[0].pf);
  C::decodeF(p + step, r->work[1].pf);
  C::decodeF(p + r->srcPitch, r->work[2].pf);
  C::decodeF(p + r->srcPitch + step, r->work[3].pf);
  if (C::kAdvance2x2) r->pSrc += r->srcPitch;
}

template <class C>
void bilinearF(QVXCHG* r) {
  FLOAT s[4][4];
  const BYTE* p = r->pSrc;
  const int step = C::kBits / 8;
  C::decodeF(p, s[0]);
  C::decodeF(p + step, s[1]);
  C::decodeF(p + r->srcPitch, s[2]);
  C::decodeF(p + r->srcPitch + step, s[3]);
  const FLOAT wx = (FLOAT)r->fracX * 6.1035156e-5f, wy = (FLOAT)r->fracY * 6.1035156e-5f;
  const FLOAT w00 = (1.0f - wx) * (1.0f - wy), w10 = (1.0f - wy) * wx, w01 = (1.0f - wx) * wy, w11 = wy * wx;
  FLOAT* out = r->work[0].pf;
  for (int c = 0; c < 4; ++c) out[c] = ((w10 * s[1][c] + w00 * s[0][c]) + w01 * s[2][c]) + w11 * s[3][c];
}

template <class C>
void linearF(QVXCHG* r) {
  FLOAT a[4], b[4];
  C::decodeF(r->pSrc, a);
  C::decodeF(r->pSrc + r->srcPitch, b);
  const FLOAT w = (FLOAT)r->fracY * 6.1035156e-5f;
  FLOAT* out = r->work[0].pf;
  for (int c = 0; c < 4; ++c) out[c] = (1.0f - w) * a[c] + w * b[c];
}

// The table entries of one type at 16-bit precision, without and with
// interpolation.
template <class C>
constexpr QvXCHGReaderSet readers16() {
  return {read1<C, 16, false>, read4<C, 16, false>, read2x2<C, 16>,
          read1<C, 16, false>, read1<C, 16, false>, read1<C, 16, false>};
}
template <class C>
constexpr QvXCHGReaderSet readers16Interpolating() {
  return {read1<C, 16, true>, read4<C, 16, true>, read2x2<C, 16>, bilinear<C, 16>, linear<C, 16>, bilinear<C, 16>};
}

}  // namespace qvxchg
