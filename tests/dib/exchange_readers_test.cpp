/*
 * Checks how the reader functions of an exchange record turn stored bytes into working pixels.
 * Each test builds a record, points pSrc at a small buffer, sets whatever srcBit, srcPitch,
 * fractions or colour table the reader needs, then calls through a function pointer and compares
 * the working pixels. The single and four-pixel readers move the cursor on, so repeated calls walk
 * the row, while the weighted readers leave it for the caller to move. The expected numbers also
 * fix the rounding: weighted results are truncated, and floats are rounded to the nearest word.
 */
#include <cmath>
#include <limits>

#include "tests/dib/exchange_test_util.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 16-bit record reading type src (the destination 31 has no 8-bit functions).
struct Reader16 : Xchg {
  // With both gammas left at 0 the two defaults cancel to a ratio of 1, so no curve alters the
  // values unless a test passes gammas itself.
  Reader16(QVPIXELTYPE src, DWORD quality, double dstGamma = 0, double srcGamma = 0)
      : Xchg(31, src, quality, nullptr, dstGamma, srcGamma) {}
};

}  // namespace

TEST(ExchangeReaders, PackedCursorMoves) {
  {
    BYTE b[2] = {0x01, 0x80};
    Reader16 x(17, 0);
    x->pSrc = b;
    // srcBit counts from the most significant bit, so position 7 is the last pixel of the byte.
    // Reading it has to wrap the position to 0 and step pSrc together.
    x->srcBit = 7;
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 65535, 65535, 65535, 65535));  // bit 0 of the byte
    EXPECT_EQ(x->srcBit, 0);
    EXPECT_EQ(x->pSrc, b + 1);
  }
  {
    BYTE b[2] = {0xA5, 0x00};
    Reader16 x(19, 0);
    x->pSrc = b;
    x->srcBit = 0;
    x->pfnRead(&x.x);
    // A 4-bit value is repeated through the word: 0xA x 0x1111 = 0xAAAA. The first read moves only
    // the bit position, and the second finishes the byte and moves the pointer.
    EXPECT_TRUE(Work16Is(x.x, 0, 0xAAAA, 0xAAAA, 0xAAAA, 65535));  // high nibble first
    EXPECT_EQ(x->srcBit, 4);
    EXPECT_EQ(x->pSrc, b);
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 0x5555, 0x5555, 0x5555, 65535));
    EXPECT_EQ(x->srcBit, 0);
    EXPECT_EQ(x->pSrc, b + 1);
  }
  {
    // Four-pixel reader, QVPIXELTYPE_GRAY1 from bit 6: pixels 6 and 7, then 0 and 1 of the next byte.
    BYTE b[2] = {0x02, 0x40};  // bit positions 6 (value 1), 7 (0); next byte 0 (0), 1 (1)
    Reader16 x(17, 0);
    x->pSrc = b;
    x->srcBit = 6;
    x->pfnRead4(&x.x);
    const WORD expect[4] = {65535, 0, 0, 65535};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Work16Is(x.x, k, expect[k], expect[k], expect[k], 65535));
    // 6 + 4 pixels make position 10, which is one whole byte and position 2.
    EXPECT_EQ(x->srcBit, 2);
    EXPECT_EQ(x->pSrc, b + 1);
  }
  {
    // Type 18 from bit 2: three pixels of the byte and the first of the next.
    BYTE b[2] = {0x1B, 0x80};  // 00 01 10 11 | 10 ...
    Reader16 x(18, 0);
    x->pSrc = b;
    x->srcBit = 2;
    x->pfnRead4(&x.x);
    // A 2-bit value v becomes v x 0x5555, so 01, 10 and 11 give 0x5555, 0xAAAA and 0xFFFF. Four
    // such pixels take exactly eight bits, hence the unchanged srcBit and the pointer one byte on.
    const WORD expect[4] = {0x5555, 0xAAAA, 0xFFFF, 0xAAAA};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Work16Is(x.x, k, expect[k], expect[k], expect[k], 65535));
    EXPECT_EQ(x->srcBit, 2);
    EXPECT_EQ(x->pSrc, b + 1);
  }
  {
    // Type 19: four pixels are two bytes, the bit position is kept.
    BYTE b[3] = {0x12, 0x34, 0x56};
    Reader16 x(19, 0);
    x->pSrc = b;
    x->srcBit = 4;
    x->pfnRead4(&x.x);
    // Starting at the low nibble, the pixels are 2 from the first byte, 3 and 4 from the second
    // and 5 from the high nibble of the third, so the reader touches three bytes although it
    // advances by two.
    const WORD expect[4] = {0x2222, 0x3333, 0x4444, 0x5555};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Work16Is(x.x, k, expect[k], expect[k], expect[k], 65535));
    EXPECT_EQ(x->srcBit, 4);
    EXPECT_EQ(x->pSrc, b + 2);
  }
}

