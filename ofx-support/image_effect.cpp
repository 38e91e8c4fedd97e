/*
 * Binds an effect object to the host's effect handle and manages what hangs on it. The constructor
 * stores the object's address in the instance data property and then obtains the context and the
 * parameter set. Clips are made on first request and owned by the effect, while overlay interacts
 * are merely registered. The virtual operations at the end are the neutral answers for effects
 * that do not override them.
 */
#include "ofx-support/image_effect.h"

#include <algorithm>
#include <new>

#include "ofx-support/api/ofx.h"
#include "ofx-support/clip.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/interact.h"
#include "ofx-support/log.h"
#include "ofx-support/property_checks.h"
#include "ofx-support/suites.h"

namespace OFX {

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : ParamSet(),
      effectHandle_(handle),
      effectProps_(),
      context_(eContextNone),
      fetchedClips_(),
      overlayInteracts_(),
      progressStartSuccess_(false) {
  // Has to come first, since the property reads and writes below go through this set.
  effectProps_ = Private::fetchEffectProps(handle);
  effectProps_.propSetPointer(kOfxPropInstanceData, this, 0, true);
  // From here the handle leads to this object; should the construction fail, it
  // must not go on leading to the freed memory.
  try {
    Private::checkEffectInstanceProperties(effectProps_);
    context_ = mapStringToContext(effectProps_.propGetString(kOfxImageEffectPropContext, 0, true));
    OfxParamSetHandle paramSet = nullptr;
    throwSuiteStatusException(Private::effectSuite().getParamSet(handle, &paramSet));
    // The ParamSet base was built without a handle and receives it only here, so parameters cannot
    // be reached earlier in the construction.
    setParamSetHandle(paramSet);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the property is
    // cleared here. The false keeps a refused write from replacing the exception that is rethrown.
    effectProps_.propSetPointer(kOfxPropInstanceData, nullptr, 0, false);
    throw;
  }
}

ImageEffect::~ImageEffect() {
  // A destructor must not throw: a host that refuses the write is only traced (the
  // destroy action has already cleared the property before deleting the instance).
  try {
    // Passing true lets a refusal throw, which brings it to the trace lines below.
    effectProps_.propSetPointer(kOfxPropInstanceData, nullptr, 0, true);
  } catch (const std::exception& e) {
    Log::error(true, "Could not clear the instance data of an effect being destroyed (%s).", e.what());
  } catch (...) {
    Log::error(true, "Could not clear the instance data of an effect being destroyed.");
  }
  // The effect owns its clips, so pointers returned by fetchClip end with it.
  for (auto& entry : fetchedClips_) {
    delete entry.second;
    entry.second = nullptr;
  }
  fetchedClips_.clear();
  // Only the registrations are dropped; the interacts themselves are not deleted here.
  overlayInteracts_.clear();
}

Clip* ImageEffect::fetchClip(const std::string& name) {
  auto found = fetchedClips_.find(name);
  // One Clip exists per name: asking again returns the same pointer without a call to the host.
  if (found != fetchedClips_.end()) return found->second;

  OfxImageClipHandle clipHandle = nullptr;
  OfxPropertySetHandle clipProps = nullptr;
  // A refusal throws before anything is stored, so a later request for the name asks the host
  // again.
  throwSuiteStatusException(Private::effectSuite().clipGetHandle(effectHandle_, name.c_str(), &clipHandle, &clipProps));
  auto* clip = new Clip(this, name, clipHandle, clipProps);
  if (!clip) throw std::bad_alloc();
  fetchedClips_[name] = clip;
  return clip;
}

void ImageEffect::addOverlayInteract(OverlayInteract* interact) {
  // A second registration is ignored, so one removal is enough and a redraw reaches each interact
  // once.
  if (std::find(overlayInteracts_.begin(), overlayInteracts_.end(), interact) == overlayInteracts_.end())
    overlayInteracts_.push_back(interact);
}

void ImageEffect::removeOverlayInteract(OverlayInteract* interact) {
  auto found = std::find(overlayInteracts_.begin(), overlayInteracts_.end(), interact);
  // An interact that was not registered is ignored.
  if (found != overlayInteracts_.end()) overlayInteracts_.erase(found);
}

void ImageEffect::redrawOverlays() const {
  // The stored pointers are used unchecked, so an interact must be removed before it is deleted.
  // Nor may requestRedraw add or remove interacts, as that would invalidate the running loop.
  for (OverlayInteract* interact : overlayInteracts_) interact->requestRedraw();
}

// ---- what an effect that does not override an operation does ----

void ImageEffect::purgeCaches() {}
void ImageEffect::syncPrivateData() {}
void ImageEffect::beginSequenceRender(const BeginSequenceRenderArguments&) {}
void ImageEffect::endSequenceRender(const EndSequenceRenderArguments&) {}
// False comes back with the clip and time left as the caller set them; getRegionOfDefinition and
// getTimeDomain treat their output the same way.
bool ImageEffect::isIdentity(const RenderArguments&, Clip*&, double&) { return false; }
bool ImageEffect::getRegionOfDefinition(const RegionOfDefinitionArguments&, OfxRectD&) { return false; }
// The setter is not touched, so the effect states no regions of its own; the two functions below
// do likewise.
void ImageEffect::getRegionsOfInterest(const RegionsOfInterestArguments&, RegionOfInterestSetter&) {}
void ImageEffect::getFramesNeeded(const FramesNeededArguments&, FramesNeededSetter&) {}
void ImageEffect::getClipPreferences(ClipPreferencesSetter&) {}
void ImageEffect::beginEdit() {}
void ImageEffect::endEdit() {}
void ImageEffect::beginChanged(InstanceChangeReason) {}
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::endChanged(InstanceChangeReason) {}
void ImageEffect::keyframeUplift(const KeyframeUpliftArgs&) {}
bool ImageEffect::invokeAbout() { return false; }
bool ImageEffect::invokeHelp() { return false; }
std::string ImageEffect::interpolateCustomParam(const InterpolateCustomArgs& args, const std::string&) {
  // Returns value1 whatever else args holds, so without an override nothing is blended.
  return args.value1;
}
bool ImageEffect::getTimeDomain(OfxRangeD&) { return false; }

}  // namespace OFX
