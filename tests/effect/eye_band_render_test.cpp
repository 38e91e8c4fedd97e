// The CPU render of an eye view on raw image memory: both roads (the DIB engine's
// sub-pixel copy for 8-bit pixels without keystone or rotation, OpenCV's warps
// otherwise) against an independent computation of the expected picture; bands; the
// row layouts; what the render leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "effect/eye_band_render.h"
#include "effect/eye_transforms.h"
#include "platform/windows.h"
#include "tests/effect/eye_cases.h"
#include "tests/effect/eye_raw_image.h"
#include "tests/effect/eye_reference.h"

namespace {

const int kWidth = 64, kHeight = 48;

using Case = EyeCase;

// Every adjustment on its own and in company, for both eyes and a view of neither.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"identity", adjust({}), 0},
      {"whole-row vertical offset", adjust({{"vertical", 0.125}}), 0},
      {"fractional horizontal offset", adjust({{"horizontal", 0.1}}), 0},
      {"fractional vertical offset, right eye", adjust({{"vertical", 0.1}}), 1},
      {"shrinking zoom leaves a bare border", adjust({{"zoom", 0.2}}), 0},
      {"enlarging zoom", adjust({{"zoom", 0.3}}), 1},
      {"horizontal flip of the left eye", adjust({{"flipH", 1}}), 0},
      {"horizontal flip of the left eye, right eye rendered", adjust({{"flipH", 1}}), 1},
      {"vertical flip of both eyes", adjust({{"flipV", 3}}), 1},
      {"both flips with an offset", adjust({{"flipH", 3}, {"flipV", 1}, {"horizontal", 0.05}}), 0},
      {"manual crop", adjust({{"crop", 0.1}}), 0},
      {"automatic crop over offsets", adjust({{"autoCrop", 1}, {"horizontal", 0.08}, {"vertical", -0.06}}), 1},
      {"keystone", adjust({{"keystone", 0.05}}), 0},
      {"rotation", adjust({{"rotation", 5}}), 1},
      {"rotation, keystone, zoom and flips",
       adjust({{"rotation", -3}, {"keystone", -0.04}, {"zoom", 0.1}, {"flipH", 2}, {"autoCrop", 1}}), 1},
      {"left bar", adjust({{"left", 0.12345}, {"vertical", 0.1}}), 0},
      {"right bar", adjust({{"right", 0.2}, {"rotation", 2}}), 1},
      {"both bars set, left eye", adjust({{"left", 0.05}, {"right", 0.3}}), 0},
      {"a view of neither eye: right eye's matrix, no bar", adjust({{"left", 0.2}, {"right", 0.2}, {"zoom", 0.1}}), 2},
  };
  return all;
}

cv::Matx33d eyeMatrix(const EyeAdjustments& v, int view) { return eyeMatrix(v, view, kWidth, kHeight); }

Picture source8() { return patternPicture(kWidth, kHeight); }

// Renders the whole frame in one band.
Picture render(RawImage& dst, RawImage* src, const Case& c) {
  renderEyeBand(dst.image(), src ? &src->image() : nullptr, c.values, c.view, dst.image().rod.y1, dst.image().rod.y2);
  return dst.read();
}

// The rows of band i of n, as the layer's image processor splits a window.
std::pair<int, int> bandRows(int y1, int y2, unsigned i, unsigned n) {
  const unsigned h = (unsigned)(y2 - y1);
  return {y1 + (int)(i * h / n), y1 + (int)std::min((i + 1) * h / n, h)};
}

// Tolerances of a bilinear blend (the pattern changes by up to 19 levels a pixel): the
// DIB engine's 8-bit scaler walks its own steps, within a few hundredths of a pixel of
// the exact positions, and rounds (seen: up to 1.71); OpenCV quantizes positions to
// 1/32 of a pixel (seen: up to 0.33 / 255 in float).
const double kByteTolerance = 2.0;
const double kFloatTolerance = 0.5 / 255;

