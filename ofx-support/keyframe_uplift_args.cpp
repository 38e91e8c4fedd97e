// The per-key readers of the keyframe uplift arguments.
#include "ofx-support/action_arguments.h"
#include "ofx-support/api/ofx.h"

namespace OFX {

// The same i selects one key in all four readers, so this pointer belongs with
// getKeyframeDataLength(i); i is passed on without a range check here.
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
  // The host gives the interpolation as text, which is mapped to the enum.
  return mapStringToKeyframeInterpolation(inArgs.propGetString(kOfxPropZorvaUpliftKeyframeInterpolation, i, true));
}

}  // namespace OFX
