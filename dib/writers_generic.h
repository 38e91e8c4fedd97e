// The writer kinds of the exchange engine, written once over a pixel codec.
//
// A codec describes one destination type:
//   kBits                                       bits per pixel
//   encode16<Four>(record, p, bit, WORD[4])     one pixel from 16-bit precision; Four
//                                               is set in the four-pixel writer
//   encode8(record, p, BYTE[4])                 from 8-bit precision (PAL8, RGB24 to RGBA32)
//   encodeF(p, FLOAT[4])                        from float precision (RGBAFLOAT)
#pragma once

#include "dib/exchange_internal.h"

namespace qvxchg {

// Stores a sub-byte pixel, keeping the other bits of the byte.
template <int Bits>
inline void storeBits(BYTE* p, INT bit, unsigned value) {
  const int shift = QvXCHGSubByteShift<Bits>(bit);
  const unsigned mask = ((1u << Bits) - 1u) << shift;
  *p = (BYTE)((*p & ~mask) | ((value << shift) & mask));
}

// Gray level of a 16-bit working pixel: floor((blue + green + red) / 3).
inline UINT grayLevel(const WORD* px) { return ((UINT)px[0] + px[1] + px[2]) / 3u; }

template <class C>
void write1_16(QVXCHG* r) {
  C::template encode16<false>(r, r->pDst, r->dstBit, r->work[0].p16);
  QvXCHGAdvance<C::kBits>(r->pDst, r->dstBit);
}

template <class C>
void write4_16(QVXCHG* r) {
  BYTE* p = r->pDst;
  INT bit = r->dstBit;
  for (int k = 0; k < 4; ++k) {
    C::template encode16<true>(r, p, bit, r->work[k].p16);
    QvXCHGAdvance<C::kBits>(p, bit);
  }
  r->pDst = p;
  r->dstBit = bit;
}

template <class C>
void write1_8(QVXCHG* r) {
  C::encode8(r, r->pDst, r->work[0].p8);
  r->pDst += C::kBits / 8;
}

template <class C>
void write4_8(QVXCHG* r) {
  for (int k = 0; k < 4; ++k) C::encode8(r, r->pDst + k * (C::kBits / 8), r->work[k].p8);
  r->pDst += 4 * (C::kBits / 8);
}

template <class C>
void write1F(QVXCHG* r) {
  C::encodeF(r->pDst, r->work[0].pf);
  r->pDst += C::kBits / 8;
}

template <class C>
void write4F(QVXCHG* r) {
  for (int k = 0; k < 4; ++k) C::encodeF(r->pDst + k * (C::kBits / 8), r->work[k].pf);
  r->pDst += 4 * (C::kBits / 8);
}

// The writers do not depend on interpolation: both rows of a precision hold the same.
template <class C>
constexpr QvXCHGWriterSet writers16() {
  return {write1_16<C>, write4_16<C>};
}

}  // namespace qvxchg
