// Settings solver cost. A pair's cell comes from its unwarped left point, so which
// cells count (more than minPerCell pairs) is fixed for the solver's life: the
// constructor groups the pairs of the counting cells once, and each evaluation only
// builds the two matrices and sums the disparity of those groups, cell by cell in
// index order and pair by pair in pair order, exactly as a pass over all pairs would.
#include "effect/settings_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "effect/eye_transforms.h"
#include "effect/vertical_disparity.h"

namespace {

int minimumPerCell(size_t pairs, int rows, int cols) {
  if (rows <= 0 || cols <= 0) return 0;  // no cells
  return static_cast<int>(std::trunc(static_cast<double>(pairs) / (rows * cols * 2.5)));
}

}  // namespace

AutoCorrectSettingsSolver::AutoCorrectSettingsSolver(const std::vector<cv::Point2d>& leftPoints,
                                                     const std::vector<cv::Point2d>& rightPoints, double width,
                                                     double height, bool autoCrop, int rows, int cols)
    : AutoCorrectSettingsSolver(leftPoints, rightPoints, width, height, autoCrop, rows, cols, clockSeededGenerator()) {}

AutoCorrectSettingsSolver::AutoCorrectSettingsSolver(const std::vector<cv::Point2d>& leftPoints,
                                                     const std::vector<cv::Point2d>& rightPoints, double width,
                                                     double height, bool autoCrop, int rows, int cols,
                                                     QVRAND* generator)
    : PSO(0.4, 0.0, 0.5, generator),
      leftPoints(leftPoints),
      rightPoints(rightPoints),
      width(width),
      height(height),
      autoCrop(autoCrop),
      rows(rows),
      cols(cols),
      minPerCell(minimumPerCell(std::min(leftPoints.size(), rightPoints.size()), rows, cols)),
      sum_(verticalDisparitySumKernel()) {
  prepareCells();
  globalBestCost = cost(globalBestPosition);
}

int AutoCorrectSettingsSolver::cellIndex(const cv::Point2d& point) const {
  if (rows <= 0 || cols <= 0) return -1;
  // Compared before converting, so that far-off or undefined coordinates stay in range.
  const double r = std::trunc(point.y / height * rows);
  const double c = std::trunc(point.x / width * cols);
  const int row = r >= rows ? rows - 1 : r >= 0 ? static_cast<int>(r) : 0;
  const int col = c >= cols ? cols - 1 : c >= 0 ? static_cast<int>(c) : 0;
  return row * cols + col;
}

void AutoCorrectSettingsSolver::prepareCells() {
  const size_t pairs = std::min(leftPoints.size(), rightPoints.size());
  if (rows <= 0 || cols <= 0) return;  // no cells: every cost is DBL_MAX
  const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);

  std::vector<int> cellOf(pairs);
  std::vector<size_t> count(cells, 0);
  for (size_t i = 0; i < pairs; ++i) {
    cellOf[i] = cellIndex(leftPoints[i]);
    ++count[static_cast<size_t>(cellOf[i])];
  }

  // Slot of each counting cell's first pair in the grouped arrays; -1 for the others.
  std::vector<long> slot(cells, -1);
  size_t grouped = 0;
  cellStart_.push_back(0);
  for (size_t c = 0; c < cells; ++c) {
    if (count[c] > static_cast<size_t>(minPerCell)) {
      slot[c] = static_cast<long>(grouped);
      grouped += count[c];
      cellStart_.push_back(grouped);
      ++usedCells_;
    }
  }
  finite_ = usedCells_ > 0 && usedCells_ >= (rows + cols) / 3;
  if (!finite_) return;

  lx_.resize(grouped);
  ly_.resize(grouped);
  rx_.resize(grouped);
  ry_.resize(grouped);
  for (size_t i = 0; i < pairs; ++i) {
    long& next = slot[static_cast<size_t>(cellOf[i])];
    if (next < 0) continue;
    const size_t k = static_cast<size_t>(next++);
    lx_[k] = leftPoints[i].x;
    ly_[k] = leftPoints[i].y;
    rx_[k] = rightPoints[i].x;
    ry_[k] = rightPoints[i].y;
  }
}

double AutoCorrectSettingsSolver::cost(const double* position) {
  // Which cells count never changes, so neither does a cost made infinite by too few of
  // them. No counting cell at all (possible on a grid of fewer than three rows and
  // columns) would otherwise divide 0 by 0.
  if (!finite_) return DBL_MAX;

  cv::Matx33d left, right;
  computeEyeTransformPair(width, height, 0, 0, toRotation(position[0]), toKeystone(position[1]), toOffset(position[2]),
                          toOffset(position[3]), 0, 0, autoCrop, left, right);
  DisparityRows m;
  for (int k = 0; k < 6; ++k) {
    m.left[k] = left.val[3 + k];
    m.right[k] = right.val[3 + k];
  }

  double total = 0.0;
  for (int g = 0; g < usedCells_; ++g) {
    const size_t begin = cellStart_[g], n = cellStart_[g + 1] - begin;
    total += sum_(m, lx_.data() + begin, ly_.data() + begin, rx_.data() + begin, ry_.data() + begin, n, height) /
             static_cast<double>(n);
  }
  return total / usedCells_;
}
