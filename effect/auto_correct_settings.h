// The analysis behind Auto Align: from the two eye views to the rotation, keystone,
// zoom and vertical offset that remove the vertical disparity between them.
//
// Both views become grey pictures of 1080 rows (histograms equalised, mirrored as the
// flip choices mirror the eyes); corners found in the left picture are tracked into the
// right one with pyramidal optical flow; the settings solver's swarm then fits the four
// values to the matched pairs. The pictures keep the rows in memory order (the OFX
// image's bottom row first), the order in which the render's OpenCV path and the warp
// matrices see them, so the vertical offset found is used as it stands.
//
// autoCorrectSettings reports progress, cancel and the failure message through an
// AutoCorrectReporter; the effect's reporter forwards them to the host.
#pragma once

#include <vector>

#include <opencv2/core/types_c.h>
#include <opencv2/core.hpp>

#include "dib/rand.h"

class AutoCorrectSettingsSolver;

// What the analysis found; every value 0 and success false unless it succeeded.
struct AutoCorrectResult {
  double vertical = 0.0;
  double zoom = 0.0;
  double keystone = 0.0;
  double rotation = 0.0;
  bool success = false;
};

// Where the analysis reports to. progressUpdate answers false when the user cancelled.
class AutoCorrectReporter {
 public:
  virtual void progressStart() = 0;
  virtual bool progressUpdate(double fraction) = 0;
  virtual void progressEnd() = 0;
  // The run failed without being cancelled.
  virtual void couldNotAutoCorrect() = 0;

 protected:
  ~AutoCorrectReporter() = default;
};

