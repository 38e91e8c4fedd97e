/*
 * Checks how the exchange writers turn pixels in the work slots into destination bytes. Each test
 * builds a record for a type pair, fills the slots by hand, points pDst (and dstBit where pixels
 * are smaller than a byte) at a small buffer and calls pfnWrite for slot 0 or pfnWrite4 for slots
 * 0 to 3. No reader runs, so a wrong byte points to the writer or its selection. Many cases also
 * check where pDst and dstBit end up, since consecutive writes continue from there.
 */
#include <cmath>
#include <limits>

#include "tests/dib/exchange_test_util.h"

namespace {

// A 16-bit record writing type dst (the source 31 has no 8-bit functions).
struct Writer16 : Xchg {
  Writer16(QVPIXELTYPE dst, double dstGamma = 0, double srcGamma = 0) : Xchg(dst, 31, 0, nullptr, dstGamma, srcGamma) {}
};

}  // namespace

TEST(ExchangeWriters, MonoThresholds) {
  // The two writers switch at sums one apart. 32767 + 32768 + 32768 = 98303 already sets the bit
  // in the single writer, but its truncated mean is 32767, so the four-pixel writer leaves it
  // clear until the sum reaches 98304. A sum of 98302 gives 0 in both.
  const struct {
    WORD b, g, r;
    int one, four;
  } cases[] = {{32767, 32768, 32768, 1, 0},
               {32768, 32768, 32768, 1, 1},
               {32767, 32767, 32768, 0, 0},
               {65535, 65535, 65535, 1, 1},
               {0, 0, 0, 0, 0}};
  for (QVPIXELTYPE t : {16u, 17u})
    for (const auto& c : cases) {
      Writer16 x(t);
      BYTE out[2] = {0, 0};
      x.setWork16(0, c.b, c.g, c.r, 0);
      x->pDst = out;
      x->dstBit = 0;
      x->pfnWrite(&x.x);
      // Bit position 0 is the most significant bit of the byte, hence the shift by 7 here and 0xF0
      // for four set pixels below.
      EXPECT_EQ(out[0] >> 7, c.one) << c.b + c.g + c.r;
      for (int k = 0; k < 4; ++k) x.setWork16(k, c.b, c.g, c.r, 0);
      out[0] = 0;
      // Writing moves the position on, so both pointer and bit are set back before the second
      // writer runs.
      x->pDst = out;
      x->dstBit = 0;
      x->pfnWrite4(&x.x);
      EXPECT_EQ(out[0], c.four ? 0xF0 : 0x00) << c.b + c.g + c.r;
    }
}

TEST(ExchangeWriters, EncodingFrom16Bits) {
  const struct {
    QVPIXELTYPE type;
    // Channels are blue, green, red, alpha, and each is cut to its field width by dropping low
    // bits, without rounding. For RGB555, 0x0800, 0x1000 and 0x8000 shifted right by 11 give 1, 2
    // and 16; packed as 1 | 2 << 5 | 16 << 10 that is 0x4041, stored low byte first as 0x41, 0x40.
    WORD px[4];
    BYTE before[8];
    // Only the first bytes entries are compared; the rest stay zero.
    BYTE after[8];
    int bytes;
  } cases[] = {
      {QVPIXELTYPE_GRAY2, {0xFFFF, 0xFFFF, 0x0000, 0}, {0x00}, {0x80}, 1},  // L 43690 >> 14 = 2
      {QVPIXELTYPE_GRAY4, {0x1000, 0x2000, 0x3000, 0}, {0x0F}, {0x2F}, 1},  // L 0x2000 >> 12 = 2, high nibble first
      {QVPIXELTYPE_GRAY8, {65535, 0, 0, 0}, {0}, {85}, 1},                  // L 21845
      {QVPIXELTYPE_GRAY16, {1, 1, 2, 0}, {0xFF, 0xFF}, {1, 0}, 2},
      {QVPIXELTYPE_RGB555, {65535, 65535, 65535, 65535}, {0xFF, 0xFF}, {0xFF, 0x7F}, 2},  // bit 15 cleared
      {QVPIXELTYPE_RGB555, {0x0800, 0x1000, 0x8000, 0}, {0}, {0x41, 0x40}, 2},
      {QVPIXELTYPE_RGB565, {0x07FF, 0x03FF, 0x07FF, 0}, {0xFF, 0xFF}, {0, 0}, 2},  // every field truncated to 0
      {QVPIXELTYPE_RGB565, {0xFFFF, 0xFFFF, 0xFFFF, 0}, {0}, {0xFF, 0xFF}, 2},
      {QVPIXELTYPE_RGB24, {0x80FF, 0x00FF, 0xFFFF, 0}, {9, 9, 9, 9}, {0x80, 0x00, 0xFF, 9}, 3},
      {QVPIXELTYPE_RGB32, {0x0100, 0x02FF, 0x0300, 0x8000}, {0}, {1, 2, 3, 0x80}, 4},
      {QVPIXELTYPE_RGBA32, {0xFFFF, 0, 0x1234, 0xFF00}, {0}, {0xFF, 0, 0x12, 0xFF}, 4},
      {QVPIXELTYPE_RGB101010, {0, 0, 0, 0x7FFF}, {0}, {0, 0, 0, 0x40}, 4},  // alpha field 1
      {QVPIXELTYPE_RGB101010, {0, 0, 0, 0xC000}, {0}, {0, 0, 0, 0xC0}, 4},  // alpha field 3
      {QVPIXELTYPE_RGB101010, {0xFFFF, 0xFFC0, 0x0040, 0}, {0}, {0xFF, 0xFF, 0x1F, 0x00}, 4},
      {QVPIXELTYPE_RGBA64, {1, 0x200, 3, 0xFFFF}, {0}, {1, 0, 0, 2, 3, 0, 0xFF, 0xFF}, 8},
  };
  for (const auto& c : cases) {
    Writer16 x(c.type);
    BYTE out[16];
    std::memcpy(out, c.before, 8);
    std::memset(out + 8, 0xEE, 8);
    x.setWork16(0, c.px[0], c.px[1], c.px[2], c.px[3]);
    x->pDst = out;
    x->pfnWrite(&x.x);
    EXPECT_EQ(0, std::memcmp(out, c.after, c.bytes)) << c.type;
    // The byte right after a 3- or 4-byte pixel must keep its old value, which catches a 24-bit
    // writer that stores a whole DWORD. An 8-byte pixel is left out because before has no element
    // 8.
    if (c.bytes >= 3 && c.bytes < 8) {
      EXPECT_EQ(out[c.bytes], c.before[c.bytes]) << c.type;
    }
    // A single 2- or 4-bit pixel does not fill its byte, so the pointer is checked only for the
    // whole-byte types of this table.
    if (c.type > 19) {
      EXPECT_EQ(x->pDst, out + c.bytes) << c.type;
    }
  }
}

