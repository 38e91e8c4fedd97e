#include "dib/scale.h"

#include "dib/bicubic_weights.h"
#include "dib/scale_area.h"
#include "dib/scale_bicubic.h"
#include "dib/scale_bilinear.h"
#include "tests/dib/scale_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const int P = QV_ONE14;

typedef HRESULT (*Entry)(void*, const SIZE*, int, const RECT*, const void*, const SIZE*, int, const RECT*, int, BOOL,
                         BOOL);

const Entry kWholePixelEntries[] = {QvDibScale_Bilinear, QvDibScale_BiCubic};
const Entry kSubPixelEntries[] = {QvDibScale_BilinearSubPixel, QvDibScale_BiCubicSubPixel};

}  // namespace

// Equal whole-pixel sizes are copied byte for byte, with no resampling and no blending.
TEST(ScaleEntries, EqualWholePixelSizesAreCopied) {
  const Image8 src = randomImage8(12, 10, 1);
  const ImageF srcF = randomImageF(12, 10, 1);
  const RECT s = {2, 3, 10, 9}, d = {5, 1, 13, 7};
  for (Entry entry : kWholePixelEntries) {
    Image8 dst(16, 8, 0);
    ImageF dstF(16, 8, 0.0f);
    ASSERT_EQ(scale(entry, dst, &d, src, &s), S_OK);
    ASSERT_EQ(scale(entry, dstF, &d, srcF, &s), S_OK);
    for (int y = 0; y < 6; ++y) {
      EXPECT_EQ(0, std::memcmp(dst.at(5, 1 + y), src.at(2, 3 + y), 8 * 4)) << y;
      EXPECT_EQ(0, std::memcmp(dstF.at(5, 1 + y), srcF.at(2, 3 + y), 8 * 16)) << y;
      EXPECT_EQ(dst.at(4, 1 + y)[0], 0);
      EXPECT_EQ(dst.at(13, 1 + y)[0], 0);
    }
    EXPECT_EQ(dst.at(5, 0)[0], 0);
    EXPECT_EQ(dst.at(5, 7)[0], 0);
  }
}

// Equal sizes whose source reaches outside the source image are scaled: what remains of
// the source is stretched over the whole destination rectangle. The whole-pixel entries
// give what the sub-pixel ones give for the same rectangles in 2.14.
TEST(ScaleEntries, WholePixelEntriesScaleLikeTheSubPixelOnes) {
  const Image8 src = randomImage8(10, 10, 2);
  struct Case {
    RECT d, s;
  } cases[] = {{{0, 0, 10, 10}, {-2, 0, 8, 10}}, {{1, 2, 9, 7}, {0, 0, 10, 10}}, {{-3, -1, 14, 12}, {1, 1, 9, 8}}};
  for (int k = 0; k < 2; ++k)
    for (const Case& c : cases) {
      Image8 whole(12, 12, 3), sub(12, 12, 3);
      const RECT d14 = rect14(c.d.left, c.d.top, c.d.right, c.d.bottom);
      const RECT s14 = rect14(c.s.left, c.s.top, c.s.right, c.s.bottom);
      ASSERT_EQ(scale(kWholePixelEntries[k], whole, &c.d, src, &c.s), S_OK);
      ASSERT_EQ(scale(kSubPixelEntries[k], sub, &d14, src, &s14), S_OK);
      EXPECT_TRUE(whole == sub) << k;
      Image8 copied(12, 12, 3);
      for (int y = 0; y < 10; ++y) std::memcpy(copied.at(0, y), src.at(0, y), 40);
      EXPECT_FALSE(whole == copied);
    }
}

