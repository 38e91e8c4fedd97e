/*
 * Builds the host-side description of an effect while it is being described. The constructor
 * fetches the host's property set and parameter set from one effect handle, and everything
 * declared later is written straight into that property set. Clips are defined through the effect
 * suite and kept by name, together with the derived property names that the action arguments use
 * for them. Clip and interact descriptors belong to this object and are deleted with it, so
 * pointers handed out or taken in must not be deleted elsewhere.
 */
#include "ofx-support/image_effect_descriptor.h"

#include <new>

#include "ofx-support/api/ofx.h"
#include "ofx-support/clip_descriptor.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/effect_services.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/host_description.h"
#include "ofx-support/interact_descriptor.h"
#include "ofx-support/param_descriptors.h"
#include "ofx-support/property_append.h"
#include "ofx-support/property_checks.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace {

// The common steps of the three interact-descriptor setters: a different stored
// descriptor goes, the given one is stored, and its main entry (when it has one)
// is written under `property`.
void setInteractDescriptor(InteractDescriptor*& stored, InteractDescriptor* given, const PropertySet& props,
                           const char* property, bool hostDisplaysIt) {
  // The comparison lets a caller pass the same descriptor twice: without it, the object about to
  // be stored would be deleted first and the member would dangle.
  if (stored && stored != given) delete stored;
  stored = given;
  // Storing comes before this return on purpose: a descriptor the host will not display is still
  // owned here, and the destructor still deletes it.
  if (!hostDisplaysIt || !given) return;
  // The property suite carries untyped pointers, so the function pointer is cast to void*; the
  // host has to cast it back before calling it. A descriptor without a main entry writes nothing.
  if (OfxPluginEntryPoint* entry = given->getMainEntry())
    props.propSetPointer(property, reinterpret_cast<void*>(entry), 0, true);
}

// The OpenCL and OpenGL properties hold the words "true" and "false", unlike the other flags here,
// which are written as the integers 1 and 0.
const char* boolText(bool v) { return v ? "true" : "false"; }
}  // namespace

// The three interact pointers start as null because the setters test and delete whatever is
// stored, and the destructor deletes all three.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : ParamSetDescriptor(),
      effectHandle_(handle),
      effectProps_(),
      overlayDescriptor_(nullptr),
      hwndInteractDescriptor_(nullptr),
      hwndOverlayDescriptor_(nullptr) {
  // The property set has to be in place before the check on the next line, and before any setter
  // runs, since they all work through it.
  effectProps_ = Private::fetchEffectProps(handle);
  Private::checkEffectDescriptorProperties(effectProps_);

  // The parameter set comes from the same effect handle. A failing status throws before the base
  // class is given a handle, so no parameters can be defined on a null set.
  OfxParamSetHandle paramSet = nullptr;
  throwSuiteStatusException(Private::effectSuite().getParamSet(handle, &paramSet));
  setParamSetHandle(paramSet);
}

// Deletes the clip descriptors and the three interact descriptors. Deleting a null pointer does
// nothing, so interacts that were not set need no test. One descriptor must not be stored in two
// slots, or it would be deleted twice.
ImageEffectDescriptor::~ImageEffectDescriptor() {
  for (auto& entry : definedClips_) {
    delete entry.second;
    entry.second = nullptr;
  }
  definedClips_.clear();
  delete hwndOverlayDescriptor_;
  delete hwndInteractDescriptor_;
  delete overlayDescriptor_;
}

ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
  auto found = definedClips_.find(name);
  // A repeated name gets the same pointer back, and the host is not asked to define the clip
  // again.
  if (found != definedClips_.end()) return found->second;

  OfxPropertySetHandle props = nullptr;
  // A refusal throws here, before any map is touched, so a clip the host rejected leaves no entry
  // and a later call with that name asks again.
  throwSuiteStatusException(Private::effectSuite().clipDefine(effectHandle_, name.c_str(), &props));
  auto* clip = new ClipDescriptor(name, props);
  if (!clip) throw std::bad_alloc();
  definedClips_[name] = clip;
  // Each key is a fixed prefix followed by the clip name; for a clip named "Source" the components
  // key is the prefix with "Source" appended. They are built once here so that the getters can
  // hand out ready maps, all with the same clip names.
  clipComponentPropNames_[name] = kOfxImageClipPropComponents + name;
  clipDepthPropNames_[name] = kOfxImageClipPropDepth + name;
  clipPARPropNames_[name] = kOfxImageClipPropPAR + name;
  clipROIPropNames_[name] = kOfxImageClipPropRoI + name;
  clipFrameRangePropNames_[name] = kOfxImageClipPropFrameRange + name;
  return clip;
}