TEST(ExchangeWriters, SubByteWritersKeepTheOtherBits) {
  {
    BYTE b[2] = {0xA5, 0xA5};
    Writer16 x(19);
    x.setWork16(0, 0x3000, 0x3000, 0x3000, 0);
    x->pDst = b;
    x->dstBit = 4;
    x->pfnWrite(&x.x);
    // The value 0x3000 >> 12 = 3 replaces the low nibble of 0xA5 while the high nibble stays. That
    // was the last position in the byte, so dstBit wraps to 0 and pDst moves on.
    EXPECT_EQ(b[0], 0xA3);
    EXPECT_EQ(x->dstBit, 0);
    EXPECT_EQ(x->pDst, b + 1);
  }
  {
    // 1-bit four-pixel writer from bit 6: bits 6, 7 and then 0, 1 of the next byte.
    BYTE b[2] = {0x00, 0x00};
    Writer16 x(17);
    for (int k = 0; k < 4; ++k) x.setWork16(k, 65535, 65535, 65535, 0);
    x->pDst = b;
    x->dstBit = 6;
    x->pfnWrite4(&x.x);
    EXPECT_EQ(b[0], 0x03);
    EXPECT_EQ(b[1], 0xC0);
    EXPECT_EQ(x->dstBit, 2);
    EXPECT_EQ(x->pDst, b + 1);
  }
  {
    BYTE b[3] = {0xFF, 0xFF, 0xFF};
    Writer16 x(18);
    for (int k = 0; k < 4; ++k) x.setWork16(k, 0, 0, 0, 0);
    x->pDst = b;
    x->dstBit = 2;
    x->pfnWrite4(&x.x);
    // Four black 2-bit pixels from bit 2 clear the low six bits of the first byte and the top two
    // of the second. The ones that remain show that the writer masks its own bits only.
    EXPECT_EQ(b[0], 0xC0);
    EXPECT_EQ(b[1], 0x3F);
    EXPECT_EQ(b[2], 0xFF);
    EXPECT_EQ(x->dstBit, 2);
    EXPECT_EQ(x->pDst, b + 1);
  }
  {
    BYTE b[3] = {0x00, 0x00, 0x00};
    Writer16 x(19);
    for (int k = 0; k < 4; ++k)
      x.setWork16(k, (WORD)(0x1111 * (k + 1)), (WORD)(0x1111 * (k + 1)), (WORD)(0x1111 * (k + 1)), 0);
    x->pDst = b;
    x->dstBit = 4;
    x->pfnWrite4(&x.x);
    // The grays shift down to 1, 2, 3 and 4. Starting at the low nibble they straddle three bytes,
    // and the 4 lands in the high nibble of the last one, where pDst stops with dstBit still 4.
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x23);
    EXPECT_EQ(b[2], 0x40);
    EXPECT_EQ(x->dstBit, 4);
    EXPECT_EQ(x->pDst, b + 2);
  }
}

