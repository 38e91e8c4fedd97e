// The Auto Align analysis: analysis pictures, corner tracking, the swarm fit, and the
// run that reports progress around them.
#include "effect/auto_correct_settings.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "effect/settings_solver.h"

namespace autoalign {

namespace {

bool isAnalysable(const IplImage& view) {
  return view.nChannels == 4 && (view.depth == IPL_DEPTH_8U || view.depth == IPL_DEPTH_32F);
}

const cv::TermCriteria kSubPixelStop(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 25, 0.03);
const cv::TermCriteria kFlowStop(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 200, 0.001);

// OpenCV's results arrive in matrices that OpenCV allocates and frees itself, and are
// copied into the module's own vectors here. A std::vector handed to OpenCV as an
// output would be grown by OpenCV's copy of the container code, with the process's
// operator new, and freed by the module with its own.
template <typename T>
void copyOut(const cv::Mat& values, std::vector<T>& into) {
  into.clear();
  if (values.empty()) return;
  CV_Assert(values.elemSize() == sizeof(T));
  const cv::Mat continuous = values.isContinuous() ? values : values.clone();
  const T* first = continuous.ptr<T>();
  into.assign(first, first + continuous.total());
}

}  // namespace

cv::Size analysisSize(int columns, int rows) {
  const double s = kAnalysisHeight / rows;
  return cv::Size(static_cast<int>(columns * s), static_cast<int>(rows * s));
}

bool analysisPictureTooLarge(int columns, int rows) {
  if (rows <= 0) return false;
  const double s = kAnalysisHeight / rows;
  const double width = std::trunc(columns * s), height = std::trunc(rows * s);
  return width * height > kMaxAnalysisPixels;
}

int gridRows(const cv::Size& analysis) { return analysis.height / kCellRows; }

int gridColumns(const cv::Size& analysis) { return analysis.width / kCellColumns; }

cv::Mat wrapImage(const IplImage& image) {
  const int type = CV_MAKETYPE(image.depth == IPL_DEPTH_32F ? CV_32F : CV_8U, 4);
  if (image.widthStep >= 0 || image.height <= 0)
    return cv::Mat(image.height, image.width, type, image.imageData, size_t(image.widthStep));
  // Rows that run downward in memory: a matrix cannot step backwards, so the rows are
  // taken from the lowest address up and put back into memory-row order in a copy.
  char* lowest = image.imageData + ptrdiff_t(image.height - 1) * image.widthStep;
  const cv::Mat reversed(image.height, image.width, type, lowest, size_t(-ptrdiff_t(image.widthStep)));
  cv::Mat rows;
  cv::flip(reversed, rows, 0);
  return rows;
}

cv::Mat greyPicture(const IplImage& view) {
  if (!isAnalysable(view)) return cv::Mat();
  const cv::Mat pixels = wrapImage(view);
  cv::Mat grey;
  if (view.depth == IPL_DEPTH_8U) {
    cv::cvtColor(pixels, grey, cv::COLOR_BGR2GRAY);
  } else {
    cv::Mat bytes;
    pixels.convertTo(bytes, CV_8U, kFloatTo8Bit, 0.0);
    cv::cvtColor(bytes, grey, cv::COLOR_BGR2GRAY);
  }
  return grey;
}

bool makeAnalysisPictures(const IplImage& left, const IplImage& right, int flipHorizontal, int flipVertical,
                          cv::Mat& leftPicture, cv::Mat& rightPicture) {
  // Each view is converted by its own depth: a right view of another depth than the
  // left one is still read as the pixels it holds.
  if (!isAnalysable(left) || !isAnalysable(right)) return false;
  const cv::Mat leftGrey = greyPicture(left), rightGrey = greyPicture(right);
  const cv::Size size = analysisSize(leftGrey.cols, leftGrey.rows);
  cv::resize(leftGrey, leftPicture, size, 0, 0, cv::INTER_AREA);
  cv::resize(rightGrey, rightPicture, size, 0, 0, cv::INTER_AREA);
  cv::equalizeHist(leftPicture, leftPicture);
  cv::equalizeHist(rightPicture, rightPicture);
  if (flipVertical == 1 || flipVertical == 3) cv::flip(leftPicture, leftPicture, 0);
  if (flipHorizontal == 1 || flipHorizontal == 3) cv::flip(leftPicture, leftPicture, 1);
  if (flipVertical == 2 || flipVertical == 3) cv::flip(rightPicture, rightPicture, 0);
  if (flipHorizontal == 2 || flipHorizontal == 3) cv::flip(rightPicture, rightPicture, 1);
  return true;
}

std::vector<cv::Point2f> findCorners(const cv::Mat& picture) {
  cv::Mat found;
  cv::goodFeaturesToTrack(picture, found, kMaxCorners, kCornerQuality, kMinCornerDistance, cv::noArray(),
                          kCornerBlockSize, false, kHarrisK);
  std::vector<cv::Point2f> corners;
  copyOut(found, corners);
  return corners;
}

void refineCorners(const cv::Mat& picture, std::vector<cv::Point2f>& points) {
  if (points.empty()) return;
  // The points are refined where they lie: a matrix header over them, which OpenCV
  // writes into and never reallocates.
  cv::Mat header(int(points.size()), 1, CV_32FC2, points.data());
  cv::cornerSubPix(picture, header, cv::Size(7, 7), cv::Size(-1, -1), kSubPixelStop);
}

void trackCorners(const cv::Mat& leftPicture, const cv::Mat& rightPicture, const std::vector<cv::Point2f>& corners,
                  std::vector<cv::Point2f>& tracked, std::vector<unsigned char>& status, std::vector<float>& errors) {
  tracked.assign(corners.size(), cv::Point2f(0.0f, 0.0f));
  status.assign(corners.size(), 0);
  errors.assign(corners.size(), 0.0f);
  if (corners.empty()) return;
  // Without an initial flow the search starts at each corner's own position.
  cv::Mat next, found, error;
  cv::calcOpticalFlowPyrLK(leftPicture, rightPicture, corners, next, found, error, cv::Size(25, 25), 5, kFlowStop, 0);
  copyOut(next, tracked);
  copyOut(found, status);
  copyOut(error, errors);
  refineCorners(rightPicture, tracked);
}

void matchedPairs(const std::vector<cv::Point2f>& corners, const std::vector<cv::Point2f>& tracked,
                  const std::vector<unsigned char>& status, const std::vector<float>& errors,
                  std::vector<cv::Point2d>& leftPoints, std::vector<cv::Point2d>& rightPoints) {
  leftPoints.clear();
  rightPoints.clear();
  for (size_t i = 0; i < corners.size(); ++i) {
    if (status[i] != 1 || !(errors[i] <= kLargestTrackingError)) continue;
    leftPoints.emplace_back(corners[i].x, corners[i].y);
    rightPoints.emplace_back(tracked[i].x, tracked[i].y);
  }
}

FitOutcome fitSettings(const std::vector<cv::Point2d>& leftPoints, const std::vector<cv::Point2d>& rightPoints,
                       const cv::Size& analysis, bool autoCrop, AutoCorrectReporter& reporter,
                       AutoCorrectResult& result, QVRAND* generator) {
  const int rows = gridRows(analysis), cols = gridColumns(analysis);
  // The module's operator new answers null when memory is exhausted, and the swarm
  // throws std::bad_alloc when it gets no generator: either way there is no solver,
  // and the fit fails like any other.
  std::unique_ptr<AutoCorrectSettingsSolver> solver;
  try {
    if (generator) {
      solver.reset(new AutoCorrectSettingsSolver(leftPoints, rightPoints, analysis.width, analysis.height, autoCrop,
                                                 rows, cols, generator));
      // A solver never made never took the generator over.
      if (!solver) QvRand_Free(generator);
    } else {
      solver.reset(new AutoCorrectSettingsSolver(leftPoints, rightPoints, analysis.width, analysis.height, autoCrop,
                                                 rows, cols));
    }
  } catch (const std::bad_alloc&) {
    solver.reset();
  }
  if (!solver) return FitOutcome::Failed;

  // The three previous best costs, most recent first: so large at the start that
  // convergence can show only from the fourth step on.
  double h1 = DBL_MAX / 4, h2 = DBL_MAX / 3, h3 = DBL_MAX / 2;
  int k = 0;
  bool ok = false, converged = false, cancelled = false;
  double best = DBL_MAX;
  do {
    ok = solver->step();
    best = solver->globalBestCost;
    converged = std::fabs(best - h1) + std::fabs(h1 - h2) + std::fabs(h2 - h3) < kConvergence;
    h3 = h2;
    h2 = h1;
    h1 = best;
    k += 1;
    cancelled = !reporter.progressUpdate(double(k) / kMaxIterations * (1.0 - kTrackedProgress) + kTrackedProgress);
  } while (!converged && best > 0 && k < kMaxIterations && ok && !cancelled);
  if (cancelled) return FitOutcome::Cancelled;

  reporter.progressUpdate(1.0);  // the run is over: a cancel now changes nothing
  if (!ok || !(best <= kSuccessCost)) return FitOutcome::Failed;
  result.rotation = solver->bestRotation();
  result.keystone = solver->bestKeystone();
  result.zoom = solver->bestZoom();
  result.vertical = solver->bestVertical();
  result.success = true;
  return FitOutcome::Succeeded;
}

void snapNegligibleKeystoneAndRotation(AutoCorrectResult& result) {
  if (std::fabs(result.keystone) <= kNegligibleKeystone && std::fabs(result.rotation) <= kNegligibleRotation) {
    result.keystone = 0.0;
    result.rotation = 0.0;
  }
}

namespace {

// The analysis between the progress start and end.
FitOutcome analyse(const IplImage& left, const IplImage& right, int flipHorizontal, int flipVertical, bool autoCrop,
                   AutoCorrectReporter& reporter, AutoCorrectResult& result, QVRAND*& generator, bool& unsupported) {
  if (!isAnalysable(left) || !isAnalysable(right)) {
    unsupported = true;
    return FitOutcome::Failed;
  }
  // Refused before anything is allocated: a strip-shaped view would be scaled to a
  // picture of gigabytes.
  if (analysisPictureTooLarge(left.width, left.height)) return FitOutcome::Failed;
  cv::Mat leftPicture, rightPicture;
  makeAnalysisPictures(left, right, flipHorizontal, flipVertical, leftPicture, rightPicture);
  if (!reporter.progressUpdate(0.05)) return FitOutcome::Cancelled;

  std::vector<cv::Point2f> corners = findCorners(leftPicture);
  if (corners.size() < kMinCorners) return FitOutcome::Failed;
  if (!reporter.progressUpdate(0.1)) return FitOutcome::Cancelled;

  refineCorners(leftPicture, corners);
  if (!reporter.progressUpdate(0.15)) return FitOutcome::Cancelled;

  std::vector<cv::Point2f> tracked;
  std::vector<unsigned char> status;
  std::vector<float> errors;
  trackCorners(leftPicture, rightPicture, corners, tracked, status, errors);
  if (!reporter.progressUpdate(kTrackedProgress)) return FitOutcome::Cancelled;

  std::vector<cv::Point2d> leftPoints, rightPoints;
  matchedPairs(corners, tracked, status, errors, leftPoints, rightPoints);
  QVRAND* given = generator;
  generator = nullptr;  // the fit owns it from here on
  return fitSettings(leftPoints, rightPoints, leftPicture.size(), autoCrop, reporter, result, given);
}

}  // namespace

}  // namespace autoalign

AutoCorrectResult autoCorrectSettings(const IplImage& left, const IplImage& right, int flipHorizontal, int flipVertical,
                                      bool autoCrop, AutoCorrectReporter& reporter, QVRAND* generator) {
  using namespace autoalign;
  AutoCorrectResult result;
  bool unsupported = false;
  FitOutcome outcome;
  reporter.progressStart();
  try {
    outcome = analyse(left, right, flipHorizontal, flipVertical, autoCrop, reporter, result, generator, unsupported);
  } catch (...) {
    QvRand_Free(generator);
    reporter.progressEnd();
    throw;
  }
  QvRand_Free(generator);  // a run that stopped before the fit never used it
  reporter.progressEnd();
  if (outcome != FitOutcome::Succeeded) result = AutoCorrectResult();
  if (outcome == FitOutcome::Failed && !unsupported) reporter.couldNotAutoCorrect();
  return result;
}
