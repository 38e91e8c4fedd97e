// The host's help, about and keyframe-uplift actions, and the readers of the uplift's
// per-key arguments.
#include "ofx-support/actions.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/image_effect.h"

namespace OFX {
namespace Private {

// Passes the host's about, help and keyframe-uplift actions to the effect instance that the handle
// stands for. For an uplift, the values that exist once are read up front into a
// KeyframeUpliftArgs, which keeps the in-arguments so that its getters can fetch the values of
// single keys while the effect runs.
bool invokeAboutAction(OfxImageEffectHandle handle) { return requireImageEffectInstance(handle).invokeAbout(); }

bool invokeHelpAction(OfxImageEffectHandle handle) { return requireImageEffectInstance(handle).invokeHelp(); }

void keyframeUpliftAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  KeyframeUpliftArgs args;
  args.inArgs = inArgs;
  // The number of keys is the dimension of the data property; lengths, times and interpolations
  // are read by the same index.
  args.keyframeCount = inArgs.propGetDimension(kOfxPropZorvaUpliftKeyframeData, true);
  args.upliftGUID = inArgs.propGetString(kOfxImageEffectPropZorvaUpliftGUID, 0, true);
  // The uplift's own data and length are read without the throwing flag, unlike the count and the
  // GUID above.
  args.upliftData = inArgs.propGetPointer(kOfxPropZorvaUpliftData, 0, false);
  args.upliftDataLength = inArgs.propGetInt(kOfxPropZorvaUpliftDataLength, 0, false);
  effect.keyframeUplift(args);
}

}  // namespace Private

// Each call asks the host again, as nothing is kept here.
void* KeyframeUpliftArgs::getKeyframeData(int i) const {
  return inArgs.propGetPointer(kOfxPropZorvaUpliftKeyframeData, i, true);
}

int KeyframeUpliftArgs::getKeyframeDataLength(int i) const {
  return inArgs.propGetInt(kOfxPropZorvaUpliftKeyframeDataLength, i, true);
}

double KeyframeUpliftArgs::getKeyframeTime(int i) const {
  return inArgs.propGetDouble(kOfxPropZorvaUpliftKeyframeTime, i, true);
}

KeyframeInterpolationEnum KeyframeUpliftArgs::getKeyframeInterpolation(int i) const {
  return mapStringToKeyframeInterpolation(inArgs.propGetString(kOfxPropZorvaUpliftKeyframeInterpolation, i, true));
}

}  // namespace OFX