// Where two pictures differ, and by how much at most.
testing::AssertionResult samePicture(const Picture& a, const Picture& b, double tolerance = 0) {
  int differ = 0;
  double worst = 0;
  std::string first;
  for (int r = 0; r < a.height; ++r)
    for (int x = 0; x < a.width; ++x)
      for (int k = 0; k < 4; ++k) {
        const double d = std::fabs(a.at(x, r)[k] - b.at(x, r)[k]);
        if (d <= tolerance) continue;
        if (!differ++)
          first = std::to_string(x) + ", row " + std::to_string(r) + ", channel " + std::to_string(k) + ": " +
                  std::to_string(a.at(x, r)[k]) + " and " + std::to_string(b.at(x, r)[k]);
        worst = std::max(worst, d);
      }
  if (!differ) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differ << " values differ, by up to " << worst << "; first at " << first;
}

}  // namespace

TEST(EyeBandRender, RoadChoice) {
  RawImage bytes(4, 4, false), floats(4, 4, true);
  struct Row {
    EyeAdjustments values;
    bool copiesBytes;
  } rows[] = {
      {adjust({}), true},
      {adjust({{"zoom", 0.2}, {"flipH", 3}, {"crop", 0.1}, {"left", 0.1}}), true},
      {adjust({{"keystone", 1e-6}}), false},
      {adjust({{"rotation", -0.001}}), false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(usesSubPixelCopy(bytes.image(), row.values), row.copiesBytes);
    EXPECT_FALSE(usesSubPixelCopy(floats.image(), row.values));
  }
  EyeAdjustments nan;
  nan.rotation = std::nanf("");
  EXPECT_FALSE(usesSubPixelCopy(bytes.image(), nan));
}

TEST(EyeBandRender, MatchesTheExpectedPictureOnBothRoadsAtBothDepths) {
  const Picture source = source8();
  for (const Case& c : cases()) {
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float" : ", 8-bit"));
      RawImage src(kWidth, kHeight, floats), dst(kWidth, kHeight, floats);
      const Picture picture = floats ? scaled(source, 1 / 255.0) : source;
      src.write(picture);
      Expected expected = expectedWarp(&picture, kWidth, kHeight, eyeMatrix(c.values, c.view));
      expectBar(expected, c.view, c.values.floatingWindowLeft, c.values.floatingWindowRight, !floats);
      EXPECT_GT(countChecks(expected, Check::Exact) + countChecks(expected, Check::Near), kWidth * kHeight / 2);
      EXPECT_TRUE(matchesExpected(render(dst, &src, c), expected, floats ? kFloatTolerance : kByteTolerance,
                                  floats ? 1.0 : 255.0));
    }
  }
}

TEST(EyeBandRender, UncoveredOutputIsTransparentBlack) {
  // The eye shrunk by the zoom and moved: a bare border on every side, and more of it
  // where the offsets push the picture away.
  const Case c = {"shrunk and moved", adjust({{"zoom", 0.4}, {"horizontal", 0.1}, {"vertical", -0.1}}), 0};
  for (bool floats : {false, true}) {
    SCOPED_TRACE(floats ? "float" : "8-bit");
    RawImage src(kWidth, kHeight, floats), dst(kWidth, kHeight, floats);
    src.write(floats ? scaled(source8(), 1 / 255.0) : source8());
    // The output starts dirty, so that a pixel the render skips shows.
    for (int r = 0; r < kHeight; ++r) std::memset(dst.row(r), 0x5C, (size_t)kWidth * (floats ? 16 : 4));
    const Picture out = render(dst, &src, c);
    const Picture source = source8();
    const Expected moved = expectedWarp(&source, kWidth, kHeight, eyeMatrix(c.values, c.view));
    int bare = 0;
    for (int r = 0; r < kHeight; ++r)
      for (int x = 0; x < kWidth; ++x) {
        if (moved.checks[(size_t)r * kWidth + x] != Check::Exact || moved.values.at(x, r)[3] != 0) continue;
        ++bare;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(out.at(x, r)[k], 0.0) << x << ", row " << r;
      }
    EXPECT_GT(bare, kWidth * kHeight / 5);
  }
}

