// QvDibCopy: the choice of path, clipping and bands, row directions and bad input.
#include "dib/dib_copy.h"

#include <climits>
#include <string>

#include "dib/dib_flags.h"
#include "tests/dib/dib_test_image.h"
#include "tests/dib/scale_image.h"

namespace {

const LONG P = QV_ONE14;

// One copy: types, sizes, rectangles (null when not given) and flags.
struct Job {
  const char* what;
  QVPIXELTYPE dstType, srcType;
  LONG dw, dh, sw, sh;
  bool hasDstRect;
  RECT dstRect;
  bool hasSrcRect;
  RECT srcRect;
  DWORD flags;
};

HRESULT run(const Job& j, TestDib& dst, TestDib& src) {
  return QvDibCopy(dst.header(), dst.bits, j.hasDstRect ? &j.dstRect : nullptr, dst.stride, src.header(), src.bits,
                   j.hasSrcRect ? &j.srcRect : nullptr, src.stride, j.flags, 0.0, 0.0);
}

// The destination picture after the job, with rows running either way in both DIBs.
std::vector<BYTE> result(const Job& j, int dstSign, int srcSign) {
  // Odd padding puts float rows off 4-byte boundaries, which every path accepts.
  TestDib src(j.srcType, j.sw, j.sh, srcSign, 3), dst(j.dstType, j.dw, j.dh, dstSign, 5);
  src.paint(7);
  dst.paint(11);
  EXPECT_EQ(run(j, dst, src), S_OK) << j.what;
  return dst.pixels();
}

// Copies band by band as the effect's render does: band i of n holds the memory rows
// a to b - 1, described by a header of b - a rows over the bits of row a, and the
// rectangle moves up by the H - b rows above the band.
void copyInBands(TestDib& dst, TestDib& src, const RECT& rect, DWORD flags, int n) {
  const LONG h = dst.height, unit = (flags & QVDIB_SUBPIXEL) ? P : 1;
  for (int i = 0; i < n; ++i) {
    const LONG a = i * h / n, b = std::min((i + 1) * h / n, h);
    BITMAPINFOHEADER band = *dst.header();
    band.biHeight = b - a;
    band.biSizeImage = (DWORD)std::abs(dst.stride) * (DWORD)(b - a);
    RECT r = rect;
    r.top -= (h - b) * unit;
    r.bottom -= (h - b) * unit;
    // A band that the rectangle misses has nothing to copy (and may say so).
    const HRESULT hr = QvDibCopy(&band, dst.bits + (ptrdiff_t)a * dst.stride, &r, dst.stride, src.header(), src.bits,
                                 nullptr, src.stride, flags, 0.0, 0.0);
    EXPECT_TRUE(hr == S_OK || hr == QVDIB_E_CANNOTCOPY) << hr;
  }
}

}  // namespace

