// The bilinear sub-pixel scaler on a 32-bit picture at a fractional scale and offset,
// against cv::warpAffine with INTER_LINEAR on the same frame and output size, on one
// thread and on all cores (OpenMP and OpenCV's own thread pool alike).
#include "bench/ratio_reporter.h"
#include "dib/scale.h"

#include <omp.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace {

const double kZoom = 1.0371;
const double kOffsetX = -13.37, kOffsetY = 7.61;

// The noise comes from a fixed seed, so every run scales the same pixels. src must stay declared
// before dst, whose size is taken from it.
struct Frame {
  int w, h;
  std::vector<uint8_t> src, dst;
  Frame(int width, int height) : w(width), h(height), src((size_t)width * height * 4), dst(src.size()) {
    std::mt19937 rng(42);
    for (uint8_t& v : src) v = (uint8_t)rng();
  }
};

// Both frames are built on the first call, before any timed loop, and then shared by Qv and
// OpenCV. Any width but 1920 gets the 3840 x 2160 frame.
Frame& frame(int w, int h) {
  static Frame hd(1920, 1080), uhd(3840, 2160);
  return w == 1920 ? hd : uhd;
}

void setThreads(int threads) {
  omp_set_num_threads(threads);
  cv::setNumThreads(threads);
}

int threadsOf(const benchmark::State& state) { return state.range(2) ? omp_get_num_procs() : 1; }

void Qv(benchmark::State& state) {
  Frame& f = frame((int)state.range(0), (int)state.range(1));
  setThreads(threadsOf(state));
  const SIZE size = {f.w, f.h};
  // Edges are in 1/16384 pixel, truncated toward zero: the left edge -13.37 becomes -219054. At
  // width 1920 the right edge lies near 1977.86, so the enlarged picture overruns the output.
  const RECT d = {(LONG)(kOffsetX * 16384), (LONG)(kOffsetY * 16384), (LONG)((kOffsetX + f.w * kZoom) * 16384),
                  (LONG)((kOffsetY + f.h * kZoom) * 16384)};
  for (auto _ : state) {
    QvDibScale_BilinearSubPixel(f.dst.data(), &size, f.w * 4, &d, f.src.data(), &size, f.w * 4, nullptr, 4, FALSE,
                                FALSE);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.w * f.h);
}

void OpenCV(benchmark::State& state) {
  Frame& f = frame((int)state.range(0), (int)state.range(1));
  setThreads(threadsOf(state));
  const cv::Mat src(f.h, f.w, CV_8UC4, f.src.data());
  // Wraps f.dst without copying; warpAffine keeps this buffer because size and type already match
  // its output.
  cv::Mat dst(f.h, f.w, CV_8UC4, f.dst.data());
  // Maps source to output; without WARP_INVERSE_MAP, warpAffine inverts it itself.
  const cv::Matx23d m(kZoom, 0, kOffsetX, 0, kZoom, kOffsetY);
  for (auto _ : state) {
    cv::warpAffine(src, dst, m, dst.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.w * f.h);
}

void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "allCores"});
  for (int allCores : {0, 1}) {
    b->Args({1920, 1080, allCores});
    b->Args({3840, 2160, allCores});
  }
  // Wall time, since the main thread's CPU time would miss work done on the other threads.
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// RatioReporter pairs results by these function names and equal arguments, so both need the same
// cases.
BENCHMARK(Qv)->Apply(cases);
BENCHMARK(OpenCV)->Apply(cases);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter("OpenCV");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