// Quality 0 shifts an 8-bit channel up (0x80 gives 0x8000), while 3 and 4 repeat the byte
// (0x8080), so only the latter take 0xFF to 65535. Five, six and ten-bit channels are shifted
// here: 31 << 11 = 0xF800 and 1023 << 6 = 0xFFC0. The two-bit alpha is repeated instead, 1 giving
// 0x5555.
TEST(ExchangeReaders, DecodingAt16Bits) {
  const struct {
    QVPIXELTYPE type;
    DWORD quality;
    // Eight bytes hold the widest pixel of the table. Bytes not listed in a row are zero.
    BYTE bytes[8];
    // The order is blue, green, red, alpha. Types without alpha must read as 65535, but the fourth
    // byte of QVPIXELTYPE_RGB32 is carried through as alpha. The bytes 01 0C 30 80 form
    // 0x80300C01: blue 1, green 3, red 3, alpha 2, hence 0x0040, 0x00C0, 0x00C0 and 0xAAAA.
    WORD expect[4];
  } cases[] = {
      {QVPIXELTYPE_GRAY8, 0, {0x80}, {0x8000, 0x8000, 0x8000, 65535}},
      {QVPIXELTYPE_GRAY8, 3, {0x80}, {0x8080, 0x8080, 0x8080, 65535}},
      {QVPIXELTYPE_GRAY16, 0, {0x34, 0x12}, {0x1234, 0x1234, 0x1234, 65535}},
      {QVPIXELTYPE_RGB555, 0, {0xFF, 0x7F}, {0xF800, 0xF800, 0xF800, 65535}},
      {QVPIXELTYPE_RGB555, 0, {0x00, 0x80}, {0, 0, 0, 65535}},  // bit 15 ignored
      {QVPIXELTYPE_RGB565, 0, {0xFF, 0xFF}, {0xF800, 0xFC00, 0xF800, 65535}},
      {QVPIXELTYPE_RGB565, 0, {0x1F, 0x00}, {0xF800, 0, 0, 65535}},
      {QVPIXELTYPE_RGB24, 0, {1, 2, 0xFF}, {0x0100, 0x0200, 0xFF00, 65535}},
      {QVPIXELTYPE_RGB24, 3, {1, 2, 0xFF}, {0x0101, 0x0202, 0xFFFF, 65535}},
      {QVPIXELTYPE_RGB32, 0, {1, 2, 3, 0x80}, {0x0100, 0x0200, 0x0300, 0x8000}},
      {QVPIXELTYPE_RGBA32, 4, {1, 2, 3, 0x80}, {0x0101, 0x0202, 0x0303, 0x8080}},
      {QVPIXELTYPE_RGB101010, 0, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFFC0, 0xFFC0, 0xFFC0, 65535}},
      {QVPIXELTYPE_RGB101010, 0, {0x00, 0x00, 0x00, 0x40}, {0, 0, 0, 0x5555}},
      {QVPIXELTYPE_RGB101010, 0, {0x01, 0x0C, 0x30, 0x80}, {0x0040, 0x00C0, 0x00C0, 0xAAAA}},
      {QVPIXELTYPE_RGBA64, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {0x0201, 0x0403, 0x0605, 0x0807}},
  };
  for (const auto& c : cases) {
    Reader16 x(c.type, c.quality);
    // The case is const and pSrc points to non-const bytes, so the reader gets a local copy.
    BYTE buf[8];
    std::memcpy(buf, c.bytes, 8);
    x->pSrc = buf;
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, c.expect[0], c.expect[1], c.expect[2], c.expect[3])) << c.type << " q" << c.quality;
    // The cursor must move by the size of one pixel. The limit of 26 fits only the types in this
    // table: type 22, a four-byte float, would land in the two-byte branch, so adding such a case
    // needs its own branch.
    EXPECT_EQ(x->pSrc - buf, (c.type == QVPIXELTYPE_GRAY8    ? 1
                              : c.type <= 26                 ? 2
                              : c.type == QVPIXELTYPE_RGB24  ? 3
                              : c.type == QVPIXELTYPE_RGBA64 ? 8
                                                             : 4));
  }
}

