// What the describe actions hand to the factory: the host's effect-descriptor handle,
// the clips defined once by name with their per-clip property names, and the
// interact descriptors.
#pragma once

#include <map>
#include <string>

#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/enums.h"
#include "ofx-support/param_set.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ClipDescriptor;
class InteractDescriptor;
class ParamDescriptor;

class ImageEffectDescriptor : public ParamSetDescriptor {
 public:
  explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
  virtual ~ImageEffectDescriptor();

  // Each takes ownership; a different descriptor already stored is deleted.
  virtual void setOverlayInteractDescriptor(InteractDescriptor* desc);
  virtual void setHWndInteractDescriptor(InteractDescriptor* desc);
  virtual void setHWndOverlayInteractDescriptor(InteractDescriptor* desc);

  // The clip descriptor of that name, defined on the host once.
  ClipDescriptor* defineClip(const std::string& name);

  OfxImageEffectHandle getHandle() const { return effectHandle_; }
  const PropertySet& getPropertySet() const { return effectProps_; }

  // What the effect declares. Each writes its property and throws when the host
  // refuses it, except the short and the long label, which only trace a refusal.
  // The add... setters append one element; a value without a text appends nothing.
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setPluginGrouping(const std::string& group);
  void setPluginDescription(const std::string& description);
  void addSupportedContext(ContextEnum v);
  // Byte, Short, Float and their BGR forms.
  void addSupportedBitDepth(BitDepthEnum v);
  void setSingleInstance(bool v);
  void setHostFrameThreading(bool v);
  void setSupportsMultiResolution(bool v);
  void setSupportsTiles(bool v);
  void setTemporalClipAccess(bool v);
  void setFieldRenderTwiceAlways(bool v);
  void setSupportsMultipleClipDepths(bool v);
  void setSupportsMultipleClipPARs(bool v);
  void setDoNotCache(bool v);
  void setRenderThreadSafety(RenderSafetyEnum v);
  void setPresetThumbnail(PresetThumbnailEnum v);
  // Appends the parameter's name.
  void addClipPreferencesSlaveParam(ParamDescriptor& p);
  void addUpliftGUID(const std::string& guid);
  void setHelpFile(const std::string& helpFile);
  void setHelpContextID(int id);
  // "true" only when asked and the host offered its OpenCL program suite at load.
  void setOpenCLSupported(bool v);
  void setOpenGLRenderSupported(bool v);

  // Per clip name, the names of the clip's properties in the action arguments.
  const std::map<std::string, std::string>& getClipComponentPropNames() const { return clipComponentPropNames_; }
  const std::map<std::string, std::string>& getClipDepthPropNames() const { return clipDepthPropNames_; }
  const std::map<std::string, std::string>& getClipPARPropNames() const { return clipPARPropNames_; }
  const std::map<std::string, std::string>& getClipROIPropNames() const { return clipROIPropNames_; }
  const std::map<std::string, std::string>& getClipFrameRangePropNames() const { return clipFrameRangePropNames_; }

 private:
  OfxImageEffectHandle effectHandle_;
  PropertySet effectProps_;
  std::map<std::string, ClipDescriptor*> definedClips_;
  std::map<std::string, std::string> clipComponentPropNames_;
  std::map<std::string, std::string> clipDepthPropNames_;
  std::map<std::string, std::string> clipPARPropNames_;
  std::map<std::string, std::string> clipROIPropNames_;
  std::map<std::string, std::string> clipFrameRangePropNames_;
  InteractDescriptor* overlayDescriptor_;
  InteractDescriptor* hwndInteractDescriptor_;
  InteractDescriptor* hwndOverlayDescriptor_;
};

}  // namespace OFX
