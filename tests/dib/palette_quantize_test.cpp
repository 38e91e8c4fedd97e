#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dib/palette_quantize.h"
#include "platform/memory.h"
#include "tests/dib/dib_test_image.h"

namespace {

constexpr BYTE kUntouched = 0xA5;

// A palette DIB of type QVPIXELTYPE_PAL4 or QVPIXELTYPE_PAL8 with n entries in use and
// room for 256, every entry byte set to kUntouched so that the entries written can be
// told apart.
struct PaletteDib {
  std::vector<BYTE> block;
  PaletteDib(QVPIXELTYPE type, DWORD n) : block(40 + 4 * 256 + 64, kUntouched) {
    std::memcpy(block.data(), testDibHeader(type, 1, 1).data(), 40);
    header()->biClrUsed = n;
  }
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
  const RGBQUAD& entry(int i) const { return *reinterpret_cast<const RGBQUAD*>(&block[40 + 4 * i]); }
  // Entries from i on hold what they held before.
  bool untouchedFrom(int i) const {
    for (size_t k = 40 + 4 * (size_t)i; k < block.size(); ++k)
      if (block[k] != kUntouched) return false;
    return true;
  }
};

RGBQUAD rgb(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

void expectEntry(const PaletteDib& p, int i, RGBQUAD want) {
  const RGBQUAD& e = p.entry(i);
  EXPECT_EQ(want.rgbRed, e.rgbRed) << "entry " << i;
  EXPECT_EQ(want.rgbGreen, e.rgbGreen) << "entry " << i;
  EXPECT_EQ(want.rgbBlue, e.rgbBlue) << "entry " << i;
  EXPECT_EQ(0, e.rgbReserved) << "entry " << i;
}

// Every pixel of a 24-bit source set from a list of colours, in row-major order
// from the top row; the list repeats.
void fill24(TestDib& d, const std::vector<RGBQUAD>& colours) {
  size_t k = 0;
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x, ++k) {
      const RGBQUAD& c = colours[k % colours.size()];
      BYTE* p = d.at(x, y);
      p[0] = c.rgbBlue;
      p[1] = c.rgbGreen;
      p[2] = c.rgbRed;
    }
}

}  // namespace

// One colour in the source gives one box at the first trial: one entry, the middle
// of its 5-5-5 cell in 8-bit terms, whatever the source type and working precision;
// the other entries and biClrUsed stay as they were.
TEST(PaletteQuantize, OneColourWritesOneEntryForEverySourceType) {
  struct Case {
    QVPIXELTYPE type;
    std::vector<BYTE> pixel;  // the memory form of the one colour
    RGBQUAD want;
  };
  const RGBQUAD table[4] = {rgb(0, 0, 0), rgb(1, 2, 3), rgb(200, 100, 50), rgb(255, 255, 255)};
  auto floats = [](float b, float g, float r, float a) {
    std::vector<BYTE> v(16);
    const float f[4] = {b, g, r, a};
    std::memcpy(v.data(), f, 16);
    return v;
  };
  const float gray = 1.0f;
  std::vector<BYTE> grayFloat(4);
  std::memcpy(grayFloat.data(), &gray, 4);
  const Case cases[] = {
      {QVPIXELTYPE_RGB24, {50, 100, 200}, rgb(200, 96, 48)},
      {QVPIXELTYPE_RGB32, {50, 100, 200, 0}, rgb(200, 96, 48)},
      {QVPIXELTYPE_RGBA32, {50, 100, 200, 7}, rgb(200, 96, 48)},
      {QVPIXELTYPE_GRAY8, {77}, rgb(72, 72, 72)},
      {QVPIXELTYPE_PAL8, {2}, rgb(200, 96, 48)},
      {QVPIXELTYPE_RGB555, {0x1F, 0x7C}, rgb(248, 0, 248)},  // red 31, green 0, blue 31
      {QVPIXELTYPE_RGB565, {0xE0, 0x07}, rgb(0, 248, 0)},    // green 63
      {QVPIXELTYPE_RGBA64, {0, 0x40, 0, 0x80, 0, 0xC8, 0xFF, 0xFF}, rgb(200, 128, 64)},
      {QVPIXELTYPE_RGBAFLOAT, floats(0.0f, 1.0f, 1.0f, 1.0f), rgb(248, 248, 0)},
      {QVPIXELTYPE_GRAYFLOAT, grayFloat, rgb(248, 248, 248)},
  };
  for (const Case& c : cases)
    for (QVPIXELTYPE palType : {QVPIXELTYPE_PAL4, QVPIXELTYPE_PAL8})
      for (DWORD flags : {0u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " palette " << palType << " flags " << flags);
        TestDib src(c.type, 5, 3, 1, 0, table, 4);
        for (LONG y = 0; y < 3; ++y)
          for (LONG x = 0; x < 5; ++x) std::memcpy(src.at(x, y), c.pixel.data(), c.pixel.size());
        PaletteDib pal(palType, 16);
        ASSERT_EQ(S_OK, QvDibQuantizePalette(pal.header(), src.header(), nullptr, nullptr, 0, flags));
        expectEntry(pal, 0, c.want);
        EXPECT_TRUE(pal.untouchedFrom(1));
        EXPECT_EQ(16u, pal.header()->biClrUsed);
      }
}