namespace autoalign {

// The analysis pictures' height in rows, whatever the views' size.
constexpr double kAnalysisHeight = 1080.0;
// Float views are scaled by this (saturating) on their way to 8-bit grey.
constexpr double kFloatTo8Bit = 255.0;
// The corner search (cv::goodFeaturesToTrack): at most kMaxCorners corners of at least
// kCornerQuality times the best corner's quality, kMinCornerDistance pixels apart,
// Harris measure with kHarrisK over kCornerBlockSize x kCornerBlockSize blocks. With
// fewer than kMinCorners corners the fit is not tried.
constexpr int kMaxCorners = 10000;
constexpr double kCornerQuality = 0.01;
constexpr double kMinCornerDistance = 7.0;
constexpr int kCornerBlockSize = 7;
constexpr double kHarrisK = 0.04;
constexpr size_t kMinCorners = 30;
// A tracked pair counts only with a tracking error of at most this.
constexpr float kLargestTrackingError = 50.0f;
// The counting cells of the solver's cost: kCellRows by kCellColumns analysis pixels.
constexpr int kCellRows = 240;
constexpr int kCellColumns = 360;
// The fit: at most kMaxIterations swarm steps; it has settled when the last four best
// costs differ by less than kConvergence in all; it succeeds with a best cost of at
// most kSuccessCost.
constexpr int kMaxIterations = 30;
constexpr double kConvergence = 5e-5;
constexpr double kSuccessCost = 0.04;
// The progress fraction reported once the corners are tracked; the fit's steps share
// the rest up to 1.
constexpr double kTrackedProgress = 0.25;
// Keystone and rotation at most these (in magnitude) together are taken as none.
constexpr double kNegligibleKeystone = 0.001;
constexpr double kNegligibleRotation = 0.01;

// The size of the analysis pictures for views of `columns` x `rows`: kAnalysisHeight
// rows, the columns scaled alike, both truncated.
cv::Size analysisSize(int columns, int rows);

// The largest analysis picture the analysis makes: no more pixels than a 3840 x 2160
// frame. At 1080 analysis rows that is 7680 columns: views up to about seven times as
// wide as high are analysed, and so none wider than 16 times its height.
constexpr double kMaxAnalysisPixels = 3840.0 * 2160.0;

// Whether the analysis picture of views of `columns` x `rows` (analysisSize, worked out
// in double precision first) is beyond that size. Strip-shaped views (963 x 3 would be
// scaled to 346680 x 1080) are refused this way before any picture is made. Views
// without rows are not too large: there is nothing to scale.
bool analysisPictureTooLarge(int columns, int rows);

// The cell grid over an analysis picture: kCellRows by kCellColumns pixels a cell.
int gridRows(const cv::Size& analysis);
int gridColumns(const cv::Size& analysis);

// A matrix over the pixels an image header describes, rows in memory order (counted
// from imageData, whichever way they run in the address space). The header must have
// four channels.
cv::Mat wrapImage(const IplImage& image);

// One view as a one-channel 8-bit grey picture in memory-row order: 8-bit views as
// they are, float views scaled by 255 (saturating) first; the channels are taken as
// blue, green, red (and alpha, ignored). Empty for a depth that is neither.
cv::Mat greyPicture(const IplImage& view);

// The two analysis pictures: both views grey, resized to the left view's analysis size
// (area interpolation), histograms equalised, then mirrored by the flip choices
// (0 none, 1 left, 2 right, 3 both). False, with nothing made, when either view is
// neither 8-bit nor float.
bool makeAnalysisPictures(const IplImage& left, const IplImage& right, int flipHorizontal, int flipVertical,
                          cv::Mat& leftPicture, cv::Mat& rightPicture);

// Corners of the left picture (at most kMaxCorners, of kCornerQuality, kMinCornerDistance
// apart).
std::vector<cv::Point2f> findCorners(const cv::Mat& picture);

// Moves each point to the sub-pixel corner position nearby in the picture.
void refineCorners(const cv::Mat& picture, std::vector<cv::Point2f>& points);

// Where each corner of the left picture went in the right one: pyramidal optical flow
// from each corner's own position, then refined; status 1 marks a point found, with
// its tracking error.
void trackCorners(const cv::Mat& leftPicture, const cv::Mat& rightPicture, const std::vector<cv::Point2f>& corners,
                  std::vector<cv::Point2f>& tracked, std::vector<unsigned char>& status, std::vector<float>& errors);

// The pairs kept for the fit, in corner order: found, with an error of at most
// kLargestTrackingError.
void matchedPairs(const std::vector<cv::Point2f>& corners, const std::vector<cv::Point2f>& tracked,
                  const std::vector<unsigned char>& status, const std::vector<float>& errors,
                  std::vector<cv::Point2d>& leftPoints, std::vector<cv::Point2d>& rightPoints);

// How a fit ended.
enum class FitOutcome { Succeeded, Failed, Cancelled };

// Runs the settings solver over the pairs (up to kMaxIterations steps, until the best
// cost settles, reaches 0 or a step finds a particle without a cost), reporting after
// step k the fraction kTrackedProgress + (1 - kTrackedProgress) k / kMaxIterations and,
// unless cancelled, 1.0 at the end. Succeeded fills `result` (best cost at most
// kSuccessCost). A solver that cannot be allocated fails the fit.
// A null generator means the solver's own, seeded from the clock; otherwise the solver
// takes it over.
FitOutcome fitSettings(const std::vector<cv::Point2d>& leftPoints, const std::vector<cv::Point2d>& rightPoints,
                       const cv::Size& analysis, bool autoCrop, AutoCorrectReporter& reporter,
                       AutoCorrectResult& result, QVRAND* generator = nullptr);

// Keystone and rotation both become 0 when both are negligible (|keystone| <=
// kNegligibleKeystone and |rotation| <= kNegligibleRotation); one alone is never
// snapped, on purpose: a small rotation with a real keystone is kept as found.
void snapNegligibleKeystoneAndRotation(AutoCorrectResult& result);

}  // namespace autoalign

// The whole analysis of two views (image headers over the host's pixels) with the flip
// choices and AutoCrop at the action's time: progress from start to end, cancel at each
// report, and the failure message after the progress has ended. Views whose analysis
// picture would be too large (analysisPictureTooLarge) fail like views without enough
// corners, before the first update. A generator, when given, is the solver's (for
// repeatable runs); otherwise it seeds from the clock.
// Exceptions (from OpenCV or the reporter) leave after the progress has been ended.
AutoCorrectResult autoCorrectSettings(const IplImage& left, const IplImage& right, int flipHorizontal, int flipVertical,
                                      bool autoCrop, AutoCorrectReporter& reporter, QVRAND* generator = nullptr);
