// Adjustments of an eye render for the tables of the render tests, and the eye's
// matrix over memory rows that the expected pictures are computed with.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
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
inline EyeAdjustments adjust(std::initializer_list<std::pair<const char*, double>> list) {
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

// The eye's matrix for a width x height output, from the values as the processors
// hold them (single precision, widened).
inline cv::Matx33d eyeMatrix(const EyeAdjustments& v, int view, int width, int height) {
  const cv::Mat m = computeEyeTransforms(width, height, view, v.flipHorizontal, v.flipVertical, v.rotation, v.keystone,
                                         v.zoom, v.vertical, v.horizontal, v.crop, v.autoCrop, nullptr);
  return cv::Matx33d(m.ptr<double>());
}
