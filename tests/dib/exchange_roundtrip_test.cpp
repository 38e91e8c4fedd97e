/*
 * Runs pixels through a whole record, reader then writer, and compares the stored bytes on both
 * sides. One test copies a generated row of every type onto itself and expects no change; the
 * others convert single pixels between types, or between integers and floats, against worked
 * values. The palette helper supplies both directions for indexed types, a colour table for
 * reading and an inverse map for writing. The working pixel inside the record is the only link
 * between the two calls, so each write has to follow its own read.
 */
#include <limits>
#include <vector>

#include "dib/dib_layout.h"
#include "tests/dib/exchange_test_util.h"

namespace {

// A fixed seed makes the rows repeatable, but the state is shared: adding or reordering calls
// changes all later bytes.
unsigned g_seed = 12345;
BYTE nextByte() {
  g_seed = g_seed * 1103515245u + 12345u;
  // The low bits of such a generator repeat after short cycles, so a middle byte is taken. The
  // unsigned product wraps by design.
  return (BYTE)(g_seed >> 16);
}

// A palette of 256 entries in distinct cells of the inverse map, with its map.
struct Palette {
  std::vector<BYTE> dib;
  QVCOLORQUANTIZER* map = nullptr;
  // There is always room for 256 colours after the 40-byte header, and the vector zeroes the
  // header fields not set below.
  explicit Palette(int entries) : dib(40 + 4 * 256) {
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    h->biSize = 40;
    h->biBitCount = 8;
    h->biClrUsed = (DWORD)entries;
    RGBQUAD* c = QvDibColorTable(h);
    for (int i = 0; i < entries; ++i) {
      // Multiplication binds before the shift, so red and green step by 32 and blue by 64. Entry
      // 77 is red 5 x 32 = 160, green 1 x 32 = 32, blue 1 x 64 = 64. No two entries share a
      // colour, which lets a written colour return to its own index.
      c[i].rgbRed = (BYTE)((i % 8) * 4 << 3);
      c[i].rgbGreen = (BYTE)(((i / 8) % 8) * 4 << 3);
      c[i].rgbBlue = (BYTE)((i / 64) * 8 << 3);
    }
    // A constructor cannot use the ASSERT macros, since they return from the function.
    EXPECT_EQ(QvDibCreateColorQuantizer(&map, h), S_OK);
  }
  // The map and the colour table live as long as this object, so it has to outlive every record
  // that points at them.
  ~Palette() { QvDibFreeColorQuantizer(map); }
  const RGBQUAD* colors() const { return QvDibColorTable(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data())); }
};

// Stored pixels that the type can hold, count of them, in a buffer.
struct Row {
  std::vector<BYTE> bytes;
  int count;
};

Row sampleRow(QVPIXELTYPE type, int precision) {
  BYTE bits[4];
  const int bpp = (int)QvGetPixelBitsPerChannel(type, bits);
  Row row;
  // After the three leading single pixels, 67 leaves exactly 16 groups of four. Packed rows leave
  // one pixel over (64 = 3 + 60 + 1), which exercises the closing single-pixel loop.
  row.count = bpp < 8 ? 64 / bpp : 67;  // eight bytes' worth of packed pixels
  row.bytes.resize((size_t)row.count * bpp / 8);
  for (BYTE& b : row.bytes) b = nextByte();
  if (type == QVPIXELTYPE_GRAY8)
    for (int i = 0; i < row.count; ++i) row.bytes[i] = (BYTE)(i * 4 + 1);
  if (type == QVPIXELTYPE_PAL4 || type == QVPIXELTYPE_PAL8) {
    const int entries = type == QVPIXELTYPE_PAL4 ? 16 : 256;
    for (BYTE& b : row.bytes) b = type == QVPIXELTYPE_PAL4 ? b : (BYTE)(b % entries);
  }
  if (type == QVPIXELTYPE_RGB555)
    for (size_t i = 1; i < row.bytes.size(); i += 2) row.bytes[i] &= 0x7F;  // bit 15 is written as 0
  // Any other float would be limited or rounded on its way through 16 bits and could not come back
  // with the same bytes.
  if (type == QVPIXELTYPE_GRAYFLOAT || (type == QVPIXELTYPE_RGBAFLOAT && precision == QVXCHG_PRECISION_16)) {
    // Values the 16-bit working pixel holds: k / 65535 as the writers form them.
    const int values = type == QVPIXELTYPE_GRAYFLOAT ? row.count : row.count * 4;
    const WORD special[] = {0, 1, 2, 32767, 32768, 65534, 65535};
    for (int i = 0; i < values; ++i) {
      const WORD k = i < 7 ? special[i] : (WORD)(nextByte() << 8 | nextByte());
      const float v = (float)k * 1.5259022e-5f;
      std::memcpy(&row.bytes[4 * i], &v, 4);
    }
  }
  if (type == QVPIXELTYPE_RGBAFLOAT && precision == QVXCHG_PRECISION_FLOAT) {
    // At float precision nothing may be altered, so values outside 0 to 1, a NaN, a negative zero
    // and a denormal replace the first six random floats.
    const float special[] = {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 1e30f, -0.0f, 1e-41f};
    for (int i = 0; i < 6; ++i) std::memcpy(&row.bytes[4 * i], &special[i], 4);
  }
  return row;
}