TEST(ExchangeReaders, PaletteEntries) {
  // The fourth byte of an entry must not turn into alpha: entry 1 holds 4 there, yet the pixel
  // reads opaque.
  const RGBQUAD colors[2] = {{9, 9, 9, 9}, {1, 2, 3, 4}};
  // The first byte is an index for type 24. The second serves the 4-bit type 23, with index 1 in
  // its high nibble and index 0 in its low one.
  BYTE index[2] = {1, 0x10};
  {
    Reader16 x(24, 3);  // colour-table entries are shifted even when interpolating
    x->pSrcColors = colors;
    x->pSrc = index;
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 0x0100, 0x0200, 0x0300, 65535));
  }
  {
    // Two types with 8-bit functions keep the entry's bytes as they are, with no widening.
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_PAL8, 0);
    ASSERT_EQ(x->precision, QVXCHG_PRECISION_8);
    x->pSrcColors = colors;
    x->pSrc = index;
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work8Is(x.x, 0, 1, 2, 3, 255));
  }
  {
    Reader16 x(23, 0);  // high nibble first
    x->pSrcColors = colors;
    x->pSrc = index + 1;
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 0x0100, 0x0200, 0x0300, 65535));
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 0x0900, 0x0900, 0x0900, 65535));
  }
}

TEST(ExchangeReaders, FloatAt16BitsAndAtFloat) {
  const struct {
    float v;
    // Values are limited to 0 to 1, a NaN becomes 0, and the rest is v x 65535 + 0.5 cut to a
    // whole number: 0.5 gives 32768.
    WORD expect;
  } cases[] = {{1.5f, 65535}, {-0.25f, 0}, {kNaN, 0}, {0.5f, 32768}, {1.0f, 65535}, {0.0f, 0}};
  for (const auto& c : cases) {
    float px[4] = {c.v, c.v, c.v, c.v};
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, 0);
    ASSERT_EQ(x->precision, QVXCHG_PRECISION_16);
    x->pSrc = reinterpret_cast<BYTE*>(px);
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, c.expect, c.expect, c.expect, c.expect)) << c.v;
    // The gray float reader takes one float, copies it to the three colours and reads opaque,
    // while the four-float type above converts its alpha by the same rule as the colours.
    Reader16 g(22, 0);
    g->pSrc = reinterpret_cast<BYTE*>(px);
    g->pfnRead(&g.x);
    EXPECT_TRUE(Work16Is(g.x, 0, c.expect, c.expect, c.expect, 65535)) << c.v;
  }

  // At float precision the floats pass unchanged, whatever they hold.
  float px[8] = {1.5f, -0.25f, kNaN, 0.5f, 2e30f, -0.0f, 1e-40f, 0.1f};
  // Gammas 1.0 and 2.0 would give a ratio of 2, but this reader must not apply it: the curve is
  // applied to floats only when they are read at 16 bits.
  Xchg x(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0, nullptr, 1.0, 2.0);
  ASSERT_EQ(x->precision, QVXCHG_PRECISION_FLOAT);
  x->pSrc = reinterpret_cast<BYTE*>(px);
  x->pfnRead(&x.x);
  x->pfnRead(&x.x);  // two pixels
  EXPECT_EQ(x->pSrc, reinterpret_cast<BYTE*>(px + 8));
  // The second read has replaced work[0], so the values compared are px[4] to px[7]. Comparing
  // bits tells -0.0 from 0.0, which == would not.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(floatBits(x->work[0].pf[c]), floatBits(px[4 + c]));
}

