/*
 * Writes an effect's clip preferences into the out arguments of the host's action. Per-clip
 * settings go to properties whose names differ from clip to clip, so each setter first looks the
 * name up in a map keyed by clip name; settings for the output use fixed property names. Every
 * setter raises the shared doneSomething_ flag before anything else. The flag therefore records
 * that a setter was called, not that a value reached the host.
 */
#include "ofx-support/action_arguments.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/clip.h"
#include "ofx-support/exceptions.h"

namespace OFX {

ClipPreferencesSetter::ClipPreferencesSetter(PropertySet outArgs,
                                             const std::map<std::string, std::string>& depthPropNames,
                                             const std::map<std::string, std::string>& componentPropNames,
                                             const std::map<std::string, std::string>& parPropNames)
    : outArgs_(outArgs),
      doneSomething_(false),
      clipDepthPropNames_(depthPropNames),
      clipComponentPropNames_(componentPropNames),
      clipPARPropNames_(parPropNames) {}

// Returns a reference into the map, so no string is copied, and it stays valid while that entry
// exists. A clip that is not in the map throws instead of yielding an empty property name.
const std::string& ClipPreferencesSetter::findPropertyName(const Clip& clip,
                                                           const std::map<std::string, std::string>& names) const {
  auto found = names.find(clip.name());
  if (found == names.end()) throw Exception::PropertyUnknownToHost(clip.name().c_str());
  return found->second;
}

// ---- per clip ----

void ClipPreferencesSetter::setClipComponents(const Clip& clip, PixelComponentEnum components) {
  doneSomething_ = true;
  // The lookup comes before the component is tested, so an unknown clip throws even when the
  // component would be ignored.
  const std::string& name = findPropertyName(clip, clipComponentPropNames_);
  if (components == ePixelComponentRGBA || components == ePixelComponentAlpha)
    outArgs_.propSetString(name.c_str(), mapPixelComponentToString(components), 0, true);
}

void ClipPreferencesSetter::setClipBitDepth(const Clip& clip, BitDepthEnum depth) {
  doneSomething_ = true;
  const std::string& name = findPropertyName(clip, clipDepthPropNames_);
  // None and Custom are dropped without an error, leaving the host's own depth for the clip in
  // place.
  if (depth == eBitDepthNone || depth == eBitDepthCustom) return;
  if (const char* text = mapBitDepthToString(depth)) outArgs_.propSetString(name.c_str(), text, 0, true);
}

void ClipPreferencesSetter::setClipPixelAspectRatio(const Clip& clip, double par) {
  doneSomething_ = true;
  const std::string& name = findPropertyName(clip, clipPARPropNames_);
  // The ratio is passed on as given, with no range check; zero or a negative number reaches the
  // host.
  outArgs_.propSetDouble(name.c_str(), par, 0, true);
}

// ---- the output ----

void ClipPreferencesSetter::setOutputFrameRate(double rate) {
  doneSomething_ = true;
  outArgs_.propSetDouble(kOfxImageEffectPropFrameRate, rate, 0, true);
}

void ClipPreferencesSetter::setOutputPremultiplication(PreMultiplicationEnum premult) {
  doneSomething_ = true;
  // A premultiplication without a text writes nothing, yet the flag is already set.
  if (const char* text = mapPreMultiplicationToString(premult))
    outArgs_.propSetString(kOfxImageEffectPropPreMultiplication, text, 0, true);
}

void ClipPreferencesSetter::setOutputHasContinousSamples(bool continuous) {
  doneSomething_ = true;
  outArgs_.propSetInt(kOfxImageClipPropContinuousSamples, int(continuous), 0, true);
}

void ClipPreferencesSetter::setOutputFrameVarying(bool varying) {
  doneSomething_ = true;
  outArgs_.propSetInt(kOfxImageEffectFrameVarying, int(varying), 0, true);
}

void ClipPreferencesSetter::setOutputFielding(FieldEnum fielding) {
  doneSomething_ = true;
  // Both is not a valid field order for a clip, so it is left out and the host's value stays.
  if (fielding == eFieldBoth) return;
  // The last argument is false here, unlike in the other setters, so a host that refuses the field
  // order does not make the call fail.
  if (const char* text = mapFieldToString(fielding))
    outArgs_.propSetString(kOfxImageClipPropFieldOrder, text, 0, false);
}

}  // namespace OFX