// Reads the row through the record and writes it back: three single pixels, then
// groups of four, then single pixels again.
void copyRow(QVXCHG& x, const Row& row, std::vector<BYTE>& out) {
  x.pSrc = const_cast<BYTE*>(row.bytes.data());
  x.srcBit = 0;
  x.pDst = out.data();
  x.dstBit = 0;
  int i = 0;
  for (; i < 3; ++i) {
    x.pfnRead(&x);
    x.pfnWrite(&x);
  }
  for (; i + 4 <= row.count; i += 4) {
    x.pfnRead4(&x);
    x.pfnWrite4(&x);
  }
  for (; i < row.count; ++i) {
    x.pfnRead(&x);
    x.pfnWrite(&x);
  }
}

}  // namespace

// Every type, read into the working pixel and written back, at every precision
// and expansion it has: the stored bytes come back unchanged.
TEST(ExchangeRoundTrip, EveryTypeKeepsWhatItHolds) {
  Palette pal(256);
  for (QVPIXELTYPE type = 16; type <= 32; ++type)
    for (DWORD quality : {0u, 3u, 4u}) {
      Xchg x(type, type, quality);
      ASSERT_EQ(x.hr, S_OK);
      SCOPED_TRACE(testing::Message() << "type " << type << " quality " << quality << " precision " << x->precision);
      x->pSrcColors = pal.colors();
      x->pInverseMap = pal.map;
      const Row row = sampleRow(type, x->precision);
      // The 0xCD fill makes a byte that the writer skipped stand out, unless the source happens to
      // hold the same value.
      std::vector<BYTE> out(row.bytes.size(), 0xCD);
      copyRow(x.x, row, out);
      // Both cursors must stop exactly at the end, which shows that mixing single and grouped
      // calls neither skips nor repeats a pixel.
      EXPECT_EQ(x->pSrc, row.bytes.data() + row.bytes.size());
      EXPECT_EQ(x->pDst, out.data() + out.size());
      for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], row.bytes[i]) << "byte " << i;
    }
}

