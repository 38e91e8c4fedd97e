// The instance-changed actions.
#include "ofx-support/actions.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/log.h"

namespace OFX {

// Tells an effect instance that the host changed a parameter or a clip, with separate begin and
// end actions that carry the reason for the change. The time is fetched only if the effect asks
// for it; the read flag is set after the fetch, so one that throws is tried again on the next
// call.
double InstanceChangedArgs::getTime() const {
  if (!timeRead_) {
    time_ = inArgs_->propGetDouble(kOfxPropTime, 0, true);
    timeRead_ = true;
  }
  return time_;
}

namespace Private {

void beginInstanceChangedAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  InstanceChangeReason reason = mapStringToInstanceChangeReason(inArgs.propGetString(kOfxPropChangeReason, 0, true));
  effect.beginChanged(reason);
}

void instanceChangedAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  // The record keeps a pointer to this function's own inArgs, so it is valid only until the action
  // returns, and the effect must not store it.
  InstanceChangedArgs args(&inArgs);
  std::string type = inArgs.propGetString(kOfxPropType, 0, true);
  std::string name = inArgs.propGetString(kOfxPropName, 0, true);
  // The type chooses the effect's operation; with any other type the effect isn't called and the
  // event is only logged.
  if (type == kOfxTypeParameter)
    effect.changedParam(args, name);
  else if (type == kOfxTypeClip)
    effect.changedClip(args, name);
  else
    Log::error(true, "Instance Changed called with unknown type '%s' of object '%s'", type.c_str(), name.c_str());
}

void endInstanceChangedAction(OfxImageEffectHandle handle, PropertySet inArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  InstanceChangeReason reason = mapStringToInstanceChangeReason(inArgs.propGetString(kOfxPropChangeReason, 0, true));
  effect.endChanged(reason);
}

}  // namespace Private
}  // namespace OFX
