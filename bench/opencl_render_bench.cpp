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
#include <random>

#include "effect/stereoscopic3d_adjust_names.h"
#include "host_thread_pool.h"
#include "ratio_reporter.h"
#include "tests/effect/bundle_host.h"
#include "tests/host/opencl_host.h"

namespace {

struct Road {
  const char *name;
  bool floats;
  double horizontal, vertical, zoom, keystone, rotation;
};
const Road kRoads[] = {
    {"fast", false, 0.013, 0.0271, 0.031, 0, 0},
    {"affine", true, 0.013, 0.0271, 0.031, 0, 0},
    {"perspective", true, 0.013, 0.0271, 0.031, 0.04, 2.5},
};

std::shared_ptr<ofxtest::PixelBuffer> noiseFrame(bool floats, int w, int h, unsigned seed) {
  ofxtest::ImageFormat format;
  format.type = floats ? ofxtest::ChannelType::Float : ofxtest::ChannelType::Byte;
  format.bounds = {0, 0, w, h};
  auto frame = std::make_shared<ofxtest::PixelBuffer>(format);
  std::minstd_rand rng(seed);
  std::vector<unsigned char> &bytes = frame->storage();
  if (!floats) {
    for (unsigned char &v : bytes) v = (unsigned char)(rng() >> 7);
    return frame;
  }
  float *values = reinterpret_cast<float *>(bytes.data());
  for (size_t i = 0; i < bytes.size() / 4; ++i) values[i] = (float)(rng() % 4096) / 4095.0f;
  return frame;
}

// The bundle loaded with the host's OpenCL program suite, one instance over a frame
// of the road, and the host's render threads.
struct Setup {
  HostThreadPool pool;
  effecttest::BundleHost host{QV_EFFECT_BUNDLE, effecttest::BundleHost::OpenCLProgramSuite::Offered};
  ofxtest::OpenCLHost &opencl = host.host.extension<ofxtest::OpenCLHost>();
  ofxtest::HostEffectInstance *instance = nullptr;
  std::shared_ptr<ofxtest::PixelBuffer> src, dst;
  effecttest::RenderRequest request;

  Setup(const Road &road, int w, int h, bool openCL) : pool((unsigned)omp_get_num_procs()) {
    host.host.provideSuite(kOfxMultiThreadSuite, 1, pool.suite());
    instance = &host.makeInstance();
    src = noiseFrame(road.floats, w, h, 7);
    dst = noiseFrame(road.floats, w, h, 11);
    const ofxtest::ImageFormat format = src->format();
    for (const char *clip : {kClipSource, kClipOutput}) instance->clip(clip).describe(format);
    instance->clip(kClipSource).setImage(src);
    instance->clip(kClipOutput).setImage(dst);
    host.setParam(*instance, kParamHorizontal, road.horizontal);
    host.setParam(*instance, kParamVertical, road.vertical);
    host.setParam(*instance, kParamZoom, road.zoom);
    host.setParam(*instance, kParamKeystone, road.keystone);
    host.setParam(*instance, kParamRotation, road.rotation);
    host.setParam(*instance, kParamAutoCrop, 0);
    request.window = {0, 0, w, h};
    request.openCL = openCL;
    if (openCL) {
      // Handed out with every fetch of the frames.
      src->openCLImage = opencl.makeImage(ofxtest::openCLLayout(*src));
      dst->openCLImage = opencl.makeImage(ofxtest::openCLLayout(*dst));
    }
  }

  bool ready(benchmark::State &state) {
    if (!host.loaded()) state.SkipWithError("no bundle");
    else if (request.openCL && !opencl.ready()) state.SkipWithError("no OpenCL device");
    else if (request.openCL && (!src->openCLImage || !dst->openCLImage)) state.SkipWithError("no OpenCL images");
    else return true;
    return false;
  }
};

void render(benchmark::State &state, bool openCL) {
  const Road &road = kRoads[state.range(0)];
  const int w = (int)state.range(1), h = (int)state.range(2);
  Setup setup(road, w, h, openCL);
  if (!setup.ready(state)) return;
  COpenCLBinding &cl = setup.opencl.binding();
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

void Qv(benchmark::State &state) { render(state, true); }
void CPU(benchmark::State &state) { render(state, false); }

void cases(benchmark::internal::Benchmark *b) {
  b->ArgNames({"road", "w", "h"});
  for (int road = 0; road < 3; ++road) {
    b->Args({road, 1920, 1080});
    b->Args({road, 3840, 2160});
  }
  b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(Qv)->Apply(cases);
BENCHMARK(CPU)->Apply(cases);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("roads: 0 fast (8-bit), 1 affine (float), 2 perspective (float); %d processors\n", omp_get_num_procs());
  std::printf("Qv: the OpenCL render on the host's queue; CPU: the CPU render of the same frame\n");
  RatioReporter reporter("CPU");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