// Conversions between types give the values the decoding and encoding rules fix.
TEST(ExchangeRoundTrip, ConversionsBetweenTypes) {
  Palette pal(256);
  // Gray is the sum of the three colours divided by 3 and truncated, with alpha left out: in the
  // QVPIXELTYPE_GRAY16 case (1 + 1 + 2) / 3 = 1. Other writers keep the high bits of each word,
  // and sources without alpha write it as 0xFF or all ones.
  const struct {
    QVPIXELTYPE dst, src;
    DWORD quality;
    std::vector<BYTE> in, out;
  } cases[] = {
      {QVPIXELTYPE_GRAY8, QVPIXELTYPE_RGB24, 0, {0xFF, 0, 0}, {85}},      // L = 0xFF00 / 3 = 21760
      {QVPIXELTYPE_GRAY8, QVPIXELTYPE_RGB24, 3, {0xFF, 0xFF, 0}, {170}},  // 2 x 65535 / 3 = 43690
      {QVPIXELTYPE_RGB32, QVPIXELTYPE_GRAY8, 0, {0x80}, {0x80, 0x80, 0x80, 0xFF}},
      {QVPIXELTYPE_RGB555, QVPIXELTYPE_RGB32, 0, {0xFF, 0x80, 0x08, 0x12}, {0x1F, 0x06}},  // (1 << 10) | (16 << 5) | 31
      {QVPIXELTYPE_RGB565, QVPIXELTYPE_RGB555, 0, {0xFF, 0x7F}, {0xDF, 0xFF}},             // green 0xF800 >> 10 = 62
      {QVPIXELTYPE_RGBA64,
       QVPIXELTYPE_RGB101010,
       0,
       {0xFF, 0xFF, 0xFF, 0xFF},
       {0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xFF, 0xFF}},
      {QVPIXELTYPE_GRAY16, QVPIXELTYPE_RGBA64, 0, {1, 0, 1, 0, 2, 0, 9, 9}, {1, 0}},
      {QVPIXELTYPE_RGB24, QVPIXELTYPE_GRAY1, 0, {0x80}, {0xFF, 0xFF, 0xFF}},
      {QVPIXELTYPE_RGB32, QVPIXELTYPE_GRAY4, 0, {0x70}, {0x77, 0x77, 0x77, 0xFF}},
      {QVPIXELTYPE_RGB101010,
       QVPIXELTYPE_RGB32,
       0,
       {0xFF, 0x00, 0x80, 0x40},
       {0xFC, 0x03, 0x00, 0x60}},  // 0x3FC | 0x200 << 20 | 1 << 30
      {QVPIXELTYPE_RGB24,
       QVPIXELTYPE_PAL8,
       0,
       {5},
       {pal.colors()[5].rgbBlue, pal.colors()[5].rgbGreen, pal.colors()[5].rgbRed}},
      {QVPIXELTYPE_PAL8,
       QVPIXELTYPE_RGB24,
       0,
       {pal.colors()[77].rgbBlue, pal.colors()[77].rgbGreen, pal.colors()[77].rgbRed},
       {77}},
      {QVPIXELTYPE_PAL8,
       QVPIXELTYPE_RGBA64,
       0,
       {0, (BYTE)(pal.colors()[9].rgbBlue), 0, pal.colors()[9].rgbGreen, 0xFF, pal.colors()[9].rgbRed, 0, 0},
       {9}},
  };
  for (const auto& c : cases) {
    Xchg x(c.dst, c.src, c.quality);
    x->pSrcColors = pal.colors();
    x->pInverseMap = pal.map;
    // Four spare bytes follow the expected pixel; only the bytes of the pixel are compared.
    std::vector<BYTE> in = c.in, out(c.out.size() + 4, 0);
    x->pSrc = in.data();
    x->pDst = out.data();
    x->pfnRead(&x.x);
    x->pfnWrite(&x.x);
    out.resize(c.out.size());
    EXPECT_EQ(out, c.out) << c.src << " to " << c.dst << " q" << c.quality;
  }
}

TEST(ExchangeRoundTrip, IntegerToFloatAndBack) {
  // At quality 0 the byte 0xFF becomes 65280, or about 0.996, and at quality 3 it becomes 65535
  // and exactly 1.0. 0x80 is 32768 when shifted and 32896 when repeated.
  const struct {
    DWORD quality;
    BYTE byte;
    float value;
  } toFloat[] = {{0, 0x80, 32768.0f * 1.5259022e-5f},
                 {3, 0x80, 32896.0f * 1.5259022e-5f},
                 {0, 0xFF, 65280.0f * 1.5259022e-5f},
                 {3, 0xFF, 1.0f},
                 {0, 0, 0.0f}};
  for (const auto& c : toFloat) {
    Xchg x(QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB32, c.quality);
    BYTE in[4] = {c.byte, c.byte, c.byte, c.byte};
    float out[4];
    x->pSrc = in;
    x->pDst = reinterpret_cast<BYTE*>(out);
    x->pfnRead(&x.x);
    x->pfnWrite(&x.x);
    for (float v : out) EXPECT_EQ(v, c.value) << (int)c.byte << " q" << c.quality;
  }
  Xchg x(QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, 0);
  const float in[4] = {0.5f, 1.0f, -1.0f, 0.25f};
  BYTE out[4];
  x->pSrc = reinterpret_cast<BYTE*>(const_cast<float*>(in));
  x->pDst = out;
  x->pfnRead(&x.x);
  x->pfnWrite(&x.x);
  // 0.5 becomes 32768, whose high byte is 128, and 0.25 becomes 16384, giving 64. The negative
  // value is limited to 0 before it is written.
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 64);
}
