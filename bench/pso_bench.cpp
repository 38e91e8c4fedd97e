// The Auto Align optimiser alone: the warp-matrix builder, one cost evaluation on one
// thread, and a whole swarm step (1600 evaluations on all threads), each as time per
// matched pair; beside them OpenCV's cv::perspectiveTransform of the same points
// through the same two matrices, the bare mapping a cost evaluation contains.
//
//   build/bench/bench_pso [--benchmark_filter=...]
//
// Counters: ns_per_pair is time per pair and evaluation on one thread; for the step
// ns_per_pair_thread is wall time x threads / (1600 x pairs), the figure that must
// stay at or below 5 ns.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/swarm_step_timing.h"
#include "effect/eye_transforms.h"
#include "effect/settings_solver.h"

namespace {

using Points = std::vector<cv::Point2d>;

// Matched pairs over a 1920 x 1080 analysis picture, the right view 12 rows lower
// and slightly rotated, with a little tracking noise.
void makePairs(size_t n, Points& left, Points& right) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), noise(-0.5, 0.5);
  left.resize(n);
  right.resize(n);
  for (size_t i = 0; i < n; ++i) {
    left[i] = {x(rng), y(rng)};
    right[i] = {left[i].x + 20 + noise(rng), left[i].y + 12 + 0.002 * (left[i].x - 960) + noise(rng)};
  }
}

std::vector<std::array<double, 4>> positions(size_t n) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> p(0.3, 0.7);
  std::vector<std::array<double, 4>> out(n);
  for (auto& q : out) q = {p(rng), p(rng), p(rng), p(rng)};
  return out;
}

void BM_EyeTransformPair(benchmark::State& state) {
  const auto pos = positions(256);
  size_t k = 0;
  cv::Matx33d a, b;
  for (auto _ : state) {
    const auto& p = pos[k++ & 255];
    computeEyeTransformPair(1920, 1080, 0, 0, (p[0] - 0.5) * 89, (p[1] - 0.5) * 0.3, p[2] - 0.5, p[3] - 0.5, 0, 0,
                            state.range(0) != 0, a, b);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_EyeTransformPair)->ArgName("autoCrop")->Arg(0)->Arg(1);

void BM_CostEvaluation(benchmark::State& state) {
  Points left, right;
  const size_t n = size_t(state.range(0));
  makePairs(n, left, right);
  AutoCorrectSettingsSolver solver(left, right, 1920, 1080, true, 4, 5, QvRand_Create(1));
  const auto pos = positions(256);
  size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(solver.cost(pos[k++ & 255].data()));
  state.counters["ns_per_pair"] = benchmark::Counter(double(state.iterations()) * double(n),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CostEvaluation)->ArgName("pairs")->Arg(500)->Arg(2000)->Arg(8000);

// The peer: OpenCV maps both point sets through the two matrices of the same position.
void BM_OpenCVPerspectiveTransformPeer(benchmark::State& state) {
  Points left, right, outLeft, outRight;
  const size_t n = size_t(state.range(0));
  makePairs(n, left, right);
  const auto pos = positions(256);
  size_t k = 0;
  for (auto _ : state) {
    const auto& p = pos[k++ & 255];
    cv::Matx33d a, b;
    computeEyeTransformPair(1920, 1080, 0, 0, (p[0] - 0.5) * 89, (p[1] - 0.5) * 0.3, p[2] - 0.5, p[3] - 0.5, 0, 0, true,
                            a, b);
    cv::perspectiveTransform(left, outLeft, a);
    cv::perspectiveTransform(right, outRight, b);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
  }
  state.counters["ns_per_pair"] = benchmark::Counter(double(state.iterations()) * double(n),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenCVPerspectiveTransformPeer)->ArgName("pairs")->Arg(500)->Arg(2000)->Arg(8000);

void BM_SwarmStep(benchmark::State& state) {
  Points left, right;
  const size_t n = size_t(state.range(0));
  makePairs(n, left, right);
  auto solver = std::make_unique<AutoCorrectSettingsSolver>(left, right, 1920, 1080, true, 4, 5, QvRand_Create(1));
  timeSwarmSteps(state, *solver, n);
}
BENCHMARK(BM_SwarmStep)->ArgName("pairs")->Arg(500)->Arg(2000)->Arg(8000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
