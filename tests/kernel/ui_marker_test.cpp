// The marker shape, pixel by pixel in a memory bitmap: the tail, the lit and the dark
// sides, the hollow kinds' inside in the face colour, the width limit.
#include <gtest/gtest.h>

#include <utility>

#include "kernel/ui_colours.h"
#include "kernel/ui_drawing.h"
#include "tests/platform/dc_picture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kColour = RGB(90, 150, 210), kDark = RGB(60, 100, 140), kLight = RGB(145, 185, 225);

// The leftmost and rightmost painted column of each row (-1, -1 for none).
std::vector<std::pair<int, int>> extents(const DcCanvas& c) {
  std::vector<std::pair<int, int>> rows;
  for (int y = 0; y < c.height; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < c.width; ++x)
      if (GetPixel(c.dc, x, y) != kWhite) {
        if (first < 0) first = x;
        last = x;
      }
    rows.emplace_back(first, last);
  }
  return rows;
}

}  // namespace

TEST(UiMarker, AFlagWithItsTailAtTheBottomRight) {
  // 10 x 20 at (1, 1) with a body 15 high: a tail of 5 rows, its slope from (10, 20) up to
  // (6, 16), then back left to the side.
  DcCanvas c(13, 23, kWhite);
  const RECT rc = {1, 1, 11, 21};
  EXPECT_EQ(QvMarker_Create(c.dc, &rc, 1, kColour, 15), 0);
  const std::vector<std::pair<int, int>> rows = extents(c);
  EXPECT_EQ(rows[0], std::make_pair(-1, -1));
  for (int y = 1; y <= 16; ++y) EXPECT_EQ(rows[y], std::make_pair(1, 10)) << y;
  for (int y = 17; y <= 20; ++y) EXPECT_EQ(rows[y], std::make_pair(y - 10, 10)) << y;
  EXPECT_EQ(rows[21], std::make_pair(-1, -1));
  for (int y = 16; y <= 20; ++y) EXPECT_EQ(GetPixel(c.dc, y - 10, y), kDark) << y;  // the tail's edge
  // Lit from the top-right corner along the top and down the left side, but for the
  // side's last pixel; dark on the right.
  for (int x = 1; x <= 10; ++x) EXPECT_EQ(GetPixel(c.dc, x, 1), kLight) << x;
  for (int y = 1; y <= 15; ++y) EXPECT_EQ(GetPixel(c.dc, 1, y), kLight) << y;
  EXPECT_EQ(GetPixel(c.dc, 1, 16), kDark);
  for (int y = 2; y <= 20; ++y) EXPECT_EQ(GetPixel(c.dc, 10, y), kDark) << y;
  EXPECT_EQ(GetPixel(c.dc, 5, 8), kColour);
}

TEST(UiMarker, HollowKindsShowTheFaceColourInside) {
  // Kind 4: the tail at the bottom left, the inside (rc moved in by 2, its bottom raised
  // by the tail less one) in the face colour.
  const COLORREF face = QvGetUIColor(15);
  DcCanvas c(13, 23, kWhite);
  const RECT rc = {1, 1, 11, 21};
  QvMarker_Create(c.dc, &rc, 4, kColour, 15);
  const std::vector<std::pair<int, int>> rows = extents(c);
  for (int y = 1; y <= 16; ++y) EXPECT_EQ(rows[y], std::make_pair(1, 10)) << y;
  for (int y = 17; y <= 20; ++y) EXPECT_EQ(rows[y], std::make_pair(1, 21 - y)) << y;
  for (int y = 3; y <= 14; ++y)
    for (int x = 3; x <= 8; ++x) EXPECT_EQ(GetPixel(c.dc, x, y), face) << x << "," << y;
  EXPECT_EQ(GetPixel(c.dc, 8, 15), kColour);
  EXPECT_EQ(GetPixel(c.dc, 9, 8), kColour);
  EXPECT_EQ(GetPixel(c.dc, 2, 2), kColour);

  // Kind 6: a falling top, the inside's top lowered by the tail less one.
  DcCanvas six(13, 23, kWhite);
  QvMarker_Create(six.dc, &rc, 6, kColour, 15);
  EXPECT_EQ(GetPixel(six.dc, 5, 6), kColour);
  EXPECT_EQ(GetPixel(six.dc, 5, 7), face);
  EXPECT_EQ(GetPixel(six.dc, 8, 18), face);
  EXPECT_EQ(GetPixel(six.dc, 8, 19), kColour);
}

TEST(UiMarker, SlopedTopsAndTheWidthLimit) {
  const RECT rc = {1, 1, 11, 21};
  const struct {
    UINT32 kind;
    POINT marked, clear;  // the right or left end of the sloped top, and the pixel above it
  } cases[] = {
      {2, {10, 5}, {10, 4}},  // the top falls from the top-left corner to (10, 5)
      {3, {1, 5}, {1, 4}},    // and rises from (1, 5) to the top-right corner
      {7, {1, 5}, {1, 4}},
  };
  for (const auto& k : cases) {
    DcCanvas c(13, 23, kWhite);
    QvMarker_Create(c.dc, &rc, k.kind, kColour, 15);
    EXPECT_NE(GetPixel(c.dc, k.marked.x, k.marked.y), kWhite) << k.kind;
    EXPECT_EQ(GetPixel(c.dc, k.clear.x, k.clear.y), kWhite) << k.kind;
    EXPECT_EQ(GetPixel(c.dc, 1, 20), kDark) << k.kind;
    EXPECT_EQ(GetPixel(c.dc, 10, 20), kDark) << k.kind;
  }
  // Never wider than its height less one: 30 x 10 draws 9 columns; with a body higher
  // than the rectangle there is no tail.
  DcCanvas wide(40, 12, kWhite);
  const RECT flat = {1, 1, 31, 11};
  QvMarker_Create(wide.dc, &flat, 1, kColour, 20);
  const std::vector<std::pair<int, int>> rows = extents(wide);
  for (int y = 1; y <= 10; ++y) EXPECT_EQ(rows[y], std::make_pair(1, 9)) << y;
  EXPECT_EQ(QvMarker_Create(nullptr, &rc, 1, kColour, 15), 0);
  DcCanvas untouched(4, 4, kWhite);
  EXPECT_EQ(QvMarker_Create(untouched.dc, nullptr, 1, kColour, 15), 0);
  EXPECT_EQ(untouched.picture({{'.', kWhite}}), (std::vector<std::string>{"....", "....", "....", "...."}));
}
