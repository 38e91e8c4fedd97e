// The performance wrappers' FFTs against FFTW and plain cv::dft, in the same run: the
// complex single-precision transform and the real double-precision one, of 2^10 and 2^16
// points, forward, undivided, on one thread.
//
// The wrappers' real transform works in place, so each iteration of every real case
// copies the input into the work buffer first (the same copy for all three). FFTW plans
// with FFTW_MEASURE before the timing; its real transform is the out-of-place r2c one.
#include <fftw3.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/perf.h"

namespace {

std::vector<double> input(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(2 * (size_t)n);
  for (double& x : v) x = u(rng);
  return v;
}

int orderOf(const benchmark::State& state) { return (int)state.range(0); }

void QvComplex(benchmark::State& state) {
  const int order = orderOf(state), n = 1 << order;
  const std::vector<double> values = input(n);
  std::vector<QVPERF32FC> src(n), dst(n);
  for (int i = 0; i < n; ++i) src[i] = {(float)values[2 * i], (float)values[2 * i + 1]};
  QVPERFFFTSPEC_C_32FC* plan = nullptr;
  QvPerfsFFTInitAlloc_C_32fc(&plan, order, QVPERF_FFT_NODIV_BY_ANY, QvPerfAlgHintFast);
  for (auto _ : state) {
    QvPerfsFFTFwd_CToC_32fc(src.data(), dst.data(), plan, nullptr);
    benchmark::ClobberMemory();
  }
  QvPerfsFFTFree_C_32fc(plan);
  state.SetItemsProcessed(state.iterations() * n);
}

void FFTWComplex(benchmark::State& state) {
  const int n = 1 << orderOf(state);
  const std::vector<double> values = input(n);
  fftwf_complex* src = fftwf_alloc_complex(n);
  fftwf_complex* dst = fftwf_alloc_complex(n);
  fftwf_plan plan = fftwf_plan_dft_1d(n, src, dst, FFTW_FORWARD, FFTW_MEASURE);
  for (int i = 0; i < n; ++i) src[i][0] = (float)values[2 * i], src[i][1] = (float)values[2 * i + 1];
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(src);
  fftwf_free(dst);
  state.SetItemsProcessed(state.iterations() * n);
}

void OpenCVComplex(benchmark::State& state) {
  const int n = 1 << orderOf(state);
  const std::vector<double> values = input(n);
  std::vector<float> src(2 * (size_t)n), dst(2 * (size_t)n);
  for (size_t i = 0; i < src.size(); ++i) src[i] = (float)values[i];
  const cv::Mat in(1, n, CV_32FC2, src.data());
  cv::Mat out(1, n, CV_32FC2, dst.data());
  for (auto _ : state) {
    cv::dft(in, out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void QvReal(benchmark::State& state) {
  const int order = orderOf(state), n = 1 << order;
  const std::vector<double> src = input(n);
  std::vector<double> work(n);
  QVPERFFFTSPEC_R_64F* plan = nullptr;
  QvPerfsFFTInitAlloc_R_64f(&plan, order, QVPERF_FFT_NODIV_BY_ANY, QvPerfAlgHintFast);
  for (auto _ : state) {
    std::memcpy(work.data(), src.data(), n * sizeof(double));
    QvPerfsFFTFwd_RToPerm_64f_I(work.data(), plan, nullptr);
    benchmark::ClobberMemory();
  }
  QvPerfsFFTFree_R_64f(plan);
  state.SetItemsProcessed(state.iterations() * n);
}

void FFTWReal(benchmark::State& state) {
  const int n = 1 << orderOf(state);
  const std::vector<double> src = input(n);
  double* work = fftw_alloc_real(n);
  fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, work, out, FFTW_MEASURE);
  for (auto _ : state) {
    std::memcpy(work, src.data(), n * sizeof(double));
    fftw_execute(plan);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(work);
  fftw_free(out);
  state.SetItemsProcessed(state.iterations() * n);
}

void OpenCVReal(benchmark::State& state) {
  const int n = 1 << orderOf(state);
  const std::vector<double> src = input(n);
  std::vector<double> work(n);
  cv::Mat row(1, n, CV_64FC1, work.data());
  for (auto _ : state) {
    std::memcpy(work.data(), src.data(), n * sizeof(double));
    cv::dft(row, row);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// With repetitions the fastest one stands for each benchmark: on a machine that others
// share, it is the one least disturbed.
void orders(benchmark::internal::Benchmark* b) {
  b->ArgNames({"order"});
  b->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
  } cases[] = {{"Qv/complex", QvComplex}, {"FFTW/complex", FFTWComplex}, {"OpenCV/complex", OpenCVComplex},
               {"Qv/real", QvReal},       {"FFTW/real", FFTWReal},       {"OpenCV/real", OpenCVReal}};
  for (const auto& c : cases) benchmark::RegisterBenchmark(c.name, c.run)->Apply(orders);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::vector<std::string>{"FFTW", "OpenCV"}, "min");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