TEST(ExchangeReaders, SourceCurveOfFloatTypes) {
  QVGAMMACURVE curve;
  QvGammaCurve_Construct(&curve, 2.0f);
  const float v = 0.5f;
  // The expected word comes from evaluating the same curve and rounding as the reader does, so the
  // test doesn't depend on how the curve is computed.
  const WORD expect = (WORD)(QvGammaCurve_Eval(&curve, v) * 65535.0f + 0.5f);
  float px[4] = {v, v, v, v};
  {
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, 0, nullptr, 1.0,
           2.0);  // ratio 2: the curve of gamma 2 on every value, alpha too
    x->pSrc = reinterpret_cast<BYTE*>(px);
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, expect, expect, expect, expect));
  }
  {
    Reader16 g(22, 0, 1.0, 2.0);
    g->pSrc = reinterpret_cast<BYTE*>(px);
    g->pfnRead(&g.x);
    EXPECT_TRUE(Work16Is(g.x, 0, expect, expect, expect, 65535));
  }
  {
    Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, 0, nullptr, 1.0, 1.0005);  // within 0.999 to 1.001: no curve
    x->pSrc = reinterpret_cast<BYTE*>(px);
    x->pfnRead(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, 32768, 32768, 32768, 32768));
  }
  QvGammaCurve_Free(&curve);
}

TEST(ExchangeReaders, FourNeighbours) {
  {
    // The four results are the pixel, its right neighbour, the one below and the one below right.
    // From position 7 the right neighbour is position 0 of the next byte, giving 1 and 1 in row 0,
    // 0 and 1 in row 1.
    BYTE rows[4] = {0x01, 0x80, 0x00, 0x80};  // row 0: 0x01 0x80, row 1: 0x00 0x80
    Reader16 x(17, 0);
    x->pSrc = rows;
    x->srcBit = 7;
    x->srcPitch = 2;
    x->pfnRead2x2(&x.x);
    const WORD expect[4] = {65535, 65535, 0, 65535};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Work16Is(x.x, k, expect[k], expect[k], expect[k], 65535)) << k;
    EXPECT_EQ(x->pSrc, rows);  // packed types leave the cursor
    EXPECT_EQ(x->srcBit, 7);
  }
  {
    // Position 2 is bits 5-4 and its right neighbour bits 3-2, so only the pixel below right is
    // set.
    BYTE rows[4] = {0x00, 0x00, 0x0C, 0x00};  // row 1 holds 11 in bits 3-2
    Reader16 x(18, 0);
    x->pSrc = rows;
    x->srcBit = 2;
    x->srcPitch = 2;
    x->pfnRead2x2(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 3, 0xFFFF, 0xFFFF, 0xFFFF, 65535));
    EXPECT_TRUE(Work16Is(x.x, 2, 0, 0, 0, 65535));
  }
  // Which readers leave the cursor on the row below; 8-bit channels expand exactly.
  const struct {
    // Code that reads four neighbours twice at one spot has to set pSrc again for the types marked
    // true.
    QVPIXELTYPE type;
    bool advances;
  } cursor[] = {{QVPIXELTYPE_MONO, false},   {QVPIXELTYPE_GRAY4, false},     {QVPIXELTYPE_GRAY8, false},
                {QVPIXELTYPE_GRAY16, false}, {QVPIXELTYPE_GRAYFLOAT, false}, {QVPIXELTYPE_PAL8, false},
                {QVPIXELTYPE_RGB555, true},  {QVPIXELTYPE_RGB565, true},     {QVPIXELTYPE_RGB24, true},
                {QVPIXELTYPE_RGB32, true},   {QVPIXELTYPE_RGBA32, true},     {QVPIXELTYPE_RGB101010, true},
                {QVPIXELTYPE_RGBA64, false}, {QVPIXELTYPE_RGBAFLOAT, true}};
  for (const auto& c : cursor) {
    // Two rows of 32 bytes are enough for the widest type, whose two pixels take 16 bytes each.
    BYTE buf[64] = {};
    buf[0] = 0x80;
    const RGBQUAD colors[256] = {};
    Reader16 x(c.type, 0);
    x->pSrcColors = colors;
    x->pSrc = buf;
    x->srcPitch = 32;
    x->pfnRead2x2(&x.x);
    EXPECT_EQ(x->pSrc, c.advances ? buf + 32 : buf) << c.type;
    if (c.type == QVPIXELTYPE_GRAY8 || c.type == QVPIXELTYPE_RGB24 || c.type == QVPIXELTYPE_RGB32) {
      // Even at quality 0 this reader repeats the byte, 0x80 giving 0x8080, where the single-pixel
      // reader at that quality gives 0x8000.
      EXPECT_EQ(x->work[0].p16[0], 0x8080) << c.type;
    }
  }
  for (QVPIXELTYPE t : {27u, 28u, 29u}) {
    BYTE buf[64] = {};
    // With destination 28 these sources use their 8-bit readers, which must move the cursor to the
    // row below as well.
    Xchg x(28, t, 0);
    x->pSrc = buf;
    x->srcPitch = 32;
    x->pfnRead2x2(&x.x);
    EXPECT_EQ(x->pSrc, buf + 32) << t;
  }
  {
    float buf[16] = {};
    // Each float holds its own index, so channel c of sample s has to read 4s + c; the last one is
    // 4 x 3 + 3 = 15.
    for (int i = 0; i < 16; ++i) buf[i] = (float)i;
    Xchg x(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 0);
    ASSERT_EQ(x->precision, QVXCHG_PRECISION_FLOAT);
    x->pSrc = reinterpret_cast<BYTE*>(buf);
    x->srcPitch = 32;  // two pixels a row
    x->pfnRead2x2(&x.x);
    EXPECT_EQ(x->work[1].pf[0], 4.0f);
    EXPECT_EQ(x->work[2].pf[0], 8.0f);
    EXPECT_EQ(x->work[3].pf[3], 15.0f);
    EXPECT_EQ(x->pSrc, reinterpret_cast<BYTE*>(buf + 8));
  }
}