// Every path the effect can take, and the generic ones, give the same picture whichever
// way the rows of either DIB run.
TEST(DibCopy, NegativeStridesInEveryPath) {
  const Job jobs[] = {
      {"row copy 28", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 9, 7, 9, 7, true, {-2, 1, 7, 8}, false, {}, 3},
      {"row copy 32",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGBAFLOAT,
       9,
       7,
       9,
       7,
       true,
       {2, -1, 11, 6},
       false,
       {},
       0x1000003 & ~QVDIB_SUBPIXEL},
      {"28/29 exchange", QVPIXELTYPE_RGBA32, QVPIXELTYPE_RGB32, 9, 7, 9, 7, false, {}, false, {}, 3},
      {"row loop 28 to float", QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB32, 9, 7, 9, 7, true, {1, 1, 10, 8}, false, {}, 3},
      {"row loop float to 28", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, 9, 7, 9, 7, false, {}, false, {}, 3},
      {"exchange 28 to 555", QVPIXELTYPE_RGB555, QVPIXELTYPE_RGB32, 9, 7, 9, 7, false, {}, true, {1, 0, 8, 7}, 0},
      {"sampling loop", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 9, 7, 4, 3, false, {}, false, {}, 0},
      {"sampling loop interpolated", QVPIXELTYPE_RGB24, QVPIXELTYPE_RGB24, 9, 7, 4, 3, false, {}, false, {}, 3},
      {"feathered",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       9,
       7,
       9,
       7,
       false,
       {},
       false,
       {},
       3 | QVDIB_EDGEMASK | (2 << 16)},
      {"sub-pixel generic",
       QVPIXELTYPE_RGB24,
       QVPIXELTYPE_RGB24,
       9,
       7,
       6,
       5,
       true,
       {P / 3, P / 2, 8 * P + 5, 6 * P + 99},
       false,
       {},
       0x1000003},
      {"sub-pixel scaler 28",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       9,
       7,
       9,
       7,
       true,
       {P / 3, -P / 2, 9 * P + P / 3, 7 * P - P / 2},
       false,
       {},
       0x1000003},
      {"sub-pixel scaler scaled",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGBA32,
       9,
       7,
       5,
       4,
       true,
       {P / 3, P / 2, 8 * P + 5, 6 * P + 99},
       false,
       {},
       0x1000003},
      {"sub-pixel scaler float",
       QVPIXELTYPE_RGBAFLOAT,
       QVPIXELTYPE_RGBAFLOAT,
       9,
       7,
       5,
       4,
       true,
       {P / 3, P / 2, 8 * P + 5, 6 * P + 99},
       false,
       {},
       0x1000003},
      {"bicubic",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       9,
       7,
       5,
       4,
       true,
       {P / 3, P / 2, 8 * P + 5, 6 * P + 99},
       false,
       {},
       0x1000003 | QVDIB_BICUBIC},
      {"whole-pixel scaler", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 9, 7, 5, 4, false, {}, false, {}, 3},
  };
  for (const Job& j : jobs) {
    const std::vector<BYTE> reference = result(j, 1, 1);
    for (int d : {1, -1})
      for (int s : {1, -1})
        EXPECT_EQ(firstDifference(result(j, d, s), reference, j.dw, QvGetPixelBitsPerChannel(j.dstType, nullptr) / 8),
                  "")
            << j.what << " dst " << d << " src " << s;
  }
}

