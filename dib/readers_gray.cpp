// Readers of the mono and grayscale types (QVPIXELTYPE_MONO to QVPIXELTYPE_GRAYFLOAT),
// 16-bit precision only.
#include "dib/readers_generic.h"

namespace qvxchg {
namespace {

// The three colour channels are equal, so later code can treat the pixel like any other colour;
// the fourth is opaque.
inline void setGray(WORD* out, WORD level) {
  out[0] = out[1] = out[2] = level;
  out[3] = 65535;
}

// QVPIXELTYPE_MONO and QVPIXELTYPE_GRAY1: 0 black, 1 white (the colour table is not consulted).
struct Mono {
  static constexpr int kBits = 1;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT bit, WORD* out) {
    // White maps to the full 65535 whether or not Exact is set.
    setGray(out, ((*p >> QvXCHGSubByteShift<1>(bit)) & 1) ? 65535 : 0);
  }
};

struct Gray2 {
  static constexpr int kBits = 2;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT bit, WORD* out) {
    // 3 x 0x5555 is 65535, so the four levels spread evenly over the full range: 0, 21845, 43690,
    // 65535.
    setGray(out, (WORD)(((*p >> QvXCHGSubByteShift<2>(bit)) & 3) * 0x5555));
  }
};

struct Gray4 {
  static constexpr int kBits = 4;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT bit, WORD* out) {
    // The same idea for 16 levels: 15 x 0x1111 is 65535, and level 8 becomes 0x8888.
    setGray(out, (WORD)(((*p >> QvXCHGSubByteShift<4>(bit)) & 15) * 0x1111));
  }
};

struct Gray8 {
  static constexpr int kBits = 8;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    // White becomes 65535 with Exact and 65280 without. read2x2 always asks for the exact form, so
    // in the row without interpolation its levels differ slightly from those of read1 and read4.
    setGray(out, Exact ? (WORD)(*p * 257) : (WORD)(*p << 8));
  }
};

struct Gray16 {
  static constexpr int kBits = 16;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    setGray(out, QvLoad<WORD>(p));
  }
};

struct GrayFloat {
  static constexpr int kBits = 32;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG* r, const BYTE* p, INT, WORD* out) {
    FLOAT v = QvLoad<FLOAT>(p);
    // The curve works on the float, before the value is reduced to 16 bits.
    if (QvGammaCurve_IsNotIdentity(&r->srcCurve)) v = QvGammaCurve_Eval(&r->srcCurve, v);
    setGray(out, QvFloatTo16(v));
  }
};

}  // namespace
}  // namespace qvxchg

using namespace qvxchg;

// Mono appears twice because codes 16 and 17 share their decoding; the columns follow the type
// codes up to 22.
#define GRAY_ROW(make) \
  { make<Mono>(), make<Mono>(), make<Gray2>(), make<Gray4>(), make<Gray8>(), make<Gray16>(), make<GrayFloat>() }

// The first row is without interpolation, the second with it. The empty rows hold null pointers,
// so they must not be called through.
const QvXCHGReaderSet kQvXCHGGrayReaders[QVXCHG_ROWS][QVXCHG_GRAY_TYPES] = {
    GRAY_ROW(readers16), GRAY_ROW(readers16Interpolating), {}, {}, {}, {},  // no 8-bit or float precision
};
