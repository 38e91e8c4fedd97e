/*
 * Exercises reading and writing single pixels through a common value of four 16-bit channels,
 * whatever the pixel type of the DIB. Writing narrows the channels to what the type can hold and
 * reading widens them again, so the tests state both the stored bytes and the value that comes
 * back. Coordinates count from the top left of the picture, in either row direction. Bad arguments
 * must give the right error and leave the image unchanged.
 */
#include "dib/dib_pixel_access.h"

#include "tests/dib/dib_test_image.h"

namespace {

// Blue is the lowest word, alpha the highest. Each cast must come before its shift, as a WORD is
// promoted only to int, too narrow for shifts of 32 and 48.
QVDIBPIXEL16 pack(WORD b, WORD g, WORD r, WORD a) {
  return (QVDIBPIXEL16)b | (QVDIBPIXEL16)g << 16 | (QVDIBPIXEL16)r << 32 | (QVDIBPIXEL16)a << 48;
}

}  // namespace

TEST(DibPixelAccess, GetWidensEightBitChannels) {
  TestDib d(QVPIXELTYPE_RGB32, 3, 2, -1, 4);
  const BYTE px[4] = {10, 20, 30, 40};
  std::memcpy(d.at(2, 1), px, 4);
  QVDIBPIXEL16 v = 0;
  ASSERT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, 2, 1, &v), S_OK);
  // A byte widens by x 257, which takes 255 to exactly 65535: 10 x 257 = 2570. The fourth byte of
  // this type is returned as alpha too, 40 x 257 = 10280.
  EXPECT_EQ(v, pack(2570, 5140, 7710, 10280));
}

// y = 0 is the top row of the picture, the last row in memory of a bottom-up DIB.
TEST(DibPixelAccess, SetAddressesRowsFromTheTop) {
  TestDib d(QVPIXELTYPE_RGB32, 2, 3);
  const QVDIBPIXEL16 v = pack(0x0100, 0x0200, 0x0300, 0xFF00);
  ASSERT_EQ(QvDibSetPixel(d.header(), nullptr, 0, 1, 0, &v), S_OK);
  // A row is 2 pixels of 4 bytes, so the top row starts after two rows of 8; the + 4 below steps
  // to x = 1.
  const BYTE* lastRowInMemory = d.block.data() + d.headerBytes + 2 * 8;
  const BYTE want[4] = {1, 2, 3, 255};
  EXPECT_EQ(0, std::memcmp(lastRowInMemory + 4, want, 4));
}

// Set then get gives back what the type can hold, for packed, deep and float types,
// with either row direction.
TEST(DibPixelAccess, RoundTripsThroughEveryKindOfType) {
  // Eight-bit channels keep the high byte and repeat it on reading: 0x1234 is stored as 0x12 and
  // returns as 0x1212. Types without alpha return 65535 for it, whatever was set.
  const struct {
    QVPIXELTYPE type;
    QVDIBPIXEL16 set, get;
  } cases[] = {
      {QVPIXELTYPE_MONO, pack(65535, 65535, 65535, 0), pack(65535, 65535, 65535, 65535)},
      {QVPIXELTYPE_GRAY8, pack(0x8080, 0x8080, 0x8080, 0), pack(0x8080, 0x8080, 0x8080, 65535)},
      {QVPIXELTYPE_RGB555, pack(0xF8FF, 0x0800, 0x8000, 0),
       pack(0xF800, 0x0800, 0x8000, 65535)},  // 5-bit fields, no replication
      {QVPIXELTYPE_RGB24, pack(0x1234, 0xFF00, 0x00FF, 7), pack(0x1212, 0xFFFF, 0x0000, 65535)},
      {QVPIXELTYPE_RGBA32, pack(0x1234, 0xFF00, 0x00FF, 0x8000), pack(0x1212, 0xFFFF, 0x0000, 0x8080)},
      {QVPIXELTYPE_RGBA64, pack(1, 2, 3, 4), pack(1, 2, 3, 4)},
      {QVPIXELTYPE_RGBAFLOAT, pack(0, 65535, 32768, 65535), pack(0, 65535, 32768, 65535)},
  };
  for (const auto& c : cases)
    for (int sign : {1, -1}) {
      // Width 11 puts pixels 8, 9 and 10 of the 1-bit type in the same byte, so writing pixel 9
      // has a neighbour to preserve on both sides.
      TestDib d(c.type, 11, 3, sign, 2);
      d.pattern(c.type);
      TestDib before = d;
      ASSERT_EQ(QvDibSetPixel(d.header(), d.bits, d.stride, 9, 2, &c.set), S_OK) << c.type;
      QVDIBPIXEL16 v = 0;
      ASSERT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, 9, 2, &v), S_OK) << c.type;
      EXPECT_EQ(v, c.get) << c.type << " sign " << sign;
      // The neighbours stay; for the 1-bit type they share the pixel's byte.
      QVDIBPIXEL16 n1 = 0, n0 = 0;
      ASSERT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, 8, 2, &n1), S_OK);
      ASSERT_EQ(QvDibGetPixel(before.header(), before.bits, before.stride, 8, 2, &n0), S_OK);
      EXPECT_EQ(n1, n0) << c.type;
      ASSERT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, 10, 2, &n1), S_OK);
      ASSERT_EQ(QvDibGetPixel(before.header(), before.bits, before.stride, 10, 2, &n0), S_OK);
      EXPECT_EQ(n1, n0) << c.type;
    }
}

