// The YUV converters against libyuv (I420ToARGB, UYVYToARGB, ARGBToI420) and OpenCV's
// cv::cvtColor with the matching codes, on 1920 x 1080 and 3840 x 2160 frames, on one
// thread and on all cores. libyuv runs on one thread per call, so on all cores it is
// given the frame in row bands, one per thread, as a caller would share it out; OpenCV
// and the module use their own teams. The 32-bit pixels are BGRA in memory (libyuv's
// "ARGB" word order) on every side. Run with --benchmark_repetitions=N: the ratios are
// those of the fastest repetitions.
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <omp.h>

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "dib/dib_alloc.h"
#include "dib/dib_layout.h"
#include "video/dib_to_yuv.h"
#include "video/uyvy_rgb.h"
#include "video/yuv420_to_rgba.h"

namespace {

struct Frame {
  int w, h;
  std::vector<uint8_t> i420, uyvy, bgra, out;
  std::vector<uint8_t> dib;  // a 32-bit BGRA DIB: header, then the rows
  BITMAPINFOHEADER i420Header{};
  QVYUVPLANES planes{};
  Frame(int width, int height)
      : w(width),
        h(height),
        i420((size_t)width * height * 3 / 2),
        uyvy((size_t)width * height * 2),
        bgra((size_t)width * height * 4),
        out((size_t)width * height * 4) {
    std::mt19937 rng(7);
    for (auto* v : {&i420, &uyvy, &bgra})
      for (uint8_t& b : *v) b = (uint8_t)rng();
    DWORD head = 0, image = 0;
    dib.resize(40 + 16);
    QvDibInfo(&head, &image, reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), QVPIXELTYPE_RGB32, width, height, nullptr,
              0);
    dib.resize(head + image);
    std::copy(bgra.begin(), bgra.end(), dib.begin() + head);
    i420Header.biSize = 40;
    i420Header.biWidth = width;
    i420Header.biHeight = height;
    i420Header.biCompression = QV_FOURCC_I420;
    QvYUVImageBytesAndOffsets(&i420Header, &planes);
  }
  const uint8_t* u() const { return i420.data() + (size_t)w * h; }
  const uint8_t* v() const { return u() + (size_t)w * h / 4; }
};

Frame& frame(const benchmark::State& state) {
  static Frame hd(1920, 1080), uhd(3840, 2160);
  return state.range(0) == 1920 ? hd : uhd;
}

int threadsOf(const benchmark::State& state) { return state.range(2) ? omp_get_num_procs() : 1; }
void setThreads(int threads) {
  omp_set_num_threads(threads);
  cv::setNumThreads(threads);
}

// Runs body(firstRow, rows) over bands of even row counts, one per thread.
template <class Body>
void bands(int h, int threads, Body body) {
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int t = 0; t < threads; ++t) {
    const int a = (h / 2) * t / threads * 2, b = (h / 2) * (t + 1) / threads * 2;
    if (b > a) body(a, b - a);
  }
}

template <class Body>
void run(benchmark::State& state, Body body) {
  Frame& f = frame(state);
  const int threads = threadsOf(state);
  setThreads(threads);
  for (auto _ : state) {
    body(f, threads);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.w * f.h);
}

// I420 into 32-bit BGRA.
void QvI420(benchmark::State& s) {
  run(s, [](Frame& f, int) {
    QvYUV420ToRGBA(f.w, f.h, f.out.data(), 4 * f.w, f.i420.data(), f.w, f.u(), f.w / 2, f.v(), f.w / 2, 0, 515);
  });
}
void YuvI420(benchmark::State& s) {
  run(s, [](Frame& f, int threads) {
    bands(f.h, threads, [&](int y, int n) {
      libyuv::I420ToARGB(f.i420.data() + (size_t)y * f.w, f.w, f.u() + (size_t)(y / 2) * (f.w / 2), f.w / 2,
                         f.v() + (size_t)(y / 2) * (f.w / 2), f.w / 2, f.out.data() + (size_t)y * 4 * f.w, 4 * f.w, f.w,
                         n);
    });
  });
}
void CvI420(benchmark::State& s) {
  run(s, [](Frame& f, int) {
    const cv::Mat src(f.h * 3 / 2, f.w, CV_8UC1, f.i420.data());
    cv::Mat dst(f.h, f.w, CV_8UC4, f.out.data());
    cv::cvtColor(src, dst, cv::COLOR_YUV2BGRA_I420);
  });
}