// The search: for sizes s = 2, 3, ... the seven trials in order; the first trial that
// fits is kept unless a later trial of the same size fits with more boxes.
TEST(PaletteQuantize, SearchTakesTheFinestFitOfTheSmallestSize) {
  struct Case {
    std::vector<RGBQUAD> colours;
    DWORD n;
    std::vector<RGBQUAD> want;
  };
  const Case cases[] = {
      // Cells red 0 and 1: (2,1,1) takes both in one box, then (1,2,1) fits with two.
      {{rgb(0, 0, 0), rgb(8, 0, 0)}, 2, {rgb(0, 0, 0), rgb(8, 0, 0)}},
      // With one entry the one box of (2,1,1) is kept.
      {{rgb(0, 0, 0), rgb(8, 0, 0)}, 1, {rgb(0, 0, 0)}},
      // Blue cells 0 and 3 in one box first at size 4, trial (3,3,4); the entry is the
      // middle of the cells the box took.
      {{rgb(0, 0, 0), rgb(0, 0, 24)}, 1, {rgb(0, 0, 8)}},
      // Black and white stay apart at every size: two boxes, found at once.
      {{rgb(0, 0, 0), rgb(255, 255, 255)}, 16, {rgb(0, 0, 0), rgb(248, 248, 248)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " first want red " << (int)c.want[0].rgbRed);
    TestDib src(QVPIXELTYPE_RGB24, 4, 2);
    fill24(src, c.colours);
    PaletteDib pal(QVPIXELTYPE_PAL8, c.n);
    ASSERT_EQ(S_OK, QvDibQuantizePalette(pal.header(), src.header(), nullptr, nullptr, 0, 0));
    for (size_t i = 0; i < c.want.size(); ++i) expectEntry(pal, (int)i, c.want[i]);
    EXPECT_TRUE(pal.untouchedFrom((int)c.want.size()));
  }
}

// Colours that no box can group (each next one darker in green and brighter in red,
// and boxes only grow upward) need a box each however large the boxes grow. With
// fewer entries than colours the search still ends, the palette takes the first n
// boxes of the covering with the fewest, and nothing is written past its n entries.
TEST(PaletteQuantize, ColoursThatNeverFitFillThePaletteAndEnd) {
  std::vector<RGBQUAD> colours;
  for (int i = 0; i < 32; ++i) colours.push_back(rgb((BYTE)(8 * i), (BYTE)(8 * (31 - i)), 0));
  for (DWORD n : {1u, 16u, 31u}) {
    SCOPED_TRACE(n);
    TestDib src(QVPIXELTYPE_RGB24, 8, 4);
    fill24(src, colours);
    PaletteDib pal(QVPIXELTYPE_PAL8, n);
    ASSERT_EQ(S_OK, QvDibQuantizePalette(pal.header(), src.header(), nullptr, nullptr, 0, 0));
    // Scan order puts the colour with the least red first.
    for (DWORD i = 0; i < n; ++i) expectEntry(pal, (int)i, colours[i]);
    EXPECT_TRUE(pal.untouchedFrom((int)n));
  }
  // With entries enough for all of them every colour gets its own entry.
  TestDib src(QVPIXELTYPE_RGB24, 8, 4);
  fill24(src, colours);
  PaletteDib pal(QVPIXELTYPE_PAL8, 40);
  ASSERT_EQ(S_OK, QvDibQuantizePalette(pal.header(), src.header(), nullptr, nullptr, 0, 0));
  for (int i = 0; i < 32; ++i) expectEntry(pal, i, colours[i]);
  EXPECT_TRUE(pal.untouchedFrom(32));
}

// Only the pixels of the clipped rectangle count, rows counted from the top, in
// either row direction, with padded rows and an explicit bits pointer.
TEST(PaletteQuantize, ReadsOnlyTheClippedRectangle) {
  const struct {
    RECT rect;
    RGBQUAD want;
  } cases[] = {
      {{2, 1, 3, 2}, rgb(16, 8, 0)},     // pixel (2, 1)
      {{3, 2, 90, 70}, rgb(24, 16, 0)},  // cut to pixel (3, 2), the bottom right one
      {{-5, -5, 1, 1}, rgb(0, 0, 0)},    // cut to pixel (0, 0), the top left one
  };
  for (int sign : {1, -1})
    for (LONG pad : {0, 5})
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sign " << sign << " pad " << pad << " left " << c.rect.left);
        TestDib src(QVPIXELTYPE_RGB24, 4, 3, sign, pad);
        for (LONG y = 0; y < 3; ++y)
          for (LONG x = 0; x < 4; ++x) {
            BYTE* p = src.at(x, y);
            p[0] = 0;
            p[1] = (BYTE)(8 * y);
            p[2] = (BYTE)(8 * x);
          }
        PaletteDib pal(QVPIXELTYPE_PAL4, 16);
        ASSERT_EQ(S_OK, QvDibQuantizePalette(pal.header(), src.header(), src.bits, &c.rect, src.stride, 0));
        expectEntry(pal, 0, c.want);
        EXPECT_TRUE(pal.untouchedFrom(1));
      }
}

