// What the describe actions hand to the factory: the host's effect-descriptor handle,
// the clips defined once by name with their per-clip property names, and the
// interact descriptors.
#pragma once

#include <map>
#include <string>

#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/param_set.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ClipDescriptor;
class InteractDescriptor;

class ImageEffectDescriptor : public ParamSetDescriptor {
 public:
  explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
  virtual ~ImageEffectDescriptor();

  // Each takes ownership; a different descriptor already stored is deleted.
  virtual void setOverlayInteractDescriptor(InteractDescriptor *desc);
  virtual void setHWndInteractDescriptor(InteractDescriptor *desc);
  virtual void setHWndOverlayInteractDescriptor(InteractDescriptor *desc);

  // The clip descriptor of that name, defined on the host once.
  ClipDescriptor *defineClip(const std::string &name);

  // Per clip name, the names of the clip's properties in the action arguments.
  const std::map<std::string, std::string> &getClipComponentPropNames() const { return clipComponentPropNames_; }
  const std::map<std::string, std::string> &getClipDepthPropNames() const { return clipDepthPropNames_; }
  const std::map<std::string, std::string> &getClipPARPropNames() const { return clipPARPropNames_; }
  const std::map<std::string, std::string> &getClipROIPropNames() const { return clipROIPropNames_; }
  const std::map<std::string, std::string> &getClipFrameRangePropNames() const { return clipFrameRangePropNames_; }

 private:
  OfxImageEffectHandle effectHandle_;
  PropertySet effectProps_;
  std::map<std::string, ClipDescriptor *> definedClips_;
  std::map<std::string, std::string> clipComponentPropNames_;
  std::map<std::string, std::string> clipDepthPropNames_;
  std::map<std::string, std::string> clipPARPropNames_;
  std::map<std::string, std::string> clipROIPropNames_;
  std::map<std::string, std::string> clipFrameRangePropNames_;
  InteractDescriptor *overlayDescriptor_;
  InteractDescriptor *hwndInteractDescriptor_;
  InteractDescriptor *hwndOverlayDescriptor_;
};

}  // namespace OFX
