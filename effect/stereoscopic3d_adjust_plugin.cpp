// The effect instance: render dispatch and the render set-up.
#include "effect/stereoscopic3d_adjust_plugin.h"

#include <memory>

#include "effect/image_adapters.h"
#include "effect/opencl/opencl_state.h"
#include "effect/stereoscopic3d_adjust_names.h"
#include "effect/stereoscopic3d_adjust_opencl.h"
#include "effect/stereoscopic3d_adjust_processor.h"
#include "ofx-support/clip.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image.h"
#include "ofx-support/params.h"

namespace {

// What the main entry answers with kOfxStatFailed.
const int kRenderFailed = 1;

// Builds the processor on the stack for a single render, so no state passes from one request to
// the next. setupAndProcess takes it by its base class, which lets one set-up serve all four CPU
// types and the OpenCL one.
template <class PROCESSOR>
void renderWith(Stereoscopic3DAdjustPlugin& effect, const OFX::RenderArguments& args) {
  PROCESSOR processor(effect);
  effect.setupAndProcess(processor, args);
}

}  // namespace

// The clip and parameter pointers start null and are filled in the body by the names used in the
// description. The instance keeps them for its whole life and its destructor deletes none of them.
// A fetch that throws ends the construction before the OpenCL call at the end.
Stereoscopic3DAdjustPlugin::Stereoscopic3DAdjustPlugin(OfxImageEffectHandle handle)
    : OFX::ImageEffect(handle),
      srcClip_(nullptr),
      dstClip_(nullptr),
      horizontal_(nullptr),
      vertical_(nullptr),
      zoom_(nullptr),
      keystone_(nullptr),
      rotation_(nullptr),
      flipHorizontal_(nullptr),
      flipVertical_(nullptr),
      autoCrop_(nullptr),
      crop_(nullptr),
      autoAlignButton_(nullptr),
      floatingWindowLeft_(nullptr),
      floatingWindowRight_(nullptr) {
  srcClip_ = fetchClip(kClipSource);
  dstClip_ = fetchClip(kClipOutput);
  horizontal_ = fetchDoubleParam(kParamHorizontal);
  vertical_ = fetchDoubleParam(kParamVertical);
  zoom_ = fetchDoubleParam(kParamZoom);
  keystone_ = fetchDoubleParam(kParamKeystone);
  rotation_ = fetchDoubleParam(kParamRotation);
  flipHorizontal_ = fetchChoiceParam(kParamFlipHorizontal);
  flipVertical_ = fetchChoiceParam(kParamFlipVertical);
  autoCrop_ = fetchBooleanParam(kParamAutoCrop);
  crop_ = fetchDoubleParam(kParamCrop);
  autoAlignButton_ = fetchPushButtonParam(kParamAutoAlignButton);
  floatingWindowLeft_ = fetchDoubleParam(kParamFloatingWindowLeft);
  floatingWindowRight_ = fetchDoubleParam(kParamFloatingWindowRight);
  // Makes the shared OpenCL kernel when the load action made none.
  Stereoscopic3DAdjust_OpenCL_Initialize(0);
}

Stereoscopic3DAdjustPlugin::~Stereoscopic3DAdjustPlugin() {}

void Stereoscopic3DAdjustPlugin::render(const OFX::RenderArguments& args) {
  if (args.openCLEnabled) {
    // This path returns before the clip's depth and components are looked at. A failure leaves as
    // an exception; there is no second attempt on the CPU.
    Stereoscopic3DAdjustOpenCL processor(*this, args.openCLContext, args.openCLCommandQueue);
    setupAndProcess(processor, args);
    return;
  }

  // The clip's pixel order, not its depth, selects the last template argument. An output of depth
  // ByteBGR in BGRA order gets Stereoscopic3DAdjust<unsigned char, 4, 255, 1>; the same depth in
  // another order gets the type ending in 0.
  const bool bgra = dstClip_->getPixelOrder() == OFX::ePixelOrderBGRA;
  if (dstClip_->getPixelComponents() != OFX::ePixelComponentRGBA) return;
  switch (dstClip_->getPixelDepth()) {
    case OFX::eBitDepthByte:
    case OFX::eBitDepthByteBGR:
      if (bgra)
        renderWith<Stereoscopic3DAdjust<unsigned char, 4, 255, 1>>(*this, args);
      else
        renderWith<Stereoscopic3DAdjust<unsigned char, 4, 255, 0>>(*this, args);
      return;
    case OFX::eBitDepthFloat:
    case OFX::eBitDepthFloatBGR:
      if (bgra)
        renderWith<Stereoscopic3DAdjust<float, 4, 1, 1>>(*this, args);
      else
        renderWith<Stereoscopic3DAdjust<float, 4, 1, 0>>(*this, args);
      return;
    default:
      return;
  }
}