TEST(ExchangeReaders, Bilinear) {
  // Type 31 (four u16), two pixels a row: a = (100, 200, 300, 400), b = (1100, ...),
  // c one row further, d its neighbour.
  WORD px[16] = {100, 200, 300, 400, 1100, 1200, 1300, 1400, 2100, 2200, 2300, 2400, 3100, 3200, 3300, 3400};
  Reader16 x(31, 3);
  x->pSrc = reinterpret_cast<BYTE*>(px);
  x->srcPitch = 16;
  const struct {
    // 16384 is one whole pixel, and that end value is allowed: it gives the neighbour alone. At
    // 4096 the weights are 3/4 and 1/4, so 0.75 x 100 + 0.25 x 1100 = 350.
    INT fx, fy;
    WORD expect[4];
  } cases[] = {
      {0, 0, {100, 200, 300, 400}},           {16384, 0, {1100, 1200, 1300, 1400}},
      {0, 16384, {2100, 2200, 2300, 2400}},   {16384, 16384, {3100, 3200, 3300, 3400}},
      {8192, 8192, {1600, 1700, 1800, 1900}}, {4096, 0, {350, 450, 550, 650}},
  };
  for (const auto& c : cases) {
    x->fracX = c.fx;
    x->fracY = c.fy;
    x->pfnReadBilinear(&x.x);
    EXPECT_TRUE(Work16Is(x.x, 0, c.expect[0], c.expect[1], c.expect[2], c.expect[3])) << c.fx << " " << c.fy;
    EXPECT_EQ(x->pSrc, reinterpret_cast<BYTE*>(px));
  }
  // A negative pitch walks the rows downward in memory: from the second row of the
  // buffer the "row below" is the first.
  x->pSrc = reinterpret_cast<BYTE*>(px + 8);
  x->srcPitch = -16;
  x->fracX = 0;
  x->fracY = 16384;
  x->pfnReadBilinear(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 100, 200, 300, 400));
  // Half of 2100 plus half of 100 is 1100; the linear reader follows the negative pitch too.
  x->fracY = 8192;
  x->pfnReadLinear(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 1100, 1200, 1300, 1400));
  // Sample 3 lies one pixel right and one row along the pitch, here the second pixel of the first
  // row.
  x->pfnRead2x2(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 3, 1100, 1200, 1300, 1400));
  x->srcPitch = 16;

  // Separately truncated weights: four white samples at fx = fy = 1 give 65527;
  // a type without alpha still reads opaque.
  WORD white[16];
  for (WORD& w : white) w = 65535;
  x->pSrc = reinterpret_cast<BYTE*>(white);
  // (16383 x 16383) >> 14 is 16382 and the other three weights fall to 0, so 65535 x 16382 / 16384
  // gives 65527. The lost weight is not handed to another sample.
  x->fracX = x->fracY = 1;
  x->pfnReadBilinear(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 65527, 65527, 65527, 65527));
  BYTE white24[12];
  std::memset(white24, 0xFF, sizeof white24);
  Reader16 y(27, 3);
  y->pSrc = white24;
  y->srcPitch = 6;
  y->fracX = y->fracY = 1;
  y->pfnReadBilinear(&y.x);
  EXPECT_TRUE(Work16Is(y.x, 0, 65527, 65527, 65527, 65535));

  // Each 8-bit sample is expanded exactly before weighting: 0x00 above 0xFF at fy = 0.5.
  BYTE step[12] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  y->pSrc = step;
  y->fracX = 0;
  y->fracY = 8192;
  y->pfnReadBilinear(&y.x);
  EXPECT_TRUE(Work16Is(y.x, 0, 32767, 32767, 32767, 65535));

  // Packed: the next pixel of the last position of a byte is in the next byte.
  BYTE mono[4] = {0x01, 0x00, 0x00, 0x00};
  Reader16 m(17, 3);
  m->pSrc = mono;
  m->srcBit = 7;
  m->srcPitch = 2;
  m->fracX = 16384;
  m->fracY = 0;
  m->pfnReadBilinear(&m.x);
  EXPECT_TRUE(Work16Is(m.x, 0, 0, 0, 0, 65535));
  // Position 7 of the first byte is the only set pixel, so getting white here also proves that the
  // previous call left pSrc and srcBit in place.
  m->fracX = 0;
  m->pfnReadBilinear(&m.x);
  EXPECT_TRUE(Work16Is(m.x, 0, 65535, 65535, 65535, 65535));
}