// The destination rectangle is clipped to the destination and the source follows in
// proportion: a copy into a rectangle that overhangs the destination, or band by band,
// writes the pixels that one unclipped copy into a large enough destination holds
// there. Row copies, row loops, the exchange engine and feathering are held to it, and
// the scalers' bilinear kernels on both paths, at unit scale and scaled.
TEST(DibCopy, ClippedAndBandedCopiesMatchOneUnclippedCopy) {
  for (bool plainKernels : {true, false}) {
    ScopedWithoutSSE2 plain(plainKernels);
    const struct {
      const char* what;
      QVPIXELTYPE dstType, srcType;
      RECT rect;  // in the destination, as the effect would pass it
      DWORD flags;
    } cases[] = {
        {"shifted row copy", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, {-3, 2, 13, 14}, 3},
        {"shifted float row copy", QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, {4, -5, 20, 7}, 3},
        {"row loop to float", QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB32, {-3, 2, 13, 14}, 3},
        {"exchange", QVPIXELTYPE_RGB555, QVPIXELTYPE_RGB32, {-3, 2, 13, 14}, 0},
        {"feathered on every side",
         QVPIXELTYPE_RGB32,
         QVPIXELTYPE_RGB32,
         {-3, 2, 13, 14},
         3 | QVDIB_EDGEMASK | (3 << 16)},
        {"sub-pixel, unit scale",
         QVPIXELTYPE_RGB32,
         QVPIXELTYPE_RGB32,
         {-3 * P + 5000, 777, 13 * P + 5000, 12 * P + 777},
         0x1000003},
        {"sub-pixel float, unit scale",
         QVPIXELTYPE_RGBAFLOAT,
         QVPIXELTYPE_RGBAFLOAT,
         {-P / 4, P / 3, 16 * P - P / 4, 12 * P + P / 3},
         0x1000003},
        {"sub-pixel, right part of the frame",
         QVPIXELTYPE_RGB32,
         QVPIXELTYPE_RGB32,
         {5 * P + 5000, 777, 21 * P + 5000, 12 * P + 777},
         0x1000003},
        {"sub-pixel, zoom 1.7, cut on every side",
         QVPIXELTYPE_RGB32,
         QVPIXELTYPE_RGB32,
         {-3 * P - 999, -2 * P - 77, 24 * P + 5, 18 * P + 6000},
         0x1000003},
        {"sub-pixel, zoom 0.6, cut on the left",
         QVPIXELTYPE_RGB32,
         QVPIXELTYPE_RGB32,
         {-3 * P - 999, 2 * P + 77, 7 * P, 8 * P + 1},
         0x1000003},
        {"sub-pixel float, zoom 1.7, cut on every side",
         QVPIXELTYPE_RGBAFLOAT,
         QVPIXELTYPE_RGBAFLOAT,
         {-3 * P - 999, -2 * P - 77, 24 * P + 5, 18 * P + 6000},
         0x1000003},
        {"whole-pixel scaler, cut on every side", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, {-5, -3, 19, 14}, 3},
        {"whole-pixel float scaler, cut on the left", QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, {-7, 1, 12, 9}, 3},
    };
    const LONG w = 16, h = 12, margin = 8;
    for (const auto& c : cases)
      for (int sign : {1, -1}) {
        TestDib src(c.srcType, w, h, 1, 0);
        src.paint(3);
        // The reference: the same rectangle moved into a destination with room around it.
        const LONG unit = (c.flags & QVDIB_SUBPIXEL) ? P : 1;
        TestDib big(c.dstType, w + 2 * margin, h + 2 * margin, 1, 0);
        big.paint(5);
        const TestDib background = big;
        RECT moved = c.rect;
        moved.left += margin * unit;
        moved.right += margin * unit;
        moved.top += margin * unit;
        moved.bottom += margin * unit;
        ASSERT_EQ(QvDibCopy(big.header(), big.bits, &moved, big.stride, src.header(), src.bits, nullptr, src.stride,
                            c.flags, 0.0, 0.0),
                  S_OK);
        std::vector<BYTE> want;
        {
          TestDib window(c.dstType, w, h, 1, 0);
          const int bytes = window.header()->biBitCount / 8;
          for (LONG y = 0; y < h; ++y) std::memcpy(window.row(y), big.at(margin, y + margin), (size_t)bytes * w);
          want = window.pixels();
        }
        // One copy clipped by the destination.
        TestDib clipped(c.dstType, w, h, sign, 4);
        clipped.paint(5);
        // The same background as the reference's window: edge pixels blend into it.
        TestDib bg = background;
        for (LONG y = 0; y < h; ++y)
          std::memcpy(clipped.row(y), bg.at(margin, y + margin), (size_t)(clipped.header()->biBitCount / 8) * w);
        TestDib banded = clipped;
        ASSERT_EQ(QvDibCopy(clipped.header(), clipped.bits, &c.rect, clipped.stride, src.header(), src.bits, nullptr,
                            src.stride, c.flags, 0.0, 0.0),
                  S_OK);
        const int bytes = clipped.header()->biBitCount / 8;
        EXPECT_EQ(firstDifference(clipped.pixels(), want, w, bytes), "")
            << c.what << " clipped, sign " << sign << (plainKernels ? ", plain" : ", SSE2");
        for (int n : {2, 3, 5}) {
          TestDib b = banded;
          copyInBands(b, src, c.rect, c.flags, n);
          EXPECT_EQ(firstDifference(b.pixels(), want, w, bytes), "")
              << c.what << " in " << n << " bands, sign " << sign << (plainKernels ? ", plain" : ", SSE2");
        }
      }
  }
}

