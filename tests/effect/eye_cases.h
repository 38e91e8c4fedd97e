// Adjustments of an eye render for the tables of the render tests, and the eye's
// matrix over memory rows that the expected pictures are computed with.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "effect/eye_band_render.h"
#include "effect/eye_transforms.h"

struct EyeCase {
  const char* name;
  EyeAdjustments values;
  int view;
};

// Named adjustments: horizontal, vertical, zoom, keystone, rotation, flipH, flipV,
// autoCrop, crop, left, right (the floating windows). The rest stay 0 (AutoCrop off).
template <class List>
EyeAdjustments adjustFrom(const List& list) {
  EyeAdjustments v;
  for (const auto& [name, value] : list) {
    const std::string n = name;
    const float f = (float)value;
    if (n == "horizontal")
      v.horizontal = f;
    else if (n == "vertical")
      v.vertical = f;
    else if (n == "zoom")
      v.zoom = f;
    else if (n == "keystone")
      v.keystone = f;
    else if (n == "rotation")
      v.rotation = f;
    else if (n == "flipH")
      v.flipHorizontal = (int)value;
    else if (n == "flipV")
      v.flipVertical = (int)value;
    else if (n == "autoCrop")
      v.autoCrop = value != 0;
    else if (n == "crop")
      v.crop = f;
    else if (n == "left")
      v.floatingWindowLeft = f;
    else if (n == "right")
      v.floatingWindowRight = f;
    else
      ADD_FAILURE() << "no adjustment " << n;
  }
  return v;
}

// Takes no heap block: tests that make allocation fail call it too.
inline EyeAdjustments adjust(std::initializer_list<std::pair<const char*, double>> list) { return adjustFrom(list); }

// The eye's matrix for a width x height output, from the values as the processors
// hold them (single precision, widened).
inline cv::Matx33d eyeMatrix(const EyeAdjustments& v, int view, int width, int height) {
  const cv::Mat m = computeEyeTransforms(width, height, view, v.flipHorizontal, v.flipVertical, v.rotation, v.keystone,
                                         v.zoom, v.vertical, v.horizontal, v.crop, v.autoCrop, nullptr);
  return cv::Matx33d(m.ptr<double>());
}

// Adjustments whose eye matrix places no picture, and the eyes (views) that lose it:
// values that are not numbers or are infinite in single precision (a Zoom of 1e300
// is infinite there), and a zoom or a manual crop that shrinks an eye to a point.
// Every road renders those eyes transparent black, bars aside.
struct PictureLessCase {
  std::string name;
  EyeAdjustments values;
  std::vector<int> views;
};

inline std::vector<PictureLessCase> pictureLessCases() {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, double>> values;
    std::vector<int> views;
    bool withAutoCrop;  // also with AutoCrop on
  };
  const Row rows[] = {
      {"Horizontal NaN", {{"horizontal", nan}}, {0, 1}, true},
      {"Vertical infinite", {{"vertical", inf}}, {0, 1}, true},
      {"Vertical minus infinite", {{"vertical", -inf}}, {0, 1}, true},
      {"Zoom 1e300", {{"zoom", 1e300}}, {0, 1}, true},
      {"Zoom -1e300", {{"zoom", -1e300}}, {0, 1}, true},
      {"Zoom infinite with a vertical offset", {{"zoom", inf}, {"vertical", 0.1}}, {0, 1}, true},
      {"Zoom 2: the left eye shrunk to a point", {{"zoom", 2}}, {0}, true},
      {"Zoom -2: the right eye shrunk to a point", {{"zoom", -2}}, {1}, true},
      {"Crop -1: both eyes shrunk to a point", {{"crop", -1}}, {0, 1}, false},
      {"Keystone NaN", {{"keystone", nan}}, {0, 1}, true},
      {"Rotation infinite", {{"rotation", inf}}, {0, 1}, true},
      {"Horizontal NaN under a left bar", {{"horizontal", nan}, {"left", 0.25}}, {0}, true},
  };
  std::vector<PictureLessCase> cases;
  for (const Row& row : rows)
    for (int autoCrop = 0; autoCrop < (row.withAutoCrop ? 2 : 1); ++autoCrop) {
      auto values = row.values;
      values.push_back({"autoCrop", autoCrop});
      cases.push_back(
          {std::string(row.name) + (autoCrop ? ", AutoCrop on" : ", AutoCrop off"), adjustFrom(values), row.views});
    }
  return cases;
}
