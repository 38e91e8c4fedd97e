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
  virtual void render(const RenderArguments& args) = 0;
  virtual void beginSequenceRender(const BeginSequenceRenderArguments& args);
  virtual void endSequenceRender(const EndSequenceRenderArguments& args);
  virtual bool isIdentity(const RenderArguments& args, Clip*& identityClip, double& identityTime);
  virtual bool getRegionOfDefinition(const RegionOfDefinitionArguments& args, OfxRectD& rod);
  virtual void getRegionsOfInterest(const RegionsOfInterestArguments& args, RegionOfInterestSetter& rois);
  virtual void getFramesNeeded(const FramesNeededArguments& args, FramesNeededSetter& frames);
  virtual void getClipPreferences(ClipPreferencesSetter& clipPreferences);
  virtual void beginEdit();
  virtual void endEdit();
  virtual void beginChanged(InstanceChangeReason reason);
  virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
  virtual void changedClip(const InstanceChangedArgs& args, const std::string& clipName);
  virtual void endChanged(InstanceChangeReason reason);
  virtual void keyframeUplift(const KeyframeUpliftArgs& args);
  virtual bool invokeAbout();
  virtual bool invokeHelp();
  virtual std::string interpolateCustomParam(const InterpolateCustomArgs& args, const std::string& paramName);
  virtual bool getTimeDomain(OfxRangeD& range);

  // The clip of that name, fetched from the host once and kept.
  Clip* fetchClip(const std::string& name);

  // ---- what the instance is ----
  OfxImageEffectHandle getHandle() const { return effectHandle_; }
  const PropertySet& getPropertySet() const { return effectProps_; }
  // The context read at construction.
  ContextEnum getContext() const { return context_; }
  // Where the host has placed the instance; an unknown text throws
  // std::invalid_argument after its error line.
  HostContextEnum getHostContext() const;
  OfxPointD getProjectSize() const;
  OfxPointD getProjectOffset() const;
  OfxPointD getProjectExtent() const;
  bool isInteractive() const;
  void setSequentialRender(bool v);
  bool getSequentialRender() const;
  // Whether the host wants the current action abandoned.
  bool abort() const;
  // The host's main window handle, null when the host does not say.
  static void* getHostWindowHandle();

  // ---- messages ----
  // The text reaches the host as data: it is never read as a printf format.
  // A host without the function throws Exception::Suite (kOfxStatErrUnsupported).
  MessageReplyEnum sendMessage(MessageTypeEnum type, const std::string& id, const std::string& msg);
  MessageReplyEnum setPersistentMessage(MessageTypeEnum type, const std::string& id, const std::string& msg);
  MessageReplyEnum clearPersistentMessage();

  // ---- the host's own effect actions ----
  // The host's answer, unchecked; without the host's effect suite, the missing-suite
  // exception.
  OfxStatus callHostEffectAction(const std::string& action);
  void showHostHelp();
  void showHostAbout();

  // ---- progress ----
  // With the host's private progress suite: its start with the label and the message
  // identifier; otherwise the standard start with the label. Progress counts as
  // started exactly when that start answered kOfxStatOK; without either suite
  // nothing is called and the started flag is left as it was.
  void progressStart(const std::string& messageId, const std::string& label, bool flag);
  // The standard suite only.
  void progressStart(const std::string& label);
  // False exactly when the host answers kOfxStatReplyNo: the user cancelled.
  bool progressUpdate(double t);
  void progressEnd();

  // ---- the host's time line ----
  // 0 without the suite or when the host fails.
  double timeLineGetTime();
  void timeLineGotoTime(double t);
  // 0 and 0 without the suite.
  void timeLineGetBounds(double& t1, double& t2);

  // The overlay interacts drawn over this instance (not owned, no duplicates).
  void addOverlayInteract(OverlayInteract* interact);
  void removeOverlayInteract(OverlayInteract* interact);
  // Asks every overlay of this instance, in the order they were made, to redraw.
  void redrawOverlays() const;
  const std::list<OverlayInteract*>& getOverlayInteracts() const { return overlayInteracts_; }

 private:
  OfxImageEffectHandle effectHandle_;
  PropertySet effectProps_;
  ContextEnum context_;
  std::map<std::string, Clip*> fetchedClips_;
  std::list<OverlayInteract*> overlayInteracts_;
  bool progressStartSuccess_;
};

}  // namespace OFX
