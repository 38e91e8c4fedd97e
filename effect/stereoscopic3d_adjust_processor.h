// The processors of one eye-view render. Stereoscopic3DAdjustBase carries everything
// a render needs: the images, the adjustments at the render time (every double in
// single precision), the render window, views and time. The CPU processor renders
// the window band by band on the host's threads; its four instances (8-bit or float,
// RGBA or BGRA pixel order) do the same work, since the pixel layout reaches the DIB
// engine and OpenCV through the image descriptions. The four stay on purpose: they are
// the module's processor types, one per pixel format the render accepts, each named by
// the render's dispatch; do not fold them into one.
#pragma once

#include "effect/eye_band_render.h"
#include "ofx-support/image_processor.h"

namespace OFX {
class Image;
}

class Stereoscopic3DAdjustBase : public OFX::ImageProcessor {
 public:
  explicit Stereoscopic3DAdjustBase(OFX::ImageEffect& effect);
  ~Stereoscopic3DAdjustBase() override;

  // Not owned; may be null.
  void setSrcImg(OFX::Image* v) { srcImg_ = v; }
  void setHorizontal(double v) { values_.horizontal = (float)v; }
  void setVertical(double v) { values_.vertical = (float)v; }
  void setZoom(double v) { values_.zoom = (float)v; }
  void setKeystone(double v) { values_.keystone = (float)v; }
  void setRotation(double v) { values_.rotation = (float)v; }
  void setFlipHorizontal(int v) { values_.flipHorizontal = v; }
  void setFlipVertical(int v) { values_.flipVertical = v; }
  void setAutoCrop(bool v) { values_.autoCrop = v; }
  void setCrop(double v) { values_.crop = (float)v; }
  void setFloatingWindowLeft(double v) { values_.floatingWindowLeft = (float)v; }
  void setFloatingWindowRight(double v) { values_.floatingWindowRight = (float)v; }
  void setTime(double v) { time_ = v; }

  const EyeAdjustments& values() const { return values_; }

 protected:
  OFX::Image* srcImg_;
  EyeAdjustments values_;
  double time_;
};

// PIX, NCOMPONENTS and MAXVALUE name the pixel type of the instance; isBGRA is 1 for
// blue-first pixel order.
template <class PIX, int NCOMPONENTS, int MAXVALUE, int isBGRA>
class Stereoscopic3DAdjust : public Stereoscopic3DAdjustBase {
 public:
  explicit Stereoscopic3DAdjust(OFX::ImageEffect& effect) : Stereoscopic3DAdjustBase(effect) {}
  ~Stereoscopic3DAdjust() override {}

  // Band threadIndex of threadMax, with the OpenMP teams of its thread sized to its
  // share of the machine.
  void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) override;
  // A band smaller than the render window runs beside the window's other bands.
  void multiThreadProcessImages(OfxRectI procWindow) override;
};

extern template class Stereoscopic3DAdjust<unsigned char, 4, 255, 1>;
extern template class Stereoscopic3DAdjust<unsigned char, 4, 255, 0>;
extern template class Stereoscopic3DAdjust<float, 4, 1, 1>;
extern template class Stereoscopic3DAdjust<float, 4, 1, 0>;
