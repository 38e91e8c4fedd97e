#include "dib/dib_fill.h"

#include "dib/dib_flags.h"
#include "tests/dib/dib_test_image.h"

namespace {

// TRUE for the pixels (x, y) inside r.
bool inside(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// Which pixels a fill paints: a null rectangle the whole DIB, others cut to the
// image; 2.14 rectangles are cut toward zero to whole pixels.
TEST(DibFill, PaintsExactlyTheClippedRectangle) {
  const struct {
    bool null;
    RECT rect;
    DWORD flags;
    RECT painted;
  } cases[] = {
      {true, {}, 0, {0, 0, 7, 5}},
      {false, {-5, -5, 3, 3}, 0, {0, 0, 3, 3}},
      {false, {8192, 8192, 40960, 40960}, QVDIB_SUBPIXEL, {0, 0, 2, 2}},  // 0.5 to 2.5 pixels
      {false, {2, 1, 6, 99}, 3, {2, 1, 6, 5}},
      {false, {6, 4, 7, 5}, 0, {6, 4, 7, 5}},  // the bottom right pixel
  };
  const QVDIBPIXEL white = {1.0f, 1.0f, 1.0f, 1.0f};
  for (const auto& c : cases)
    for (QVPIXELTYPE type : {28u, 27u, 32u})
      for (int sign : {1, -1}) {
        TestDib d(type, 7, 5, sign, 5);
        TestDib before = d;
        ASSERT_EQ(QvDibFillRect(d.header(), d.bits, c.null ? nullptr : &c.rect, d.stride, &white, c.flags), S_OK);
        const int bytes = d.header()->biBitCount / 8;
        for (LONG y = 0; y < 5; ++y)
          for (LONG x = 0; x < 7; ++x) {
            BYTE want[16] = {};
            if (inside(c.painted, x, y)) {
              if (type == QVPIXELTYPE_RGBAFLOAT) {
                const FLOAT one[4] = {1, 1, 1, 1};
                std::memcpy(want, one, 16);
              } else {
                std::memset(want, 255, 4);
              }
            }
            EXPECT_EQ(0, std::memcmp(d.at(x, y), want, bytes)) << type << " at " << x << "," << y;
          }
        // Nothing outside the pixel rows (padding, header) is written.
        const size_t packed = (size_t)bytes * 7, rowBytes = (size_t)(d.stride < 0 ? -d.stride : d.stride);
        for (LONG y = 0; y < 5; ++y)
          EXPECT_EQ(0, std::memcmp(d.row(y) + packed, before.row(y) + packed, rowBytes - packed));
        EXPECT_EQ(0, std::memcmp(d.block.data(), before.block.data(), d.headerBytes));
      }
}

// The colour goes to the working pixel by truncation, not limited to 0 to 1.
TEST(DibFill, ColourConversion) {
  const struct {
    QVPIXELTYPE type;
    DWORD flags;
    FLOAT r, g, b, a;
    BYTE want[4];
    int bytes;
  } cases[] = {
      {QVPIXELTYPE_RGB24, 0, 1.0f, 0.5f, 0.0f, 1.0f, {0, 127, 255}, 3},
      {QVPIXELTYPE_RGB32, 3, 1.5f, 0.0f, 0.0f, 1.0f, {0, 0, 126, 255}, 4},  // 382 cut to 8 bits
      {QVPIXELTYPE_RGB32, 3, 0.0f, 0.0f, 0.0f, 1.0f, {0, 0, 0, 255}, 4},    // the effect's bar
      {QVPIXELTYPE_RGBA32, 3, 0.25f, 0.75f, 1.0f, 0.0f, {255, 191, 63, 0}, 4},
      {QVPIXELTYPE_RGB32, 4, 0.5f, 1.0f, 0.0f, 1.0f, {0, 255, 127, 255}, 4},  // 16-bit: 32767 >> 8
      {QVPIXELTYPE_RGB555, 0, 1.0f, 0.0f, 1.0f, 0.0f, {0x1F, 0x7C}, 2},
  };
  for (const auto& c : cases) {
    TestDib d(c.type, 5, 1);
    ASSERT_EQ(QvDibSet(d.header(), d.bits, nullptr, d.stride, c.r, c.g, c.b, c.a, c.flags), S_OK);
    for (LONG x = 0; x < 5; ++x) EXPECT_EQ(0, std::memcmp(d.at(x, 0), c.want, c.bytes)) << c.type << " x " << x;
  }
  // Float: the values as they are, opaque black for the effect's bar.
  TestDib f(QVPIXELTYPE_RGBAFLOAT, 3, 2);
  const QVDIBPIXEL black = {0.0f, 0.0f, 0.0f, 1.0f};
  ASSERT_EQ(QvDibFillRect(f.header(), f.bits, nullptr, f.stride, &black, 3), S_OK);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) {
      const FLOAT* p = f.atF(x, y);
      EXPECT_TRUE(p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f && p[3] == 1.0f);
    }
  ASSERT_EQ(QvDibSet(f.header(), f.bits, nullptr, f.stride, 1.5f, -0.25f, 2.0f, 0.5f, 3), S_OK);
  EXPECT_TRUE(f.atF(1, 1)[0] == 2.0f && f.atF(1, 1)[1] == -0.25f && f.atF(1, 1)[2] == 1.5f);
}

// Sub-byte pixels: only the bits of the rectangle change, the neighbours sharing
// their bytes stay.
TEST(DibFill, SubBytePixelsKeepTheirNeighbours) {
  {
    TestDib d(QVPIXELTYPE_MONO, 13, 2);  // 1 bit a pixel, black and white
    const RECT r = {3, 1, 11, 2};
    ASSERT_EQ(QvDibSet(d.header(), d.bits, &r, d.stride, 1, 1, 1, 1, 0), S_OK);
    EXPECT_EQ(d.row(1)[0], 0x1F);  // pixels 3 to 7
    EXPECT_EQ(d.row(1)[1], 0xE0);  // pixels 8 to 10
    EXPECT_EQ(d.row(0)[0], 0);
    EXPECT_EQ(d.row(0)[1], 0);
  }
  {
    TestDib d(QVPIXELTYPE_GRAY4, 5, 1);  // 4-bit gray, high nibble first
    std::memset(d.row(0), 0x33, 3);
    const RECT r = {1, 0, 4, 1};
    ASSERT_EQ(QvDibSet(d.header(), d.bits, &r, d.stride, 1, 1, 1, 1, 0), S_OK);
    const BYTE want[3] = {0x3F, 0xFF, 0x33};
    EXPECT_EQ(0, std::memcmp(d.row(0), want, 3));
  }
}

TEST(DibFill, PaletteTakesTheNearestEntry) {
  const RGBQUAD colours[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 200, 0}, {200, 0, 0, 0}};
  for (QVPIXELTYPE type : {24u, 23u}) {
    TestDib d(type, 4, 2, 1, 0, colours, 4);
    ASSERT_EQ(QvDibSet(d.header(), nullptr, nullptr, 0, 0.9f, 0.1f, 0.0f, 1.0f, 0), S_OK);  // a red
    if (type == QVPIXELTYPE_PAL8)
      EXPECT_EQ(d.row(0)[3], 2);
    else
      EXPECT_EQ(d.row(1)[1], 0x22);
  }
}

