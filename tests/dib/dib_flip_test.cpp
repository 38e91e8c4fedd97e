/*
 * Checks the in-place mirroring of a DIB rectangle and the exchange of its first and third colour
 * channels against results worked out independently in the test. Accepted calls run on a patterned
 * image, and each pixel is then compared with the one it should have come from in an untouched
 * copy. Refused calls and rectangles that miss the image are checked by comparing the whole memory
 * block, header and spare bytes included, before and after. Rows are tried in both memory
 * directions, so the expected pixels are always addressed from the top of the picture.
 */
#include "dib/dib_flip.h"

#include <string>

#include "tests/dib/dib_test_image.h"

namespace {

// The pixel (x, y) of a DIB as bytes; a 4-bit pixel as its nibble.
std::vector<BYTE> pixelOf(TestDib& d, LONG x, LONG y) {
  const int bpp = d.header()->biBitCount;
  // Two 4-bit pixels share a byte, so each is cut out alone: an even x is the high nibble, an odd
  // x the low one. Comparing whole bytes would mix in a neighbour that may lie outside the
  // rectangle.
  if (bpp == 4) {
    const BYTE b = d.row(y)[x / 2];
    return {(BYTE)((x & 1) ? b & 15 : b >> 4)};
  }
  const BYTE* p = d.at(x, y);
  return std::vector<BYTE>(p, p + bpp / 8);
}

// Where pixel (x, y) of the result comes from.
struct Mirror {
  RECT r;
  bool h, v;
  void from(LONG x, LONG y, LONG* sx, LONG* sy) const {
    *sx = x;
    *sy = y;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    // Right and bottom are exclusive, hence the - 1. With r = {1, 1, 6, 4}, row 1 comes from 1 + 4
    // - 1 - 1 = 3 and row 2 from itself; column 1 comes from column 5 and column 3 stays.
    if (v) *sy = r.top + r.bottom - 1 - y;
    if (h) *sx = r.left + r.right - 1 - x;
  }
};

}  // namespace

// Every pixel of the result against a mirror of the original: inside the clipped
// rectangle mirrored, outside it (and in the row padding) unchanged.
TEST(DibFlip, MirrorsTheClippedRectangleOnly) {
  // Types marked false are only flipped vertically here; their horizontal combinations are skipped
  // in the loop.
  const struct {
    QVPIXELTYPE type;
    bool horizontal;
  } types[] = {{QVPIXELTYPE_RGB24, true},     {QVPIXELTYPE_RGB32, true},   {QVPIXELTYPE_RGBA32, true},
               {QVPIXELTYPE_RGBAFLOAT, true}, {QVPIXELTYPE_PAL4, false},   {QVPIXELTYPE_PAL8, false},
               {QVPIXELTYPE_RGB555, false},   {QVPIXELTYPE_RGB565, false}, {QVPIXELTYPE_RGBA64, false}};
  const struct {
    bool null;
    RECT rect;
    RECT clipped;
  } rects[] = {
      {true, {}, {0, 0, 7, 5}},
      {false, {1, 1, 6, 4}, {1, 1, 6, 4}},    // odd width and height: the middle stays
      {false, {-3, 2, 4, 99}, {0, 2, 4, 5}},  // cut by the image
      {false, {3, 0, 4, 5}, {3, 0, 4, 5}},    // one column: an odd nibble of QVPIXELTYPE_PAL4
      {false, {2, 1, 3, 2}, {2, 1, 3, 2}},    // one pixel
  };
  for (const auto& t : types)
    for (const auto& rc : rects)
      for (int sign : {1, -1})
        for (int sw = 1; sw <= 3; ++sw) {
          // sw is a bit mask: 1 is horizontal, 2 vertical, 3 both. It starts at 1, so a call with
          // neither switch is not made here.
          const bool h = sw & 1, v = sw & 2;
          if (h && !t.horizontal) continue;
          TestDib d(t.type, 7, 5, sign, 3);
          d.pattern(t.type + sw);
          // Copying a TestDib points bits into the copy's own block, so the flip of d cannot reach
          // before.
          TestDib before = d;
          const std::string what = "type " + std::to_string(t.type) + " rect " + std::to_string(rc.clipped.left) + "," +
                                   std::to_string(rc.clipped.top) + " sign " + std::to_string(sign) + " h " +
                                   std::to_string(h) + " v " + std::to_string(v);
          ASSERT_EQ(QvDibFlip(d.header(), d.bits, rc.null ? nullptr : &rc.rect, d.stride, h, v), S_OK) << what;
          const Mirror m{rc.clipped, h, v};
          for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 7; ++x) {
              LONG sx, sy;
              m.from(x, y, &sx, &sy);
              ASSERT_EQ(pixelOf(d, x, y), pixelOf(before, sx, sy)) << what << " at " << x << "," << y;
            }
          // Row padding and everything outside the pixel rows stay as they were.
          const size_t rowBytes = (size_t)(d.stride < 0 ? -d.stride : d.stride);
          // The packed bytes of a row, rounded up: 7 pixels of 4 bits give (28 + 7) / 8 = 4, of 24
          // bits (168 + 7) / 8 = 21. What follows up to rowBytes is padding.
          const size_t packed = ((size_t)d.header()->biBitCount * 7 + 7) / 8;
          for (LONG y = 0; y < 5; ++y)
            ASSERT_EQ(0, std::memcmp(d.row(y) + packed, before.row(y) + packed, rowBytes - packed)) << what;
        }
}

