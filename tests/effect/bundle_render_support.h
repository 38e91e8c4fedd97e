// What the renders through the bundle share: the four pixel formats the effect
// renders, buffers of a format, the pictures written into them and read out as red,
// green, blue, alpha, the clips' images, and the adjustments as the instance's
// parameters.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "effect/eye_band_render.h"
#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/eye_reference.h"
#include "tests/host/pixel_buffer.h"

namespace effecttest {

struct Format {
  bool floats;
  bool bgra;
};
// 8-bit RGBA, 8-bit BGRA, float RGBA, float BGRA.
const Format kFormats[] = {{false, false}, {false, true}, {true, false}, {true, true}};

inline std::string text(const Format& f) {
  return std::string(f.floats ? "float" : "8-bit") + (f.bgra ? " BGRA" : " RGBA");
}

inline ofxtest::ImageFormat imageFormat(const Format& f) {
  ofxtest::ImageFormat format;
  format.type = f.floats ? ofxtest::ChannelType::Float : ofxtest::ChannelType::Byte;
  format.order = f.bgra ? ofxtest::ChannelOrder::BGRA : ofxtest::ChannelOrder::RGBA;
  return format;
}

inline std::shared_ptr<ofxtest::PixelBuffer> makeBuffer(const Format& f, OfxRectI bounds, bool topRowFirst = false,
                                                        int padding = 0) {
  ofxtest::ImageFormat format = imageFormat(f);
  format.bounds = bounds;
  format.topRowFirst = topRowFirst;
  format.rowPadding = padding;
  return std::make_shared<ofxtest::PixelBuffer>(format);
}

// Pictures hold red, green, blue, alpha; row r is picture row y1 + r.
inline void write(ofxtest::PixelBuffer& b, const Picture& p) {
  const OfxRectI& r = b.format().bounds;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const auto& v = p.at(x, y);
      b.set(r.x1 + x, r.y1 + y, {(float)v[0], (float)v[1], (float)v[2], (float)v[3]});
    }
}

inline Picture read(ofxtest::PixelBuffer& b) {
  const OfxRectI& r = b.format().bounds;
  Picture p(b.width(), b.height());
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const auto c = b.get(r.x1 + x, r.y1 + y);
      p.at(x, y) = {c[0], c[1], c[2], c[3]};
    }
  return p;
}

// Every byte of the pixels set to 0x5C: an output pixel the render skips shows.
inline void dirty(ofxtest::PixelBuffer& b) { std::memset(b.storage().data(), 0x5C, b.storage().size()); }

// Both clips described as the format; the images handed out at every time (none for
// a null buffer).
inline void attachImages(ofxtest::HostEffectInstance& instance, const Format& f,
                         std::shared_ptr<ofxtest::PixelBuffer> src, std::shared_ptr<ofxtest::PixelBuffer> dst) {
  const ofxtest::ImageFormat format = imageFormat(f);
  for (const char* clip : {kClipSource, kClipOutput}) {
    instance.clip(clip).describe(format);
    instance.clip(clip).clearImages();
  }
  if (src) instance.clip(kClipSource).setImage(src);
  if (dst) instance.clip(kClipOutput).setImage(dst);
}

// Every adjustment parameter, AutoCrop included.
inline void setAdjustments(BundleHost& h, ofxtest::HostEffectInstance& instance, const EyeAdjustments& v) {
  h.setParam(instance, kParamHorizontal, v.horizontal);
  h.setParam(instance, kParamVertical, v.vertical);
  h.setParam(instance, kParamZoom, v.zoom);
  h.setParam(instance, kParamKeystone, v.keystone);
  h.setParam(instance, kParamRotation, v.rotation);
  h.setParam(instance, kParamFlipHorizontal, v.flipHorizontal);
  h.setParam(instance, kParamFlipVertical, v.flipVertical);
  h.setParam(instance, kParamAutoCrop, v.autoCrop ? 1 : 0);
  h.setParam(instance, kParamCrop, v.crop);
  h.setParam(instance, kParamFloatingWindowLeft, v.floatingWindowLeft);
  h.setParam(instance, kParamFloatingWindowRight, v.floatingWindowRight);
}

}  // namespace effecttest
