// The Auto Align command over the effect's clips and parameters, with the analysis
// reporting through the effect's progress and message services, and the instance's
// parameter-changed operation that starts it.
#include "effect/auto_align.h"

#include <memory>
#include <stdexcept>

#include "effect/image_adapters.h"
#include "effect/stereoscopic3d_adjust_names.h"
#include "effect/stereoscopic3d_adjust_plugin.h"
#include "ofx-support/image.h"

namespace {

// The analysis's reports, through the host's progress suite and message suite.
class EffectReporter : public AutoCorrectReporter {
 public:
  explicit EffectReporter(OFX::ImageEffect& effect) : effect_(effect) {}
  void progressStart() override { effect_.progressStart("AutoCorrectProgress", "", true); }
  bool progressUpdate(double fraction) override { return effect_.progressUpdate(fraction); }
  void progressEnd() override { effect_.progressEnd(); }
  void couldNotAutoCorrect() override { effect_.sendMessage(OFX::eMessageMessage, "CouldNotAutoCorrect", ""); }

 private:
  OFX::ImageEffect& effect_;
};

// The edit block of one press, closed on every way out.
class EditBlock {
 public:
  EditBlock(OFX::ImageEffect& effect, const char* label) : effect_(effect) { effect_.beginEditBlock(label); }
  ~EditBlock() { effect_.endEditBlock(); }
  EditBlock(const EditBlock&) = delete;
  EditBlock& operator=(const EditBlock&) = delete;

 private:
  OFX::ImageEffect& effect_;
};

// An image header over a view's pixels (the effect's OpenCV adapter). A view whose
// components are not RGBA gets no channels and depth 0, as a view of another depth
// does: the analysis does not read it. A view of one of the four depths whose pixels
// cannot be reached (no data, rows shorter than a row of pixels, an empty region)
// fails the command instead of being read.
IplImage viewHeader(const OFX::Image& view) {
  const EyeImage eye = eyeImageOf(view);
  IplImage header;
  QvOfxImageToIplImage(header, eye);
  if (view.getPixelComponents() != OFX::ePixelComponentRGBA) {
    header.nChannels = 0;
    header.depth = 0;
  } else if (header.depth != 0 && checkEyeImage(eye) != EyeImageState::Usable) {
    throw std::runtime_error("Auto Align: a view without usable pixels");
  }
  return header;
}

int choiceAt(const OFX::ChoiceParam& param, double time) {
  int value = 0;
  if (param.getIsAnimating())
    param.getValueAtTime(time, value);
  else
    param.getValue(value);
  return value;
}

bool booleanAt(const OFX::BooleanParam& param, double time) {
  bool value = false;
  if (param.getIsAnimating())
    param.getValueAtTime(time, value);
  else
    param.getValue(value);
  return value;
}

// A key at the time for an animated parameter, a new constant value otherwise.
void write(OFX::DoubleParam& param, double time, double value) {
  if (param.getIsAnimating())
    param.setValueAtTime(time, value);
  else
    param.setValue(value);
}

}  // namespace

void autoAlign(OFX::ImageEffect& effect, const AutoAlignParams& params, double time) {
  // Declared before the edit block, so that the block closes first and then the right
  // view and the left view are released, on every way out.
  std::unique_ptr<OFX::Image> left, right;
  EditBlock block(effect, "Auto Align");
  left.reset(params.source->fetchStereoscopicImage(time, 0));
  right.reset(params.source->fetchStereoscopicImage(time, 1));
  if (!left || !right) return;

  const IplImage leftHeader = viewHeader(*left), rightHeader = viewHeader(*right);
  const int flipHorizontal = choiceAt(*params.flipHorizontal, time);
  const int flipVertical = choiceAt(*params.flipVertical, time);
  const bool autoCrop = booleanAt(*params.autoCrop, time);

  EffectReporter reporter(effect);
  AutoCorrectResult result =
      autoCorrectSettings(leftHeader, rightHeader, flipHorizontal, flipVertical, autoCrop, reporter);
  if (!result.success) return;
  autoalign::snapNegligibleKeystoneAndRotation(result);
  write(*params.vertical, time, result.vertical);
  write(*params.zoom, time, result.zoom);
  write(*params.keystone, time, result.keystone);
  write(*params.rotation, time, result.rotation);
}

void enableCropWhileAutoCropIsOff(const OFX::BooleanParam& autoCrop, OFX::Param& crop) {
  bool on = false;
  autoCrop.getValue(on);
  crop.setEnabled(!on);
}

void Stereoscopic3DAdjustPlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
  // Both names are tested, one after the other.
  if (paramName == kParamAutoCrop) enableCropWhileAutoCropIsOff(*autoCrop_, *crop_);
  if (paramName == kParamAutoAlignButton) {
    const AutoAlignParams params = {srcClip_,  flipHorizontal_, flipVertical_, autoCrop_,
                                    vertical_, zoom_,           keystone_,     rotation_};
    autoAlign(*this, params, args.getTime());
  }
}
