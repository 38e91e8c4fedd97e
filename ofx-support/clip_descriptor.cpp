/*
 * Writes the effect's declaration of one clip straight into the host's property set, so each
 * setter takes effect at once and a later call replaces the earlier value, except for supported
 * components, which accumulate.
 */
#include "ofx-support/clip_descriptor.h"

#include "ofx-support/api/ofx.h"
#include "ofx-support/property_append.h"
#include "ofx-support/property_checks.h"

namespace OFX {

ClipDescriptor::ClipDescriptor(const std::string& name, OfxPropertySetHandle props)
    : clipName_(name), clipProps_(props) {
  Private::checkClipDescriptorProperties(clipProps_);
}

void ClipDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
  clipProps_.propSetString(kOfxPropLabel, label, true);
  clipProps_.propSetString(kOfxPropShortLabel, shortLabel, false);
  clipProps_.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ClipDescriptor::setFieldExtraction(FieldExtractionEnum v) {
  // The mapping gives null for a value without a text, and the host's existing setting then stays.
  if (const char* text = mapFieldExtractionToString(v))
    clipProps_.propSetString(kOfxImageClipPropFieldExtraction, text, true);
}

void ClipDescriptor::addSupportedComponent(PixelComponentEnum v) {
  // Stays null for components other than RGBA and Alpha, which makes the append below do nothing.
  const char* text = nullptr;
  if (v == ePixelComponentRGBA || v == ePixelComponentAlpha) text = mapPixelComponentToString(v);
  Private::appendString(clipProps_, kOfxImageEffectPropSupportedComponents, text);
}

void ClipDescriptor::addSupportedComponent(const std::string& comp) {
  // The text goes to the host without a check against the known components, so this overload can
  // declare ones that the enum overload leaves out.
  Private::appendString(clipProps_, kOfxImageEffectPropSupportedComponents, comp.c_str());
}

void ClipDescriptor::setTemporalClipAccess(bool v) {
  clipProps_.propSetInt(kOfxImageEffectPropTemporalClipAccess, int(v), true);
}

void ClipDescriptor::setOptional(bool v) { clipProps_.propSetInt(kOfxImageClipPropOptional, int(v), true); }

void ClipDescriptor::setSupportsTiles(bool v) { clipProps_.propSetInt(kOfxImageEffectPropSupportsTiles, int(v), true); }

void ClipDescriptor::setIsMask(bool v) { clipProps_.propSetInt(kOfxImageClipPropIsMask, int(v), true); }

}  // namespace OFX
