#include "dib/copy_drivers.h"

#include "dib/pixel_types.h"
#include "dib/scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const int P = QV_ONE14;

// A header with room for a full colour table behind it.
struct Dib {
  BITMAPINFOHEADER h = {};
  RGBQUAD colors[256] = {};
  Dib(LONG w, LONG height, WORD bits, DWORD compression = BI_RGB, DWORD colorsUsed = 0) {
    h.biSize = sizeof h;
    h.biWidth = w;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = colorsUsed;
    for (int i = 0; i < 256; ++i) colors[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
  }
};

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

BYTE g_dstBits[1 << 16], g_srcBits[1 << 16];

}  // namespace

TEST(PrepareCopyParam, StepsAndScaling) {
  struct Case {
    LONG dw, sw;
    DWORD scaling;
    LONG stepX;
  } cases[] = {{20, 20, 0, P}, {19, 10, 1, 8192}, {1, 10, 1, 9 * P}, {10, 19, 1, 18 * P / 9}};
  for (const Case& c : cases) {
    Dib dst(c.dw, 8, 32), src(c.sw, 8, 32);
    QVDIBCOPYPARAM p;
    ASSERT_EQ(QvDibPrepareCopyParam(&p, &dst.h, 1.5, g_dstBits, nullptr, 0, &src.h, 2.5, g_srcBits, nullptr, 0, 7), 1);
    EXPECT_EQ(p.scaling, c.scaling) << c.dw << "/" << c.sw;
    EXPECT_EQ(p.stepX, c.stepX) << c.dw << "/" << c.sw;
    EXPECT_EQ(p.stepY, P) << c.dw << "/" << c.sw;
    EXPECT_EQ(p.originX, 0);
    EXPECT_EQ(p.dstGamma, 1.5);
    EXPECT_EQ(p.srcGamma, 2.5);
    EXPECT_EQ(p.flags, 7u);
    EXPECT_EQ(p.dstWidth, c.dw);
    EXPECT_EQ(p.srcHeight, 8);
    EXPECT_EQ(p.inverseMap, nullptr);
    QvDibCleanupCopyParam(&p);
  }
}

// The first row is the lowest-addressed byte of the rectangle: rows are bottom-up, and
// pixels narrower than a byte give a bit offset.
TEST(PrepareCopyParam, FirstRowsAndBitOffsets) {
  Dib mono(64, 10, 1), rgb(40, 10, 32);
  const RECT d = {11, 2, 30, 7};
  QVDIBCOPYPARAM p;
  ASSERT_EQ(QvDibPrepareCopyParam(&p, &mono.h, 0, g_dstBits, &d, 0, &rgb.h, 0, g_srcBits, &d, 0, 0), 1);
  EXPECT_EQ(p.dstBitOffset, 3);
  EXPECT_EQ(p.dstStride, 8);
  EXPECT_EQ(p.dstFirstRow, g_dstBits + (10 - 7) * 8 + 1);
  EXPECT_EQ(p.srcBitOffset, 0);
  EXPECT_EQ(p.srcFirstRow, g_srcBits + (10 - 7) * 160 + 44);
  // A negative stride walks rows the other way from the given bits.
  ASSERT_EQ(QvDibPrepareCopyParam(&p, &rgb.h, 0, g_dstBits + 9 * 160, &d, -160, &rgb.h, 0, g_srcBits, &d, 0, 0), 1);
  EXPECT_EQ(p.dstStride, -160);
  EXPECT_EQ(p.dstFirstRow, g_dstBits + 9 * 160 - 3 * 160 + 44);
}

// Clipping follows the rectangles' rules; a left-out source follows the clipped
// destination, and its margins say how far it was cut.
TEST(PrepareCopyParam, ClippedRectanglesAndMargins) {
  Dib dst(50, 40, 32), src(50, 40, 32);
  const RECT d = {-5, 10, 45, 50};
  QVDIBCOPYPARAM p;
  ASSERT_EQ(QvDibPrepareCopyParam(&p, &dst.h, 0, g_dstBits, &d, 0, &src.h, 0, g_srcBits, nullptr, 0, 0), 1);
  EXPECT_TRUE(same(p.dstRect, RECT{0, 10, 45, 40}));
  EXPECT_TRUE(same(p.srcRect, RECT{5, 0, 50, 30}));
  EXPECT_TRUE(same(p.srcMargins, RECT{5, 0, 0, 10}));
  EXPECT_EQ(p.scaling, 0u);
}

