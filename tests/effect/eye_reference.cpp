// The expected pictures of eye renders, computed pixel by pixel in double precision.
#include "tests/effect/eye_reference.h"

#include <algorithm>
#include <cmath>
#include <sstream>

// Builds the pictures an eye render is compared with and does the comparing. A seeded pattern
// serves as source; expectedWarp samples it through the inverse matrix and gives each pixel a
// check that says how strictly it is held. expectBar then paints over that result, so it has to
// run after the warp, and matchesExpected reads values and checks together.
Picture patternPicture(int width, int height, int seed) {
  Picture p(width, height);
  const double pi = 3.14159265358979;
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      std::array<double, 4>& v = p.at(x, r);
      for (int c = 0; c < 4; ++c) {
        const double phase = 0.7 * c + 0.3 * seed;
        const double wave =
            std::sin(2 * pi * x / (17.0 + 3 * c) + phase) * std::cos(2 * pi * r / (13.0 + 2 * c) - phase);
        // Stays below 1, because x and r stop one short of width and height; line and wave
        // together keep alpha within 70 to 250 and the other channels within 40 to 250.
        const double ramp = (double)(x * (c + 1) + r * (4 - c)) / (width * (c + 1) + height * (4 - c));
        v[c] = std::round(c == 3 ? 130 + 60 * wave + 60 * ramp : 40 + 80 * wave * 0.5 + 40 + 130 * ramp);
      }
    }
  return p;
}

namespace {

std::array<double, 4> sampleBilinear(const Picture& s, double sx, double sy) {
  sx = std::clamp(sx, 0.0, s.width - 1.0);
  sy = std::clamp(sy, 0.0, s.height - 1.0);
  // On the last column i and i1 coincide and fx is 0, so no read leaves the picture.
  const int i = std::min((int)std::floor(sx), s.width - 1), j = std::min((int)std::floor(sy), s.height - 1);
  const int i1 = std::min(i + 1, s.width - 1), j1 = std::min(j + 1, s.height - 1);
  const double fx = sx - i, fy = sy - j;
  std::array<double, 4> out;
  for (int c = 0; c < 4; ++c)
    out[c] = (1 - fy) * ((1 - fx) * s.at(i, j)[c] + fx * s.at(i1, j)[c]) +
             fy * ((1 - fx) * s.at(i, j1)[c] + fx * s.at(i1, j1)[c]);
  return out;
}

bool whole(double v) { return std::fabs(v - std::round(v)) < 1e-9; }

// The 8-bit blend of the DIB engine's fade: v toward c by t / 255, rounded.
double blendByte(double v, double c, int t) {
  // Darkening makes u negative and relies on an arithmetic shift: 200 toward 0 by 114 gives u =
  // -22672, then a step of -89, so 111.
  const int a = (int)v, u = ((int)c - a) * t + 128;
  return std::clamp(a + ((u + (u >> 8)) >> 8), 0, 255);
}

double fade(double v, double c, float amount, bool bytes) {
  // The amount is truncated, not rounded: 7373 / 16384 of 255 is 114.75 and becomes 114.
  if (bytes) return blendByte(v, c, (int)(255.0f * amount));
  const float fv = (float)v;
  return fv + ((float)c - fv) * amount;
}

}  // namespace

Expected expectedWarp(const Picture* source, int width, int height, const cv::Matx33d& m) {
  Expected e{Picture(width, height), std::vector<Check>((size_t)width * height, Check::Exact)};
  if (!source) return e;
  // A singular matrix comes back from OpenCV as all zeros, so the division below yields NaN and
  // the pixels end up Loose.
  const cv::Matx33d inv = m.inv(cv::DECOMP_LU);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      const cv::Vec3d p = inv * cv::Vec3d(x + 0.5, r + 0.5, 1.0);
      // Subtracting 0.5 turns a position into a source index, so a move by whole pixels lands on
      // whole numbers.
      const double sx = p[0] / p[2] - 0.5, sy = p[1] / p[2] - 0.5;
      if (!(std::isfinite(sx) && std::isfinite(sy))) {
        e.check(x, r) = Check::Loose;
        continue;
      }
      if (sx < -1.5 || sy < -1.5 || sx > source->width + 0.5 || sy > source->height + 0.5) continue;  // Exact 0
      // A source narrower or lower than 3 pixels has no interior.
      const bool interior = sx >= 1 && sy >= 1 && sx <= source->width - 2 && sy <= source->height - 2;
      e.values.at(x, r) = sampleBilinear(*source, sx, sy);
      e.check(x, r) = !interior ? Check::Loose : whole(sx) && whole(sy) ? Check::Exact : Check::Near;
    }
  return e;
}

