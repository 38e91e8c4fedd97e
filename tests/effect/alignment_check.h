// How the alignment tests judge what Auto Align found. The swarm is started at random,
// and now and then it settles early, further from the best settings than a typical run
// (by up to about 0.02 of zoom or keystone): one value from a single run says little.
// So each case is run several times, with different seeds, and the median of each value
// over the runs must lie within the bounds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/effect/stereo_pair.h"

namespace stereotest {

// Bounds on the median error: vertical offset 0.002 (2.2 rows of a 1080-row analysis
// picture), zoom 0.008, keystone 0.006 and rotation 0.25. The scene's own horizontal
// disparity, turned by a rotation or a keystone, accounts for much of what remains.
constexpr Settings kMedianErrorBound = {0.002, 0.008, 0.006, 0.25};

inline double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of each value over the runs, against the settings that were undone.
inline void expectMediansNear(const std::vector<Settings>& runs, const Settings& expected,
                              const Settings& bound = kMedianErrorBound) {
  ASSERT_FALSE(runs.empty());
  std::vector<double> v, z, k, r;
  for (const Settings& s : runs) {
    v.push_back(s.vertical);
    z.push_back(s.zoom);
    k.push_back(s.keystone);
    r.push_back(s.rotation);
  }
  EXPECT_NEAR(medianOf(v), expected.vertical, bound.vertical) << "vertical offset";
  EXPECT_NEAR(medianOf(z), expected.zoom, bound.zoom) << "zoom";
  EXPECT_NEAR(medianOf(k), expected.keystone, bound.keystone) << "keystone";
  EXPECT_NEAR(medianOf(r), expected.rotation, bound.rotation) << "rotation";
}

}  // namespace stereotest