// A 1-bit source read from a rectangle that starts at x = 3 starts at bit 3 of the
// first byte of every row.
TEST(PaletteQuantize, OneBitSourceReadsFromTheRectanglesFirstBit) {
  const RGBQUAD table[2] = {rgb(0, 0, 0), rgb(255, 255, 255)};
  for (QVPIXELTYPE type : {QVPIXELTYPE_MONO, QVPIXELTYPE_GRAY1}) {
    SCOPED_TRACE(type);
    TestDib src(type, 8, 2, 1, 0, table, 2);
    src.row(0)[0] = 0x1F;  // pixels 0 to 2 black, 3 to 7 white
    src.row(1)[0] = 0x1F;
    const RECT fromThree = {3, 0, 8, 2};
    PaletteDib pal(QVPIXELTYPE_PAL8, 16);
    ASSERT_EQ(S_OK, QvDibQuantizePalette(pal.header(), src.header(), nullptr, &fromThree, 0, 0));
    expectEntry(pal, 0, rgb(248, 248, 248));
    EXPECT_TRUE(pal.untouchedFrom(1));

    const RECT fromTwo = {2, 0, 8, 2};
    PaletteDib both(QVPIXELTYPE_PAL8, 16);
    ASSERT_EQ(S_OK, QvDibQuantizePalette(both.header(), src.header(), nullptr, &fromTwo, 0, 0));
    expectEntry(both, 0, rgb(0, 0, 0));
    expectEntry(both, 1, rgb(248, 248, 248));
    EXPECT_TRUE(both.untouchedFrom(2));
  }
}

// The order of the checks: the source type, then the rectangle (an empty one is
// success with nothing changed, whatever the palette DIB), then the palette DIB.
TEST(PaletteQuantize, RefusalsAndEmptyRectangles) {
  TestDib src(QVPIXELTYPE_RGB24, 4, 3);
  src.paint();
  TestDib yuv(QVPIXELTYPE_UYVY, 4, 2);
  PaletteDib good(QVPIXELTYPE_PAL8, 16), noColours(QVPIXELTYPE_PAL8, 0), wrongType(QVPIXELTYPE_RGB24, 16);
  PaletteDib gray(QVPIXELTYPE_GRAY8, 16);
  const RECT outside = {4, 0, 9, 3}, empty = {1, 1, 1, 2}, below = {0, 3, 4, 8};

  EXPECT_EQ(E_NOTIMPL, QvDibQuantizePalette(good.header(), yuv.header(), nullptr, nullptr, 0, 0));
  EXPECT_EQ(E_NOTIMPL, QvDibQuantizePalette(noColours.header(), yuv.header(), nullptr, &outside, 0, 0));
  for (const RECT* r : {&outside, &empty, &below})
    for (PaletteDib* p : {&good, &noColours, &wrongType, &gray}) {
      EXPECT_EQ(S_OK, QvDibQuantizePalette(p->header(), src.header(), nullptr, r, 0, 0));
      EXPECT_TRUE(p->untouchedFrom(0));
    }
  EXPECT_EQ(E_INVALIDARG, QvDibQuantizePalette(noColours.header(), src.header(), nullptr, nullptr, 0, 0));
  EXPECT_EQ(E_NOTIMPL, QvDibQuantizePalette(wrongType.header(), src.header(), nullptr, nullptr, 0, 0));
  EXPECT_EQ(E_NOTIMPL, QvDibQuantizePalette(gray.header(), src.header(), nullptr, nullptr, 0, 0));
  for (PaletteDib* p : {&noColours, &wrongType, &gray}) EXPECT_TRUE(p->untouchedFrom(0));
}

// Without global memory for the occupancy table (or, when the colours need more boxes
// than entries, for the covering set aside) the answer is E_OUTOFMEMORY and the
// palette keeps its entries.
TEST(PaletteQuantize, ExhaustedMemoryLeavesThePalette) {
  TestDib src(QVPIXELTYPE_RGB24, 4, 2);
  fill24(src, {rgb(0, 248, 0), rgb(8, 240, 0), rgb(16, 232, 0)});
  for (long allowed : {0L, 1L}) {
    SCOPED_TRACE(allowed);
    PaletteDib pal(QVPIXELTYPE_PAL8, 2);
    platform::failGlobalAllocAfter(allowed);
    const HRESULT hr = QvDibQuantizePalette(pal.header(), src.header(), nullptr, nullptr, 0, 0);
    platform::failGlobalAllocAfter(-1);
    EXPECT_EQ(E_OUTOFMEMORY, hr);
    EXPECT_TRUE(pal.untouchedFrom(0));
  }
  PaletteDib pal(QVPIXELTYPE_PAL8, 2);
  platform::failGlobalAllocAfter(2);
  const HRESULT hr = QvDibQuantizePalette(pal.header(), src.header(), nullptr, nullptr, 0, 0);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(S_OK, hr);
  expectEntry(pal, 0, rgb(0, 248, 0));
  expectEntry(pal, 1, rgb(8, 240, 0));
}
