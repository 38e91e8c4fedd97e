// What the render benchmarks share: the three roads of the effect's render with their
// parameter values, frames of noise, the values set on an instance, and the cases
// (each road at 1920 x 1080 and 3840 x 2160).
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"

namespace benchroads {

// fast: 8-bit, offsets and zoom (the CPU copies through the DIB engine); affine: float,
// the same values (cv::warpAffine); perspective: float with keystone and rotation
// (cv::warpPerspective).
struct Road {
  const char* name;
  bool floats;
  double horizontal, vertical, zoom, keystone, rotation;
};
inline const Road kRoads[] = {
    {"fast", false, 0.013, 0.0271, 0.031, 0, 0},
    {"affine", true, 0.013, 0.0271, 0.031, 0, 0},
    {"perspective", true, 0.013, 0.0271, 0.031, 0.04, 2.5},
};

// An RGBA frame of 8-bit or float pixels, noise from the seed (float values in 0..1).
inline std::shared_ptr<ofxtest::PixelBuffer> noiseFrame(bool floats, int w, int h, unsigned seed) {
  ofxtest::ImageFormat format;
  format.type = floats ? ofxtest::ChannelType::Float : ofxtest::ChannelType::Byte;
  format.bounds = {0, 0, w, h};
  auto frame = std::make_shared<ofxtest::PixelBuffer>(format);
  std::minstd_rand rng(seed);
  std::vector<unsigned char>& bytes = frame->storage();
  if (!floats) {
    for (unsigned char& v : bytes) v = (unsigned char)(rng() >> 7);
    return frame;
  }
  float* values = reinterpret_cast<float*>(bytes.data());
  for (size_t i = 0; i < bytes.size() / 4; ++i) values[i] = (float)(rng() % 4096) / 4095.0f;
  return frame;
}

// Both clips described as the frames, the frames handed out, the road's values set
// and AutoCrop off.
inline void attachRoad(effecttest::BundleHost& host, ofxtest::HostEffectInstance& instance, const Road& road,
                       std::shared_ptr<ofxtest::PixelBuffer> src, std::shared_ptr<ofxtest::PixelBuffer> dst) {
  for (const char* clip : {kClipSource, kClipOutput}) instance.clip(clip).describe(src->format());
  instance.clip(kClipSource).setImage(src);
  instance.clip(kClipOutput).setImage(dst);
  host.setParam(instance, kParamHorizontal, road.horizontal);
  host.setParam(instance, kParamVertical, road.vertical);
  host.setParam(instance, kParamZoom, road.zoom);
  host.setParam(instance, kParamKeystone, road.keystone);
  host.setParam(instance, kParamRotation, road.rotation);
  host.setParam(instance, kParamAutoCrop, 0);
}

inline void renderCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"road", "w", "h"});
  for (int road = 0; road < 3; ++road) {
    b->Args({road, 1920, 1080});
    b->Args({road, 3840, 2160});
  }
  b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

}  // namespace benchroads