TEST(DibPixelAccess, PaletteThroughTheColourTable) {
  // RGBQUAD lists blue, green, red. The colour set below is about 0, 16, 240 in that order,
  // closest to entry 1, and reading returns that entry's colour, not the one set.
  const RGBQUAD colours[3] = {{0, 0, 0, 0}, {10, 20, 250, 0}, {250, 250, 250, 0}};
  TestDib d(QVPIXELTYPE_PAL8, 2, 1, 1, 0, colours, 3);
  const QVDIBPIXEL16 red = pack(0, 0x1000, 0xF000, 65535);
  ASSERT_EQ(QvDibSetPixel(d.header(), d.bits, d.stride, 1, 0, &red), S_OK);
  EXPECT_EQ(d.row(0)[1], 1);
  QVDIBPIXEL16 v = 0;
  ASSERT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, 1, 0, &v), S_OK);
  // Shifting gives 10 << 8 = 2560, where a direct 8-bit channel would give 2570.
  EXPECT_EQ(v, pack(10 << 8, 20 << 8, 250 << 8, 65535));  // table entries widen by shifting
}

TEST(DibPixelAccess, BadInput) {
  TestDib d(QVPIXELTYPE_RGB32, 4, 3);
  d.pattern();
  const std::vector<BYTE> before = d.block;
  QVDIBPIXEL16 v = 0;
  // The first values past each edge, then the extremes. With the lowest INT as y, height - 1 - y
  // would overflow, so the range check has to come before the row address.
  const struct { INT x, y; } outside[] = {{4, 0}, {-1, 0}, {0, 3}, {0, -1}, {2147483647, 0}, {0, -2147483647 - 1}};
  for (const auto& p : outside) {
    EXPECT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, p.x, p.y, &v), E_INVALIDARG);
    EXPECT_EQ(QvDibSetPixel(d.header(), d.bits, d.stride, p.x, p.y, &v), E_INVALIDARG);
  }
  EXPECT_EQ(QvDibGetPixel(d.header(), d.bits, d.stride, 0, 0, nullptr), E_POINTER);
  EXPECT_EQ(QvDibSetPixel(d.header(), d.bits, d.stride, 0, 0, nullptr), E_POINTER);
  EXPECT_EQ(d.block, before);
  TestDib yuv(QVPIXELTYPE_UYVY, 4, 2);
  // The coordinates are valid here; it is the pixel type that is refused.
  EXPECT_EQ(QvDibGetPixel(yuv.header(), yuv.bits, yuv.stride, 0, 0, &v), E_NOTIMPL);
  EXPECT_EQ(QvDibSetPixel(yuv.header(), yuv.bits, yuv.stride, 0, 0, &v), E_NOTIMPL);
  EXPECT_EQ(QvDibGetPixel(nullptr, nullptr, 0, 0, 0, &v), E_NOTIMPL);
}
