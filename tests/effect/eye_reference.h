// An independent computation of the picture an eye render must give: every output
// pixel takes the source, through the inverse of the eye's matrix, at its centre,
// blended bilinearly from the four nearest source pixels; output that no source pixel
// reaches is transparent black; the floating-window bar is painted opaque black with
// one edge column faded by its coverage.
//
// Positions are picture positions with rows in memory order: pixel (x, r) covers x to
// x + 1 and r to r + 1, so its centre is (x + 0.5, r + 0.5), and the source pixel of
// index (i, j) sits at (i + 0.5, j + 0.5).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

// Four channels per pixel, in the image's memory order; rows in memory order.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::array<double, 4>> pixels;

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), pixels((size_t)w * h, {0, 0, 0, 0}) {}
  std::array<double, 4>& at(int x, int r) { return pixels[(size_t)r * width + x]; }
  const std::array<double, 4>& at(int x, int r) const { return pixels[(size_t)r * width + x]; }
};

// A smooth picture with no two channels alike and a varying alpha, in 0 to 255, each
// value a whole number: steep enough that a pixel's worth of misplacement shows.
Picture patternPicture(int width, int height, int seed = 0);

// How a pixel of the expectation is held to the render.
enum class Check : uint8_t {
  Exact,  // the value itself: a whole-pixel move, a bar, or nothing at all (0)
  Near,   // within the comparison's tolerance: a bilinear blend inside the picture
  Loose,  // only inside the value range: a pixel the picture's edge cuts
};

struct Expected {
  Picture values;
  std::vector<Check> checks;
  Check& check(int x, int r) { return checks[(size_t)r * values.width + x]; }
};

// The source moved through m (source position to output position) into a width x
// height output. Interior pixels (at least one pixel inside the source on every side)
// are Near, or Exact where the position is a whole pixel; pixels whose centre lies
// more than a pixel outside the source are Exact 0 in all four channels; the rest are
// Loose. A null source gives 0 everywhere.
Expected expectedWarp(const Picture* source, int width, int height, const cv::Matx33d& m);

// The floating-window bar of the render view over the expectation. bytes: the
// picture holds 8-bit values (0..255) and the faded column moves by whole bytes, as
// the DIB engine's 8-bit fade does; otherwise float values in 0..1.
void expectBar(Expected& expected, int renderView, float windowLeft, float windowRight, bool bytes);

// Every channel of every pixel as its check asks; Near within tolerance, Loose
// within 0..maxValue. Reports the first mismatches and how many there were.
testing::AssertionResult matchesExpected(const Picture& actual, const Expected& expected, double tolerance,
                                         double maxValue);

// How many pixels carry each check: the tests make sure there is something to check.
int countChecks(const Expected& expected, Check check);

// Scales every channel (8-bit pictures to float ones: 1 / 255).
Picture scaled(const Picture& picture, double factor);
