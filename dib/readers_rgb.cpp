// Readers of the palette and RGB types (QVPIXELTYPE_PAL4 to QVPIXELTYPE_RGBAFLOAT) at
// every precision they have:
// 16-bit for all, 8-bit for 24, 27, 28 and 29, float for 32.
#include "dib/dib_math.h"
#include "dib/fixed14.h"
#include "dib/readers_generic.h"

namespace qvxchg {
namespace {

// Multiplying by 257 repeats the byte in both halves, so 255 reaches 65535; shifting stops at
// 65280. For 200 the results are 51400 and 51200.
template <bool Exact>
inline WORD expand8(BYTE c) {
  return Exact ? (WORD)(c * 257) : (WORD)(c << 8);
}

// Colour-table entries are always expanded by shifting; palettes carry no alpha.
inline void paletteEntry16(const QVXCHG* r, unsigned index, WORD* out) {
  // The index is used as it comes from the pixel, so the table must cover every index that occurs
  // in the image.
  const RGBQUAD& e = r->pSrcColors[index];
  out[0] = (WORD)(e.rgbBlue << 8);
  out[1] = (WORD)(e.rgbGreen << 8);
  out[2] = (WORD)(e.rgbRed << 8);
  out[3] = 65535;
}
// The table bytes unchanged, so this form loses nothing, unlike the shifted one where white is
// 65280.
inline void paletteEntry8(const QVXCHG* r, unsigned index, BYTE* out) {
  const RGBQUAD& e = r->pSrcColors[index];
  out[0] = e.rgbBlue;
  out[1] = e.rgbGreen;
  out[2] = e.rgbRed;
  out[3] = 255;
}

// Has no decode8, so this type can only be placed in the 16-bit rows of the table.
struct Pal4 {
  static constexpr int kBits = 4;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG* r, const BYTE* p, INT bit, WORD* out) {
    // Exact is ignored: even the interpolating readers blend the shifted table colours, never the
    // raw indices.
    paletteEntry16(r, (*p >> QvXCHGSubByteShift<4>(bit)) & 15, out);
  }
};

struct Pal8 {
  static constexpr int kBits = 8;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG* r, const BYTE* p, INT, WORD* out) {
    paletteEntry16(r, *p, out);
  }
  static void decode8(const QVXCHG* r, const BYTE* p, BYTE* out) { paletteEntry8(r, *p, out); }
};

// Fields are shifted to the top of 16 bits without bit replication.
struct Rgb555 {
  static constexpr int kBits = 16;
  static constexpr bool kAlpha = false;
  // With true, read2x2 moves pSrc down one row after reading, so repeated calls walk down a
  // column; the types with false stay on the same row.
  static constexpr bool kAdvance2x2 = true;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    // Bit 15 is ignored. A full field of 31 becomes 63488, not 65535, with or without Exact.
    const unsigned v = QvLoad<WORD>(p);
    out[0] = (WORD)((v & 0x1F) << 11);
    out[1] = (WORD)(((v >> 5) & 0x1F) << 11);
    out[2] = (WORD)(((v >> 10) & 0x1F) << 11);
    out[3] = 65535;
  }
};

struct Rgb565 {
  static constexpr int kBits = 16;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = true;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    const unsigned v = QvLoad<WORD>(p);
    out[0] = (WORD)((v & 0x1F) << 11);
    // Green has one bit more and so shifts by one less. White comes out as 64512 in green but
    // 63488 in red and blue.
    out[1] = (WORD)(((v >> 5) & 0x3F) << 10);
    out[2] = (WORD)(((v >> 11) & 0x1F) << 11);
    out[3] = 65535;
  }
};

struct Rgb24 {
  static constexpr int kBits = 24;
  static constexpr bool kAlpha = false;
  static constexpr bool kAdvance2x2 = true;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    out[0] = expand8<Exact>(p[0]);
    out[1] = expand8<Exact>(p[1]);
    out[2] = expand8<Exact>(p[2]);
    out[3] = 65535;
  }
  static void decode8(const QVXCHG*, const BYTE* p, BYTE* out) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = 255;
  }
};

// QVPIXELTYPE_RGB32 and QVPIXELTYPE_RGBA32: bytes blue, green, red, alpha.
struct Rgb32 {
  static constexpr int kBits = 32;
  // Alpha is taken from the fourth byte for RGB32 as well as RGBA32, and the interpolating readers
  // blend it: a pixel stored with 0 there stays at 0 instead of becoming opaque.
  static constexpr bool kAlpha = true;
  static constexpr bool kAdvance2x2 = true;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    for (int c = 0; c < 4; ++c) out[c] = expand8<Exact>(p[c]);
  }
  static void decode8(const QVXCHG*, const BYTE* p, BYTE* out) { std::memcpy(out, p, 4); }
};

