// One instance of the effect: its two clips and twelve parameters, and the render of
// one eye view per render request.
#pragma once

#include "ofx-support/image_effect.h"

namespace OFX {
class BooleanParam;
class ChoiceParam;
class Clip;
class DoubleParam;
class PushButtonParam;
}  // namespace OFX

class Stereoscopic3DAdjustBase;

class Stereoscopic3DAdjustPlugin : public OFX::ImageEffect {
 public:
  // Fetches the clips and parameters by name; a missing one fails the construction
  // with the layer's exception. Then has the shared OpenCL kernel made (build flag 0)
  // when the load action made none.
  explicit Stereoscopic3DAdjustPlugin(OfxImageEffectHandle handle);
  ~Stereoscopic3DAdjustPlugin() override;

  // Renders the request's eye view: with OpenCL enabled (the host passed its context
  // and queue) through the OpenCL processor, whatever the clips' depth and components;
  // otherwise on the CPU. For the CPU an output whose clip is not RGBA, or whose depth
  // is none of Byte, ByteBGR, Float and FloatBGR, is left alone and the render
  // succeeds.
  void render(const OFX::RenderArguments& args) override;

  // Fetches both images at the request's time, checks them, reads every parameter at
  // that time into the processor and runs it. Both images go back to the host on
  // every way out, the output first.
  //  - no output image: nothing rendered;
  //  - a source whose depth or components differ from the output's, or, on the CPU, an
  //    image whose pixels cannot be reached (checkEyeImage): throws 1 (kOfxStatFailed);
  //  - on the CPU, no source image, or one without pixels: the output window is
  //    cleared to transparent black; through OpenCL, no source image fails the render
  //    with kOfxStatFailed.
  void setupAndProcess(Stereoscopic3DAdjustBase& processor, const OFX::RenderArguments& args);
  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;  // auto_align.cpp

 private:
  OFX::Clip* srcClip_;
  OFX::Clip* dstClip_;
  OFX::DoubleParam* horizontal_;
  OFX::DoubleParam* vertical_;
  OFX::DoubleParam* zoom_;
  OFX::DoubleParam* keystone_;
  OFX::DoubleParam* rotation_;
  OFX::ChoiceParam* flipHorizontal_;
  OFX::ChoiceParam* flipVertical_;
  OFX::BooleanParam* autoCrop_;
  OFX::DoubleParam* crop_;
  OFX::PushButtonParam* autoAlignButton_;
  OFX::DoubleParam* floatingWindowLeft_;
  OFX::DoubleParam* floatingWindowRight_;
};