// The kernel chosen by the area steps and the minify flag: each entry's picture is the
// chosen kernel's picture on the same record.
TEST(ScaleEntries, KernelChoice) {
  QvDibInitBiCubicTables();
  typedef void (*Kernel)(const QVSUBPIXELPARAM&, BOOL);
  auto stretch8 = [](const QVSUBPIXELPARAM& p, BOOL n) { QvDibBiCubic_Stretch8(p, SIZE{64, 64}, n); };
  struct Case {
    const char* what;
    Entry entry;
    RECT d;
    BOOL minify;
    Kernel kernel;
  } cases[] = {
      {"bilinear, reduction without minify", QvDibScale_BilinearSubPixel, rect14(0.5, 0.5, 9.5, 8.25), FALSE,
       QvDibBilinear_Stretch8},
      {"bilinear, enlargement with minify", QvDibScale_BilinearSubPixel, rect14(0.5, 0.5, 99.5, 80.25), TRUE,
       QvDibBilinear_Stretch8},
      {"bilinear, both shrink", QvDibScale_BilinearSubPixel, rect14(0.5, 0.5, 9.5, 8.25), TRUE, QvDibArea_ShrinkXY8},
      {"bilinear, rows shrink", QvDibScale_BilinearSubPixel, rect14(0.5, 0.5, 90.5, 8.25), TRUE, QvDibArea_ShrinkY8},
      {"bilinear, columns shrink", QvDibScale_BilinearSubPixel, rect14(0.5, 0.5, 9.5, 80.25), TRUE, QvDibArea_ShrinkX8},
      {"bilinear, both shrink far", QvDibScale_BilinearSubPixel, rect14(0.5, 0.5, 3.5, 3.25), TRUE,
       QvDibArea_ShrinkXY8Wide},
      {"bicubic, reduction without minify", QvDibScale_BiCubicSubPixel, rect14(0.5, 0.5, 9.5, 8.25), FALSE, stretch8},
      {"bicubic, rows shrink", QvDibScale_BiCubicSubPixel, rect14(0.5, 0.5, 90.5, 8.25), TRUE, QvDibBiCubic_ShrinkY8},
      {"bicubic, columns shrink", QvDibScale_BiCubicSubPixel, rect14(0.5, 0.5, 9.5, 80.25), TRUE,
       QvDibBiCubic_ShrinkX8},
      {"bicubic, both shrink", QvDibScale_BiCubicSubPixel, rect14(0.5, 0.5, 9.5, 8.25), TRUE, QvDibArea_ShrinkXY8},
  };
  const Image8 src = randomImage8(64, 64, 5);
  for (const Case& c : cases)
    for (BOOL noEdgeBlend : {FALSE, TRUE}) {
      Image8 viaEntry(100, 90, 11), direct(100, 90, 11);
      ASSERT_EQ(scale(c.entry, viaEntry, &c.d, src, nullptr, c.minify, noEdgeBlend), S_OK);
      QVSUBPIXELPARAM p;
      const SIZE ds = direct.size(), ss = src.size();
      ASSERT_TRUE(QvPrepareSubpixelParam(&p, direct.px.data(), &ds, direct.stride(), &c.d, src.px.data(), &ss,
                                         src.stride(), nullptr));
      c.kernel(p, noEdgeBlend);
      EXPECT_TRUE(viaEntry == direct) << c.what;
    }
}

TEST(ScaleEntries, FloatPixelsTakeTheFloatKernels) {
  const ImageF src = randomImageF(32, 32, 6);
  const RECT d = rect14(0.25, 0.5, 40.5, 12.75);
  ImageF viaEntry(48, 16, 0.5f), direct(48, 16, 0.5f);
  ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, viaEntry, &d, src, nullptr, TRUE), S_OK);
  QVSUBPIXELPARAM p;
  const SIZE ds = direct.size(), ss = src.size();
  ASSERT_TRUE(QvPrepareSubpixelParam(&p, direct.px.data(), &ds, direct.stride(), &d, src.px.data(), &ss, src.stride(),
                                     nullptr));
  QvDibArea_ShrinkYFloat(p, FALSE);
  EXPECT_TRUE(viaEntry == direct);
}