// With the SSE2 kernel too, a sub-pixel 8-bit copy drawn band by band matches the one
// copy into the whole destination exactly: a band's first and last rows, inner rows of
// the uncut picture, are written with the same kernel as the rows between them.
TEST(DibCopy, BandedSubPixelCopiesMatchOneCopyWithTheSse2Kernel) {
  ASSERT_TRUE(QvGetCPUSupport(QVCPU_SSE2) & QVCPU_SSE2);
  const LONG w = 40, h = 30;
  TestDib src(QVPIXELTYPE_RGB32, 37, 29, 1, 0);
  src.paint(9);
  // Enlarged, shrunk and moved by fractions; each covers every band.
  const RECT rects[] = {{-P / 3, -P / 5, 41 * P + 999, 31 * P + 4321}, {P / 7, 3 * P / 11, 38 * P + 77, 29 * P - 333}};
  for (const RECT& rect : rects)
    for (int sign : {1, -1}) {
      TestDib whole(QVPIXELTYPE_RGB32, w, h, sign, 4);
      whole.paint(5);
      TestDib banded = whole;
      ASSERT_EQ(QvDibCopy(whole.header(), whole.bits, &rect, whole.stride, src.header(), src.bits, nullptr, src.stride,
                          0x1000003, 0.0, 0.0),
                S_OK);
      for (int n : {2, 3, 7, 30}) {
        TestDib b = banded;
        copyInBands(b, src, rect, 0x1000003, n);
        EXPECT_EQ(firstDifference(b.pixels(), whole.pixels(), w, 4), "") << n << " bands, sign " << sign;
      }
    }
}

