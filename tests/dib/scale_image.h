// Pixel buffers for the scaler tests: top-down rows, 4 bytes or 4 floats a pixel.
#pragma once

#include "dib/fixed14.h"
#include "dib/scale.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

template <typename T>
struct TestImage {
  int w = 0, h = 0;
  std::vector<T> px;
  TestImage(int width, int height, T fill = T()) : w(width), h(height), px((size_t)width * height * 4, fill) {}
  T* at(int x, int y) { return &px[((size_t)y * w + x) * 4]; }
  const T* at(int x, int y) const { return &px[((size_t)y * w + x) * 4]; }
  SIZE size() const { return SIZE{w, h}; }
  int stride() const { return w * 4 * (int)sizeof(T); }
  void set(int x, int y, T b, T g, T r, T a) {
    T* p = at(x, y);
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
  }
  void setGray(int x, int y, T v, T alpha) { set(x, y, v, v, v, alpha); }
  bool operator==(const TestImage& o) const { return w == o.w && h == o.h && px == o.px; }
};
using Image8 = TestImage<uint8_t>;
using ImageF = TestImage<float>;

inline Image8 randomImage8(int w, int h, unsigned seed) {
  Image8 img(w, h);
  std::mt19937 rng(seed);
  for (uint8_t& v : img.px) v = (uint8_t)(rng() & 0xFF);
  return img;
}

inline ImageF randomImageF(int w, int h, unsigned seed) {
  ImageF img(w, h);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(0.0f, 1.0f);
  for (float& v : img.px) v = d(rng);
  return img;
}

inline RECT rect14(double l, double t, double r, double b) {
  return RECT{(LONG)(l * QV_ONE14), (LONG)(t * QV_ONE14), (LONG)(r * QV_ONE14), (LONG)(b * QV_ONE14)};
}

// Calls a scaler entry point on two top-down test images.
template <typename Entry, typename T>
HRESULT scale(Entry entry, TestImage<T>& dst, const RECT* dstRect, const TestImage<T>& src, const RECT* srcRect,
              BOOL minify = FALSE, BOOL noEdgeBlend = FALSE) {
  const SIZE ds = dst.size(), ss = src.size();
  return entry(dst.px.data(), &ds, dst.stride(), dstRect, src.px.data(), &ss, src.stride(), srcRect,
               (int)(4 * sizeof(T)), minify, noEdgeBlend);
}

// The record that the scalers prepare for two test images.
inline QVSUBPIXELPARAM prepared(Image8& dst, const RECT* d, const Image8& src, const RECT* s) {
  QVSUBPIXELPARAM p;
  const SIZE ds = dst.size(), ss = src.size();
  QvPrepareSubpixelParam(&p, dst.px.data(), &ds, dst.stride(), d, src.px.data(), &ss, src.stride(), s);
  return p;
}

#include "kernel/cpu.h"

// Takes SSE2 out of the processor features that the scalers see for the life of the
// object (when on is set), so that a test can force the plain kernels on an SSE2 processor.
class ScopedWithoutSSE2 {
 public:
  explicit ScopedWithoutSSE2(bool on = true) : restore_(on && (QvGetCPUSupport(QVCPU_SSE2) & QVCPU_SSE2)) {
    if (restore_) QvDisallowCPUSupport(QVCPU_SSE2);
  }
  ~ScopedWithoutSSE2() {
    if (restore_) QvAllowCPUSupport(QVCPU_SSE2);
  }

 private:
  bool restore_;
};
