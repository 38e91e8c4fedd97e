// The Auto Align analysis on its own: the analysis pictures, the progress it reports
// and where a cancel stops it, its failures, and the settings it finds on the sample
// stereo pair warped by known amounts (with seeded generators, so every run repeats).
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "effect/auto_correct_settings.h"
#include "platform/memory.h"
#include "tests/effect/alignment_check.h"
#include "tests/effect/stereo_pair.h"

using namespace autoalign;
using stereotest::header;
using stereotest::Settings;

namespace {

// Records what the analysis reports; answers No to update number `cancelAt` (1 is the
// first update) and, when asked, throws at update number `throwAt`.
struct Recorder : AutoCorrectReporter {
  struct Event {
    std::string what;  // "start", "update", "end", "message"
    double fraction;
  };
  Recorder() { events.reserve(64); }
  void progressStart() override { events.push_back({"start", 0}); }
  bool progressUpdate(double fraction) override {
    events.push_back({"update", fraction});
    ++updates;
    if (updates == throwAt) throw std::runtime_error("host failed");
    return updates != cancelAt;
  }
  void progressEnd() override { events.push_back({"end", 0}); }
  void couldNotAutoCorrect() override { events.push_back({"message", 0}); }

  std::vector<Event> events;
  int updates = 0;
  int cancelAt = 0;
  int throwAt = 0;
};

std::vector<std::string> kinds(const Recorder& r) {
  std::vector<std::string> k;
  for (const auto& e : r.events) k.push_back(e.what);
  return k;
}

std::vector<double> fractions(const Recorder& r) {
  std::vector<double> f;
  for (const auto& e : r.events)
    if (e.what == "update") f.push_back(e.fraction);
  return f;
}

// The update fractions of a whole run of `iterations` solver steps.
std::vector<double> fullRunFractions(int iterations) {
  std::vector<double> f = {0.05, 0.1, 0.15, 0.25};
  for (int k = 1; k <= iterations; ++k) f.push_back(double(k) / 30 * 0.75 + 0.25);
  f.push_back(1.0);
  return f;
}

bool emptyResult(const AutoCorrectResult& r) {
  return !r.success && r.vertical == 0.0 && r.zoom == 0.0 && r.keystone == 0.0 && r.rotation == 0.0;
}

class AutoCorrectSettingsTest : public ::testing::Test {
 protected:
  const cv::Mat* left_ = &stereotest::sampleLeft();
  const cv::Mat* right_ = &stereotest::sampleRight();
};

}  // namespace

TEST(AutoCorrectAnalysisSize, PicturesHave1080RowsAndCellsOf240By360) {
  struct Case {
    int columns, rows;
    int width, height, gridRows, gridColumns;
  };
  const Case cases[] = {
      {1920, 1080, 1920, 1080, 4, 5},
      {1280, 720, 1920, 1080, 4, 5},
      {720, 576, 1350, 1080, 4, 3},
      {640, 554, 1247, 1080, 4, 3},
      {3840, 2160, 1920, 1080, 4, 5},
      // The double arithmetic truncates these to 1079 rows.
      {100, 535, 201, 1079, 4, 0},
      {1000, 1070, 1009, 1079, 4, 2},
      {2000, 2140, 1009, 1079, 4, 2},
      {4000, 4280, 1009, 1079, 4, 2},
  };
  for (const Case& c : cases) {
    const cv::Size s = analysisSize(c.columns, c.rows);
    EXPECT_EQ(s, cv::Size(c.width, c.height)) << c.columns << " x " << c.rows;
    EXPECT_EQ(gridRows(s), c.gridRows);
    EXPECT_EQ(gridColumns(s), c.gridColumns);
  }
}