// Float rows need not lie on 4-byte boundaries: every float kernel reads and writes
// rows at any byte offset and any stride (the sanitizer build checks the accesses) and
// gives the picture that aligned rows give.
TEST(ScaleEntries, FloatRowsAtAnyByteOffset) {
  struct Case {
    const char* what;
    Entry entry;
    RECT d;
    BOOL minify;
  } cases[] = {
      {"bilinear", QvDibScale_BilinearSubPixel, rect14(0.3, 0.6, 17.5, 13.2), FALSE},
      {"bicubic", QvDibScale_BiCubicSubPixel, rect14(0.3, 0.6, 17.5, 13.2), FALSE},
      {"area on both axes", QvDibScale_BilinearSubPixel, rect14(0.3, 0.6, 5.5, 4.2), TRUE},
      {"area on rows", QvDibScale_BilinearSubPixel, rect14(0.3, 0.6, 17.5, 4.2), TRUE},
      {"area on columns", QvDibScale_BilinearSubPixel, rect14(0.3, 0.6, 5.5, 13.2), TRUE},
      {"bicubic, area on rows", QvDibScale_BiCubicSubPixel, rect14(0.3, 0.6, 17.5, 4.2), TRUE},
      {"bicubic, area on columns", QvDibScale_BiCubicSubPixel, rect14(0.3, 0.6, 5.5, 13.2), TRUE},
      {"row copy", QvDibScale_Bilinear, {1, 2, 12, 10}, FALSE},
  };
  const ImageF src = randomImageF(11, 9, 4);
  const int W = 18, H = 14;
  for (const Case& c : cases)
    for (BOOL noEdgeBlend : {FALSE, TRUE}) {
      ImageF aligned(W, H, 0.25f);
      const SIZE ds = aligned.size(), ss = src.size();
      const RECT s = {0, 0, 11, 9};
      const RECT* sr = c.entry == QvDibScale_Bilinear ? &s : nullptr;
      ASSERT_EQ(scale(c.entry, aligned, &c.d, src, sr, c.minify, noEdgeBlend), S_OK);
      // The same pictures one byte into their buffers, rows 16 x width + 3 bytes apart.
      const int dstStride = 16 * W + 3, srcStride = 16 * src.w + 3;
      std::vector<uint8_t> dst(1 + (size_t)dstStride * H), from(1 + (size_t)srcStride * src.h);
      const ImageF background(W, H, 0.25f);
      for (int y = 0; y < H; ++y) std::memcpy(&dst[1 + (size_t)y * dstStride], background.at(0, y), 16 * W);
      for (int y = 0; y < src.h; ++y) std::memcpy(&from[1 + (size_t)y * srcStride], src.at(0, y), 16 * src.w);
      ASSERT_EQ(c.entry(&dst[1], &ds, dstStride, &c.d, &from[1], &ss, srcStride, sr, 16, c.minify, noEdgeBlend), S_OK);
      for (int y = 0; y < H; ++y)
        EXPECT_EQ(0, std::memcmp(&dst[1 + (size_t)y * dstStride], aligned.at(0, y), 16 * W)) << c.what << " row " << y;
      EXPECT_FALSE(aligned == background) << c.what;
    }
}

