// The actions in which the effect states regions, frames and clip preferences, and
// the time domain.
#include <map>
#include <string>
#include <vector>

#include "ofx-support/actions.h"
#include "ofx-support/api/ofx.h"
#include "ofx-support/clip.h"
#include "ofx-support/effect_descriptors.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/log.h"
#include "ofx-support/property_values.h"

namespace OFX {
namespace Private {
namespace {
// The descriptor that the plug-in's describe-in-context filed for the instance's
// context, whose per-clip property names the answers are written under. Without
// one there is nowhere to write them: the action is reported and left to the
// host's defaults, and no empty entry is filed.
const ImageEffectDescriptor* findDescriptor(const char* uid, ContextEnum context) {
  // A null identifier is looked up as an empty one, since a string can't be built from null.
  auto plugin = effectDescriptors.find(uid ? uid : "");
  if (plugin != effectDescriptors.end()) {
    auto found = plugin->second.find(context);
    // An entry that holds a null descriptor is treated like a missing one.
    if (found != plugin->second.end() && found->second) return found->second;
  }
  Log::error(true, "No effect descriptor of plug-in '%s' in context %d; the action is left to the host.",
             uid ? uid : "", int(context));
  return nullptr;
}

// A clip the descriptor has no name for is an error, not something to skip: the exception carries
// the clip's name and leaves the action through the effect's own call.
const std::string& propertyNameOf(const Clip& clip, const std::map<std::string, std::string>& names) {
  auto found = names.find(clip.name());
  if (found == names.end()) throw Exception::PropertyUnknownToHost(clip.name().c_str());
  return found->second;
}
}  // namespace

bool regionOfDefinitionAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  RegionOfDefinitionArguments args;
  args.renderScale = readPointD(inArgs, kOfxImageEffectPropRenderScale);
  args.time = inArgs.propGetDouble(kOfxPropTime, 0, true);
  OfxRectD rod = {0.0, 0.0, 0.0, 0.0};
  bool answered = effect.getRegionOfDefinition(args, rod);
  // The rectangle is written only when the effect says it answered, so the zeros it started from
  // never reach the host as a region.
  if (answered) writeRectD(outArgs, kOfxImageEffectPropRegionOfDefinition, rod);
  return answered;
}

bool regionsOfInterestAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs, const char* uid) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  RegionsOfInterestArguments args;
  args.renderScale = readPointD(inArgs, kOfxImageEffectPropRenderScale);
  args.regionOfInterest = readRectD(inArgs, kOfxImageEffectPropRegionOfInterest);
  args.time = inArgs.propGetDouble(kOfxPropTime, 0, true);

  // The descriptor is sought before the effect is asked; without one the effect's operation isn't
  // called at all.
  const ImageEffectDescriptor* desc = findDescriptor(uid, effect.getContext());
  if (!desc) return false;

  // Writes each region to the out-arguments the moment the effect states it. If a later clip turns
  // out to be unknown, the regions stated before it have already been written. It holds references
  // only and lives no longer than this action.
  class ActualROISetter : public RegionOfInterestSetter {
   public:
    ActualROISetter(PropertySet& outArgs, const std::map<std::string, std::string>& names)
        : doneSomething(false), outArgs_(outArgs), names_(names) {}
    void setRegionOfInterest(const Clip& clip, const OfxRectD& roi) override {
      writeRectD(outArgs_, propertyNameOf(clip, names_).c_str(), roi);
      doneSomething = true;
    }
    bool doneSomething;

   private:
    PropertySet& outArgs_;
    const std::map<std::string, std::string>& names_;
  } setter(outArgs, desc->getClipROIPropNames());

  effect.getRegionsOfInterest(args, setter);
  // An effect that states no region gives false, even though its operation ran.
  return setter.doneSomething;
}

bool framesNeededAction(OfxImageEffectHandle handle, PropertySet inArgs, PropertySet& outArgs, const char* uid) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  FramesNeededArguments args;
  args.time = inArgs.propGetDouble(kOfxPropTime, 0, true);

  const ImageEffectDescriptor* desc = findDescriptor(uid, effect.getContext());
  if (!desc) return false;

  // Ranges are collected per clip and written once the effect has stated them all.
  class ActualSetter : public FramesNeededSetter {
   public:
    // Ranges of one clip are kept in the order stated, without merging overlaps or dropping
    // duplicates.
    void setFramesNeeded(const Clip& clip, const OfxRangeD& range) override { frames[clip.name()].push_back(range); }
    std::map<std::string, std::vector<OfxRangeD>> frames;
  } setter;

  effect.getFramesNeeded(args, setter);

  bool answered = false;
  for (const auto& entry : setter.frames) {
    // Frames stated for the output clip are ignored, as the setter is meant for input clips. An
    // effect that names only the output therefore counts as not having answered.
    if (entry.first == kOfxImageEffectOutputClipName) continue;
    answered = true;
    auto found = desc->getClipFrameRangePropNames().find(entry.first);
    // The map is walked in order of clip name, so clips sorted before an unknown one have been
    // written when this throws.
    if (found == desc->getClipFrameRangePropNames().end()) throw Exception::PropertyUnknownToHost(entry.first.c_str());
    const char* name = found->second.c_str();
    // Each range takes two neighbouring places of one property, the minimum at the even index and
    // the maximum after it. The ranges 1 to 3 and 5 to 8 become 1, 3, 5, 8 at indexes 0 to 3.
    for (std::size_t i = 0; i < entry.second.size(); ++i) {
      outArgs.propSetDouble(name, entry.second[i].min, int(2 * i), true);
      outArgs.propSetDouble(name, entry.second[i].max, int(2 * i + 1), true);
    }
  }
  return answered;
}

bool clipPreferencesAction(OfxImageEffectHandle handle, PropertySet& outArgs, const char* uid) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  const ImageEffectDescriptor* desc = findDescriptor(uid, effect.getContext());
  if (!desc) return false;
  // The setter takes its own PropertySet but keeps references to the three name maps, so these
  // must outlive it. Here it is used only within this call, while the descriptor stays filed.
  ClipPreferencesSetter setter(outArgs, desc->getClipDepthPropNames(), desc->getClipComponentPropNames(),
                               desc->getClipPARPropNames());
  effect.getClipPreferences(setter);
  // The setter itself records whether the effect stated anything, as getClipPreferences hands back
  // no answer that is used here.
  return setter.didSomething();
}

bool getTimeDomainAction(OfxImageEffectHandle handle, PropertySet& outArgs) {
  ImageEffect& effect = requireImageEffectInstance(handle);
  // The context test is passed to Log::error as its condition. Nothing here returns early on it,
  // so the effect is asked for its time domain in other contexts too.
  Log::error(effect.getContext() != eContextGeneral,
             "Calling kOfxImageEffectActionGetTimeDomain on an effect that is not a general context effect.");
  OfxRangeD range = {0.0, 0.0};
  bool answered = effect.getTimeDomain(range);
  // Without an answer the frame range stays unwritten, so the starting 0 to 0 isn't mistaken for a
  // real time domain.
  if (answered) writeRangeD(outArgs, kOfxImageEffectPropFrameRange, range);
  return answered;
}

}  // namespace Private
}  // namespace OFX
