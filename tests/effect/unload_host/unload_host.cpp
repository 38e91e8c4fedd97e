// A host program without OpenMP of its own: it loads the effect's bundle, presses Auto
// Align on the sample pair (the optimiser's steps leave OpenMP worker threads parked
// behind), then unloads the bundle and lives on for a moment. It exits with 0 when the
// press answered as the instance-changed action does and nothing crashed afterwards.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/stereo_pair.h"

namespace {

std::shared_ptr<ofxtest::PixelBuffer> buffer(const cv::Mat& view) {
  ofxtest::ImageFormat format;
  format.bounds = {0, 0, view.cols, view.rows};
  auto b = std::make_shared<ofxtest::PixelBuffer>(format);
  for (int r = 0; r < view.rows; ++r) std::memcpy(b->pixel(0, r), view.ptr(r), size_t(view.cols) * 4);
  return b;
}

}  // namespace

int main() {
  OfxStatus status;
  {
    effecttest::BundleHost h(QV_EFFECT_BUNDLE);
    if (!h.loaded()) {
      std::fprintf(stderr, "cannot load the bundle: %s\n", h.error().c_str());
      return 2;
    }
    ofxtest::HostEffectInstance& instance = h.makeInstance();
    instance.clip(kClipSource).setImage(buffer(stereotest::leftView()), std::nullopt, 0);
    instance.clip(kClipSource).setImage(buffer(stereotest::rightView()), std::nullopt, 1);
    status = h.instanceChanged(instance, kParamAutoAlignButton);
  }  // destroys the instance, unloads the plug-in and unloads the binary
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (status != kOfxStatReplyDefault) {
    std::fprintf(stderr, "Auto Align answered %d\n", status);
    return 1;
  }
  return 0;
}