void ImageEffectDescriptor::setOverlayInteractDescriptor(InteractDescriptor* desc) {
  const ImageEffectHostDescription* host = getHostDescription();
  // A missing host description counts as no overlay support: the descriptor is kept, but its entry
  // point is not announced.
  bool overlays = host && host->supportsOverlays;
  setInteractDescriptor(overlayDescriptor_, desc, effectProps_, kOfxImageEffectPluginPropOverlayInteractV1, overlays);
}

void ImageEffectDescriptor::setHWndInteractDescriptor(InteractDescriptor* desc) {
  // No host capability is consulted for the two window interacts; a main entry is written whenever
  // the descriptor has one.
  setInteractDescriptor(hwndInteractDescriptor_, desc, effectProps_, kOfxImageEffectPluginPropHWndInteractV1, true);
}

void ImageEffectDescriptor::setHWndOverlayInteractDescriptor(InteractDescriptor* desc) {
  setInteractDescriptor(hwndOverlayDescriptor_, desc, effectProps_, kOfxImageEffectPluginPropHWndOverlayInteractV1,
                        true);
}

// ---- what the effect declares ----

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
  // The main label goes first and must succeed; if the host refuses it, the exception leaves the
  // other two unwritten.
  effectProps_.propSetString(kOfxPropLabel, label, true);
  effectProps_.propSetString(kOfxPropShortLabel, shortLabel, false);
  effectProps_.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& group) {
  effectProps_.propSetString(kOfxImageEffectPluginPropGrouping, group, true);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
  effectProps_.propSetString(kOfxPropPluginDescription, description, true);
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum v) {
  Private::appendString(effectProps_, kOfxImageEffectPropSupportedContexts, mapContextToString(v));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum v) {
  // None and Custom are turned into a null text before the mapping is called, and a null text
  // appends nothing, so neither reaches the host as a supported depth.
  const char* text = (v == eBitDepthNone || v == eBitDepthCustom) ? nullptr : mapBitDepthToString(v);
  Private::appendString(effectProps_, kOfxImageEffectPropSupportedPixelDepths, text);
}

void ImageEffectDescriptor::setSingleInstance(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPluginPropSingleInstance, int(v), true);
}

void ImageEffectDescriptor::setHostFrameThreading(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, int(v), true);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPropSupportsMultiResolution, int(v), true);
}

void ImageEffectDescriptor::setSupportsTiles(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPropSupportsTiles, int(v), true);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPropTemporalClipAccess, int(v), true);
}

void ImageEffectDescriptor::setFieldRenderTwiceAlways(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, int(v), true);
}

void ImageEffectDescriptor::setSupportsMultipleClipDepths(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPropMultipleClipDepths, int(v), true);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool v) {
  effectProps_.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, int(v), true);
}

void ImageEffectDescriptor::setDoNotCache(bool v) { effectProps_.propSetInt(kOfxPropZorvaDoNotCache, int(v), true); }

void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum v) {
  // A value that maps to no text leaves the property untouched instead of writing an empty string.
  if (const char* text = mapRenderSafetyToString(v))
    effectProps_.propSetString(kOfxImageEffectPluginRenderThreadSafety, text, true);
}

void ImageEffectDescriptor::setPresetThumbnail(PresetThumbnailEnum v) {
  if (const char* text = mapPresetThumbnailToString(v))
    effectProps_.propSetString(kOfxProbPluginZorvaPresetThumbnail, text, true);
}

void ImageEffectDescriptor::addClipPreferencesSlaveParam(ParamDescriptor& p) {
  // Only the name is passed on, so the host's list does not depend on how long the descriptor
  // lives.
  Private::appendString(effectProps_, kOfxImageEffectPropClipPreferencesSlaveParam, p.getName().c_str());
}

void ImageEffectDescriptor::addUpliftGUID(const std::string& guid) {
  Private::appendString(effectProps_, kOfxImageEffectPropZorvaUpliftGUID, guid.c_str());
}

void ImageEffectDescriptor::setHelpFile(const std::string& helpFile) {
  effectProps_.propSetString(kOfxImageEffectPropHelpFile, helpFile, true);
}

void ImageEffectDescriptor::setHelpContextID(int id) {
  effectProps_.propSetInt(kOfxImageEffectPropHelpContextID, id, true);
}

void ImageEffectDescriptor::setOpenCLSupported(bool v) {
  // Asking for OpenCL on a host without the program suite writes "false"; when v is false the
  // suite is not even looked up.
  effectProps_.propSetString(kOfxImageEffectPropOpenCLSupported, boolText(v && isOpenCLProgramSuiteAvailable()), true);
}

void ImageEffectDescriptor::setOpenGLRenderSupported(bool v) {
  effectProps_.propSetString(kOfxImageEffectPropOpenGLRenderSupported, boolText(v), true);
}

}  // namespace OFX