// The effect's fast path renders a frame in horizontal bands, each a separate sub-pixel
// copy into the band's own header with the rectangle moved by the band's offset. For any
// split into 1 to 16 bands (bands of one or two rows, and empty ones, included) the bands
// together hold exactly the picture of one copy into the whole frame: with both kernel
// paths, at zooms from 0.3 to 3, with picture edges at fractional rows inside a band and
// slivers of a row below a band's edge, rows of either DIB running either way.
TEST(DibCopy, BandsOfASubPixelCopyMatchOneWholeFrameCopy) {
  const struct {
    const char* what;
    QVPIXELTYPE type;
    LONG sw, sh, dw, dh;
    double left, top, right, bottom;  // the destination rectangle in pixels
  } cases[] = {
      {"top edge at row 2.05", QVPIXELTYPE_RGB32, 16, 12, 16, 12, 0.0, 2.05, 16.0, 14.05},
      {"zoom 0.3, edges inside bands", QVPIXELTYPE_RGB32, 30, 20, 12, 12, 1.7, 2.35, 1.7 + 9.0, 2.35 + 6.0},
      {"zoom 3, cut on every side", QVPIXELTYPE_RGB32, 8, 6, 14, 12, -4.4, -3.3, -4.4 + 24.0, -3.3 + 18.0},
      {"zoom 1.37 by 0.61", QVPIXELTYPE_RGB32, 13, 17, 16, 12, 0.25, 1.9, 0.25 + 17.81, 1.9 + 10.37},
      {"bottom edge a sliver below a band edge", QVPIXELTYPE_RGB32, 10, 10, 12, 12, 1.5, 0.75, 11.5, 9.04},
      {"top edge a sliver above a band edge", QVPIXELTYPE_RGB32, 10, 10, 12, 12, 0.5, 5.96, 11.5, 11.5},
      {"picture under two rows high", QVPIXELTYPE_RGB32, 9, 4, 12, 12, 0.3, 5.6, 11.1, 7.3},
      {"picture one row high", QVPIXELTYPE_RGB32, 9, 3, 12, 12, 0.3, 6.2, 11.1, 6.9},
      {"float, top edge at row 2.05", QVPIXELTYPE_RGBAFLOAT, 16, 12, 16, 12, 0.0, 2.05, 16.0, 14.05},
      {"float, zoom 3, cut on every side", QVPIXELTYPE_RGBAFLOAT, 8, 6, 14, 12, -4.4, -3.3, -4.4 + 24.0, -3.3 + 18.0},
      {"float, zoom 0.3", QVPIXELTYPE_RGBAFLOAT, 30, 20, 12, 12, 1.7, 2.35, 1.7 + 9.0, 2.35 + 6.0},
      {"float, bottom edge a sliver below a band edge", QVPIXELTYPE_RGBAFLOAT, 10, 10, 12, 12, 1.5, 0.75, 11.5, 9.04},
  };
  for (bool plainKernels : {true, false}) {
    ScopedWithoutSSE2 plain(plainKernels);
    for (const auto& c : cases)
      for (int sign : {1, -1}) {
        TestDib src(c.type, c.sw, c.sh, sign, 0);
        src.paint(3);
        TestDib whole(c.type, c.dw, c.dh, -sign, 0);
        whole.paint(5);
        const TestDib background = whole;
        const RECT r = {(LONG)(c.left * P), (LONG)(c.top * P), (LONG)(c.right * P), (LONG)(c.bottom * P)};
        ASSERT_EQ(QvDibCopy(whole.header(), whole.bits, &r, whole.stride, src.header(), src.bits, nullptr, src.stride,
                            0x1000003, 0.0, 0.0),
                  S_OK);
        const std::vector<BYTE> want = whole.pixels();
        ASSERT_NE(want, TestDib(background).pixels()) << c.what;
        for (int n = 1; n <= 16; ++n) {
          TestDib banded = background;
          copyInBands(banded, src, r, 0x1000003, n);
          EXPECT_EQ(firstDifference(banded.pixels(), want, c.dw, c.type == QVPIXELTYPE_RGBAFLOAT ? 16 : 4), "")
              << c.what << " in " << n << " bands, sign " << sign << (plainKernels ? ", plain" : ", SSE2");
        }
      }
  }
}

