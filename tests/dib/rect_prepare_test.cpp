#include "dib/dib_rect.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

BITMAPINFOHEADER header(LONG w, LONG h) {
  BITMAPINFOHEADER b = {};
  b.biSize = sizeof b;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = 32;
  return b;
}

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult is(const RECT& r, const RECT& e) {
  if (same(r, e)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                       << ") instead of (" << e.left << ", " << e.top << ", " << e.right << ", "
                                       << e.bottom << ")";
}

}  // namespace

TEST(PrepareRects, TableOfCases) {
  const RECT none = {INT_MIN, 0, 0, 0};  // marks a null input rectangle
  struct Case {
    const char* what;
    SIZE dst, src;
    RECT dstIn, srcIn;
    RECT dstOut, srcOut, margins;  // margins {1, 1, 1, 1}: nothing to copy, not checked
  } cases[] = {
      {"both left out", {100, 50}, {20, 10}, none, none, {0, 0, 100, 50}, {0, 0, 20, 10}, {0, 0, 0, 0}},
      {"inside both images",
       {100, 50},
       {20, 10},
       {5, 5, 50, 30},
       {2, 1, 12, 9},
       {5, 5, 50, 30},
       {2, 1, 12, 9},
       {0, 0, 0, 0}},
      {"source wholly outside",
       {100, 50},
       {20, 10},
       {0, 0, 100, 50},
       {30, 0, 40, 10},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {1, 1, 1, 1}},
      {"destination wholly outside",
       {100, 50},
       {20, 10},
       {0, 60, 100, 90},
       none,
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {1, 1, 1, 1}},
      // A left-out source follows the clipped destination in proportion instead of being
      // squeezed whole into it.
      {"left-out source, destination cut",
       {100, 50},
       {100, 50},
       {-10, 5, 90, 55},
       none,
       {0, 5, 90, 50},
       {10, 0, 100, 45},
       {10, 0, 0, 5}},
      {"left-out source, scaled, cut on both sides",
       {100, 50},
       {20, 10},
       {-50, 0, 150, 50},
       none,
       {0, 0, 100, 50},
       {5, 0, 15, 10},
       {5, 0, 5, 0}},
      // The cut is divided by the extent of the rectangle being cut, not of its image.
      {"narrower than its image",
       {100, 10},
       {50, 10},
       {-10, 0, 40, 10},
       none,
       {0, 0, 40, 10},
       {10, 0, 50, 10},
       {10, 0, 0, 0}},
      {"source cut carries the destination",
       {100, 50},
       {20, 10},
       {0, 0, 40, 20},
       {-5, 0, 15, 10},
       {10, 0, 40, 20},
       {0, 0, 15, 10},
       {5, 0, 0, 0}},
      {"left-out destination stays whole",
       {100, 50},
       {20, 10},
       none,
       {-5, 0, 15, 10},
       {0, 0, 100, 50},
       {0, 0, 15, 10},
       {5, 0, 0, 0}},
      {"extreme destination",
       {100, 10},
       {100, 10},
       {INT_MIN, 0, INT_MAX, 10},
       none,
       {0, 0, 100, 10},
       {50, 0, 51, 10},
       {50, 0, 49, 0}},
  };
  for (const Case& c : cases) {
    const BITMAPINFOHEADER dst = header(c.dst.cx, c.dst.cy), src = header(c.src.cx, c.src.cy);
    const bool dstNull = c.dstIn.left == INT_MIN && c.dstIn.right == 0;
    const bool srcNull = c.srcIn.left == INT_MIN && c.srcIn.right == 0;
    RECT dstOut, srcOut, margins;
    QvDibPrepareRects(&dst, &dstOut, dstNull ? nullptr : &c.dstIn, &src, &srcOut, srcNull ? nullptr : &c.srcIn,
                      &margins);
    EXPECT_TRUE(is(dstOut, c.dstOut)) << c.what;
    EXPECT_TRUE(is(srcOut, c.srcOut)) << c.what;
    if (!same(c.margins, RECT{1, 1, 1, 1})) {
      EXPECT_TRUE(is(margins, c.margins)) << c.what;
    }
    RECT again;
    QvDibPrepareRects(&dst, &again, dstNull ? nullptr : &c.dstIn, &src, &srcOut, srcNull ? nullptr : &c.srcIn,
                      nullptr);  // margins are optional
    EXPECT_TRUE(is(again, c.dstOut)) << c.what;
  }
}

// The effect copies an equal-size picture band by band: each band's header is as high as
// the band and the destination rectangle is moved up by the band's first row. Every band
// must receive exactly its own rows of the source, so that the bands add up to one copy.
TEST(PrepareRects, BandsReceiveTheirOwnRowsOfTheSource) {
  const LONG W = 64, H = 48;
  const BITMAPINFOHEADER src = header(W, H);
  for (LONG shiftY : {-7, 0, 5})
    for (int bands : {1, 2, 3, 7}) {
      LONG covered = 0;
      for (int i = 0; i < bands; ++i) {
        const LONG a = i * H / bands, b = (i + 1) * H / bands;
        const BITMAPINFOHEADER band = header(W, b - a);
        const RECT d = {3, shiftY - a, 3 + W, shiftY - a + H};
        RECT dstOut, srcOut;
        QvDibPrepareRects(&band, &dstOut, &d, &src, &srcOut, nullptr, nullptr);
        if (dstOut.bottom == dstOut.top) continue;  // this band shows nothing of the picture
        // Destination row r of the band shows source row r + a - shiftY.
        EXPECT_EQ(srcOut.top, dstOut.top + a - shiftY) << bands << "/" << i;
        EXPECT_EQ(srcOut.bottom - srcOut.top, dstOut.bottom - dstOut.top) << bands << "/" << i;
        EXPECT_EQ(srcOut.left, 0);
        EXPECT_EQ(srcOut.right, W - 3);
        covered += srcOut.bottom - srcOut.top;
      }
      EXPECT_EQ(covered, H - (shiftY < 0 ? -shiftY : shiftY)) << shiftY << "/" << bands;
    }
}

TEST(RectInline, Helpers) {
  RECT r;
  QvSetRect(&r, 1, 2, 11, 22);
  QvOffsetRect(&r, -1, 3);
  EXPECT_TRUE(is(r, RECT{0, 5, 10, 25}));
  EXPECT_EQ(QvRectWidth(&r), 10);
  EXPECT_EQ(QvRectHeight(&r), 20);
  EXPECT_EQ(QvSpan14(16384, 49152), 49152);
  EXPECT_EQ(QvSpan14Rev(49152, 16384), 49152);
}
