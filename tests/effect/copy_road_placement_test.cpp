// The copy road's placement check against the DIB engine it describes: float sources
// whose pixels hold their own column index, copied by QvDibCopy into 2.14 rectangles
// as the copy road copies, show where the engine samples every pixel of the frame; the
// check's error is the largest distance of those samples from the matrix's positions.
#include "effect/copy_road_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dib/dib_copy.h"
#include "dib/dib_flags.h"
#include "dib/pixel_types.h"

namespace {

BITMAPINFOHEADER floatRow(long long width) {
  BITMAPINFOHEADER h = {};
  h.biSize = sizeof h;
  h.biWidth = (LONG)width;
  h.biHeight = 1;
  h.biPlanes = 1;
  h.biBitCount = 128;
  h.biCompression = BI_QVDB;
  h.biSizeImage = (DWORD)(16 * width);
  return h;
}

// The source position, in source pixels, that the engine samples for each pixel of a
// frame one row high when it copies a row of `sourcePixels` into (lo14, hi14).
std::vector<double> engineSamples(long long sourcePixels, long long framePixels, LONG lo14, LONG hi14) {
  std::vector<float> source(4 * sourcePixels), frame(4 * framePixels, -1.0f);
  for (long long i = 0; i < sourcePixels; ++i)
    for (int k = 0; k < 4; ++k) source[4 * i + k] = (float)i;
  const BITMAPINFOHEADER sh = floatRow(sourcePixels), dh = floatRow(framePixels);
  const RECT rect = {lo14, 0, hi14, QV_ONE14};
  EXPECT_EQ(QvDibCopy(&dh, frame.data(), &rect, (LONG)(16 * framePixels), &sh, source.data(), nullptr,
                      (LONG)(16 * sourcePixels), QVDIB_SUBPIXEL | 3, 0.0, 0.0),
            S_OK);
  std::vector<double> samples(framePixels);
  for (long long x = 0; x < framePixels; ++x) samples[x] = frame[4 * x];
  return samples;
}

TEST(CopyRoadPlacement, IsTheLargestDistanceOfTheEnginesSamplesFromTheMatrix) {
  struct Case {
    const char* name;
    double lo, magnification;
    long long sourcePixels, framePixels;
  } cases[] = {
      {"a shift by a fraction of a pixel", 0.3, 1.0, 64, 64},
      {"a shrunk picture inside the frame", 10.25, 0.7578125, 64, 70},
      {"a picture enlarged by 1.13 about its centre", -115.3, 1.1267, 963, 963},
      {"a picture enlarged by 1.75 and moved", -617.0, 1.755, 963, 963},
      {"a picture enlarged by 5.5 and moved", -3398.3, 5.5571, 963, 963},
      {"a picture enlarged by 27 and moved", -18761.8, 26.8223, 963, 963},
      {"a picture enlarged by 27 and moved the other way", -6137.5, 26.8223, 963, 963},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double hi = c.lo + c.magnification * (double)c.sourcePixels;
    const LONG lo14 = (LONG)std::trunc(c.lo * QV_ONE14), hi14 = (LONG)std::trunc(hi * QV_ONE14);
    const std::vector<double> samples = engineSamples(c.sourcePixels, c.framePixels, lo14, hi14);

    // The frame's pixels inside the picture, its first and last pixel left out.
    const long long x0 = (long long)std::floor(lo14 / (double)QV_ONE14),
                    x1 = (long long)std::ceil(hi14 / (double)QV_ONE14);
    double worst = 0;
    int compared = 0;
    for (long long x = std::max(x0 + 1, 0LL); x <= std::min(x1 - 2, c.framePixels - 1); ++x, ++compared) {
      const double exact = ((double)x + 0.5 - c.lo) / c.magnification - 0.5;
      worst = std::max(worst, std::fabs(samples[x] - exact) * c.magnification);
    }
    ASSERT_GT(compared, 0);
    const CopyRoadAxis axis = {c.lo, hi, c.sourcePixels, c.framePixels};
    // The float samples hold their positions to about 1/16384 of a source pixel.
    EXPECT_NEAR(copyRoadPlacementError(axis, lo14, hi14, 0, false), worst, 4.0 * c.magnification / QV_ONE14);
  }
}

TEST(CopyRoadPlacement, APictureTheRectangleCannotHoldNeverPassesAndNoPixelInsideCountsNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  // 131072 pixels and more do not fit 2.14 in 32 bits, nor do edges that a band's
  // shift would carry out of that range.
  const CopyRoadAxis wide = {-140000.0, 1000.0, 100, 100};
  EXPECT_EQ(copyRoadPlacementError(wide, INT32_MIN, 1000 * QV_ONE14, 0, false), inf);
  const CopyRoadAxis low = {-120000.0, 50.0, 100, 100};
  EXPECT_EQ(copyRoadPlacementError(low, (long long)(-120000.0 * QV_ONE14), 50 * QV_ONE14, 0, false) < inf, true);
  EXPECT_EQ(copyRoadPlacementError(low, (long long)(-120000.0 * QV_ONE14), 50 * QV_ONE14, 20000LL * QV_ONE14, true),
            inf);
  // A picture thinner than the engine draws, and one with no extent at all.
  const CopyRoadAxis thin = {10.0, 10.01, 100, 100};
  EXPECT_EQ(copyRoadPlacementError(thin, 10 * QV_ONE14, 10 * QV_ONE14 + 163, 0, false), inf);
  const CopyRoadAxis none = {10.0, 10.0, 100, 100};
  EXPECT_EQ(copyRoadPlacementError(none, 10 * QV_ONE14, 10 * QV_ONE14, 0, false), inf);
  // A picture two pixels wide has no pixel between its first and last: nothing to hold.
  const CopyRoadAxis two = {3.0, 5.0, 1, 100};
  EXPECT_EQ(copyRoadPlacementError(two, 3 * QV_ONE14, 5 * QV_ONE14, 0, false), 0.0);

  // The whole check: both axes within half a pixel.
  EXPECT_TRUE(copyRoadHoldsPicture(-115.3, -34.3, -115.3 + 1.1267 * 963, -34.3 + 1.1267 * 541, 963, 541, 963, 541));
  EXPECT_FALSE(
      copyRoadHoldsPicture(-18761.8, -34.3, -18761.8 + 26.8223 * 963, -34.3 + 1.1267 * 541, 963, 541, 963, 541));
  EXPECT_FALSE(
      copyRoadHoldsPicture(-115.3, -5000.0, -115.3 + 1.1267 * 963, -5000.0 + 26.8223 * 541, 963, 541, 963, 541));
}

}  // namespace