TEST(EyeBandRender, FastAndAffineRoadsMoveAVerticalOffsetAlike) {
  // 45 rows: the offset 0.1 moves each eye by 2.25 rows, up for the left eye.
  const int h = 45;
  const Picture source = patternPicture(kWidth, h, 3);
  for (int view : {0, 1}) {
    SCOPED_TRACE(view);
    const Case c = {"vertical", adjust({{"vertical", 0.1}}), view};
    RawImage src8(kWidth, h, false), dst8(kWidth, h, false), srcF(kWidth, h, true), dstF(kWidth, h, true);
    src8.write(source);
    srcF.write(source);  // float pixels holding the byte values
    ASSERT_TRUE(usesSubPixelCopy(src8.image(), c.values));
    const Picture fast = render(dst8, &src8, c), affine = render(dstF, &srcF, c);
    int moved = 0;
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < kWidth; ++x)
        for (int k = 0; k < 4; ++k) {
          ASSERT_NEAR(fast.at(x, r)[k], affine.at(x, r)[k], 1.0) << x << ", row " << r << ", channel " << k;
          // Interior rows hold the source 2.25 rows further down (left eye) or up.
          const int from = view == 0 ? r - 3 : r + 2;
          if (from >= 0 && from + 1 < h) {
            const double fy = view == 0 ? 0.75 : 0.25;
            const double e = (1 - fy) * source.at(x, from)[k] + fy * source.at(x, from + 1)[k];
            ASSERT_NEAR(affine.at(x, r)[k], e, 1e-3) << x << ", row " << r;
            ++moved;
          }
        }
    EXPECT_GT(moved, kWidth * (h - 6) * 4 - 1);
  }
}

TEST(EyeBandRender, AnyNumberOfBandsGivesThePictureOfOneBand) {
  const Picture source = source8();
  for (const Case& c : cases()) {
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float" : ", 8-bit"));
      // A region of definition that does not start at 0, so that picture rows and
      // memory rows differ.
      RawImage src(kWidth, kHeight, floats, false, 0, 10, -7), whole(kWidth, kHeight, floats, false, 0, 10, -7);
      src.write(floats ? scaled(source, 1 / 255.0) : source);
      const Picture one = render(whole, &src, c);
      for (unsigned n : {2u, 3u, 7u, (unsigned)kHeight + 5}) {
        RawImage banded(kWidth, kHeight, floats, false, 0, 10, -7);
        for (int r = 0; r < kHeight; ++r) std::memset(banded.row(r), 0x5C, (size_t)kWidth * (floats ? 16 : 4));
        for (unsigned i = 0; i < n; ++i) {
          const auto [y1, y2] = bandRows(-7, -7 + kHeight, i, n);
          renderEyeBand(banded.image(), &src.image(), c.values, c.view, y1, y2);
        }
        const Picture many = banded.read();
        EXPECT_TRUE(samePicture(many, one)) << n << " bands";
      }
    }
  }
}

TEST(EyeBandRender, ABandBesideOthersWarpsInPiecesToTheSamePicture) {
  // 1400 columns: pieces of 46 rows, so that a 100-row band takes three warps.
  const Picture source = patternPicture(1400, 100, 4);
  for (const Case& c : {cases()[3], cases()[13], cases()[14], cases()[16]}) {
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float" : ", 8-bit"));
      RawImage src(1400, 100, floats), alone(1400, 100, floats), beside(1400, 100, floats);
      src.write(floats ? scaled(source, 1 / 255.0) : source);
      renderEyeBand(alone.image(), &src.image(), c.values, c.view, 0, 100, false);
      renderEyeBand(beside.image(), &src.image(), c.values, c.view, 0, 100, true);
      EXPECT_TRUE(samePicture(beside.read(), alone.read()));
    }
  }
}

TEST(EyeBandRender, ABandWritesOnlyItsOwnRows) {
  const Picture source = source8();
  for (const Case& c : {cases()[5], cases()[13], cases()[15], cases()[16]}) {
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float" : ", 8-bit"));
      RawImage src(kWidth, kHeight, floats), dst(kWidth, kHeight, floats);
      src.write(floats ? scaled(source, 1 / 255.0) : source);
      dst.write(floats ? scaled(source, 0.5 / 255.0) : scaled(source, 0.5));
      const Picture before = dst.read();
      // Picture rows 11 to 29, and a band reaching past both ends of the frame.
      renderEyeBand(dst.image(), &src.image(), c.values, c.view, 11, 30);
      const Picture after = dst.read();
      for (int r = 0; r < kHeight; ++r) {
        if (r >= 11 && r < 30) continue;
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(after.at(x, r), before.at(x, r)) << x << ", row " << r;
      }
      RawImage again(kWidth, kHeight, floats);
      renderEyeBand(again.image(), &src.image(), c.values, c.view, -100, 100);
      Picture whole = again.read(), band = after;
      for (int r = 0; r < kHeight; ++r)
        if (r < 11 || r >= 30)
          for (int x = 0; x < kWidth; ++x) band.at(x, r) = whole.at(x, r);
      EXPECT_TRUE(samePicture(band, whole));
    }
  }
}