TEST(ExchangeReaders, BilinearAt8BitsAndFloat) {
  // Two pixels a row: halfway across, (0 + 255) / 2 is cut to 127. Halfway down the first column,
  // (255 + 10) / 2 is cut to 132.
  BYTE px[16] = {0, 100, 200, 255, 255, 0, 100, 0, 10, 10, 10, 10, 30, 30, 30, 30};
  Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 3);
  ASSERT_EQ(x->precision, QVXCHG_PRECISION_8);
  x->pSrc = px;
  x->srcPitch = 8;
  x->fracX = 8192;
  x->fracY = 0;
  x->pfnReadBilinear(&x.x);
  EXPECT_TRUE(Work8Is(x.x, 0, 127, 50, 150, 127));
  x->fracX = 0;
  x->fracY = 16384;
  x->pfnReadLinear(&x.x);
  EXPECT_TRUE(Work8Is(x.x, 0, 10, 10, 10, 10));
  x->fracY = 8192;
  x->pfnReadLinear(&x.x);
  EXPECT_TRUE(Work8Is(x.x, 0, 5, 55, 105, 132));

  // Float weights, in single precision and the order (w10 P10 + w00 P00) + w01 P01 + w11 P11.
  float f[16] = {0.25f, 1.5f, -1.0f, 1.0f, 0.75f, 0.5f, 1.0f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.7f, 0.6f, 0.5f, 0.4f};
  Xchg y(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 3);
  ASSERT_EQ(y->precision, QVXCHG_PRECISION_FLOAT);
  y->pSrc = reinterpret_cast<BYTE*>(f);
  y->srcPitch = 32;
  y->fracX = 8192;
  y->fracY = 0;
  y->pfnReadBilinear(&y.x);
  EXPECT_EQ(y->work[0].pf[0], 0.5f);
  EXPECT_EQ(y->work[0].pf[1], 1.0f);
  EXPECT_EQ(y->work[0].pf[2], 0.0f);
  y->fracX = 1000;
  y->fracY = 3000;
  y->pfnReadBilinear(&y.x);
  // The factor is 1/16384 in single precision, which turns the integer fractions into weights.
  const float wx = 1000.0f * 6.1035156e-5f, wy = 3000.0f * 6.1035156e-5f;
  // The volatile variables force every product and sum to be rounded to a float. Wider
  // intermediates or fused multiply-adds could change the last bit, and the comparison below is on
  // bits.
  volatile float w00 = (1.0f - wx) * (1.0f - wy), w10 = (1.0f - wy) * wx, w01 = (1.0f - wx) * wy, w11 = wy * wx;
  volatile float t1 = w10 * f[4], t0 = w00 * f[0];
  volatile float s = t1 + t0;
  volatile float t2 = w01 * f[8];
  volatile float s2 = s + t2;
  volatile float t3 = w11 * f[12];
  EXPECT_EQ(floatBits(y->work[0].pf[0]), floatBits(s2 + t3));
  // fracX is still 1000, so an exact copy of the row below shows that the linear reader looks at
  // fracY alone.
  y->fracY = 16384;
  y->pfnReadLinear(&y.x);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(y->work[0].pf[c], f[8 + c]);
}