TEST(PrepareCopyParam, NothingToCopy) {
  Dib rgb(16, 16, 32), yuv(16, 16, 16, MAKEFOURCC('U', 'Y', 'V', 'Y')), unknown(16, 16, 7);
  const RECT outside = {20, 0, 30, 16}, empty = {4, 4, 4, 9}, inverted = {9, 0, 3, 16};
  struct Case {
    const char* what;
    const BITMAPINFOHEADER *dst, *src;
    const RECT *dstRect, *srcRect;
  } cases[] = {
      {"YUV source", &rgb.h, &yuv.h, nullptr, nullptr},
      {"YUV destination", &yuv.h, &rgb.h, nullptr, nullptr},
      {"unknown destination", &unknown.h, &rgb.h, nullptr, nullptr},
      {"destination outside", &rgb.h, &rgb.h, &outside, nullptr},
      {"source outside", &rgb.h, &rgb.h, nullptr, &outside},
      {"empty destination", &rgb.h, &rgb.h, &empty, nullptr},
      {"inverted source", &rgb.h, &rgb.h, nullptr, &inverted},
  };
  for (const Case& c : cases) {
    QVDIBCOPYPARAM p;
    EXPECT_EQ(QvDibPrepareCopyParam(&p, c.dst, 0, g_dstBits, c.dstRect, 0, c.src, 0, g_srcBits, c.srcRect, 0, 0), 0)
        << c.what;
    EXPECT_EQ(p.inverseMap, nullptr) << c.what;
  }
}

// A palette destination gets the inverse colour map of its palette; without colours, or
// without memory, the copy cannot be prepared. A palette source whose biClrUsed of 0 stands
// for the full table still hands that table to the readers.
TEST(PrepareCopyParam, Palettes) {
  Dib pal(16, 16, 8, BI_RGB, 4), implied(16, 16, 8), rgb(16, 16, 32);
  for (int i = 0; i < 4; ++i) pal.colors[i] = RGBQUAD{(BYTE)(i * 64), (BYTE)(255 - i * 64), (BYTE)(i * 80), 0};
  QVDIBCOPYPARAM p;
  ASSERT_EQ(QvDibPrepareCopyParam(&p, &pal.h, 0, g_dstBits, nullptr, 0, &implied.h, 0, g_srcBits, nullptr, 0, 0), 1);
  ASSERT_NE(p.inverseMap, nullptr);
  EXPECT_EQ(
      p.inverseMap->index[QvColorQuantizerCell(pal.colors[2].rgbRed, pal.colors[2].rgbGreen, pal.colors[2].rgbBlue)],
      2);
  EXPECT_EQ(p.dstPalette, pal.colors);
  EXPECT_EQ(p.srcPalette, implied.colors);
  QvDibCleanupCopyParam(&p);
  EXPECT_EQ(p.inverseMap, nullptr);
  QvDibCleanupCopyParam(&p);  // nothing left to free

  ASSERT_EQ(QvDibPrepareCopyParam(&p, &rgb.h, 0, g_dstBits, nullptr, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0), 1);
  EXPECT_EQ(p.dstPalette, nullptr);
  EXPECT_EQ(QvDibPrepareCopyParam(&p, &implied.h, 0, g_dstBits, nullptr, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0), 0);
  platform::failGlobalAllocAfter(0);
  EXPECT_EQ(QvDibPrepareCopyParam(&p, &pal.h, 0, g_dstBits, nullptr, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0), 0);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(p.inverseMap, nullptr);
}