TEST(DibFill, BadInput) {
  const QVDIBPIXEL white = {1, 1, 1, 1};
  const RECT misses[] = {{7, 0, 9, 5},
                         {4, 4, 2, 5},
                         {0, 0, 0, 5},
                         {-2000000000, -2000000000, -1999999999, 0},
                         {2000000000, 0, 2147483647, 2147483647}};
  for (DWORD flags : {0u, QVDIB_SUBPIXEL})
    for (const RECT& r : misses) {
      TestDib d(QVPIXELTYPE_RGB32, 7, 5);
      d.pattern();
      const std::vector<BYTE> before = d.block;
      EXPECT_EQ(QvDibFillRect(d.header(), d.bits, &r, d.stride, &white, flags), S_OK);
      EXPECT_EQ(d.block, before);
    }
  for (QVPIXELTYPE type : {64u, 65u, 67u, 68u}) {
    TestDib d(type, 8, 2);
    d.pattern();
    const std::vector<BYTE> before = d.block;
    EXPECT_EQ(QvDibFillRect(d.header(), d.bits, nullptr, d.stride, &white, 0), E_NOTIMPL) << type;
    EXPECT_EQ(d.block, before);
  }
  EXPECT_EQ(QvDibFillRect(nullptr, nullptr, nullptr, 0, &white, 0), E_NOTIMPL);
  TestDib d(QVPIXELTYPE_RGB32, 2, 2);
  EXPECT_EQ(QvDibFillRect(d.header(), d.bits, nullptr, d.stride, nullptr, 0), E_POINTER);
  EXPECT_EQ(QvDibFillRectChannel(), E_NOTIMPL);

  // A palette DIB whose inverse colour map cannot be made: the quantizer's failure,
  // nothing written.
  const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  TestDib p(QVPIXELTYPE_PAL8, 4, 2, 1, 0, colours, 2);
  platform::failGlobalAllocAfter(0);
  EXPECT_EQ(QvDibFillRect(p.header(), p.bits, nullptr, p.stride, &white, 0), E_OUTOFMEMORY);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(p.row(0)[0], 0);
}