TEST(AutoCorrectAnalysisSize, PicturesOfMoreThanA4KFramesPixelsAreTooLarge) {
  // At 1080 analysis rows the bound is 7680 columns: views more than about seven times
  // as wide as high (and so every view wider than 16 times its height) are refused.
  struct Case {
    int columns, rows;
    bool tooLarge;
  };
  const Case cases[] = {
      {1920, 1080, false},   {7680, 1080, false},      {7681, 1080, true}, {3840, 540, false},  {3841, 540, true},
      {963, 3, true},        {20000, 2, true},         {1700, 100, true},  {1000, 1070, false}, {7100, 1000, false},
      {2147483647, 1, true}, {100, 2147483647, false}, {0, 100, false},    {100, 0, false},     {-5, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(analysisPictureTooLarge(c.columns, c.rows), c.tooLarge) << c.columns << " x " << c.rows;
}

TEST(AutoCorrectGreyPicture, ConvertsEightBitAndFloatViewsInMemoryRowOrder) {
  // Channels blue, green, red, alpha as the conversion reads them.
  cv::Mat bytes(3, 2, CV_8UC4);
  const cv::Vec4b px[6] = {{255, 0, 0, 9},   {0, 255, 0, 0},    {0, 0, 255, 255},
                           {10, 20, 30, 40}, {200, 100, 50, 0}, {1, 2, 3, 4}};
  for (int i = 0; i < 6; ++i) bytes.at<cv::Vec4b>(i / 2, i % 2) = px[i];
  cv::Mat expected;
  cv::cvtColor(bytes, expected, cv::COLOR_BGR2GRAY);
  EXPECT_EQ(cv::norm(greyPicture(header(bytes)), expected, cv::NORM_INF), 0.0);

  // Float views are scaled by 255 and saturated before the grey conversion.
  cv::Mat floats(1, 4, CV_32FC4);
  floats.at<cv::Vec4f>(0, 0) = {1.5f, 1.5f, 1.5f, 1.0f};     // above 1: white
  floats.at<cv::Vec4f>(0, 1) = {-0.2f, -0.2f, -0.2f, 1.0f};  // below 0: black
  floats.at<cv::Vec4f>(0, 2) = {0.5f, 0.5f, 0.5f, 0.0f};     // 127.5 rounds to 128
  floats.at<cv::Vec4f>(0, 3) = {1.0f, 0.0f, 0.0f, 0.0f};     // blue only
  const cv::Mat grey = greyPicture(header(floats));
  ASSERT_EQ(grey.type(), CV_8UC1);
  EXPECT_EQ(grey.at<uchar>(0, 0), 255);
  EXPECT_EQ(grey.at<uchar>(0, 1), 0);
  EXPECT_EQ(grey.at<uchar>(0, 2), 128);
  cv::Mat blue(1, 1, CV_8UC4, cv::Scalar(255, 0, 0, 0)), blueGrey;
  cv::cvtColor(blue, blueGrey, cv::COLOR_BGR2GRAY);
  EXPECT_EQ(grey.at<uchar>(0, 3), blueGrey.at<uchar>(0, 0));

  // Rows that run downward in memory (negative row bytes) still come in memory-row
  // order: row r is the one r rows from the data pointer.
  IplImage downward = header(bytes);
  downward.imageData = reinterpret_cast<char*>(bytes.ptr(2));
  downward.widthStep = -int(bytes.step[0]);
  cv::Mat flipped;
  cv::flip(expected, flipped, 0);
  EXPECT_EQ(cv::norm(greyPicture(downward), flipped, cv::NORM_INF), 0.0);
}

TEST(AutoCorrectGreyPicture, OtherDepthsMakeNoPicture) {
  cv::Mat shorts(4, 4, CV_16UC4, cv::Scalar::all(1000));
  IplImage h = header(shorts);
  h.depth = 0;  // what the adapter gives a depth it does not know
  h.nChannels = 0;
  EXPECT_TRUE(greyPicture(h).empty());
  cv::Mat left(8, 8, CV_8UC4, cv::Scalar::all(50)), pictureL, pictureR;
  EXPECT_FALSE(makeAnalysisPictures(header(left), h, 0, 0, pictureL, pictureR));
  EXPECT_FALSE(makeAnalysisPictures(h, header(left), 0, 0, pictureL, pictureR));
  EXPECT_TRUE(pictureL.empty());
  EXPECT_TRUE(pictureR.empty());
}

TEST_F(AutoCorrectSettingsTest, ARightViewOfAnotherDepthAndSizeIsReadByItsOwnDepthAtTheLeftsSize) {
  // The right view: the left one at half size, in float pixels. Read as the float
  // pixels it holds and resized to the left view's analysis size, it makes exactly the
  // picture its 8-bit pixels make; read as 8-bit pixels (a quarter of its bytes a
  // pixel) it would make noise.
  cv::Mat half, floats;
  cv::resize(*left_, half, cv::Size(left_->cols / 2, left_->rows / 2), 0, 0, cv::INTER_AREA);
  half.convertTo(floats, CV_32F, 1.0 / 255);
  cv::Mat l, r, fromBytesL, fromBytesR;
  ASSERT_TRUE(makeAnalysisPictures(header(*left_), header(floats), 0, 0, l, r));
  ASSERT_TRUE(makeAnalysisPictures(header(*left_), header(half), 0, 0, fromBytesL, fromBytesR));
  EXPECT_EQ(l.size(), analysisSize(left_->cols, left_->rows));
  ASSERT_EQ(r.size(), l.size());
  EXPECT_EQ(cv::norm(r, fromBytesR, cv::NORM_INF), 0.0);
  EXPECT_EQ(cv::norm(l, fromBytesL, cv::NORM_INF), 0.0);
}

TEST_F(AutoCorrectSettingsTest, AnalysisPicturesAreEqualisedAndMirroredByTheFlipChoices) {
  // The unflipped pictures, made step by step.
  cv::Mat plain[2];
  const cv::Mat* views[2] = {left_, right_};
  for (int v = 0; v < 2; ++v) {
    cv::Mat grey;
    cv::cvtColor(*views[v], grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, plain[v], cv::Size(1247, 1080), 0, 0, cv::INTER_AREA);
    cv::equalizeHist(plain[v], plain[v]);
  }
  struct Case {
    int flipHorizontal, flipVertical;
    int leftCode, rightCode;  // cv::flip code, or 2 for none; -1 both axes
  };
  const Case cases[] = {
      {0, 0, 2, 2}, {1, 0, 1, 2}, {2, 0, 2, 1},   {3, 0, 1, 1}, {0, 1, 0, 2},
      {0, 2, 2, 0}, {0, 3, 0, 0}, {3, 3, -1, -1}, {1, 2, 1, 0}, {2, 1, 0, 1},
  };
  for (const Case& c : cases) {
    cv::Mat l, r;
    ASSERT_TRUE(makeAnalysisPictures(header(*left_), header(*right_), c.flipHorizontal, c.flipVertical, l, r));
    cv::Mat el = plain[0].clone(), er = plain[1].clone();
    if (c.leftCode != 2) cv::flip(plain[0], el, c.leftCode);
    if (c.rightCode != 2) cv::flip(plain[1], er, c.rightCode);
    EXPECT_EQ(cv::norm(l, el, cv::NORM_INF), 0.0) << c.flipHorizontal << ", " << c.flipVertical;
    EXPECT_EQ(cv::norm(r, er, cv::NORM_INF), 0.0) << c.flipHorizontal << ", " << c.flipVertical;
  }
}

TEST_F(AutoCorrectSettingsTest, AWholeRunReportsEveryStageThenTheSteps) {
  Recorder rec;
  const AutoCorrectResult r = autoCorrectSettings(header(*left_), header(*right_), 0, 0, true, rec, QvRand_Create(5));
  ASSERT_TRUE(r.success);
  const std::vector<double> f = fractions(rec);
  ASSERT_GE(f.size(), 6u);
  const int iterations = int(f.size()) - 5;
  EXPECT_LE(iterations, 30);
  EXPECT_EQ(f, fullRunFractions(iterations));
  std::vector<std::string> expected = {"start"};
  expected.insert(expected.end(), f.size(), "update");
  expected.push_back("end");
  EXPECT_EQ(kinds(rec), expected);
}

TEST_F(AutoCorrectSettingsTest, ACancelStopsTheRunWhereItIsAndShowsNothing) {
  // Updates 1 to 4 are the stages at 0.05, 0.1, 0.15 and 0.25; from 5 on the steps.
  for (const int cancelAt : {1, 2, 3, 4, 5, 6, 8}) {
    Recorder rec;
    rec.cancelAt = cancelAt;
    const AutoCorrectResult r = autoCorrectSettings(header(*left_), header(*right_), 0, 0, true, rec, QvRand_Create(5));
    EXPECT_TRUE(emptyResult(r)) << "cancel at update " << cancelAt;
    const std::vector<double> all = fullRunFractions(30);
    EXPECT_EQ(fractions(rec), std::vector<double>(all.begin(), all.begin() + cancelAt));
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().what, "end") << "cancel at update " << cancelAt;
    const std::vector<std::string> k = kinds(rec);
    EXPECT_EQ(std::count(k.begin(), k.end(), std::string("message")), 0);
  }
}

TEST(AutoCorrectSettingsFailures, AFlatViewShowsTheMessageAfterTheProgressEnds) {
  for (const bool flatLeft : {true, false}) {
    cv::Mat flat(720, 1280, CV_8UC4, cv::Scalar(128, 128, 128, 255));
    cv::Mat textured(720, 1280, CV_8UC4);
    cv::randu(textured, cv::Scalar::all(0), cv::Scalar::all(256));
    Recorder rec;
    const AutoCorrectResult r = autoCorrectSettings(
        header(flatLeft ? flat : textured), header(flatLeft ? textured : flat), 0, 0, true, rec, QvRand_Create(1));
    EXPECT_TRUE(emptyResult(r));
    if (flatLeft) {
      // No corners: the run stops before the refinement.
      EXPECT_EQ(kinds(rec), (std::vector<std::string>{"start", "update", "end", "message"}));
      EXPECT_EQ(fractions(rec), std::vector<double>{0.05});
    } else {
      // Corners, but none of them found in the flat right view: no pair to fit.
      ASSERT_GE(rec.events.size(), 3u);
      EXPECT_EQ(rec.events[rec.events.size() - 2].what, "end");
      EXPECT_EQ(rec.events.back().what, "message");
    }
  }
}

TEST(AutoCorrectSettingsFailures, ViewsWhoseAnalysisPictureIsTooLargeFailBeforeTheFirstUpdate) {
  // A flat view at the bound is analysed and fails on its corners after the first
  // update; one column more and the run fails at once, as it does for strips whose
  // analysis pictures would take gigabytes. The cases run in that order and stop at the
  // first that is not refused, so a missing bound never reaches the strips.
  struct Case {
    int columns, rows;
    bool refused;
  };
  const Case cases[] = {{7680, 1080, false}, {7681, 1080, true}, {1700, 100, true}, {963, 3, true}, {20000, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows);
    cv::Mat left(c.rows, c.columns, CV_8UC4, cv::Scalar(128, 128, 128, 255)), right(c.rows, c.columns, CV_8UC4);
    cv::randu(right, cv::Scalar::all(0), cv::Scalar::all(256));
    Recorder rec;
    const AutoCorrectResult r = autoCorrectSettings(header(left), header(right), 0, 0, true, rec, QvRand_Create(1));
    EXPECT_TRUE(emptyResult(r));
    if (c.refused) {
      ASSERT_EQ(kinds(rec), (std::vector<std::string>{"start", "end", "message"}));
    } else {
      ASSERT_EQ(kinds(rec), (std::vector<std::string>{"start", "update", "end", "message"}));
    }
  }
}

TEST(AutoCorrectSettingsFailures, AViewOfAnotherDepthEndsTheProgressWithoutAMessage) {
  cv::Mat view(64, 64, CV_8UC4, cv::Scalar::all(40));
  IplImage other = header(view);
  other.depth = 0;
  other.nChannels = 0;
  Recorder rec;
  EXPECT_TRUE(emptyResult(autoCorrectSettings(header(view), other, 0, 0, true, rec, nullptr)));
  EXPECT_EQ(kinds(rec), (std::vector<std::string>{"start", "end"}));
}

TEST_F(AutoCorrectSettingsTest, AnExceptionLeavesAfterTheProgressHasEnded) {
  // From the host, during the steps.
  Recorder rec;
  rec.throwAt = 6;
  EXPECT_THROW(autoCorrectSettings(header(*left_), header(*right_), 0, 0, true, rec, QvRand_Create(5)),
               std::runtime_error);
  EXPECT_EQ(rec.events.back().what, "end");
  EXPECT_EQ(fractions(rec).size(), 6u);
  // From OpenCV: a right view without pixels.
  Recorder cv;
  cv::Mat none(0, 0, CV_8UC4);
  IplImage empty = header(none);
  EXPECT_THROW(autoCorrectSettings(header(*left_), empty, 0, 0, true, cv, nullptr), cv::Exception);
  EXPECT_EQ(kinds(cv), (std::vector<std::string>{"start", "end"}));
}

TEST(AutoCorrectFit, TooFewUsableCellsFailAfterOneStep) {
  // Every pair in one cell of the 4 x 5 grid: no finite cost anywhere.
  std::vector<cv::Point2d> left, right;
  for (int i = 0; i < 200; ++i) {
    left.push_back({10.0 + i % 20, 10.0 + i / 20});
    right.push_back({10.0 + i % 20, 12.0 + i / 20});
  }
  Recorder rec;
  AutoCorrectResult r;
  EXPECT_EQ(fitSettings(left, right, cv::Size(1920, 1080), true, rec, r, QvRand_Create(3)), FitOutcome::Failed);
  EXPECT_EQ(fractions(rec), (std::vector<double>{1.0 / 30 * 0.75 + 0.25, 1.0}));
  EXPECT_TRUE(emptyResult(r));
}

TEST(AutoCorrectFit, ASolverThatCannotBeAllocatedFailsTheFit) {
  std::vector<cv::Point2d> left, right;
  for (int i = 0; i < 400; ++i) {
    left.push_back({(i % 20) * 96.0 + 5, (i / 20) * 54.0 + 5});
    right.push_back(left.back() + cv::Point2d(0, 3));
  }
  Recorder rec;
  AutoCorrectResult r;
  QVRAND* generator = QvRand_Create(3);
  platform::failGlobalAllocAfter(0);  // the solver is the fit's first allocation
  const FitOutcome outcome = fitSettings(left, right, cv::Size(1920, 1080), true, rec, r, generator);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(outcome, FitOutcome::Failed);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(emptyResult(r));
  // With memory the same fit succeeds.
  EXPECT_EQ(fitSettings(left, right, cv::Size(1920, 1080), true, rec, r, QvRand_Create(3)), FitOutcome::Succeeded);
}

// The swarm evaluates its particles' costs in an OpenMP team: the fit it ends with is
// the one a team of one thread finds, bit for bit, whatever the team's size.
TEST(AutoCorrectFit, ATeamOfAnySizeFindsWhatOneThreadFinds) {
  std::vector<cv::Point2d> left, right;
  for (int i = 0; i < 400; ++i) {
    left.push_back({(i % 20) * 96.0 + 5, (i / 20) * 54.0 + 5});
    right.push_back({left.back().x * 1.01 - 9.6, left.back().y * 1.01 - 2.4});  // zoomed and lower
  }
  const int threads = omp_get_max_threads();
  const int teams[] = {1, 2, std::max(threads, 4)};
  AutoCorrectResult found[3];
  for (int t = 0; t < 3; ++t) {
    omp_set_num_threads(teams[t]);
    Recorder rec;
    EXPECT_EQ(fitSettings(left, right, cv::Size(1920, 1080), true, rec, found[t], QvRand_Create(7)),
              FitOutcome::Succeeded);
  }
  omp_set_num_threads(threads);
  ASSERT_TRUE(found[0].success);
  EXPECT_NE(found[0].zoom, 0.0);
  for (int t = 1; t < 3; ++t) {
    SCOPED_TRACE(std::to_string(teams[t]) + " threads");
    EXPECT_EQ(found[t].success, found[0].success);
    EXPECT_EQ(found[t].vertical, found[0].vertical);
    EXPECT_EQ(found[t].zoom, found[0].zoom);
    EXPECT_EQ(found[t].keystone, found[0].keystone);
    EXPECT_EQ(found[t].rotation, found[0].rotation);
  }
}

TEST(AutoCorrectSnap, NegligibleKeystoneAndRotationBecomeZeroTogether) {
  struct Case {
    double keystone, rotation;
    bool snapped;
  };
  const Case cases[] = {
      {0.0005, 0.005, true}, {0.0005, 0.02, false}, {0.001, 0.01, true},   {-0.001, -0.01, true},
      {0.0011, 0.0, false},  {0.0, 0.0101, false},  {0.002, 0.002, false}, {0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    AutoCorrectResult r;
    r.vertical = 0.01;
    r.zoom = -0.02;
    r.keystone = c.keystone;
    r.rotation = c.rotation;
    r.success = true;
    snapNegligibleKeystoneAndRotation(r);
    EXPECT_EQ(r.keystone, c.snapped ? 0.0 : c.keystone) << c.keystone << ", " << c.rotation;
    EXPECT_EQ(r.rotation, c.snapped ? 0.0 : c.rotation) << c.keystone << ", " << c.rotation;
    EXPECT_EQ(r.vertical, 0.01);
    EXPECT_EQ(r.zoom, -0.02);
  }
}

TEST_F(AutoCorrectSettingsTest, FloatViewsGiveTheSameSettingsAsTheirEightBitPixels) {
  cv::Mat leftFloat, rightFloat;
  left_->convertTo(leftFloat, CV_32F, 1.0 / 255);
  right_->convertTo(rightFloat, CV_32F, 1.0 / 255);
  Recorder a, b;
  const AutoCorrectResult bytes = autoCorrectSettings(header(*left_), header(*right_), 0, 0, true, a, QvRand_Create(9));
  const AutoCorrectResult floats =
      autoCorrectSettings(header(leftFloat), header(rightFloat), 0, 0, true, b, QvRand_Create(9));
  ASSERT_TRUE(bytes.success);
  EXPECT_EQ(floats.success, bytes.success);
  EXPECT_EQ(floats.vertical, bytes.vertical);
  EXPECT_EQ(floats.zoom, bytes.zoom);
  EXPECT_EQ(floats.keystone, bytes.keystone);
  EXPECT_EQ(floats.rotation, bytes.rotation);
}

// The sample pair with the right view warped by known settings, five seeds a case:
// every run succeeds, and the medians lie within the bounds of alignment_check.h.
TEST_F(AutoCorrectSettingsTest, FindsTheSettingsThatUndoAKnownMisalignment) {
  const Settings cases[] = {
      {0, 0, 0, 0},
      {0.02, 0, 0, 0},
      {-0.03, 0, 0, 0},
      {0, 0.03, 0, 0},
      {0, -0.02, 0, 0},
      {0, 0, 0.02, 0},
      {0, 0, -0.03, 0},
      {0, 0, 0, 2.0},
      {0, 0, 0, -1.0},
      {0.015, 0.02, 0.01, 1.5},
      {-0.01, -0.01, -0.015, -2.5},
  };
  for (const Settings& s : cases) {
    SCOPED_TRACE(::testing::Message() << "vertical " << s.vertical << " zoom " << s.zoom << " keystone " << s.keystone
                                      << " rotation " << s.rotation);
    const cv::Mat right = stereotest::misalignedRightView(*right_, s);
    std::vector<Settings> runs;
    for (const DWORD seed : {11u, 12u, 13u, 14u, 15u}) {
      Recorder rec;
      const AutoCorrectResult r =
          autoCorrectSettings(header(*left_), header(right), 0, 0, true, rec, QvRand_Create(seed));
      ASSERT_TRUE(r.success) << "seed " << seed;
      runs.push_back({r.vertical, r.zoom, r.keystone, r.rotation});
    }
    stereotest::expectMediansNear(runs, s);
  }
}