struct Rgb101010 {
  static constexpr int kBits = 32;
  static constexpr bool kAlpha = true;
  static constexpr bool kAdvance2x2 = true;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    const DWORD v = QvLoad<DWORD>(p);
    // Ten-bit fields are shifted up without replication, so 1023 becomes 65472.
    out[0] = (WORD)((v & 0x3FF) << 6);
    out[1] = (WORD)(((v >> 10) & 0x3FF) << 6);
    out[2] = (WORD)(((v >> 20) & 0x3FF) << 6);
    // The two alpha bits are scaled over the full range instead: 1 gives 21845 and 3 gives 65535,
    // fully opaque.
    out[3] = (WORD)((v >> 30) * 0x5555);
  }
};

struct Rgba64 {
  static constexpr int kBits = 64;
  static constexpr bool kAlpha = true;
  static constexpr bool kAdvance2x2 = false;
  template <bool Exact>
  static void decode16(const QVXCHG*, const BYTE* p, INT, WORD* out) {
    // The stored words already have the slot's order and precision, so no expansion or curve
    // applies.
    std::memcpy(out, p, 8);
  }
};

struct RgbaFloat {
  static constexpr int kBits = 128;
  static constexpr bool kAlpha = true;
  static constexpr bool kAdvance2x2 = true;
  // Each value, alpha included, through the source curve when it is not the
  // identity, then to 16 bits.
  template <bool Exact>
  static void decode16(const QVXCHG* r, const BYTE* p, INT, WORD* out) {
    FLOAT v[4];
    std::memcpy(v, p, sizeof v);
    // Tested once per pixel, so an identity curve costs no evaluation for the four channels.
    const bool curve = QvGammaCurve_IsNotIdentity(&r->srcCurve);
    for (int c = 0; c < 4; ++c) out[c] = QvFloatTo16(curve ? QvGammaCurve_Eval(&r->srcCurve, v[c]) : v[c]);
  }
  // The source curve is not applied on this path; a caller that needs it must handle it on the
  // floats.
  static void decodeF(const BYTE* p, FLOAT* out) { std::memcpy(out, p, 16); }
};

// Area reader of the 24-bit type at 8-bit precision: the mean of the whole pixels
// inside the 2.14 rectangle (fracX, fracY, areaWidth, areaHeight). pSrc addresses
// pixel (0, 0) and srcPitch counts pixels from one row to the next.
void readArea24(QVXCHG* r) {
  // The start is rounded up and the end down, so partly covered pixels do not count. A start of
  // 0.5 and a width of 3.0 end at 3.5, which selects pixels 1 and 2.
  const INT x0 = QvCeil14(r->fracX) / QV_ONE14, x1 = QvFloor14(r->fracX + r->areaWidth) / QV_ONE14;
  const INT y0 = QvCeil14(r->fracY) / QV_ONE14, y1 = QvFloor14(r->fracY + r->areaHeight) / QV_ONE14;
  unsigned long long sum[3] = {0, 0, 0}, count = 0;
  for (INT y = y0; y < y1; ++y) {
    // The pitch is in pixels here, hence the factor 3, whereas the other readers add srcPitch as
    // bytes. The 64-bit product keeps large images from overflowing the offset.
    const BYTE* row = r->pSrc + 3 * ((long long)y * r->srcPitch);
    for (INT x = x0; x < x1; ++x) {
      const BYTE* px = row + 3 * (long long)x;
      sum[0] += px[0];
      sum[1] += px[1];
      sum[2] += px[2];
      ++count;
    }
  }
  BYTE* out = r->work[0].p8;
  // A rectangle that holds no whole pixel gives opaque black rather than a division by zero. The
  // mean is cut, not rounded: 254 and 255 give 254. The cursor does not move.
  for (int c = 0; c < 3; ++c) out[c] = count ? (BYTE)(sum[c] / count) : 0;
  out[3] = 255;
}

