// The line-doubling copy: which rows are kept and which become the mean of their
// neighbours, the means of each working precision, 2.14 rectangles, conversions, and
// the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dib/dib_flags.h"
#include "tests/dib/dib_test_image.h"
#include "video/interlace_copy.h"

namespace {

HRESULT copy(TestDib& dst, const RECT* dr, TestDib& src, const RECT* sr, INT field, DWORD flags = 0) {
  return QvDibCopyInterlace(dst.header(), dst.bits, dr, dst.stride, src.header(), src.bits, sr, src.stride, field,
                            flags);
}

// Every byte of picture row y of a 32-bit DIB set to v.
void fillRow(TestDib& d, LONG y, BYTE v) { std::memset(d.row(y), v, 4 * (size_t)d.width); }

}  // namespace

// A 3-row rectangle whose bottom is 3: memory rows 0, 1, 2 are lines 2, 1, 0. Field 1
// keeps lines 2 and 0 and makes line 1 the mean of them (rounded down: 10 and 13 give
// 11); field 0 keeps line 1, and lines 0 and 2 take their only neighbour, read twice.
// Any other field interpolates every line.
TEST(InterlaceCopy, KeptAndInterpolatedRows) {
  struct Case {
    INT field;
    BYTE want[3];  // lines 0, 1, 2
  } cases[] = {{1, {10, 11, 13}}, {0, {40, 40, 40}}, {5, {40, 11, 40}}};
  for (const Case& c : cases) {
    TestDib src(QVPIXELTYPE_RGB32, 5, 3), dst(QVPIXELTYPE_RGB32, 5, 3);
    fillRow(src, 0, 10);
    fillRow(src, 1, 40);
    fillRow(src, 2, 13);
    ASSERT_EQ(copy(dst, nullptr, src, nullptr, c.field), S_OK);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 5; ++x)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(dst.at(x, y)[k], c.want[y]) << "field " << c.field << " line " << y;
  }
}

// The means of each working precision, alpha averaged like the colours: bytes and
// 16-bit words round down, floats are halved sums. 32-bit BGRA goes through the
// engine's word moves, 24-bit through its general readers: both give the byte means.
TEST(InterlaceCopy, MeansOfEachPrecision) {
  for (QVPIXELTYPE type : {QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBA32, QVPIXELTYPE_RGB24, QVPIXELTYPE_RGBA64,
                           QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_GRAY8}) {
    SCOPED_TRACE(::testing::Message() << "type " << type);
    const LONG w = 7;
    TestDib src(type, w, 3), dst(type, w, 3);
    src.paint(11);
    ASSERT_EQ(copy(dst, nullptr, src, nullptr, 1), S_OK);
    const int bytes = src.header()->biBitCount / 8;
    for (LONG x = 0; x < w; ++x) {
      EXPECT_EQ(0, std::memcmp(dst.at(x, 0), src.at(x, 0), bytes));
      EXPECT_EQ(0, std::memcmp(dst.at(x, 2), src.at(x, 2), bytes));
      const BYTE *a = src.at(x, 0), *b = src.at(x, 2), *m = dst.at(x, 1);
      if (type == QVPIXELTYPE_RGBAFLOAT) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(dst.getF(x, 1, k), (src.getF(x, 0, k) + src.getF(x, 2, k)) * 0.5f);
      } else if (type == QVPIXELTYPE_RGBA64) {
        for (int k = 0; k < 4; ++k) {
          WORD p, q, r;
          std::memcpy(&p, a + 2 * k, 2);
          std::memcpy(&q, b + 2 * k, 2);
          std::memcpy(&r, m + 2 * k, 2);
          EXPECT_EQ(r, (p + q) >> 1) << x << " " << k;
        }
      } else {
        for (int k = 0; k < bytes; ++k) EXPECT_EQ(m[k], (a[k] + b[k]) >> 1) << x << " " << k;
      }
    }
  }
}

