// The settings solver: the cell grid and its thresholds, the cost against a
// pair-by-pair evaluation, the cases without a finite cost, and a fit of a known
// vertical disparity.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "effect/eye_transforms.h"
#include "effect/settings_solver.h"

namespace {

using Points = std::vector<cv::Point2d>;

std::unique_ptr<AutoCorrectSettingsSolver> makeSolver(const Points& left, const Points& right, bool autoCrop,
                                                      int rows = 4, int cols = 5, double width = 1920,
                                                      double height = 1080, uint32_t seed = 42) {
  return std::make_unique<AutoCorrectSettingsSolver>(left, right, width, height, autoCrop, rows, cols,
                                                     QvRand_Create(seed));
}

// n points spread over the picture, away from the cell borders' exact values.
Points scattered(size_t n, std::mt19937& rng, double width = 1920, double height = 1080) {
  std::uniform_real_distribution<double> x(0.0, width), y(0.0, height);
  Points p(n);
  for (auto& q : p) q = {x(rng), y(rng)};
  return p;
}

// The cost as one pass over all pairs: matrices from the builder (view 1 returns the
// right eye, otherEye receives the left), a cell per unwarped left point, the cells
// with more than minPerCell pairs averaged.
double passOverAllPairs(const AutoCorrectSettingsSolver& s, const double* p) {
  cv::Mat left;
  const cv::Mat right =
      computeEyeTransforms(s.width, s.height, 1, 0, 0, (p[0] - 0.5) * 89.0, (p[1] - 0.5) * 30.0 / 100.0, p[2] - 0.5,
                           p[3] - 0.5, 0, 0, s.autoCrop, &left);
  const auto y = [](const cv::Mat& m, const cv::Point2d& q) {
    const double* r = m.ptr<double>();
    return (r[3] * q.x + r[4] * q.y + r[5]) / (r[6] * q.x + r[7] * q.y + r[8]);
  };
  std::vector<int> counts(s.rows * s.cols, 0);
  std::vector<double> sums(s.rows * s.cols, 0.0);
  for (size_t i = 0; i < s.leftPoints.size(); ++i) {
    const double d = std::fabs(y(left, s.leftPoints[i]) - y(right, s.rightPoints[i])) / s.height;
    const int cell = s.cellIndex(s.leftPoints[i]);
    counts[cell] += 1;
    sums[cell] += d;
  }
  double total = 0;
  int used = 0;
  for (size_t c = 0; c < counts.size(); ++c)
    if (counts[c] > s.minPerCell) {
      total += sums[c] / counts[c];
      used += 1;
    }
  return used >= (s.rows + s.cols) / 3 ? total / used : DBL_MAX;
}

// Points inside cell (row, col) of a 4 x 5 grid on 1920 x 1080.
Points inCell(int row, int col, int n) {
  Points p;
  for (int i = 0; i < n; ++i) p.push_back({col * 384.0 + 10 + (i % 12) * 30, row * 270.0 + 20 + (i / 12) * 25});
  return p;
}

}  // namespace

TEST(AutoCorrectSettingsSolver, MinPerCellTruncatesThePairsPerCellShare) {
  struct Case {
    size_t pairs;
    int rows, cols, expected;
  };
  for (const Case c : {Case{100, 4, 5, 2}, Case{99, 4, 5, 1}, Case{149, 4, 5, 2}, Case{150, 4, 5, 3}, Case{0, 4, 5, 0},
                       Case{30, 4, 3, 1}, Case{100, 4, 0, 0}}) {
    std::mt19937 rng(c.pairs);
    const Points p = scattered(c.pairs, rng);
    EXPECT_EQ(makeSolver(p, p, false, c.rows, c.cols)->minPerCell, c.expected)
        << c.pairs << " pairs on " << c.rows << " x " << c.cols;
  }
}

