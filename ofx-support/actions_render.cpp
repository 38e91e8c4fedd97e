// The render, is-identity and sequence-render actions.
#include <stdexcept>

#include "ofx-support/actions.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/clip.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/log.h"
#include "ofx-support/property_values.h"

namespace OFX {
namespace Private {

// Turns the host's property sets for the render, is-identity and sequence actions into typed
// argument structures and hands them to the effect instance behind the handle. Render and
// is-identity share one argument reader, so an effect judges identity on arguments read the same
// way as those it renders with. Is-identity is the one action here that writes results back, and
// only when the effect names a clip. Apart from an unknown field or quality text, exceptions are
// not caught here and reach the caller.
void getRenderActionArguments(RenderArguments& args, PropertySet inArgs) {
  args.time = inArgs.propGetDouble(kOfxPropTime, 0, true);
  args.timeCode = inArgs.propGetDouble(kOfxPropZorvaTimeCode, 0, true);
  args.renderScale = readPointD(inArgs, kOfxImageEffectPropRenderScale);
  args.renderWindow = readRectI(inArgs, kOfxImageEffectPropRenderWindow);
  args.viewsToRender = inArgs.propGetInt(kOfxImageEffectPropViewsToRender, 0, true);
  args.renderView = inArgs.propGetInt(kOfxImageEffectPropRenderView, 0, true);
  args.openCLEnabled = inArgs.propGetInt(kOfxImageEffectPropOpenCLEnabled, 0, false);

  // OpenCL counts as enabled only with both the host's context and its queue.
  args.openCLContext = nullptr;
  args.openCLCommandQueue = nullptr;
  // The pointers are read only when the flag is set. With flag 1, a valid context and a null
  // queue, the flag drops to 0 but the context keeps its value, so effects must test openCLEnabled
  // and not a pointer.
  if (args.openCLEnabled) {
    args.openCLContext = inArgs.propGetPointer(kOfxImageEffectPropOpenCLContext, 0, false);
    args.openCLCommandQueue = inArgs.propGetPointer(kOfxImageEffectPropOpenCLCommandQueue, 0, false);
    if (!args.openCLContext || !args.openCLCommandQueue) args.openCLEnabled = 0;
  }

  args.openGLEnabled = inArgs.propGetInt(kOfxImageEffectPropOpenGLEnabled, 0, false);

  // A field or a quality that the layer does not know is reported and replaced by
  // what a host that says nothing means: a full frame, at the best quality.
  std::string field = inArgs.propGetString(kOfxImageEffectPropFieldToRender, 0, true);
  try {
    args.fieldToRender = mapStringToField(field);
  } catch (const std::invalid_argument&) {
    Log::error(true, "Unknown field to render '%s'", field.c_str());
    args.fieldToRender = eFieldNone;
  }

  std::string quality = inArgs.propGetString(kOfxImageEffectPropRenderQuality, 0, false);
  try {
    args.renderQuality = mapStringToRenderQuality(quality);
  } catch (const std::invalid_argument&) {
    Log::error(true, "Unknown render quality '%s'", quality.c_str());
    args.renderQuality = eRenderQualityBest;
  }
}

void renderAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  RenderArguments args;
  getRenderActionArguments(args, inArgs);
  effect.render(args);
}

bool isIdentityAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  RenderArguments args;
  getRenderActionArguments(args, inArgs);
  Clip* identityClip = nullptr;
  // Starts at the render time, so an effect that picks only a clip passes through the same frame.
  // For a render at time 10, an effect that sets 8 has 8 reported, and one that leaves it alone
  // has 10 reported.
  double identityTime = args.time;
  // An effect that answers true without choosing a clip counts as not identity, and outArgs is
  // left untouched.
  if (!effect.isIdentity(args, identityClip, identityTime) || !identityClip) return false;
  outArgs.propSetString(kOfxPropName, identityClip->name(), 0, true);
  outArgs.propSetDouble(kOfxPropTime, identityTime, 0, true);
  return true;
}

void beginSequenceRenderAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  BeginSequenceRenderArguments args;
  args.frameRange = readRangeD(inArgs, kOfxImageEffectPropFrameRange);
  args.frameStep = inArgs.propGetDouble(kOfxImageEffectPropFrameStep, 0, true);
  args.renderScale = readPointD(inArgs, kOfxImageEffectPropRenderScale);
  args.isInteractive = inArgs.propGetInt(kOfxPropIsInteractive, 0, true) != 0;
  effect.beginSequenceRender(args);
}

// Frame range and step are read for the begin action only; here the effect gets just the scale and
// the interactive flag.
void endSequenceRenderAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  EndSequenceRenderArguments args;
  args.renderScale = readPointD(inArgs, kOfxImageEffectPropRenderScale);
  args.isInteractive = inArgs.propGetInt(kOfxPropIsInteractive, 0, true) != 0;
  effect.endSequenceRender(args);
}

}  // namespace Private
}  // namespace OFX