TEST(EyeBandRender, RowsStoredTopFirstAndPaddedRowsGiveTheSamePicture) {
  const Picture source = source8();
  for (const Case& c : {cases()[2], cases()[9], cases()[13], cases()[15]}) {
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float" : ", 8-bit"));
      const Picture picture = floats ? scaled(source, 1 / 255.0) : source;
      RawImage plainSrc(kWidth, kHeight, floats), plainDst(kWidth, kHeight, floats);
      plainSrc.write(picture);
      const Picture plain = render(plainDst, &plainSrc, c);
      struct Layout {
        bool srcTopFirst, dstTopFirst;
        int padding;
      } layouts[] = {{true, true, 0}, {true, false, 12}, {false, true, 16}};
      for (const Layout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.srcTopFirst) + std::to_string(l.dstTopFirst) + std::to_string(l.padding));
        RawImage src(kWidth, kHeight, floats, l.srcTopFirst, l.padding),
            dst(kWidth, kHeight, floats, l.dstTopFirst, l.padding);
        src.write(picture);
        // Float blends of rows read the other way round add in another order.
        EXPECT_TRUE(samePicture(render(dst, &src, c), plain, floats ? 1e-6 : 0));
        EXPECT_TRUE(dst.paddingUntouched());
        EXPECT_TRUE(src.paddingUntouched());
      }
    }
  }
}

TEST(EyeBandRender, ASmallerSourceIsPlacedByTheMatrixWithTheRestTransparent) {
  // 40 x 30 source pixels in a 64 x 48 output: memory row 0 on memory row 0.
  const Picture source = patternPicture(40, 30, 5);
  for (const Case& c : {cases()[0], cases()[3], cases()[6], cases()[8], cases()[13]}) {
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float" : ", 8-bit"));
      const Picture picture = floats ? scaled(source, 1 / 255.0) : source;
      RawImage src(40, 30, floats), dst(kWidth, kHeight, floats);
      src.write(picture);
      Expected expected = expectedWarp(&picture, kWidth, kHeight, eyeMatrix(c.values, c.view));
      expectBar(expected, c.view, c.values.floatingWindowLeft, c.values.floatingWindowRight, !floats);
      EXPECT_TRUE(matchesExpected(render(dst, &src, c), expected, floats ? kFloatTolerance : kByteTolerance,
                                  floats ? 1.0 : 255.0));
    }
  }
}

TEST(EyeBandRender, NoSourceClearsTheBandsRows) {
  for (bool floats : {false, true}) {
    RawImage dst(kWidth, kHeight, floats);
    dst.write(floats ? scaled(source8(), 1 / 255.0) : source8());
    const Picture before = dst.read();
    renderEyeBand(dst.image(), nullptr, adjust({{"left", 0.3}}), 0, 5, 20);
    const Picture after = dst.read();
    for (int r = 0; r < kHeight; ++r)
      for (int x = 0; x < kWidth; ++x) {
        const std::array<double, 4> zero = {0, 0, 0, 0};
        ASSERT_EQ(after.at(x, r), r >= 5 && r < 20 ? zero : before.at(x, r)) << x << ", row " << r;
      }
  }
}

TEST(EyeBandRender, AMirroredCopyThatCannotBeAllocatedThrowsBadAllocAndWritesNothing) {
  RawImage src(kWidth, kHeight, false), dst(kWidth, kHeight, false);
  src.write(source8());
  dst.write(scaled(source8(), 0.5));
  const Picture before = dst.read();
  platform::failGlobalAllocAfter(0);
  EXPECT_THROW(renderEyeBand(dst.image(), &src.image(), adjust({{"flipH", 1}}), 0, 0, kHeight), std::bad_alloc);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(dst.read().pixels, before.pixels);
  // The vertical mirror needs no copy.
  platform::failGlobalAllocAfter(0);
  EXPECT_NO_THROW(renderEyeBand(dst.image(), &src.image(), adjust({{"flipV", 1}}), 0, 0, kHeight));
  platform::failGlobalAllocAfter(-1);
}