// What each combination of flags, types and sizes ends in, told apart by results that
// only that path gives.
TEST(DibCopy, ChoiceOfPath) {
  // Equal sizes never reach a scaler: a source rectangle reaching outside its image
  // is cut and the destination with it, where a scaler would stretch what is left.
  {
    TestDib src(QVPIXELTYPE_RGB32, 4, 4), dst(QVPIXELTYPE_RGB32, 4, 4);
    src.paint(1);
    dst.paint(2);
    TestDib before = dst;
    const RECT d = {0, 0, 4, 4}, s = {-2, 0, 2, 4};
    ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, &d, dst.stride, src.header(), src.bits, &s, src.stride, 3, 0, 0), S_OK);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 4; ++x)
        EXPECT_EQ(0, std::memcmp(dst.at(x, y), x < 2 ? before.at(x, y) : src.at(x - 2, y), 4)) << x << "," << y;
  }
  // Null rectangles: the whole source onto the whole destination, scaled (nearest
  // below quality 3; the last column and row from the source's last).
  {
    TestDib src(QVPIXELTYPE_RGB32, 2, 2), dst(QVPIXELTYPE_RGB32, 4, 4);
    src.paint(1);
    ASSERT_EQ(
        QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride, 0, 0, 0),
        S_OK);
    const LONG from[4] = {0, 0, 1, 1};  // memory order: columns left to right, rows bottom to top
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 4; ++x)
        EXPECT_EQ(0, std::memcmp(dst.at(x, y), src.at(from[x], 1 - from[3 - y]), 4)) << x << "," << y;
  }
  // 2.14 rectangles on whole pixels, and any 2.14 rectangle below quality 3 (cut toward
  // zero), behave as the whole-pixel call.
  const struct {
    const char* what;
    QVPIXELTYPE dstType, srcType;
    LONG sw, sh;
    RECT sub, whole;
    DWORD quality;
  } same[] = {
      {"equal sizes", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 9, 7, {-2 * P, P, 7 * P, 8 * P}, {-2, 1, 7, 8}, 3},
      {"scaler", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 4, 3, {P, P, 8 * P, 6 * P}, {1, 1, 8, 6}, 3},
      {"generic scaled", QVPIXELTYPE_RGB24, QVPIXELTYPE_RGB32, 4, 3, {P, 0, 8 * P, 6 * P}, {1, 0, 8, 6}, 3},
      {"quality 2 cuts fractions",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       4,
       3,
       {P + P / 2, P / 2, 7 * P + P / 2, 5 * P + 16383},
       {1, 0, 7, 5},
       2},
      {"quality 0, negative",
       QVPIXELTYPE_RGB32,
       QVPIXELTYPE_RGB32,
       9,
       7,
       {-P - P / 2, 0, 8 * P - P / 2, 7 * P},
       {-1, 0, 7, 7},
       0},
  };
  for (const auto& c : same) {
    TestDib src(c.srcType, c.sw, c.sh), a(c.dstType, 9, 7), b(c.dstType, 9, 7);
    src.paint(4);
    a.paint(6);
    b.paint(6);
    ASSERT_EQ(QvDibCopy(a.header(), a.bits, &c.sub, a.stride, src.header(), src.bits, nullptr, src.stride,
                        QVDIB_SUBPIXEL | c.quality, 0, 0),
              S_OK);
    ASSERT_EQ(
        QvDibCopy(b.header(), b.bits, &c.whole, b.stride, src.header(), src.bits, nullptr, src.stride, c.quality, 0, 0),
        S_OK);
    EXPECT_EQ(a.pixels(), b.pixels()) << c.what;
  }
  // A 32-bit to float copy of different sizes goes through the generic driver: the
  // middle of a 2-to-3 stretch samples halfway.
  {
    TestDib src(QVPIXELTYPE_RGB32, 2, 1), dst(QVPIXELTYPE_RGBAFLOAT, 3, 1);
    std::memset(src.at(0, 0), 0, 4);
    std::memset(src.at(1, 0), 255, 4);
    ASSERT_EQ(
        QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr, src.stride, 3, 0, 0),
        S_OK);
    EXPECT_EQ(dst.atF(0, 0)[0], 0.0f);
    EXPECT_NEAR(dst.atF(1, 0)[0], 0.5f, 1e-4f);
    EXPECT_EQ(dst.atF(2, 0)[0], 1.0f);
  }
  // Edge bits with a feather width of 0 feather nothing: a plain copy.
  {
    TestDib src(QVPIXELTYPE_RGB32, 5, 4), a(QVPIXELTYPE_RGB32, 5, 4), b(QVPIXELTYPE_RGB32, 5, 4);
    src.paint(8);
    a.paint(9);
    b.paint(9);
    const RECT r = {1, 0, 4, 3};
    ASSERT_EQ(
        QvDibCopy(a.header(), a.bits, &r, a.stride, src.header(), src.bits, &r, src.stride, 3 | QVDIB_EDGEMASK, 0, 0),
        S_OK);
    ASSERT_EQ(QvDibCopy(b.header(), b.bits, &r, b.stride, src.header(), src.bits, &r, src.stride, 3, 0, 0), S_OK);
    EXPECT_EQ(a.pixels(), b.pixels());
  }
}