template <class C>
constexpr QvXCHGReaderSet readers8() {
  // Without interpolation the last three entries fall back to read1, which ignores the fractions
  // and advances the cursor by a pixel; bilinear and linear leave it in place.
  return {read1<C, 8, false>, read4<C, 8, false>, read2x2<C, 8>,
          read1<C, 8, false>, read1<C, 8, false>, read1<C, 8, false>};
}
template <class C>
constexpr QvXCHGReaderSet readers8Interpolating() {
  // Same order of entries as the 16-bit sets: one pixel, four pixels, two by two, bilinear,
  // linear, area. The area entry is the bilinear reader here.
  return {read1<C, 8, false>, read4<C, 8, false>, read2x2<C, 8>, bilinear<C, 8>, linear<C, 8>, bilinear<C, 8>};
}

constexpr QvXCHGReaderSet readers8Of32() {
  // Only the four-pixel entry differs from readers8: it copies whole pixels, as no byte needs
  // converting.
  return {read1<Rgb32, 8, false>, QvXCHGRead4x32,         read2x2<Rgb32, 8>,
          read1<Rgb32, 8, false>, read1<Rgb32, 8, false>, read1<Rgb32, 8, false>};
}
constexpr QvXCHGReaderSet readers8InterpolatingOf32() {
  return {read1<Rgb32, 8, false>, QvXCHGRead4x32,   read2x2<Rgb32, 8>,
          QvXCHGReadBilinear32,   linear<Rgb32, 8>, QvXCHGReadBilinear32};
}
constexpr QvXCHGReaderSet readers8InterpolatingOf24() {
  // The one set with a true area reader in the last entry. Code that calls it must first set pSrc
  // to pixel (0, 0) and the pitch in pixels, unlike for the other entries.
  return {read1<Rgb24, 8, false>, read4<Rgb24, 8, false>, read2x2<Rgb24, 8>,
          bilinear<Rgb24, 8>,     linear<Rgb24, 8>,       readArea24};
}

constexpr QvXCHGReaderSet readersFloat() {
  // Float readers copy the stored values, so numbers outside 0.0 to 1.0 pass through unclamped.
  return {read1F<RgbaFloat>, read4F<RgbaFloat>, read2x2F<RgbaFloat>,
          read1F<RgbaFloat>, read1F<RgbaFloat>, read1F<RgbaFloat>};
}
constexpr QvXCHGReaderSet readersFloatInterpolating() {
  return {read1F<RgbaFloat>,    read4F<RgbaFloat>,  read2x2F<RgbaFloat>,
          bilinearF<RgbaFloat>, linearF<RgbaFloat>, bilinearF<RgbaFloat>};
}

// All its entries are null: it marks a type that has no reader at that precision.
constexpr QvXCHGReaderSet none{};

}  // namespace
}  // namespace qvxchg

// A plain function around the template, so that code outside this file can name the reader.
void QvXCHGReadBilinear32(QVXCHG* r) { qvxchg::bilinear<qvxchg::Rgb32, 8>(r); }

void QvXCHGRead4x32(QVXCHG* r) {
  // The copy makes no demand on the alignment of pSrc. Each slot receives blue, green, red, alpha
  // in stored order, as decode8 would write them.
  for (int k = 0; k < 4; ++k) std::memcpy(&r->work[k].dw, r->pSrc + 4 * k, 4);
  r->pSrc += 16;
}

using namespace qvxchg;

// Rgb32 fills two columns, codes 28 and 29. The macro suits only the 16-bit rows, since it names
// codecs that have no decode8; the other rows are written out with none in the gaps.
#define RGB_ROW(make)                                                                                        \
  {                                                                                                          \
    make<Pal4>(), make<Pal8>(), make<Rgb555>(), make<Rgb565>(), make<Rgb24>(), make<Rgb32>(), make<Rgb32>(), \
        make<Rgb101010>(), make<Rgba64>(), make<RgbaFloat>()                                                 \
  }

//                                     23    24                            25    26    27
//                                     28                   29                   30    31    32
const QvXCHGReaderSet kQvXCHGRgbReaders[QVXCHG_ROWS][QVXCHG_RGB_TYPES] = {
    RGB_ROW(readers16),
    RGB_ROW(readers16Interpolating),
    {none, readers8<Pal8>(), none, none, readers8<Rgb24>(), readers8Of32(), readers8Of32(), none, none, none},
    {none, readers8Interpolating<Pal8>(), none, none, readers8InterpolatingOf24(), readers8InterpolatingOf32(),
     readers8InterpolatingOf32(), none, none, none},
    {none, none, none, none, none, none, none, none, none, readersFloat()},
    {none, none, none, none, none, none, none, none, none, readersFloatInterpolating()},
};