// UYVY into 32-bit BGRA.
void QvUYVY(benchmark::State& s) {
  run(s, [](Frame& f, int) { QvUYVY2RGBA(f.out.data(), f.uyvy.data(), 4 * f.w, f.w, f.h, 1); });
}
void YuvUYVY(benchmark::State& s) {
  run(s, [](Frame& f, int threads) {
    bands(f.h, threads, [&](int y, int n) {
      libyuv::UYVYToARGB(f.uyvy.data() + (size_t)y * 2 * f.w, 2 * f.w, f.out.data() + (size_t)y * 4 * f.w, 4 * f.w, f.w,
                         n);
    });
  });
}
void CvUYVY(benchmark::State& s) {
  run(s, [](Frame& f, int) {
    const cv::Mat src(f.h, f.w, CV_8UC2, f.uyvy.data());
    cv::Mat dst(f.h, f.w, CV_8UC4, f.out.data());
    cv::cvtColor(src, dst, cv::COLOR_YUV2BGRA_UYVY);
  });
}

// 32-bit BGRA into I420 (the module's from a DIB of the same pixels, dithered).
void QvToI420(benchmark::State& s) {
  run(s, [](Frame& f, int) {
    const QVYUVPARAM prm{0, 515};
    QvYUV_RGBToYUV(&f.i420Header, &prm, f.out.data(), &f.planes, reinterpret_cast<BITMAPINFOHEADER*>(f.dib.data()), 0.0,
                   nullptr, 0, 0, 0);
  });
}
void YuvToI420(benchmark::State& s) {
  run(s, [](Frame& f, int threads) {
    uint8_t *y = f.out.data(), *u = y + (size_t)f.w * f.h, *v = u + (size_t)f.w * f.h / 4;
    bands(f.h, threads, [&](int r, int n) {
      libyuv::ARGBToI420(f.bgra.data() + (size_t)r * 4 * f.w, 4 * f.w, y + (size_t)r * f.w, f.w,
                         u + (size_t)(r / 2) * (f.w / 2), f.w / 2, v + (size_t)(r / 2) * (f.w / 2), f.w / 2, f.w, n);
    });
  });
}
void CvToI420(benchmark::State& s) {
  run(s, [](Frame& f, int) {
    const cv::Mat src(f.h, f.w, CV_8UC4, f.bgra.data());
    cv::Mat dst(f.h * 3 / 2, f.w, CV_8UC1, f.out.data());
    cv::cvtColor(src, dst, cv::COLOR_BGRA2YUV_I420);
  });
}

void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "allCores"});
  for (int allCores : {0, 1}) {
    b->Args({1920, 1080, allCores});
    b->Args({3840, 2160, allCores});
  }
  b->UseRealTime()->Unit(benchmark::kMillisecond);
  // The fastest repetition: on a machine that others share, the one least disturbed.
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void registerAll() {
  const struct {
    const char* name;
    void (*qv)(benchmark::State&);
    void (*yuv)(benchmark::State&);
    void (*cv)(benchmark::State&);
  } conversions[] = {{"I420ToBGRA", QvI420, YuvI420, CvI420},
                     {"UYVYToBGRA", QvUYVY, YuvUYVY, CvUYVY},
                     {"BGRAToI420", QvToI420, YuvToI420, CvToI420}};
  for (const auto& c : conversions) {
    benchmark::RegisterBenchmark((std::string("Qv/") + c.name).c_str(), c.qv)->Apply(cases);
    benchmark::RegisterBenchmark((std::string("libyuv/") + c.name).c_str(), c.yuv)->Apply(cases);
    benchmark::RegisterBenchmark((std::string("OpenCV/") + c.name).c_str(), c.cv)->Apply(cases);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::vector<std::string>{"libyuv", "OpenCV"}, "min");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
