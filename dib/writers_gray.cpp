// Writers of the mono and grayscale types (QVPIXELTYPE_MONO to QVPIXELTYPE_GRAYFLOAT),
// 16-bit precision only.
#include "dib/writers_generic.h"

namespace qvxchg {
namespace {

// QVPIXELTYPE_MONO and QVPIXELTYPE_GRAY1. The one-pixel writer sets the bit from a sum of 98303, the
// four-pixel writer from a gray level of 32768 (a sum of 98304).
struct Mono {
  static constexpr int kBits = 1;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT bit, const WORD* px) {
    const UINT sum = (UINT)px[0] + px[1] + px[2];
    storeBits<1>(p, bit, Four ? (sum >= 98304u) : (sum >= 98303u));
  }
};

struct Gray2 {
  static constexpr int kBits = 2;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT bit, const WORD* px) {
    storeBits<2>(p, bit, grayLevel(px) >> 14);
  }
};

struct Gray4 {
  static constexpr int kBits = 4;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT bit, const WORD* px) {
    storeBits<4>(p, bit, grayLevel(px) >> 12);
  }
};

struct Gray8 {
  static constexpr int kBits = 8;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    *p = (BYTE)(grayLevel(px) >> 8);
  }
};

struct Gray16 {
  static constexpr int kBits = 16;
  template <bool Four>
  static void encode16(QVXCHG*, BYTE* p, INT, const WORD* px) {
    QvStore<WORD>(p, (WORD)grayLevel(px));
  }
};

struct GrayFloat {
  static constexpr int kBits = 32;
  template <bool Four>
  static void encode16(QVXCHG* r, BYTE* p, INT, const WORD* px) {
    FLOAT v = (FLOAT)grayLevel(px) * 1.5259022e-5f;
    if (QvGammaCurve_IsNotIdentity(&r->dstCurve)) v = QvGammaCurve_Eval(&r->dstCurve, v);
    QvStore<FLOAT>(p, v);
  }
};

}  // namespace
}  // namespace qvxchg

using namespace qvxchg;

#define GRAY_ROW                                                                                      \
  {                                                                                                   \
    writers16<Mono>(), writers16<Mono>(), writers16<Gray2>(), writers16<Gray4>(), writers16<Gray8>(), \
        writers16<Gray16>(), writers16<GrayFloat>()                                                   \
  }

const QvXCHGWriterSet kQvXCHGGrayWriters[QVXCHG_ROWS][QVXCHG_GRAY_TYPES] = {
    GRAY_ROW, GRAY_ROW, {}, {}, {}, {},  // no 8-bit or float precision
};