void Stereoscopic3DAdjustPlugin::setupAndProcess(Stereoscopic3DAdjustBase& processor,
                                                 const OFX::RenderArguments& args) {
  // Declared in this order so that the output goes back first.
  std::unique_ptr<OFX::Image> src(srcClip_->fetchImage(args.time));
  // Either fetch may yield null. Only a missing output ends the render here; a missing source goes
  // on to the processor, which decides what that means.
  std::unique_ptr<OFX::Image> dst(dstClip_->fetchImage(args.time));
  if (!dst) return;
  // Compared only when there is a source. The throw unwinds through both unique_ptrs, so the
  // images are given back on this way out too.
  if (src && (src->getPixelDepth() != dst->getPixelDepth() || src->getPixelComponents() != dst->getPixelComponents()))
    throw kRenderFailed;

  // The CPU renders reach only memory that the images describe consistently. An
  // OpenCL render reaches the pixels through the host's memory objects alone: a host
  // that renders with OpenCL need not hand out the pixels in memory.
  if (!args.openCLEnabled) {
    // An output without pixels counts as a finished render, while an inconsistently described one
    // fails it. This must precede process(), since the bands take the output's description
    // unchecked.
    switch (checkEyeImage(eyeImageOf(*dst))) {
      case EyeImageState::Empty:
        return;
      case EyeImageState::Unusable:
        throw kRenderFailed;
      case EyeImageState::Usable:
        break;
    }
    // Only Unusable is refused. An Empty source passes, and multiThreadProcessImages then hands
    // renderEyeBand a null source.
    if (src && checkEyeImage(eyeImageOf(*src)) == EyeImageState::Unusable) throw kRenderFailed;
  }

  // The processor borrows plain pointers. src and dst keep ownership and outlive the process()
  // call below.
  processor.setDstImg(dst.get());
  processor.setSrcImg(src.get());

  const double t = args.time;
  // One variable carries every double in turn, so each read has to stay directly before its
  // setter; swapping two lines would give one parameter's value to another. Reading at t picks up
  // the animated value for this frame.
  double v = 0.0;
  horizontal_->getValueAtTime(t, v);
  processor.setHorizontal(v);
  vertical_->getValueAtTime(t, v);
  processor.setVertical(v);
  zoom_->getValueAtTime(t, v);
  processor.setZoom(v);
  keystone_->getValueAtTime(t, v);
  processor.setKeystone(v);
  rotation_->getValueAtTime(t, v);
  processor.setRotation(v);
  // Shared by both flips in the same way. The codes 0 to 3 go to the processor unchanged.
  int option = 0;
  flipHorizontal_->getValueAtTime(t, option);
  processor.setFlipHorizontal(option);
  flipVertical_->getValueAtTime(t, option);
  processor.setFlipVertical(option);
  crop_->getValueAtTime(t, v);
  processor.setCrop(v);
  bool on = false;
  autoCrop_->getValueAtTime(t, on);
  processor.setAutoCrop(on);
  floatingWindowLeft_->getValueAtTime(t, v);
  processor.setFloatingWindowLeft(v);
  floatingWindowRight_->getValueAtTime(t, v);
  processor.setFloatingWindowRight(v);

  // The window and views come from the request, not from parameters. They must be set before
  // process(), which works from them.
  processor.setRenderWindow(args.renderWindow);
  processor.setRenderViews(args.viewsToRender, args.renderView);
  processor.setTime(args.time);
  // Last, because it works on what the setters stored; a value set after it would not reach this
  // render.
  processor.process();
}