TEST(PrepareSubpixelCopyParam, FillsEveryField) {
  Dib dst(40, 30, 24), src(20, 10, 32);
  const RECT d = {P / 2, P, 20 * P, 21 * P};
  QVSUBPIXELPARAM p;
  ASSERT_EQ(DibPrepareSubpixelParam(&p, &dst.h, 1.0, g_dstBits, &d, 0, &src.h, 2.0, g_srcBits, nullptr, 0, 0x1000003),
            1);
  EXPECT_EQ(p.dstHeader, &dst.h);
  EXPECT_EQ(p.srcHeader, &src.h);
  EXPECT_EQ(p.dstGamma, 1.0);
  EXPECT_EQ(p.srcGamma, 2.0);
  // Bits address the top row, the last in memory, and the strides are negated.
  EXPECT_EQ(p.dstStride, -120);
  EXPECT_EQ(p.dstBits, g_dstBits + 29 * 120);
  EXPECT_EQ(p.srcStride, -80);
  EXPECT_EQ(p.srcBits, g_srcBits + 9 * 80);
  EXPECT_TRUE(same(p.dstRect, d));
  EXPECT_TRUE(same(p.dstClipped, d));
  EXPECT_TRUE(same(p.srcClipped, RECT{0, 0, 20 * P, 10 * P}));
  EXPECT_EQ(p.areaStep.x, 16804);  // trunc(20 x 16384 x 16384 / 319488)
  EXPECT_EQ(p.areaStep.y, 8192);
  EXPECT_EQ(p.flags, 0x1000003u);
  EXPECT_EQ(p.dstPalette, nullptr);
  EXPECT_EQ(p.inverseMap, nullptr);
}

// Less than one whole pixel of destination is nothing for the generic copy, where the
// scalers' preparation draws down to a sixteenth of a pixel.
TEST(PrepareSubpixelCopyParam, MinimumsAndTypes) {
  Dib rgb(8, 8, 32), yuv(8, 8, 16, MAKEFOURCC('Y', 'U', 'Y', 'V'));
  const RECT half = {0, 0, P / 2, 4 * P};
  QVSUBPIXELPARAM p;
  EXPECT_EQ(DibPrepareSubpixelParam(&p, &rgb.h, 0, g_dstBits, &half, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0), 0);
  const SIZE size = {8, 8};
  EXPECT_TRUE(QvPrepareSubpixelParam(&p, g_dstBits, &size, 32, &half, g_srcBits, &size, 32, nullptr));
  EXPECT_EQ(DibPrepareSubpixelParam(&p, &yuv.h, 0, g_dstBits, nullptr, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0), 0);
  EXPECT_EQ(DibPrepareSubpixelParam(&p, &rgb.h, 0, g_dstBits, nullptr, 0, &yuv.h, 0, g_srcBits, nullptr, 0, 0), 0);
}

// A mapped source narrower than a pixel over several destination pixels would give a
// negative interpolation step, with which the copy would walk left out of the source; the
// step is held at 0.
TEST(PrepareSubpixelCopyParam, InterpolationStepsAreNeverNegative) {
  Dib dst(4, 4, 32), src(2, 2, 32);
  const RECT wide = {-48 * P, 0, 52 * P, 4 * P};  // 100 pixels, of which 4 are visible
  QVSUBPIXELPARAM p;
  ASSERT_EQ(DibPrepareSubpixelParam(&p, &dst.h, 0, g_dstBits, &wide, 0, &src.h, 0, g_srcBits, nullptr, 0, 0), 1);
  EXPECT_LT(p.srcMapped.right - p.srcMapped.left, P);
  EXPECT_EQ(p.interpStep.x, 0);
}

TEST(PrepareSubpixelCopyParam, PaletteDestinationGetsAnInverseMap) {
  Dib pal(8, 8, 4, BI_RGB, 16), rgb(8, 8, 32), noColours(8, 8, 8, BI_RGB, 0);
  QVSUBPIXELPARAM p;
  ASSERT_EQ(DibPrepareSubpixelParam(&p, &pal.h, 0, g_dstBits, nullptr, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0), 1);
  ASSERT_NE(p.inverseMap, nullptr);
  EXPECT_EQ(p.dstPalette, pal.colors);
  DibCleanupSubpixelParam(&p);
  EXPECT_EQ(p.inverseMap, nullptr);
  EXPECT_EQ(DibPrepareSubpixelParam(&p, &noColours.h, 0, g_dstBits, nullptr, 0, &rgb.h, 0, g_srcBits, nullptr, 0, 0),
            0);
}