// The pixel type is converted on the way: 24-bit rows into 32-bit ones (alpha 255),
// and 32-bit rows into a palette DIB through its inverse colour map.
TEST(InterlaceCopy, ConvertsThePixelType) {
  TestDib src(QVPIXELTYPE_RGB24, 6, 2), dst(QVPIXELTYPE_RGB32, 6, 2);
  src.paint(2);
  ASSERT_EQ(copy(dst, nullptr, src, nullptr, 1), S_OK);
  for (LONG x = 0; x < 6; ++x) {
    EXPECT_EQ(0, std::memcmp(dst.at(x, 0), src.at(x, 0), 3));
    EXPECT_EQ(dst.at(x, 0)[3], 255);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dst.at(x, 1)[k], src.at(x, 0)[k]);  // its one neighbour, twice
  }
  const RGBQUAD colours[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  TestDib pal(QVPIXELTYPE_PAL8, 4, 2, 1, 0, colours, 4), rgb(QVPIXELTYPE_RGB32, 4, 2);
  const BYTE px[4][4] = {{0, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
  for (LONG x = 0; x < 4; ++x) std::memcpy(rgb.at(x, 0), px[x], 4);
  ASSERT_EQ(copy(pal, nullptr, rgb, nullptr, 1), S_OK);
  for (LONG x = 0; x < 4; ++x) EXPECT_EQ(pal.at(x, 0)[0], x) << x;
}

// 2.14 rectangles are cut to whole pixels toward zero: (16384, 0, 49152, 32768) is
// (1, 0, 3, 2) and (16383, 0, 49151, 32768) is (0, 0, 2, 2).
TEST(InterlaceCopy, SubpixelRectanglesInWholePixels) {
  struct Case {
    RECT rect;
    LONG left;
  } cases[] = {{{16384, 0, 49152, 32768}, 1}, {{16383, 0, 49151, 32768}, 0}};
  for (const Case& c : cases) {
    TestDib src(QVPIXELTYPE_RGB32, 4, 2), dst(QVPIXELTYPE_RGB32, 4, 2);
    src.paint(5);
    ASSERT_EQ(copy(dst, &c.rect, src, &c.rect, 1, QVDIB_SUBPIXEL), S_OK);
    for (LONG x = 0; x < 4; ++x) {
      const bool inside = x >= c.left && x < c.left + 2;
      EXPECT_EQ(std::memcmp(dst.at(x, 0), src.at(x, 0), 4) == 0, inside) << x;
      EXPECT_EQ(dst.at(x, 1)[3] != 0, inside) << x;
    }
  }
  // A null rectangle with the flag is the whole image.
  TestDib src(QVPIXELTYPE_RGB32, 3, 2), dst(QVPIXELTYPE_RGB32, 3, 2);
  src.paint(6);
  ASSERT_EQ(copy(dst, nullptr, src, nullptr, 1, QVDIB_SUBPIXEL), S_OK);
  EXPECT_EQ(0, std::memcmp(dst.row(0), src.row(0), 12));
}

// Rectangles of one size at different places in two DIBs of different sizes; rows are
// shared among the threads of a team on a picture of some size and give the rows one
// thread would.
TEST(InterlaceCopy, RectanglesAndTeams) {
  TestDib src(QVPIXELTYPE_RGB32, 700, 300), dst(QVPIXELTYPE_RGB32, 640, 280, -1);
  src.paint(8);
  const RECT sr = {40, 10, 640, 290}, dr = {20, 0, 620, 280};
  ASSERT_EQ(copy(dst, &dr, src, &sr, 0), S_OK);
  for (LONG y = 0; y < 280; ++y) {
    const LONG line = y + 10;  // source line
    for (LONG x = 0; x < 600; x += 37) {
      const BYTE* d = dst.at(x + 20, y);
      if (line & 1) {
        ASSERT_EQ(0, std::memcmp(d, src.at(x + 40, line), 4)) << x << "," << y;
      } else {
        const LONG above = line == 10 ? 11 : line - 1, below = line == 289 ? 288 : line + 1;
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(d[k], (src.at(x + 40, above)[k] + src.at(x + 40, below)[k]) >> 1) << x << "," << y;
      }
    }
  }
}

// Refusals, with nothing written: types outside 16 to 32, rectangles of different
// sizes (there is no scaling), rectangles that reach outside their DIB, short strides,
// and a palette destination without colours (its inverse map's error).
TEST(InterlaceCopy, Refusals) {
  const RECT r10x4 = {0, 0, 10, 4}, r10x5 = {0, 0, 10, 5}, outside = {3, 1, 13, 5}, negative = {-1, 0, 9, 4},
             empty = {3, 3, 3, 5};
  struct Case {
    const char* what;
    QVPIXELTYPE dstType, srcType;
    const RECT *dr, *sr;
    LONG dstStride;
    HRESULT want;
  } cases[] = {
      {"UYVY source", QVPIXELTYPE_RGB32, QVPIXELTYPE_UYVY, nullptr, nullptr, 0, E_NOTIMPL},
      {"I420 destination", QVPIXELTYPE_I420, QVPIXELTYPE_RGB32, nullptr, nullptr, 0, E_NOTIMPL},
      {"10 x 4 and 10 x 5", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, &r10x4, &r10x5, 0, E_NOTIMPL},
      {"10 x 4 and 10 x 5 into a palette", QVPIXELTYPE_PAL8, QVPIXELTYPE_RGB32, &r10x4, &r10x5, 0, E_NOTIMPL},
      {"destination rectangle outside", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, &outside, &r10x4, 0, E_INVALIDARG},
      {"source rectangle outside", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB24, &r10x4, &negative, 0, E_INVALIDARG},
      {"short destination stride", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, nullptr, nullptr, 44, E_INVALIDARG},
      {"empty source rectangle", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, nullptr, &empty, 0, S_OK},
      {"empty destination rectangle", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, &empty, nullptr, 0, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RGBQUAD grey[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    const bool palette = c.dstType == QVPIXELTYPE_PAL8;
    TestDib dst(c.dstType, 12, 6, 1, 0, palette ? grey : nullptr, palette ? 2 : 0), src(c.srcType, 12, 6);
    dst.pattern(1);
    src.paint(2);
    const std::vector<BYTE> before = dst.block;
    EXPECT_EQ(QvDibCopyInterlace(dst.header(), dst.bits, c.dr, c.dstStride ? c.dstStride : dst.stride, src.header(),
                                 src.bits, c.sr, src.stride, 1, 0),
              c.want);
    EXPECT_EQ(dst.block, before);
  }
  TestDib pal(QVPIXELTYPE_PAL8, 4, 2), src(QVPIXELTYPE_RGB32, 4, 2);
  pal.header()->biClrUsed = 0;
  pal.header()->biBitCount = 8;
  EXPECT_EQ(copy(pal, nullptr, src, nullptr, 1), E_INVALIDARG);
}
