// The effect's OpenCL render through the built bundle on the test host's OpenCL queue
// (PoCL's CPU device here), against the effect's CPU render of the same frame with the
// same values in the same run:
//   fast         8-bit, offsets and zoom (the CPU copies through the DIB engine)
//   affine       float, the same values (the CPU warps with cv::warpAffine)
//   perspective  float with keystone and rotation (the CPU warps with
//                cv::warpPerspective)
// at 1920 x 1080 and 3840 x 2160. "Qv" is the OpenCL render: the render action, which
// sets the kernel's arguments and enqueues it, then the wait for the queue to finish.
// The source and output memory objects are made once, as a host keeps its frames on
// the device, so uploads and read-backs are not counted. "CPU" is the CPU render on
// a pool of host threads, one band per processor. The ratio printed at the end is the
// OpenCL time over the CPU time.
//
//   build/bench/bench_opencl_render [--benchmark_filter=...]
//
// Run it on a given set of cores (taskset -c 0-7 ...) to give both the same machine:
// PoCL and the host's threads both use every processor they are given.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <memory>

#include "bench/host_thread_pool.h"
#include "bench/ratio_reporter.h"
#include "bench/render_roads.h"
#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"
#include "tests/host/opencl_host.h"

namespace {

using benchroads::kRoads;
using benchroads::noiseFrame;
using benchroads::Road;

// The bundle loaded with the host's OpenCL program suite, one instance over a frame
// of the road, and the host's render threads.
struct Setup {
  HostThreadPool pool;
  effecttest::BundleHost host{QV_EFFECT_BUNDLE, effecttest::BundleHost::OpenCLProgramSuite::Offered};
  ofxtest::OpenCLHost& opencl = host.host.extension<ofxtest::OpenCLHost>();
  ofxtest::HostEffectInstance* instance = nullptr;
  std::shared_ptr<ofxtest::PixelBuffer> src, dst;
  effecttest::RenderRequest request;

  Setup(const Road& road, int w, int h, bool openCL) : pool((unsigned)omp_get_num_procs()) {
    host.host.provideSuite(kOfxMultiThreadSuite, 1, pool.suite());
    instance = &host.makeInstance();
    src = noiseFrame(road.floats, w, h, 7);
    dst = noiseFrame(road.floats, w, h, 11);
    benchroads::attachRoad(host, *instance, road, src, dst);
    request.window = {0, 0, w, h};
    request.openCL = openCL;
    if (openCL) {
      // Handed out with every fetch of the frames.
      src->openCLImage = opencl.makeImage(ofxtest::openCLLayout(*src));
      dst->openCLImage = opencl.makeImage(ofxtest::openCLLayout(*dst));
    }
  }

  bool ready(benchmark::State& state) {
    if (!host.loaded())
      state.SkipWithError("no bundle");
    else if (request.openCL && !opencl.ready())
      state.SkipWithError("no OpenCL device");
    else if (request.openCL && (!src->openCLImage || !dst->openCLImage))
      state.SkipWithError("no OpenCL images");
    else
      return true;
    return false;
  }
};

void render(benchmark::State& state, bool openCL) {
  const Road& road = kRoads[state.range(0)];
  const int w = (int)state.range(1), h = (int)state.range(2);
  Setup setup(road, w, h, openCL);
  if (!setup.ready(state)) return;
  COpenCLBinding& cl = setup.opencl.binding();
  for (auto _ : state) {
    if (setup.host.render(*setup.instance, setup.request) != kOfxStatOK) {
      state.SkipWithError("render failed");
      break;
    }
    if (openCL && cl.clFinish(setup.opencl.context().queue()) != CL_SUCCESS) {
      state.SkipWithError("the queue failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)w * h);
}

void Qv(benchmark::State& state) { render(state, true); }
void CPU(benchmark::State& state) { render(state, false); }

BENCHMARK(Qv)->Apply(benchroads::renderCases);
BENCHMARK(CPU)->Apply(benchroads::renderCases);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("roads: 0 fast (8-bit), 1 affine (float), 2 perspective (float); %d processors\n", omp_get_num_procs());
  std::printf("Qv: the OpenCL render on the host's queue; CPU: the CPU render of the same frame\n");
  RatioReporter reporter("CPU");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