TEST(ExchangeWriters, PaletteIndicesFromTheInverseMap) {
  QVCOLORQUANTIZER map;
  for (int i = 0; i < QVCOLORQUANTIZER_CELLS; ++i) map.index[i] = (BYTE)(i * 7);
  // A cell number holds five bits per channel, with red on top and blue at the bottom. The 8-bit
  // pixel (7, 8, 255) shifted right by 3 and the 16-bit one shifted right by 11 both give blue 0,
  // green 1, red 31, so both writers must find this cell.
  const DWORD cell = (31u << 10) | (1u << 5) | 0u;
  {
    Xchg x(QVPIXELTYPE_PAL8, QVPIXELTYPE_RGB32, 0);
    // The precision decides which view of the work slot the writer reads, so it is confirmed
    // before setWork8 is used.
    ASSERT_EQ(x->precision, QVXCHG_PRECISION_8);
    x->pInverseMap = &map;
    x.setWork8(0, 7, 8, 255, 0);
    BYTE out = 0;
    x->pDst = &out;
    x->pfnWrite(&x.x);
    EXPECT_EQ(out, map.index[cell]);
  }
  {
    Writer16 x(24);
    x->pInverseMap = &map;
    x.setWork16(0, 0x07FF, 0x0800, 0xF800, 0);
    BYTE out = 0;
    x->pDst = &out;
    x->pfnWrite(&x.x);
    EXPECT_EQ(out, map.index[cell]);
  }
  {
    // A 4-bit palette index stays within its nibble even when the map holds larger values.
    QVCOLORQUANTIZER big;
    std::memset(big.index, 0x1E, sizeof big.index);
    Writer16 x(23);
    x->pInverseMap = &big;
    BYTE out[1] = {0x55};
    x->pDst = out;
    x->dstBit = 4;
    x->pfnWrite(&x.x);
    // The low nibble 0xE of the map value goes into the low half of 0x55, and the high half 5 is
    // kept.
    EXPECT_EQ(out[0], 0x5E);
  }
}

TEST(ExchangeWriters, FloatTypes) {
  {
    Writer16 x(32);
    float out[8];
    x.setWork16(0, 65535, 32768, 0, 1);
    x->pDst = reinterpret_cast<BYTE*>(out);
    x->pfnWrite(&x.x);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.50000763f);
    // The comparison is exact, so the writer has to multiply by this same float constant; dividing
    // by 65535 could round differently.
    EXPECT_EQ(out[1], 32768.0f * 1.5259022e-5f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 1.5259022e-5f);
  }
  {
    Writer16 g(22);
    float out[2];
    g.setWork16(0, 65535, 65535, 65532, 0);  // L = 65534
    g->pDst = reinterpret_cast<BYTE*>(out);
    g->pfnWrite(&g.x);
    EXPECT_EQ(out[0], 65534.0f * 1.5259022e-5f);
    EXPECT_EQ(g->pDst, reinterpret_cast<BYTE*>(out + 1));
  }
  {
    // A destination curve (source gamma over destination gamma) on every value, alpha too.
    QVGAMMACURVE curve;
    QvGammaCurve_Construct(&curve, 0.5f);
    Xchg x(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB24, 0, nullptr, 2.0, 1.0);
    // Source gamma 1.0 over destination gamma 2.0 gives the exponent 0.5, which the reference
    // curve above uses too.
    ASSERT_EQ(x->dstCurve.gamma, 0.5f);
    float out[4];
    x.setWork16(0, 16384, 32768, 49152, 65535);
    x->pDst = reinterpret_cast<BYTE*>(out);
    x->pfnWrite(&x.x);
    const WORD in[4] = {16384, 32768, 49152, 65535};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out[c], QvGammaCurve_Eval(&curve, (float)in[c] * 1.5259022e-5f)) << c;
    QvGammaCurve_Free(&curve);
  }
  {
    // At float precision the floats are stored as they are.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Xchg x(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0, nullptr, 1.0, 2.0);
    ASSERT_EQ(x->precision, QVXCHG_PRECISION_FLOAT);
    // Values outside 0 to 1 and a NaN would reveal any clamping or curve in the writer, although
    // the two gammas differ.
    const float in[4] = {1.5f, nan, -0.5f, 0.25f};
    for (int k = 0; k < 4; ++k) std::memcpy(x->work[k].pf, in, sizeof in);
    float out[16];
    x->pDst = reinterpret_cast<BYTE*>(out);
    x->pfnWrite4(&x.x);
    EXPECT_EQ(x->pDst, reinterpret_cast<BYTE*>(out + 16));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(floatBits(out[i]), floatBits(in[i % 4]));
  }
}

TEST(ExchangeWriters, WordWriter) {
  Xchg x(QVPIXELTYPE_RGBA32, QVPIXELTYPE_RGB32, 0);
  // Between two 32-bit types the selector picks the writer that stores each slot as one DWORD, so
  // the fourth byte is carried over like the others.
  ASSERT_EQ(x->pfnWrite4, &QvXCHGWrite4x32);
  for (int k = 0; k < 4; ++k) x->work[k].dw = 0x01020304u * (k + 1);
  // The fifth element is a guard that must survive the four-pixel write.
  DWORD out[5] = {0, 0, 0, 0, 77};
  x->pDst = reinterpret_cast<BYTE*>(out);
  x->pfnWrite4(&x.x);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], 0x01020304u * (k + 1));
  EXPECT_EQ(out[4], 77u);
  EXPECT_EQ(x->pDst, reinterpret_cast<BYTE*>(out + 4));
}