TEST(AutoCorrectSettingsSolver, CellIndexPutsBordersInTheLastRowAndColumn) {
  const Points none;
  const auto s = makeSolver(none, none, false);
  struct Case {
    cv::Point2d point;
    int cell;
  };
  const Case cases[] = {
      {{0, 0}, 0},
      {{383.9, 269.9}, 0},
      {{384, 0}, 1},
      {{0, 270}, 5},
      {{1920, 1080}, 19},  // the far border belongs to the last column and row
      {{1920, 0}, 4},
      {{0, 1080}, 15},
      {{1919.99, 1079.99}, 19},
      {{-3, -3}, 0},  // truncation toward zero
      {{2500, 5000}, 19},
      // Far left of or above the picture: column or row 0, never a cell outside the grid.
      {{-1000, 500}, 5},
      {{1000, -5000}, 2},
      {{NAN, NAN}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(s->cellIndex(c.point), c.cell) << c.point.x << ", " << c.point.y;
}

TEST(AutoCorrectSettingsSolver, IdenticalViewsCostExactlyZeroAtTheCentre) {
  std::mt19937 rng(7);
  const Points p = scattered(500, rng);
  const double centre[4] = {0.5, 0.5, 0.5, 0.5};
  for (const bool autoCrop : {false, true}) {
    const auto s = makeSolver(p, p, autoCrop);
    EXPECT_EQ(s->cost(centre), 0.0) << "autoCrop " << autoCrop;
  }
}

TEST(AutoCorrectSettingsSolver, CostEqualsAPassOverAllPairsToTheBit) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> around(0.2, 0.8), noise(-6.0, 6.0);
  for (const bool autoCrop : {false, true}) {
    Points left = scattered(1200, rng);
    // A crowded corner cell and a few lonely points, so that some cells do not count.
    for (const auto& q : inCell(0, 0, 40)) left.push_back(q);
    left.push_back({1900, 1070});
    Points right = left;
    for (auto& q : right) q += cv::Point2d(noise(rng), 15 + noise(rng));
    const auto s = makeSolver(left, right, autoCrop);
    EXPECT_EQ(s->globalBestCost, passOverAllPairs(*s, s->globalBestPosition));
    for (int trial = 0; trial < 40; ++trial) {
      const double p[4] = {around(rng), around(rng), around(rng), around(rng)};
      const double expected = passOverAllPairs(*s, p);
      ASSERT_NE(expected, DBL_MAX);
      ASSERT_EQ(s->cost(p), expected) << "autoCrop " << autoCrop << " trial " << trial;
    }
  }
}

TEST(AutoCorrectSettingsSolver, TooFewCountingCellsCostTheMaximum) {
  // 100 pairs on 4 x 5: a cell counts with 3 pairs or more, and 3 cells must count.
  const double p[4] = {0.52, 0.49, 0.5, 0.51};
  struct Case {
    int big, second, third;
    bool finite;
  };
  for (const Case c : {Case{94, 3, 3, true}, Case{95, 3, 2, false}, Case{96, 2, 2, false}}) {
    Points left = inCell(1, 1, c.big);
    for (const auto& q : inCell(2, 3, c.second)) left.push_back(q);
    for (const auto& q : inCell(3, 4, c.third)) left.push_back(q);
    ASSERT_EQ(left.size(), 100u);
    Points right = left;
    for (auto& q : right) q.y += 4;
    const auto s = makeSolver(left, right, true);
    EXPECT_EQ(s->minPerCell, 2);
    const double cost = s->cost(p);
    EXPECT_EQ(cost != DBL_MAX, c.finite) << c.big << ", " << c.second << ", " << c.third;
    EXPECT_EQ(cost, passOverAllPairs(*s, p));
  }
}

TEST(AutoCorrectSettingsSolver, WithoutUsableCellsEveryCostIsTheMaximum) {
  const double centre[4] = {0.5, 0.5, 0.5, 0.5};
  std::mt19937 rng(3);
  const Points p = scattered(300, rng, 300, 1080);
  struct Case {
    const char* name;
    Points left;
    int rows, cols;
  };
  const Case cases[] = {
      {"no pairs", {}, 4, 5},
      {"a grid without columns", p, 4, 0},
      {"a grid without cells", p, 0, 0},
      // On a 1 x 1 grid no cell is needed, yet without pairs none counts: no 0 / 0.
      {"no pairs on one cell", {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = makeSolver(c.left, c.left, false, c.rows, c.cols, 300, 1080);
    EXPECT_EQ(s->cost(centre), DBL_MAX);
    EXPECT_EQ(s->globalBestCost, DBL_MAX);
    EXPECT_FALSE(s->step());
  }
}

TEST(AutoCorrectSettingsSolver, SettingsMapFromTheNormalisedPosition) {
  EXPECT_EQ(AutoCorrectSettingsSolver::toRotation(0.5), 0.0);
  EXPECT_EQ(AutoCorrectSettingsSolver::toRotation(1.0), 44.5);
  EXPECT_EQ(AutoCorrectSettingsSolver::toRotation(0.0), -44.5);
  EXPECT_EQ(AutoCorrectSettingsSolver::toKeystone(1.0), 0.15);
  EXPECT_EQ(AutoCorrectSettingsSolver::toKeystone(0.25), -0.075);
  EXPECT_EQ(AutoCorrectSettingsSolver::toOffset(0.75), 0.25);
  EXPECT_EQ(AutoCorrectSettingsSolver::toOffset(2.5), 2.0);  // not confined

  const Points none;
  auto s = makeSolver(none, none, false);
  const double p[4] = {1.0, 0.0, 0.25, 0.625};
  std::copy(p, p + 4, s->globalBestPosition);
  EXPECT_EQ(s->bestRotation(), 44.5);
  EXPECT_EQ(s->bestKeystone(), -0.15);
  EXPECT_EQ(s->bestZoom(), -0.25);
  EXPECT_EQ(s->bestVertical(), 0.125);
}

TEST(AutoCorrectSettingsSolver, FindsAKnownVerticalDisparity) {
  // The right view is 0.02 of the height lower: the left eye must move down by half
  // of that and the right eye up, that is a vertical offset of 0.02.
  std::mt19937 rng(11);
  const Points left = scattered(800, rng);
  Points right = left;
  for (auto& q : right) q.y += 0.02 * 1080;
  for (const bool autoCrop : {false, true}) {
    const auto s = makeSolver(left, right, autoCrop, 4, 5, 1920, 1080, 1234567);
    for (int k = 0; k < 30; ++k) ASSERT_TRUE(s->step());
    EXPECT_NEAR(s->bestVertical(), 0.02, 1e-3) << "autoCrop " << autoCrop;
    EXPECT_NEAR(s->bestZoom(), 0.0, 5e-3);
    EXPECT_LT(s->globalBestCost, 1e-3);
  }
}

TEST(AutoCorrectSettingsSolver, ParallelEvaluationStoresEachParticlesOwnCost) {
  std::mt19937 rng(17);
  const Points left = scattered(600, rng);
  Points right = left;
  for (auto& q : right) q.y += 5;
  const auto s = makeSolver(left, right, true);
  ASSERT_TRUE(s->step());
  ASSERT_TRUE(s->step());
  for (int k = 0; k < 1600; ++k) ASSERT_EQ(s->particles[k].cost, s->cost(s->particles[k].position)) << "particle " << k;
}