// Bad rectangles answer S_OK and leave the destination as it was. (A source rectangle
// reaching far beyond the source image is not bad: it is cut to the image.)
TEST(ScaleEntries, BadRectanglesDrawNothing) {
  struct Bad {
    RECT r;
    bool badAsSource;
  } bad[] = {
      {{3, 3, 3, 9}, true},                           // empty
      {{8, 2, 2, 8}, true},                           // inverted
      {{2, 8, 8, 2}, true},                           // inverted vertically
      {{-900000, 0, -899990, 8}, true},               // far outside, beyond the 2.14 range
      {{20, 20, 30, 30}, true},                       // outside, below and right
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},  // beyond every range
      {{INT_MAX - 5, 0, INT_MAX, 8}, true},
  };
  const Image8 src = randomImage8(8, 8, 7);
  const RECT good = {0, 0, 8, 8};
  for (const Bad& b : bad)
    for (bool badIsSource : {false, true})
      for (int k = 0; k < 2; ++k) {
        if (badIsSource && !b.badAsSource) continue;
        const RECT& r = b.r;
        Image8 dst(8, 8, 42);
        ASSERT_EQ(scale(kWholePixelEntries[k], dst, badIsSource ? &good : &r, src, badIsSource ? &r : &good), S_OK);
        EXPECT_TRUE(dst == Image8(8, 8, 42)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        ASSERT_EQ(scale(kSubPixelEntries[k], dst, badIsSource ? nullptr : &r, src, badIsSource ? &r : nullptr), S_OK);
        EXPECT_TRUE(dst == Image8(8, 8, 42)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      }
}

// Fractional destination edges blend the border pixels into the old destination; with
// no-edge-blend they are overwritten.
TEST(ScaleEntries, FractionalEdgesBlendUnlessTurnedOff) {
  const Image8 src(6, 6, 200);
  const RECT d = rect14(0.5, 0.5, 5.5, 5.25);
  for (Entry entry : kSubPixelEntries) {
    Image8 blended(6, 6, 0), overwritten(6, 6, 0);
    ASSERT_EQ(scale(entry, blended, &d, src, nullptr), S_OK);
    ASSERT_EQ(scale(entry, overwritten, &d, src, nullptr, FALSE, TRUE), S_OK);
    EXPECT_EQ(blended.at(0, 0)[0], 49);   // coverage 0.25: 0 blended toward 200 at 63/255
    EXPECT_EQ(blended.at(2, 0)[0], 100);  // row coverage 0.5 (127)
    EXPECT_EQ(blended.at(2, 5)[0], 49);   // row coverage 0.25
    EXPECT_EQ(blended.at(2, 2)[0], 200);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(overwritten.at(x, y)[0], 200) << x << "," << y;
  }
}

// A destination reaching outside its image crops the source in proportion: the visible
// part is exactly what a larger destination shows there, at every scale, on both paths.
TEST(ScaleEntries, CroppedDestinationMatchesTheLargerPicture) {
  const Image8 src = randomImage8(20, 20, 9);
  for (double zoom : {0.8, 1.0, 1.25, 2.0})
    for (bool plain : {true, false}) {
      ScopedWithoutSSE2 noSSE2(plain);
      const RECT cut = {-54067, -44236, -54067 + (LONG)(20 * zoom * P), -44236 + (LONG)(20 * zoom * P)};
      RECT inside = cut;
      OffsetRect(&inside, 20 * P, 20 * P);
      Image8 cropped(20, 20, 0), large(70, 70, 0);
      ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, cropped, &cut, src, nullptr), S_OK);
      ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, large, &inside, src, nullptr), S_OK);
      int worst = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
          for (int k = 0; k < 4; ++k)
            worst = std::max(worst, std::abs(cropped.at(x, y)[k] - large.at(x + 20, y + 20)[k]));
      EXPECT_EQ(worst, 0) << zoom << (plain ? ", plain" : ", SSE2");
    }
}

// The effect draws each picture in horizontal bands: the band's rows as a buffer of their
// own, the rectangle moved up by the band's first row. The bands add up exactly to the
// picture drawn in one pass, at every scale, on 8-bit pixels on both paths and on float
// pixels.
TEST(ScaleEntries, BandsAddUpToOnePass) {
  const Image8 src = randomImage8(48, 40, 10);
  const ImageF srcF = randomImageF(48, 40, 10);
  const int W = 64, H = 60;
  for (double zoom : {0.45, 1.0, 1.3, 2.0})
    for (int bands : {2, 3, 7})
      for (bool plain : {true, false}) {
        ScopedWithoutSSE2 noSSE2(plain);
        const RECT d = {-30000, 51234, -30000 + (LONG)(48 * zoom * P), 51234 + (LONG)(40 * zoom * P)};
        Image8 whole(W, H, 0), banded(W, H, 0);
        ImageF wholeF(W, H, 0.0f), bandedF(W, H, 0.0f);
        ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, whole, &d, src, nullptr), S_OK);
        ASSERT_EQ(scale(QvDibScale_BilinearSubPixel, wholeF, &d, srcF, nullptr), S_OK);
        const SIZE ss = src.size();
        for (int i = 0; i < bands; ++i) {
          const int a = i * H / bands, b = (i + 1) * H / bands;
          RECT r = d;
          OffsetRect(&r, 0, -a * P);
          const SIZE bs = {W, b - a};
          QvDibScale_BilinearSubPixel(banded.at(0, a), &bs, banded.stride(), &r, src.px.data(), &ss, src.stride(),
                                      nullptr, 4, FALSE, FALSE);
          QvDibScale_BilinearSubPixel(bandedF.at(0, a), &bs, bandedF.stride(), &r, srcF.px.data(), &ss, srcF.stride(),
                                      nullptr, 16, FALSE, FALSE);
        }
        int worst = 0;
        for (size_t k = 0; k < whole.px.size(); ++k) worst = std::max(worst, std::abs(whole.px[k] - banded.px[k]));
        EXPECT_EQ(worst, 0) << zoom << " in " << bands << (plain ? ", plain" : ", SSE2");
        EXPECT_TRUE(wholeF == bandedF) << zoom << " in " << bands;
      }
}

