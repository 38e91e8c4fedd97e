// The effect's CPU render through the built bundle and the test host, against OpenCV
// warping the same frame into the same output in the same run:
//   fast         8-bit, offsets and zoom: the DIB engine's sub-pixel copy, against
//                cv::warpAffine of the 8-bit frame
//   affine       float, the same values: cv::warpAffine inside the bands, against
//                cv::warpAffine of the whole float frame
//   perspective  float with keystone and rotation: cv::warpPerspective inside the
//                bands, against cv::warpPerspective of the whole float frame
// at 1920 x 1080 and 3840 x 2160. "Qv" renders with one band per processor on the
// host's threads (the host's processor count is the machine's), "QvOneBand" with a
// single band on the calling thread; OpenCV runs on its own thread pool, all cores.
// The host's render threads are a pool started before the renders, as a host's are.
//
//   build/bench/bench_effect_render [--benchmark_filter=...]
//
// Counter cpu_ms: the process's CPU time per frame (all threads), to compare the
// banded render with the single band: bands that each started a full OpenMP team
// would show as many times the CPU time of one band.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <time.h>

#include <memory>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/host_thread_pool.h"
#include "bench/ratio_reporter.h"
#include "bench/render_roads.h"
#include "effect/eye_transforms.h"
#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"

namespace {

using benchroads::kRoads;
using benchroads::noiseFrame;
using benchroads::Road;

double processCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// One host with the bundle loaded and an instance per frame size and road; its render
// threads are a pool of `threads` that outlives the renders.
struct Setup {
  HostThreadPool pool;
  effecttest::BundleHost host{QV_EFFECT_BUNDLE};
  ofxtest::HostEffectInstance* instance = nullptr;
  std::shared_ptr<ofxtest::PixelBuffer> src, dst;
  Setup(const Road& road, int w, int h, unsigned int threads) : pool(threads) {
    host.host.provideSuite(kOfxMultiThreadSuite, 1, pool.suite());
    instance = &host.makeInstance();
    src = noiseFrame(road.floats, w, h, 7);
    dst = noiseFrame(road.floats, w, h, 11);
    benchroads::attachRoad(host, *instance, road, src, dst);
  }
};

void render(benchmark::State& state, bool oneBand) {
  const Road& road = kRoads[state.range(0)];
  const int w = (int)state.range(1), h = (int)state.range(2);
  Setup setup(road, w, h, oneBand ? 1 : (unsigned)omp_get_num_procs());
  effecttest::RenderRequest request;
  request.window = {0, 0, w, h};
  double cpu = 0;
  for (auto _ : state) {
    const double before = processCpuSeconds();
    if (setup.host.render(*setup.instance, request) != kOfxStatOK) {
      state.SkipWithError("render failed");
      break;
    }
    cpu += processCpuSeconds() - before;
    benchmark::ClobberMemory();
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / (double)state.iterations());
  state.SetItemsProcessed(state.iterations() * (int64_t)w * h);
}

void Qv(benchmark::State& state) { render(state, false); }
void QvOneBand(benchmark::State& state) { render(state, true); }

// The same geometry as the bundle's warp road: the left eye's matrix moved to pixel
// centres on whole numbers.
void OpenCV(benchmark::State& state) {
  const Road& road = kRoads[state.range(0)];
  const int w = (int)state.range(1), h = (int)state.range(2);
  const int type = road.floats ? CV_32FC4 : CV_8UC4;
  auto src = noiseFrame(road.floats, w, h, 7), dst = noiseFrame(road.floats, w, h, 11);
  const cv::Mat s(h, w, type, src->storage().data()), d(h, w, type, dst->storage().data());
  cv::Mat out = d;
  cv::Matx33d a, b;
  computeEyeTransformPair(w, h, 0, 0, (float)road.rotation, (float)road.keystone, (float)road.zoom,
                          (float)road.vertical, (float)road.horizontal, 0, false, a, b);
  const cv::Matx33d m = cv::Matx33d(1, 0, -0.5, 0, 1, -0.5, 0, 0, 1) * a * cv::Matx33d(1, 0, 0.5, 0, 1, 0.5, 0, 0, 1);
  double cpu = 0;
  for (auto _ : state) {
    const double before = processCpuSeconds();
    if (road.keystone == 0 && road.rotation == 0)
      cv::warpAffine(s, out, cv::Matx23d(m.val), d.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    else
      cv::warpPerspective(s, out, m, d.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cpu += processCpuSeconds() - before;
    benchmark::ClobberMemory();
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / (double)state.iterations());
  state.SetItemsProcessed(state.iterations() * (int64_t)w * h);
}

BENCHMARK(Qv)->Apply(benchroads::renderCases);
BENCHMARK(QvOneBand)->Apply(benchroads::renderCases);
BENCHMARK(OpenCV)->Apply(benchroads::renderCases);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("roads: 0 fast (8-bit), 1 affine (float), 2 perspective (float); %d processors\n", omp_get_num_procs());
  RatioReporter reporter("OpenCV");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
