// Writers of the palette and RGB types (QVPIXELTYPE_PAL4 to QVPIXELTYPE_RGBAFLOAT) at
// every precision they have:
// 16-bit for all, 8-bit for 24, 27, 28 and 29, float for 32. Channels are reduced
// by truncation; nothing is rounded or dithered here.
#include "dib/writers_generic.h"

namespace qvxchg {
namespace {

// Packs the top five bits of the first three channels into a 15-bit cell, 0 to 32767, with px[2]
// highest; px[3] plays no part. A pixel with only px[0] at 65535 gives cell 31. The record must
// carry an inverse map, since pInverseMap is dereferenced for each pixel.
inline BYTE inverseMap16(const QVXCHG* r, const WORD* px) {
  const DWORD cell = ((DWORD)(px[2] >> 11) << 10) | ((DWORD)(px[1] >> 11) << 5) | (DWORD)(px[0] >> 11);
  return r->pInverseMap->index[cell];
}

// The index of a 4-bit palette is kept to its nibble, so that a map with larger
// entries never spills into the neighbouring pixel.
struct Pal4 {
  static constexpr int kBits = 4;
  template <bool Four>
  static void encode16(QVXCHG* r, BYTE* p, INT bit, const WORD* px) {
    storeBits<4>(p, bit, inverseMap16(r, px) & 15u);
  }
};

struct Pal8 {
  static constexpr int kBits = 8;
  template <bool Four>
  static void encode16(QVXCHG* r, BYTE* p, INT, const WORD* px) {
    *p = inverseMap16(r, px);
  }
  // The 8-bit route leaves the cell to QvColorQuantizerCell, which takes the channels in the
  // reverse of their order in the pixel.
  static void encode8(QVXCHG* r, BYTE* p, const BYTE* px) {
    *p = r->pInverseMap->index[QvColorQuantizerCell(px[2], px[1], px[0])];
  }
};

// Five bits a channel with px[2] on top. Bit 15 stays 0, so three full channels store 0x7FFF.
struct Rgb555 {
  static constexpr int kBits = 16;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    QvStore<WORD>(p, (WORD)(((px[2] >> 11) << 10) | ((px[1] >> 11) << 5) | (px[0] >> 11)));
  }
};

struct Rgb565 {
  static constexpr int kBits = 16;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    // The middle channel keeps six bits, hence its shift by 10 instead of 11: three channels of
    // 0x8000 store 0x8410.
    QvStore<WORD>(p, (WORD)(((px[2] >> 11) << 11) | ((px[1] >> 10) << 5) | (px[0] >> 11)));
  }
};

struct Rgb24 {
  static constexpr int kBits = 24;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    // Only the high byte is kept, so 0x80FF becomes 0x80; px[3] is dropped.
    p[0] = (BYTE)(px[0] >> 8);
    p[1] = (BYTE)(px[1] >> 8);
    p[2] = (BYTE)(px[2] >> 8);
  }
  static void encode8(QVXCHG*, BYTE* p, const BYTE* px) {
    p[0] = px[0];
    p[1] = px[1];
    p[2] = px[2];
  }
};

// QVPIXELTYPE_RGB32 and QVPIXELTYPE_RGBA32.
struct Rgb32 {
  static constexpr int kBits = 32;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    // The fourth channel is stored like the others for both types, so RGB32 also receives what the
    // work pixel holds there.
    for (int c = 0; c < 4; ++c) p[c] = (BYTE)(px[c] >> 8);
  }
  static void encode8(QVXCHG*, BYTE* p, const BYTE* px) { std::memcpy(p, px, 4); }
};

struct Rgb101010 {
  static constexpr int kBits = 32;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    // Ten bits a channel and two for px[3], which becomes 0 below 16384. The cast to DWORD comes
    // before the shift because 3 << 30 would overflow a signed int.
    QvStore<DWORD>(p, (DWORD)(px[0] >> 6) | ((DWORD)(px[1] >> 6) << 10) | ((DWORD)(px[2] >> 6) << 20) |
                          ((DWORD)(px[3] >> 14) << 30));
  }
};

struct Rgba64 {
  static constexpr int kBits = 64;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    // The four words are stored at full precision; memcpy puts no alignment demand on p.
    std::memcpy(p, px, 8);
  }
};

struct RgbaFloat {
  static constexpr int kBits = 128;
  template <bool Four>
  static void encode16(QVXCHG* r, BYTE* p, INT, const WORD* px) {
    // Tested once per pixel; a curve then applies to all four channels, px[3] included. The factor
    // below is about 1 / 65535, so 65535 enters the curve as roughly 1.0.
    const bool curve = QvGammaCurve_IsNotIdentity(&r->dstCurve);
    FLOAT v[4];
    for (int c = 0; c < 4; ++c) {
      v[c] = (FLOAT)px[c] * 1.5259022e-5f;
      if (curve) v[c] = QvGammaCurve_Eval(&r->dstCurve, v[c]);
    }
    std::memcpy(p, v, sizeof v);
  }
  // The floats as they are, unclamped.
  static void encodeF(BYTE* p, const FLOAT* px) { std::memcpy(p, px, 16); }
};

template <class C>
constexpr QvXCHGWriterSet writers8() {
  return {write1_8<C>, write4_8<C>};
}
// Pairs the template's one-pixel writer with a four-pixel writer that copies each work pixel as
// one DWORD.
constexpr QvXCHGWriterSet writers8Of32() { return {write1_8<Rgb32>, QvXCHGWrite4x32}; }
constexpr QvXCHGWriterSet writersFloat() { return {write1F<RgbaFloat>, write4F<RgbaFloat>}; }
// Fills the table columns of types without a writer at a precision; its writer pointers are null.
constexpr QvXCHGWriterSet none{};

}  // namespace
}  // namespace qvxchg

// Moves pDst on by 16 bytes and leaves dstBit alone, since 32-bit pixels end on a byte boundary.
void QvXCHGWrite4x32(QVXCHG* r) {
  for (int k = 0; k < 4; ++k) std::memcpy(r->pDst + 4 * k, &r->work[k].dw, 4);
  r->pDst += 16;
}

using namespace qvxchg;

// Entries must keep the pixel type order, or a type gets another's writer. Rgb32 stands twice, for
// RGB32 and RGBA32.
#define RGB_ROW                                                                                                     \
  {                                                                                                                 \
    writers16<Pal4>(), writers16<Pal8>(), writers16<Rgb555>(), writers16<Rgb565>(), writers16<Rgb24>(),             \
        writers16<Rgb32>(), writers16<Rgb32>(), writers16<Rgb101010>(), writers16<Rgba64>(), writers16<RgbaFloat>() \
  }
#define RGB_ROW8 \
  { none, writers8<Pal8>(), none, none, writers8<Rgb24>(), writers8Of32(), writers8Of32(), none, none, none }
#define RGB_ROWF \
  { none, none, none, none, none, none, none, none, none, writersFloat() }

//                                             QVPIXELTYPE_PAL4 to QVPIXELTYPE_RGBAFLOAT
const QvXCHGWriterSet kQvXCHGRgbWriters[QVXCHG_ROWS][QVXCHG_RGB_TYPES] = {
    RGB_ROW, RGB_ROW, RGB_ROW8, RGB_ROW8, RGB_ROWF, RGB_ROWF,
};