// Random rectangles, sensible and absurd, through every entry point and kernel: each call
// answers S_OK, reads and writes only inside the buffers (the sanitizer build checks), and
// leaves every pixel outside the destination rectangle as it was.
TEST(ScaleEntries, RandomRectanglesStayInsideTheirPictures) {
  std::mt19937 rng(2024);
  auto coordinate = [&](int extent) -> LONG {
    switch (rng() % 4) {
      case 0:
        return (LONG)(rng() % (unsigned)(extent * 3 * P)) - extent * P;  // around the image
      case 1:
        return (LONG)(rng() % (unsigned)(extent + 1)) * P;  // on pixel edges
      case 2:
        return (LONG)(rng() % (unsigned)(3 * P)) - P;  // near the origin
      default:
        return (LONG)rng();  // anywhere
    }
  };
  const Image8 src = randomImage8(13, 11, 3);
  const ImageF srcF = randomImageF(13, 11, 3);
  int drawn = 0;
  for (int round = 0; round < 1500; ++round) {
    RECT d = {coordinate(16), coordinate(12), coordinate(16), coordinate(12)};
    RECT s = {coordinate(13), coordinate(11), coordinate(13), coordinate(11)};
    if (rng() % 3)  // mostly well ordered; now and then inverted
      for (RECT* r : {&d, &s}) {
        if (r->left > r->right) std::swap(r->left, r->right);
        if (r->top > r->bottom) std::swap(r->top, r->bottom);
      }
    const bool useSource = rng() % 2, minify = rng() % 2, noEdgeBlend = rng() % 2, wholePixel = rng() % 4 == 0;
    const int k = rng() % 2;
    if (wholePixel)
      for (RECT* r : {&d, &s}) *r = RECT{r->left / P, r->top / P, r->right / P, r->bottom / P};
    const Entry entry = wholePixel ? kWholePixelEntries[k] : kSubPixelEntries[k];
    Image8 dst(16, 12, 99);
    ImageF dstF(16, 12, 0.5f);
    ASSERT_EQ(scale(entry, dst, &d, src, useSource ? &s : nullptr, minify, noEdgeBlend), S_OK);
    ASSERT_EQ(scale(entry, dstF, &d, srcF, useSource ? &s : nullptr, minify, noEdgeBlend), S_OK);
    drawn += !(dst == Image8(16, 12, 99));
    const int64_t unit = wholePixel ? 1 : P;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside =
            (x + 1) * unit > d.left && x * unit < d.right && (y + 1) * unit > d.top && y * unit < d.bottom;
        if (inside) continue;
        ASSERT_EQ(dst.at(x, y)[0], 99) << round << ": " << x << "," << y;
        ASSERT_EQ(dstF.at(x, y)[0], 0.5f) << round << ": " << x << "," << y;
      }
  }
  EXPECT_GT(drawn, 300) << drawn;  // the sensible rectangles among them did draw
}