// The effect's call on a 4 x 2 picture moved right by half a pixel: the sub-pixel
// scaler with edge blending, the first column half covered.
TEST(DibCopy, EffectCallMovedByHalfAPixel) {
  TestDib src(QVPIXELTYPE_RGB32, 4, 2), dst(QVPIXELTYPE_RGB32, 4, 2);
  const BYTE values[4] = {200, 100, 0, 50};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x) {
      const BYTE px[4] = {values[x], values[x], values[x], 255};
      std::memcpy(src.at(x, y), px, 4);
    }
  const RECT d = {8192, 0, 73728, 32768};
  ASSERT_EQ(QvDibCopy(dst.header(), dst.bits, &d, dst.stride, src.header(), src.bits, nullptr, src.stride, 0x1000003,
                      0.0, 0.0),
            S_OK);
  const BYTE want[4][4] = {{100, 100, 100, 127}, {150, 150, 150, 255}, {50, 50, 50, 255}, {25, 25, 25, 255}};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(0, std::memcmp(dst.at(x, y), want[x], 4)) << x << "," << y;
}

// Bad input answers the documented result and writes nothing: empty, inverted and far
// away rectangles, types without a driver, missing headers.
TEST(DibCopy, BadInput) {
  const HRESULT kCannot = QVDIB_E_CANNOTCOPY;
  const LONG big = 2000000000;
  const Job jobs[] = {
      {"YUV source", 28, 64, 4, 4, 4, 4, false, {}, false, {}, 3},
      {"YUV destination", 64, 28, 4, 4, 4, 4, false, {}, false, {}, 3},
      {"YUV source, sub-pixel", 28, 64, 4, 4, 4, 4, true, {P / 2, 0, 4 * P, 4 * P}, false, {}, 0x1000003},
      {"YUV destination, sub-pixel", 64, 28, 4, 4, 4, 4, true, {P / 2, 0, 4 * P, 4 * P}, false, {}, 0x1000003},
      {"destination outside, generic", 28, 28, 4, 4, 4, 4, true, {4, 0, 8, 4}, false, {}, 3},
      {"destination outside, sub-pixel generic",
       27,
       27,
       4,
       4,
       4,
       4,
       true,
       {4 * P + 1, 0, 8 * P, 4 * P},
       false,
       {},
       0x1000003},
      {"destination outside, scaler", 28, 28, 4, 4, 4, 4, true, {-8 * P, 0, -4 * P - 1, 4 * P}, false, {}, 0x1000003},
      {"empty destination, generic", 28, 28, 4, 4, 4, 4, true, {2, 1, 2, 3}, false, {}, 0},
      {"empty destination, scaler", 28, 28, 4, 4, 4, 4, true, {2, 1, 2, 3}, false, {}, 3},
      {"inverted destination, generic", 28, 28, 4, 4, 4, 4, true, {3, 3, 1, 1}, false, {}, 0},
      {"inverted destination, scaler", 28, 28, 4, 4, 4, 4, true, {3, 3, 1, 1}, false, {}, 3},
      {"inverted destination, sub-pixel", 28, 28, 4, 4, 4, 4, true, {3 * P + 1, P, P, 3 * P}, false, {}, 0x1000003},
      {"inverted source", 28, 28, 4, 4, 4, 4, false, {}, true, {3, 0, 1, 4}, 0},
      {"empty source, sub-pixel generic",
       27,
       28,
       4,
       4,
       4,
       4,
       true,
       {P / 2, 0, 4 * P, 4 * P},
       true,
       {P, P, P, 2 * P},
       0x1000003},
      {"far outside", 28, 28, 4, 4, 4, 4, true, {-big, -big, -big + 4, -big + 4}, false, {}, 3},
      {"far outside, 2.14", 28, 28, 4, 4, 4, 4, true, {big, big, big + 4 * P, big + 4 * P}, false, {}, 0x1000003},
      {"source far outside", 28, 28, 4, 4, 4, 4, false, {}, true, {big, 0, big + 4, 4}, 0},
      {"source far outside, scaler", 28, 28, 4, 4, 4, 4, false, {}, true, {-big, 0, -big + 9, 4}, 3},
      {"source far outside, sub-pixel",
       28,
       28,
       4,
       4,
       4,
       4,
       true,
       {1, 0, 4 * P, 4 * P},
       true,
       {big, 0, big + P, P},
       0x1000003},
      // Inverted across the whole 32-bit range, with both ends on the image's side.
      {"inverted destination across the range, generic",
       28,
       28,
       4,
       4,
       4,
       4,
       true,
       {INT_MAX - 1, INT_MAX - 1, INT_MIN + 1, INT_MIN + 1},
       false,
       {},
       0},
      {"inverted destination across the range, scaler",
       28,
       28,
       4,
       4,
       4,
       4,
       true,
       {INT_MAX - 1, INT_MAX - 1, INT_MIN + 1, INT_MIN + 1},
       false,
       {},
       3},
      {"inverted source across the range", 28, 28, 4, 4, 4, 4, false, {}, true, {INT_MAX - 1, 0, INT_MIN + 1, 4}, 0},
  };
  const HRESULT expected[] = {kCannot, kCannot, S_OK,    S_OK, kCannot, S_OK, S_OK, kCannot, S_OK, kCannot, S_OK, S_OK,
                              kCannot, S_OK,    kCannot, S_OK, kCannot, S_OK, S_OK, kCannot, S_OK, kCannot};
  static_assert(sizeof jobs / sizeof jobs[0] == sizeof expected / sizeof expected[0], "one result a job");
  for (size_t i = 0; i < sizeof jobs / sizeof jobs[0]; ++i) {
    const Job& j = jobs[i];
    TestDib src(j.srcType, j.sw, j.sh), dst(j.dstType, j.dw, j.dh);
    src.paint(1);
    dst.paint(2);
    const std::vector<BYTE> before = dst.block;
    EXPECT_EQ(run(j, dst, src), expected[i]) << j.what;
    EXPECT_EQ(dst.block, before) << j.what;
  }
  // A rectangle far larger than both images copies something sensible and never
  // reads or writes outside them (the sanitizers watch).
  for (DWORD flags : {0u, 3u, 0x1000003u}) {
    TestDib src(QVPIXELTYPE_RGB32, 4, 4), dst(QVPIXELTYPE_RGB32, 4, 4);
    const RECT huge = {-big, -big, big, big};
    EXPECT_EQ(
        QvDibCopy(dst.header(), dst.bits, &huge, dst.stride, src.header(), src.bits, &huge, src.stride, flags, 0, 0),
        S_OK);
  }
  // Missing headers and headers of no known layout.
  TestDib d(QVPIXELTYPE_RGB32, 2, 2);
  EXPECT_EQ(QvDibCopy(nullptr, d.bits, nullptr, 0, d.header(), d.bits, nullptr, 0, 3, 0, 0), kCannot);
  EXPECT_EQ(QvDibCopy(d.header(), d.bits, nullptr, 0, nullptr, d.bits, nullptr, 0, 0x1000003, 0, 0), kCannot);
  BITMAPINFOHEADER odd = *d.header();
  odd.biBitCount = 7;
  const std::vector<BYTE> before = d.block;
  EXPECT_EQ(QvDibCopy(d.header(), d.bits, nullptr, 0, &odd, d.bits, nullptr, 0, 3, 0, 0), kCannot);
  EXPECT_EQ(d.block, before);
  // A palette destination whose inverse colour map cannot be made.
  const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  TestDib pal(QVPIXELTYPE_PAL8, 4, 2, 1, 0, colours, 2), src(QVPIXELTYPE_RGB32, 4, 2);
  src.paint(3);
  const std::vector<BYTE> palBefore = pal.block;
  platform::failGlobalAllocAfter(0);
  EXPECT_EQ(QvDibCopy(pal.header(), pal.bits, nullptr, 0, src.header(), src.bits, nullptr, 0, 3, 0, 0), kCannot);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(pal.block, palBefore);
}