TEST(DibFlip, BothSwitchesTurnThePicture) {
  // The default sign and padding matter: only then do the rows follow the header directly, as the
  // null bits and zero stride below require.
  TestDib d(QVPIXELTYPE_RGB32, 4, 3);
  d.pattern();
  TestDib before = d;
  ASSERT_EQ(QvDibFlip(d.header(), nullptr, nullptr, 0, TRUE, TRUE), S_OK);  // bits after the header, packed stride
  EXPECT_EQ(0, std::memcmp(d.at(3, 2), before.at(0, 0), 4));
  EXPECT_EQ(0, std::memcmp(d.at(0, 0), before.at(3, 2), 4));
}

// A refused call leaves the image as it was, the vertical step of a refused
// horizontal flip included.
TEST(DibFlip, RefusalsChangeNothing) {
  // QVPIXELTYPE_PAL8, RGB565 and RGBA64 do accept a vertical flip alone, so with both switches set
  // the refusal has to come before any row has moved.
  const struct {
    QVPIXELTYPE type;
    BOOL h, v;
    HRESULT hr;
  } cases[] = {
      {QVPIXELTYPE_PAL8, TRUE, TRUE, E_NOTIMPL},       {QVPIXELTYPE_PAL8, TRUE, FALSE, E_NOTIMPL},
      {QVPIXELTYPE_RGB565, TRUE, TRUE, E_NOTIMPL},     {QVPIXELTYPE_RGBA64, TRUE, TRUE, E_NOTIMPL},
      {QVPIXELTYPE_RGB101010, FALSE, TRUE, E_NOTIMPL}, {QVPIXELTYPE_RGB101010, TRUE, FALSE, E_NOTIMPL},
      {QVPIXELTYPE_GRAY8, FALSE, TRUE, E_NOTIMPL},     {QVPIXELTYPE_MONO, FALSE, TRUE, E_NOTIMPL},
      {QVPIXELTYPE_UYVY, FALSE, TRUE, E_NOTIMPL},
  };
  for (const auto& c : cases) {
    TestDib d(c.type, 6, 4);
    d.pattern();
    const std::vector<BYTE> before = d.block;
    EXPECT_EQ(QvDibFlip(d.header(), d.bits, nullptr, d.stride, c.h, c.v), c.hr) << c.type;
    EXPECT_EQ(d.block, before) << c.type;
  }
  EXPECT_EQ(QvDibFlip(nullptr, nullptr, nullptr, 0, TRUE, TRUE), E_NOTIMPL);
}

TEST(DibFlip, RectanglesThatMissTheImage) {
  // A miss counts as success with nothing to do. The rows cover edges that only touch the image
  // (left 7 at width 7, bottom 0), reversed and empty rectangles, and far coordinates whose left +
  // right does not fit a LONG, so a mirror sum taken before clipping would overflow.
  const RECT misses[] = {{7, 0, 9, 5},
                         {0, -4, 7, 0},
                         {5, 3, 2, 4},
                         {-2000000000, -2000000000, -1999999990, 3},
                         {2000000000, 0, 2147483647, 5},
                         {3, 3, 3, 3}};
  for (const RECT& r : misses) {
    TestDib d(QVPIXELTYPE_RGB32, 7, 5);
    d.pattern();
    const std::vector<BYTE> before = d.block;
    EXPECT_EQ(QvDibFlip(d.header(), d.bits, &r, d.stride, TRUE, TRUE), S_OK);
    EXPECT_EQ(QvDibSwapRB(d.header(), d.bits, &r, d.stride), S_OK);
    EXPECT_EQ(d.block, before);
  }
}

TEST(DibSwapRB, ExchangesTheFirstAndThirdChannel) {
  {
    TestDib d(QVPIXELTYPE_RGB32, 2, 1);
    const BYTE px[8] = {10, 20, 30, 40, 1, 2, 3, 4};
    std::memcpy(d.at(0, 0), px, 8);
    // Covers only pixel 0, so the second pixel must keep its bytes 1, 2, 3, 4.
    const RECT first = {0, 0, 1, 1};
    ASSERT_EQ(QvDibSwapRB(d.header(), d.bits, &first, d.stride), S_OK);
    const BYTE want[8] = {30, 20, 10, 40, 1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(d.at(0, 0), want, 8));
  }
  for (QVPIXELTYPE type : {27u, 29u, 32u})
    for (int sign : {1, -1}) {
      TestDib d(type, 5, 4, sign, 2);
      d.pattern(type);
      TestDib before = d;
      // The bottom, 9, lies past the 4 rows and is cut to the image, which is why the expectation
      // below tests only y >= 1.
      const RECT r = {1, 1, 4, 9};
      ASSERT_EQ(QvDibSwapRB(d.header(), d.bits, &r, d.stride), S_OK);
      // Bytes per channel. The third channel starts at 2 * channel: byte 8 of a float pixel, byte
      // 2 of the others.
      const int channel = type == QVPIXELTYPE_RGBAFLOAT ? 4 : 1;
      const int bytes = d.header()->biBitCount / 8;
      for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 5; ++x) {
          BYTE want[16];
          std::memcpy(want, before.at(x, y), bytes);
          if (x >= 1 && x < 4 && y >= 1) {
            // Both halves are read from before, not from want, so the first copy cannot spoil the
            // second.
            std::memcpy(want, before.at(x, y) + 2 * channel, channel);
            std::memcpy(want + 2 * channel, before.at(x, y), channel);
          }
          EXPECT_EQ(0, std::memcmp(d.at(x, y), want, bytes)) << type << " at " << x << "," << y;
        }
    }
  for (QVPIXELTYPE type : {23u, 24u, 25u, 26u, 30u, 31u, 20u, 64u}) {
    TestDib d(type, 4, 2);
    d.pattern();
    const std::vector<BYTE> before = d.block;
    EXPECT_EQ(QvDibSwapRB(d.header(), d.bits, nullptr, d.stride), E_NOTIMPL) << type;
    EXPECT_EQ(d.block, before) << type;
  }
}