void expectBar(Expected& e, int renderView, float windowLeft, float windowRight, bool bytes) {
  if (renderView != 0 && renderView != 1) return;
  const int w = e.values.width;
  const long long x = (long long)w * 16384;
  auto rounded = [x](float value) {
    // The product is taken in single precision; the small addend pushes exact halves upward, where
    // nearbyint alone would go to the even neighbour.
    const double v = std::nearbyint((double)((float)x * value) + 1.5e-8);
    return v <= 0 ? 0LL : v >= (double)x ? x : (long long)v;
  };
  // Coverage of every column by the bar, in 1/16384.
  std::vector<long long> cover(w, 0);
  if (renderView == 0) {
    const long long edge = rounded(windowLeft);
    // With 1000 columns and 0.12345 the edge is 2022605: column 122 is fully covered, column 123
    // by 2022605 - 2015232 = 7373.
    for (int c = 0; c < w; ++c) cover[c] = std::clamp(edge - (long long)c * 16384, 0LL, 16384LL);
  } else {
    const long long edge = x - rounded(windowRight);
    for (int c = 0; c < w; ++c) cover[c] = std::clamp((long long)(c + 1) * 16384 - edge, 0LL, 16384LL);
  }
  const double opaque = bytes ? 255.0 : 1.0;
  const double black[4] = {0, 0, 0, opaque};
  for (int c = 0; c < w; ++c) {
    if (cover[c] == 0) continue;
    const float amount = (float)cover[c] / 16384.0f;
    for (int r = 0; r < e.values.height; ++r) {
      std::array<double, 4>& v = e.values.at(c, r);
      if (cover[c] == 16384) {
        for (int k = 0; k < 4; ++k) v[k] = black[k];
        // Full cover hides the source, so even a Loose pixel becomes Exact.
        e.check(c, r) = Check::Exact;
      } else {
        // The check is kept here, so an Exact pixel must still match after fading.
        for (int k = 0; k < 4; ++k) v[k] = fade(v[k], black[k], amount, bytes);
      }
    }
  }
}

testing::AssertionResult matchesExpected(const Picture& actual, const Expected& expected, double tolerance,
                                         double maxValue) {
  if (actual.width != expected.values.width || actual.height != expected.values.height)
    return testing::AssertionFailure() << "size " << actual.width << " x " << actual.height;
  std::ostringstream out;
  int bad = 0;
  double worst = 0;
  for (int r = 0; r < actual.height; ++r)
    for (int x = 0; x < actual.width; ++x)
      for (int c = 0; c < 4; ++c) {
        const double a = actual.at(x, r)[c], e = expected.values.at(x, r)[c];
        bool ok = true;
        switch (expected.checks[(size_t)r * actual.width + x]) {
          case Check::Exact:
            // Compared as floats, since a double such as 200 / 255 has no exact float equal.
            ok = (float)a == (float)e;
            break;
          case Check::Near:
            // NaN fails here and under Loose, as its comparisons are false.
            ok = std::fabs(a - e) <= tolerance;
            worst = std::max(worst, std::fabs(a - e));
            break;
          case Check::Loose:
            ok = a >= -tolerance && a <= maxValue + tolerance;
            break;
        }
        // Every failure is counted, but only the first eight are printed.
        if (!ok && ++bad <= 8)
          out << "\n  pixel (" << x << ", row " << r << ") channel " << c << ": " << a << ", expected " << e
              << (expected.checks[(size_t)r * actual.width + x] == Check::Exact ? " exactly" : "");
      }
  if (bad) return testing::AssertionFailure() << bad << " channel values differ:" << out.str();
  return testing::AssertionSuccess() << "largest difference of a blended value " << worst;
}

int countChecks(const Expected& expected, Check check) {
  return (int)std::count(expected.checks.begin(), expected.checks.end(), check);
}

Picture scaled(const Picture& picture, double factor) {
  Picture out = picture;
  for (auto& px : out.pixels)
    for (double& v : px) v *= factor;
  return out;
}
