// The YUV OpenCL module's conversions into the float DIB layout on PoCL's CPU device,
// against the CPU float converters of QvYUV_YUVToRGB on the same image in the same
// run: I420, UYVY and v210 at 1920 x 1080, full size and half size, without a curve
// (DIB-side gamma 2.2222222222222223, studio levels) and with one (gamma 1.0).
// "Qv" is the OpenCL conversion: the launch and the wait for the queue; the buffers
// are made once, as a host keeps its frames on the device, so uploads and read-backs
// are not counted. "CPU" is QvYUV_YUVToRGB into a float DIB in system memory (its
// OpenMP team). The ratio printed at the end is the OpenCL time over the CPU time.
//
//   build/bench/bench_opencl_yuv [--benchmark_filter=...]
//
// Run it on a given set of cores (taskset -c 0-7 ...) to give both the same machine:
// PoCL and OpenMP both use every processor they are given.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "dib/dib_alloc.h"
#include "dib/pixel_types.h"
#include "tests/host/opencl_context.h"
#include "video/opencl_yuv_program.h"
#include "video/yuv_to_dib.h"

namespace {

const DWORD kLayouts[3] = {QV_FOURCC_I420, QV_FOURCC_UYVY, QV_FOURCC_V210};
const DOUBLE kGammas[2] = {2.2222222222222223, 1.0};

// The runtime and the module, made once for the run.
struct Device {
  COpenCLBinding binding;
  std::unique_ptr<ofxtest::OpenCLContext> context;
  bool initialised = false;

  Device() {
    binding.Load();
    context.reset(new ofxtest::OpenCLContext(binding));
    building = this;
    if (context->ready()) initialised = YUV_OpenCL_Initialize(&binding, &build) == S_OK;
  }
  ~Device() {
    YUV_OpenCL_Shutdown();
    context.reset();
  }
  static inline Device* building = nullptr;
  static cl_program build(const char* text, void*) { return building->context->build(text, nullptr); }
  static Device& device() {
    static Device d;
    return d;
  }
};

// A 1920 x 1080 image of the layout with codes of a simple hash, its float output
// header and bytes.
struct Frame {
  BITMAPINFOHEADER yuv{};
  struct {
    BITMAPINFOHEADER header;
    BYTE masks[1040];  // room for what QvDibInfo writes after a header
  } block{};
  BITMAPINFOHEADER& dib = block.header;
  QVYUVPLANES planes{};
  std::vector<BYTE> bytes, out;
  QVYUVPARAM param{};

  Frame(DWORD fourcc, INT shift) {
    yuv.biSize = 40;
    yuv.biWidth = 1920;
    yuv.biHeight = 1080;
    yuv.biPlanes = 1;
    yuv.biBitCount = 16;
    yuv.biCompression = fourcc;
    bytes.resize(QvYUVImageBytesAndOffsets(&yuv, &planes));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (BYTE)(i * 131u >> 3 ^ i);
    DWORD head = 0, image = 0;
    QvDibInfo(&head, &image, &dib, QVPIXELTYPE_RGBAFLOAT, yuv.biWidth >> shift, yuv.biHeight >> shift, nullptr, 0);
    out.resize((size_t)dib.biWidth * dib.biHeight * 16);
  }
};

void Qv(benchmark::State& state) {
  Device& d = Device::device();
  if (!d.initialised) {
    state.SkipWithError("no OpenCL device or no program");
    return;
  }
  Frame f(kLayouts[state.range(0)], (INT)state.range(1));
  const DOUBLE gamma = kGammas[state.range(2)];
  COpenCLBinding& cl = d.binding;
  cl_int status = 0;
  cl_mem src = cl.clCreateBuffer(d.context->context(), CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, f.bytes.size(),
                                 f.bytes.data(), &status);
  cl_mem dst = cl.clCreateBuffer(d.context->context(), CL_MEM_READ_WRITE, f.out.size(), nullptr, &status);
  if (!src || !dst) {
    state.SkipWithError("no buffers");
  } else {
    for (auto _ : state) {
      if (QvYUV_YUVToRGB_OCL(d.context->queue(), &f.dib, dst, gamma, &f.yuv, src, &f.param, 0, &f.planes,
                             (INT)state.range(1), 0) != S_OK ||
          cl.clFinish(d.context->queue()) != CL_SUCCESS) {
        state.SkipWithError("the conversion failed");
        break;
      }
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)f.dib.biWidth * f.dib.biHeight);
  }
  if (src) cl.clReleaseMemObject(src);
  if (dst) cl.clReleaseMemObject(dst);
}

void CPU(benchmark::State& state) {
  Frame f(kLayouts[state.range(0)], (INT)state.range(1));
  const DOUBLE gamma = kGammas[state.range(2)];
  for (auto _ : state) {
    if (QvYUV_YUVToRGB(&f.dib, gamma, f.out.data(), 0, &f.yuv, &f.param, f.bytes.data(), &f.planes, (INT)state.range(1),
                       0) != S_OK) {
      state.SkipWithError("the conversion failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)f.dib.biWidth * f.dib.biHeight);
}

// layout (0 I420, 1 UYVY, 2 v210) x scale shift (0, 1) x gamma (0 none, 1 a curve).
void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"layout", "shift", "curve"});
  for (int layout = 0; layout < 3; ++layout)
    for (int shift = 0; shift < 2; ++shift)
      for (int curve = 0; curve < 2; ++curve) b->Args({layout, shift, curve});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(Qv)->Apply(cases);
BENCHMARK(CPU)->Apply(cases);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("layouts: 0 I420, 1 UYVY, 2 v210 at 1920 x 1080; %d processors\n", omp_get_num_procs());
  std::printf("Qv: the OpenCL conversion on PoCL; CPU: QvYUV_YUVToRGB into a float DIB\n");
  RatioReporter reporter("CPU");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
