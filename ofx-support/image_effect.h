// The effect instance: the base of every effect's instance class. The factory makes
// one per create-instance action; the instance records itself in the handle's
// "OfxPropInstanceData", through which the main entry finds it again, until the
// destroy-instance action deletes it.
#pragma once

#include <list>
#include <map>
#include <string>

#include "ofx-support/action_arguments.h"
#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/enums.h"
#include "ofx-support/param_set.h"
#include "ofx-support/property_set.h"

namespace OFX {

class Clip;
class OverlayInteract;

class ImageEffect : public ParamSet {
 public:
  explicit ImageEffect(OfxImageEffectHandle handle);
  virtual ~ImageEffect();

  // The overridable operations, in the order the layer dispatches them. What a
  // default does is: nothing, or false / a copy of the first value (slot 20).
  virtual void purgeCaches();
  virtual void syncPrivateData();
  virtual void render(const RenderArguments &args) = 0;
  virtual void beginSequenceRender(const BeginSequenceRenderArguments &args);
  virtual void endSequenceRender(const EndSequenceRenderArguments &args);
  virtual bool isIdentity(const RenderArguments &args, Clip *&identityClip, double &identityTime);
  virtual bool getRegionOfDefinition(const RegionOfDefinitionArguments &args, OfxRectD &rod);
  virtual void getRegionsOfInterest(const RegionsOfInterestArguments &args, RegionOfInterestSetter &rois);
  virtual void getFramesNeeded(const FramesNeededArguments &args, FramesNeededSetter &frames);
  virtual void getClipPreferences(ClipPreferencesSetter &clipPreferences);
  virtual void beginEdit();
  virtual void endEdit();
  virtual void beginChanged(InstanceChangeReason reason);
  virtual void changedParam(const InstanceChangedArgs &args, const std::string &paramName);
  virtual void changedClip(const InstanceChangedArgs &args, const std::string &clipName);
  virtual void endChanged(InstanceChangeReason reason);
  virtual void keyframeUplift(const KeyframeUpliftArgs &args);
  virtual bool invokeAbout();
  virtual bool invokeHelp();
  virtual std::string interpolateCustomParam(const InterpolateCustomArgs &args, const std::string &paramName);
  virtual bool getTimeDomain(OfxRangeD &range);

  // The clip of that name, fetched from the host once and kept.
  Clip *fetchClip(const std::string &name);

  // The overlay interacts drawn over this instance (not owned, no duplicates).
  void addOverlayInteract(OverlayInteract *interact);
  void removeOverlayInteract(OverlayInteract *interact);
  void redrawOverlays();

 private:
  OfxImageEffectHandle effectHandle_;
  PropertySet effectProps_;
  ContextEnum context_;
  std::map<std::string, Clip *> fetchedClips_;
  std::list<OverlayInteract *> overlayInteracts_;
  bool progressStartSuccess_;
};

}  // namespace OFX
