// Interact descriptors: what an effect declares about an interact, and how the
// layer makes the interact object. The effect descriptor holds its overlay and
// window interact descriptors, and a value parameter descriptor its parameter
// interact descriptor, each owned by whoever stores it and deleted through the
// virtual destructor.
#pragma once

#include <string>

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/api/ofx_interact.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ImageEffect;
class Interact;

class InteractDescriptor {
 public:
  virtual ~InteractDescriptor() = default;
  // Makes the interact object for the host's interact handle on that effect.
  virtual Interact* createInstance(OfxInteractHandle handle, ImageEffect* effect) = 0;
  // The interact's main entry, or null.
  virtual OfxPluginEntryPoint* getMainEntry() = 0;
  // Fills the interact's descriptor properties.
  virtual void describe() {}

  // The property set the describe action hands over. The descriptor keeps its own
  // copy of the wrapper (the host's handle), so a set that the caller made on its
  // stack may go away after the describe action; null keeps no set.
  void setPropertySet(const PropertySet* props) { props_ = props ? *props : PropertySet(); }

 protected:
  const PropertySet& getPropertySet() const { return props_; }

 private:
  PropertySet props_;
};

// The descriptor of a parameter's custom interact. The setters write the
// descriptor's property set and throw on a host failure.
class ParamInteractDescriptor : public InteractDescriptor {
 public:
  ~ParamInteractDescriptor() override;
  // Tells the interact the name of the parameter it belongs to.
  virtual void setParamName(const std::string& name) = 0;

  // "OfxParamPropInteractSizeAspect".
  void setInteractSizeAspect(double aspect);
  // "OfxParamPropInteractMinimumSize" indices 0 and 1.
  void setInteractMinimumSize(int x, int y);
  // "OfxParamPropInteractPreferedSize" indices 0 and 1 (the property's published spelling).
  void setInteractPreferredSize(int x, int y);
};

}  // namespace OFX