TEST(ExchangeReaders, Linear) {
  WORD px[8] = {0, 0, 0, 0, 65535, 65535, 65535, 65535};
  Reader16 x(31, 3);
  x->pSrc = reinterpret_cast<BYTE*>(px);
  // One 8-byte pixel a row, so the second pixel is the one below.
  x->srcPitch = 8;
  x->fracY = 8192;
  x->pfnReadLinear(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 32767, 32767, 32767, 32767));
  x->fracY = 16384;
  x->pfnReadLinear(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 65535, 65535, 65535, 65535));
  x->fracY = 0;
  x->pfnReadLinear(&x.x);
  EXPECT_TRUE(Work16Is(x.x, 0, 0, 0, 0, 0));
  EXPECT_EQ(x->pSrc, reinterpret_cast<BYTE*>(px));
}

TEST(ExchangeReaders, Area) {
  // A 3 x 3 image of 24-bit pixels, pixel (x, y) = (10x + y, 100 + x, 200 + y).
  BYTE img[27];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      img[3 * (3 * y + x)] = (BYTE)(10 * x + y);
      img[3 * (3 * y + x) + 1] = (BYTE)(100 + x);
      img[3 * (3 * y + x) + 2] = (BYTE)(200 + y);
    }
  Xchg r(QVPIXELTYPE_RGB24, QVPIXELTYPE_RGB24, 3);
  ASSERT_EQ(r->precision, QVXCHG_PRECISION_8);
  // This pair has an area reader of its own. Other pairs put the bilinear reader in that slot,
  // which would not average a rectangle.
  ASSERT_NE(r->pfnReadArea, r->pfnReadBilinear);
  r->pSrc = img;
  r->srcPitch = 3;
  const struct {
    // The rectangle is in units of 1/16384 pixel. Only pixels lying wholly inside count, and their
    // plain average is truncated: greens 100, 100, 101 and 101 give 100. With no whole pixel the
    // colours are 0 and alpha stays 255.
    INT left, top, width, height;
    int b, g, rr;
  } cases[] = {
      {8192, 8192, 32768, 32768, 11, 101, 201},  // 0.5 to 2.5: only pixel (1, 1)
      {8192, 8192, 8192, 32768, 0, 0, 0},        // no whole pixel
      {0, 0, 32768, 32768, 5, 100, 200},         // (0 + 1 + 10 + 11) / 4 = 5, (100+100+101+101)/4 = 100
      {0, 0, 49152, 49152, 11, 101, 201},        // the whole image
      {16384, 0, 32768, 16384, 15, 101, 200},    // pixels (1, 0), (2, 0)
  };
  for (const auto& c : cases) {
    // For the area reader fracX and fracY are the left and top edges of the rectangle, not
    // weights.
    r->fracX = c.left;
    r->fracY = c.top;
    r->areaWidth = c.width;
    r->areaHeight = c.height;
    r->pfnReadArea(&r.x);
    EXPECT_TRUE(Work8Is(r.x, 0, c.b, c.g, c.rr, 255)) << c.left << " " << c.top << " " << c.width;
    EXPECT_EQ(r->pSrc, img);
  }
}
