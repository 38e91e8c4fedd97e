// The settings solver of Auto Align: a PSO<4, 1600> swarm whose cost is the mean,
// over the cells of a coarse grid on the left picture, of the vertical disparity left
// between matched points of the two views after each view's warp.
//
// A position p maps to settings: rotation (p0 - 0.5) * 89, keystone
// (p1 - 0.5) * 30 / 100, zoom p2 - 0.5, vertical offset p3 - 0.5. Positions are not
// confined, so the settings may leave the parameters' ranges.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "effect/pso.h"
#include "effect/vertical_disparity.h"

class AutoCorrectSettingsSolver : public PSO<4, 1600> {
 public:
  // Pair i is a feature at leftPoints[i] in the left analysis picture and its match at
  // rightPoints[i] in the right one (the longer sequence's extra points are ignored);
  // width and height are the analysis pictures' size; rows x cols is the grid. The
  // generator is seeded from the clock.
  AutoCorrectSettingsSolver(const std::vector<cv::Point2d>& leftPoints, const std::vector<cv::Point2d>& rightPoints,
                            double width, double height, bool autoCrop, int rows, int cols);
  // The same with a generator of the caller's (owned from then on) for repeatable runs.
  AutoCorrectSettingsSolver(const std::vector<cv::Point2d>& leftPoints, const std::vector<cv::Point2d>& rightPoints,
                            double width, double height, bool autoCrop, int rows, int cols, QVRAND* generator);
  ~AutoCorrectSettingsSolver() override = default;

  // Mean over the cells holding more than minPerCell pairs of the cell's mean
  // |yL - yR| / height; DBL_MAX when fewer than (rows + cols) / 3 cells (or none) count.
  double cost(const double* position) override;

  // The grid cell of a left point: row = trunc(y / height * rows), col likewise,
  // the far border (and beyond) in the last row or column, points above or left of
  // the picture in row or column 0. -1 when the grid has no cells.
  int cellIndex(const cv::Point2d& point) const;

  static double toRotation(double p) { return (p - 0.5) * 89.0; }
  static double toKeystone(double p) { return (p - 0.5) * 30.0 / 100.0; }
  static double toOffset(double p) { return p - 0.5; }

  double bestRotation() const { return toRotation(globalBestPosition[0]); }
  double bestKeystone() const { return toKeystone(globalBestPosition[1]); }
  double bestZoom() const { return toOffset(globalBestPosition[2]); }
  double bestVertical() const { return toOffset(globalBestPosition[3]); }

  const std::vector<cv::Point2d> leftPoints, rightPoints;
  const double width, height;
  const bool autoCrop;
  const int rows, cols;
  const int minPerCell;  // a cell counts only with more pairs than this

 private:
  void prepareCells();

  // The pairs of the counting cells, grouped by cell in index order and in pair order
  // within a cell (the order the sums are taken in), as separate coordinate arrays.
  std::vector<double> lx_, ly_, rx_, ry_;
  std::vector<size_t> cellStart_;   // group g is [cellStart_[g], cellStart_[g + 1])
  const VerticalDisparitySum sum_;  // the disparity row kernel, chosen once per solver
  int usedCells_ = 0;
  bool finite_ = false;  // enough cells count for a finite cost
};