TEST(XchgBlendWorkPixel, CoverageBlend) {
  struct Case {
    const char* what;
    INT precision;
    BOOL sixteenBit;
    INT coverage;
    int newValue, oldValue, expected;
  } cases[] = {
      {"8-bit, none", QVXCHG_PRECISION_8, FALSE, 0, 200, 100, 100},
      {"8-bit, half", QVXCHG_PRECISION_8, FALSE, 8192, 200, 100, 149},  // 100 + trunc(100 x 127 / 256)
      {"8-bit, full keeps a trace", QVXCHG_PRECISION_8, FALSE, 16384, 255, 0, 254},
      {"8-bit, full downward", QVXCHG_PRECISION_8, FALSE, 16384, 0, 255, 1},  // truncation toward zero
      {"16-bit, half", QVXCHG_PRECISION_16, TRUE, 8192, 65535, 0, 32766},     // floor(65535 x 32767 / 65536)
      {"16-bit, full keeps a trace", QVXCHG_PRECISION_16, TRUE, 16384, 65535, 0, 65534},
      {"16-bit, full downward", QVXCHG_PRECISION_16, TRUE, 16384, 0, 65535, 0},     // floor
      {"16-bit, quarter downward", QVXCHG_PRECISION_16, TRUE, 4096, 0, 1000, 750},  // 1000 + floor(-249.98)
  };
  for (const Case& c : cases) {
    QVXCHG n = {}, o = {};
    n.precision = o.precision = c.precision;
    for (int k = 0; k < 4; ++k) {
      if (c.sixteenBit)
        n.work[0].p16[k] = (WORD)c.newValue, o.work[0].p16[k] = (WORD)c.oldValue;
      else
        n.work[0].p8[k] = (BYTE)c.newValue, o.work[0].p8[k] = (BYTE)c.oldValue;
    }
    BYTE* bytes = reinterpret_cast<BYTE*>(&n.work[0]);
    if (!c.sixteenBit) bytes[4] = 77;  // beyond the 8-bit pixel: untouched
    QvXCHGBlendWorkPixel(&n, &o, c.coverage, c.sixteenBit, FALSE);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.sixteenBit ? n.work[0].p16[k] : n.work[0].p8[k], c.expected) << c.what;
    if (!c.sixteenBit) {
      EXPECT_EQ(bytes[4], 77) << c.what;
    }
    QVXCHG unchanged = n;
    QvXCHGBlendWorkPixel(&n, &o, c.coverage, c.sixteenBit, TRUE);
    EXPECT_EQ(0, std::memcmp(&n.work[0], &unchanged.work[0], sizeof n.work[0])) << c.what;
  }
}

// Float working pixels blend as floats, not as the bytes of their representation.
TEST(XchgBlendWorkPixel, FloatPixelsBlendAsFloats) {
  QVXCHG n = {}, o = {};
  n.precision = o.precision = QVXCHG_PRECISION_FLOAT;
  const float nv[4] = {1.0f, 0.5f, -1.0f, 2.0f}, ov[4] = {0.0f, 0.5f, 1.0f, 0.0f};
  std::memcpy(n.work[0].pf, nv, sizeof nv);
  std::memcpy(o.work[0].pf, ov, sizeof ov);
  QvXCHGBlendWorkPixel(&n, &o, 4096, FALSE, FALSE);
  EXPECT_EQ(n.work[0].pf[0], 0.25f);
  EXPECT_EQ(n.work[0].pf[1], 0.5f);
  EXPECT_EQ(n.work[0].pf[2], 0.5f);
  EXPECT_EQ(n.work[0].pf[3], 0.5f);
}
