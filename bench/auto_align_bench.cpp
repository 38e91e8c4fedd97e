// Auto Align's analysis on a 1920 x 1080 stereo pair (the sample pair scaled up, the
// right view misaligned by a vertical offset, a zoom and a rotation), split into its
// two halves: feature tracking (analysis pictures, corners, sub-pixel refinement,
// optical flow, pair selection) and the optimiser (the swarm fit over the pairs that
// tracking found). The optimiser's evaluation is also timed alone, per pair and
// evaluation on one thread, and the whole button press through the built bundle.
//
//   build/bench/bench_auto_align
//
// After the run it prints the optimiser's time over the feature tracking's (target:
// at or below 1.0) and the evaluation's ns per pair per thread (target: at most 5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <opencv2/imgproc.hpp>

#include "bench/swarm_step_timing.h"
#include "effect/auto_correct_settings.h"
#include "effect/settings_solver.h"
#include "tests/effect/stereo_pair.h"
#include "tools/stereo_host.h"

namespace {

using namespace autoalign;

struct Pair {
  cv::Mat left, right;
  std::vector<cv::Point2d> leftPoints, rightPoints;
  cv::Size analysis;
};

// Feature tracking, the first half of the analysis: analysis pictures, corners,
// sub-pixel refinement, optical flow and pair selection. Answers the analysis size.
cv::Size trackFeatures(const cv::Mat& left, const cv::Mat& right, std::vector<cv::Point2d>& leftPoints,
                       std::vector<cv::Point2d>& rightPoints) {
  cv::Mat l, r;
  makeAnalysisPictures(stereotest::header(left), stereotest::header(right), 0, 0, l, r);
  std::vector<cv::Point2f> corners = findCorners(l), tracked;
  refineCorners(l, corners);
  std::vector<unsigned char> status;
  std::vector<float> errors;
  trackCorners(l, r, corners, tracked, status, errors);
  matchedPairs(corners, tracked, status, errors, leftPoints, rightPoints);
  return l.size();
}

// The pair at 1920 x 1080 and the matches that feature tracking finds in it.
const Pair& pair() {
  static const Pair p = [] {
    Pair q;
    const cv::Size hd(1920, 1080);
    cv::resize(stereotest::leftView(), q.left, hd, 0, 0, cv::INTER_CUBIC);
    cv::Mat right;
    cv::resize(stereotest::rightView(), right, hd, 0, 0, cv::INTER_CUBIC);
    q.right = stereotest::misalignedRightView(right, {0.01, 0.01, 0.0, 1.0});
    q.analysis = trackFeatures(q.left, q.right, q.leftPoints, q.rightPoints);
    return q;
  }();
  return p;
}

struct Silent : AutoCorrectReporter {
  void progressStart() override {}
  bool progressUpdate(double) override { return true; }
  void progressEnd() override {}
  void couldNotAutoCorrect() override {}
};

void BM_FeatureTracking(benchmark::State& state) {
  const Pair& p = pair();
  std::vector<cv::Point2d> l, r;
  for (auto _ : state) {
    trackFeatures(p.left, p.right, l, r);
    benchmark::DoNotOptimize(l.data());
  }
  state.counters["pairs"] = double(l.size());
}
BENCHMARK(BM_FeatureTracking)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole fit as Auto Align runs it (clock-seeded, up to 30 steps), and the steps taken.
void BM_Optimiser(benchmark::State& state) {
  const Pair& p = pair();
  double steps = 0, runs = 0;
  struct Counting : Silent {
    int updates = 0;
    bool progressUpdate(double) override { return ++updates, true; }
  };
  for (auto _ : state) {
    Counting counting;
    AutoCorrectResult result;
    benchmark::DoNotOptimize(fitSettings(p.leftPoints, p.rightPoints, p.analysis, true, counting, result));
    steps += counting.updates - 1;  // the last update is the closing 1.0
    runs += 1;
  }
  state.counters["steps"] = steps / runs;
  state.counters["pairs"] = double(p.leftPoints.size());
}
BENCHMARK(BM_Optimiser)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole analysis from the two views to the settings.
void BM_AutoCorrectSettings(benchmark::State& state) {
  const Pair& p = pair();
  Silent silent;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        autoCorrectSettings(stereotest::header(p.left), stereotest::header(p.right), 0, 0, true, silent));
  }
}
BENCHMARK(BM_AutoCorrectSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// One swarm step over the tracked pairs: 1600 evaluations on all threads. The counter
// is wall time x threads / (1600 x pairs).
void BM_EvaluationPerPair(benchmark::State& state) {
  const Pair& p = pair();
  auto solver = std::make_unique<AutoCorrectSettingsSolver>(p.leftPoints, p.rightPoints, p.analysis.width,
                                                            p.analysis.height, true, gridRows(p.analysis),
                                                            gridColumns(p.analysis), QvRand_Create(1));
  timeSwarmSteps(state, *solver, p.leftPoints.size());
}
BENCHMARK(BM_EvaluationPerPair)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Auto Align button pressed on the same pair, through the bundle in a host.
void BM_AutoAlignThroughTheBundle(benchmark::State& state) {
  const Pair& p = pair();
  s3d::StereoHost host;
  std::string error;
  std::shared_ptr<ofxtest::PixelBuffer> views[2];
  const cv::Mat* mats[2] = {&p.left, &p.right};
  for (int v = 0; v < 2; ++v) {
    ofxtest::ImageFormat format;
    format.bounds = {0, 0, mats[v]->cols, mats[v]->rows};
    views[v] = std::make_shared<ofxtest::PixelBuffer>(format);
    for (int r = 0; r < mats[v]->rows; ++r) std::memcpy(views[v]->pixel(0, r), mats[v]->ptr(r), mats[v]->cols * 4);
  }
  if (!host.open(s3d::defaultBundlePath(), s3d::kEffectIdentifier, error) ||
      !host.setViews(views[0], views[1], error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!host.pressButton("AutoAlignButton", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_AutoAlignThroughTheBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console output, then the optimiser's time over the feature tracking's.
class Reporter : public benchmark::ConsoleReporter {
 public:
  // With repetitions the median stands for the benchmark, else its one run.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : medians_) times_[name] = time;
    const auto tracking = times_.find("BM_FeatureTracking/real_time");
    const auto optimiser = times_.find("BM_Optimiser/real_time");
    if (tracking != times_.end() && optimiser != times_.end() && tracking->second > 0)
      std::printf("\nOptimiser time / feature-tracking time: %.3f (at or below 1.0 meets the target)\n",
                  optimiser->second / tracking->second);
  }

 private:
  std::map<std::string, double> times_, medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
