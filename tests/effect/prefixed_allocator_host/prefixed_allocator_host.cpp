// A host program whose operator new and operator delete are not malloc's: every block
// carries a 16-byte header in front of the address handed out (a tag and the size), as
// some applications' own memory managers do. The program's operator delete stops it
// when it is handed a block without its tag; a block of the program that reaches
// free() instead is caught by the C library (the word before the address is not a
// chunk size it accepts). In this process the program loads the effect's bundle,
// describes it, renders 8-bit and float frames on the CPU and through OpenCL, and
// presses Auto Align. It prints one line a step and exits with 0 when every step
// answered as it should.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/pinned_clock.h"
#include "tests/effect/stereo_pair.h"
#include "tests/host/opencl_host.h"

namespace {

// The word just before each address: low bits that no heap chunk size has.
constexpr std::uint64_t kTag = 0x5AFEB10C5AFEB10AULL;
constexpr std::size_t kHeader = 16;

void* allocate(std::size_t size) {
  auto* block = static_cast<std::uint64_t*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  block[0] = size;
  block[1] = kTag;
  return block + 2;
}

void release(void* p) noexcept {
  if (!p) return;
  std::uint64_t* block = static_cast<std::uint64_t*>(p) - 2;
  if (block[1] != kTag) {
    std::fprintf(stderr, "the host's operator delete was handed a block it did not hand out: %p\n", p);
    std::abort();
  }
  block[1] = 0;
  std::free(block);
}

int g_failures = 0;

void step(const std::string& what, bool ok, const std::string& detail = "") {
  std::printf("%s: %s\n", what.c_str(), ok ? "ok" : ("FAILED " + detail).c_str());
  if (!ok) ++g_failures;
}

std::string statusText(OfxStatus status) { return "status " + std::to_string(status); }

// A frame of distinct pixels (8-bit values, or the same over 255 as floats).
std::shared_ptr<ofxtest::PixelBuffer> pattern(bool floats, int width, int height) {
  ofxtest::ImageFormat format;
  format.type = floats ? ofxtest::ChannelType::Float : ofxtest::ChannelType::Byte;
  format.bounds = {0, 0, width, height};
  auto b = std::make_shared<ofxtest::PixelBuffer>(format);
  const float scale = floats ? 1.0f / 255 : 1.0f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b->set(x, y,
             {float((x * 7 + y * 3) % 256) * scale, float((x * 5 + y * 11) % 256) * scale,
              float((x + y * 13) % 256) * scale, 255 * scale});
  return b;
}

std::shared_ptr<ofxtest::PixelBuffer> view(const cv::Mat& m) {
  ofxtest::ImageFormat format;
  format.bounds = {0, 0, m.cols, m.rows};
  auto b = std::make_shared<ofxtest::PixelBuffer>(format);
  for (int r = 0; r < m.rows; ++r) std::memcpy(b->pixel(0, r), m.ptr(r), size_t(m.cols) * 4);
  return b;
}

// With every adjustment at 0 and AutoCrop off, the output is the source, exactly.
void renderIdentity(effecttest::BundleHost& h, ofxtest::HostEffectInstance& instance, bool floats, bool openCL) {
  const std::string what = std::string(openCL ? "OpenCL" : "CPU") + " render, " + (floats ? "float" : "8-bit");
  const int width = 48, height = 32;
  auto src = pattern(floats, width, height);
  ofxtest::ImageFormat format = src->format();
  auto dst = std::make_shared<ofxtest::PixelBuffer>(format);
  std::memset(dst->storage().data(), 0x5C, dst->storage().size());
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  for (const char* clip : {kClipSource, kClipOutput}) {
    instance.clip(clip).describe(format);
    instance.clip(clip).clearImages();
  }
  instance.clip(kClipSource).setImage(src);
  instance.clip(kClipOutput).setImage(dst);
  h.setParam(instance, kParamAutoCrop, 0);
  h.effects.useOpenCLImages(openCL ? &opencl : nullptr);
  effecttest::RenderRequest r;
  r.window = {0, 0, width, height};
  r.openCL = openCL;
  const OfxStatus status = h.render(instance, r);
  h.effects.useOpenCLImages(nullptr);
  if (openCL && dst->openCLImage) {
    opencl.readImage(static_cast<cl_mem>(dst->openCLImage), ofxtest::openCLLayout(*dst));
    opencl.releaseImage(static_cast<cl_mem>(dst->openCLImage));
    if (src->openCLImage) opencl.releaseImage(static_cast<cl_mem>(src->openCLImage));
  }
  if (status != kOfxStatOK) return step(what, false, statusText(status));
  step(what, dst->storage() == src->storage(), "the output is not the source");
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

int main() {
  {
    effecttest::BundleHost h(QV_EFFECT_BUNDLE, effecttest::BundleHost::OpenCLProgramSuite::Offered);
    step("dlopen", h.loaded(), h.error());
    if (!h.loaded()) return 1;
    ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
    step("OpenCL runtime", opencl.ready(), opencl.error());

    step("load", h.load() == kOfxStatOK);
    ofxtest::HostEffectDescriptor& description = h.effects.makeDescriptor("description");
    step("describe", h.describe(description) == kOfxStatOK);
    ofxtest::HostEffectDescriptor& filter = h.effects.makeDescriptor("filter description");
    step("describe in context", h.describeInContext(filter, kOfxImageEffectContextFilter) == kOfxStatOK);
    step("OpenCL program built", opencl.builds().size() == 1 && opencl.builds()[0].status == kOfxStatOK);
    ofxtest::HostEffectInstance& instance = h.effects.makeInstance(kOfxImageEffectContextFilter, "instance", &filter);
    step("create instance", h.createInstance(instance) == kOfxStatOK);

    for (const bool openCL : {false, true})
      for (const bool floats : {false, true}) renderIdentity(h, instance, floats, openCL);

    // The sample pair is rectified: the press writes four values near 0.
    instance.clip(kClipSource).clearImages();
    instance.clip(kClipSource).describe(ofxtest::ImageFormat());
    instance.clip(kClipSource).setImage(view(stereotest::leftView()), std::nullopt, 0);
    instance.clip(kClipSource).setImage(view(stereotest::rightView()), std::nullopt, 1);
    const char* const written[] = {kParamVertical, kParamZoom, kParamKeystone, kParamRotation};
    for (const char* name : written) h.setParam(instance, name, 0.5);
    OfxStatus status;
    {
      stereotest::PinnedCalendarClock clock(1718000000);
      status = h.instanceChanged(instance, kParamAutoAlignButton);
    }
    int changed = 0;
    for (const char* name : written) changed += h.param(instance, name)->staticValue().numbers.at(0) != 0.5;
    const double vertical = h.param(instance, kParamVertical)->staticValue().numbers.at(0);
    step("Auto Align", status == kOfxStatReplyDefault && changed == 4 && std::fabs(vertical) < 0.005,
         statusText(status) + ", " + std::to_string(changed) + " values written, vertical " + std::to_string(vertical));
  }  // destroys the instance, unloads the plug-in and unloads the binary
  step("unload", true);
  return g_failures == 0 ? 0 : 1;
}
