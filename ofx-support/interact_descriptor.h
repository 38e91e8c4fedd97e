// The interface of an interact descriptor, as the effect descriptor and the value
// parameter descriptors hold one: owned by whoever stores it, deleted through its
// virtual destructor, and asked for the interact's main entry, which the host calls.
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/api/ofx_interact.h"

namespace OFX {

class ImageEffect;
class Interact;

class InteractDescriptor {
 public:
  virtual ~InteractDescriptor() = default;
  // Makes the interact object for the host's interact handle on that effect.
  virtual Interact *createInstance(OfxInteractHandle handle, ImageEffect *effect) = 0;
  // The interact's main entry, or null.
  virtual OfxPluginEntryPoint *getMainEntry() = 0;
  // Fills the interact's descriptor properties.
  virtual void describe() {}
};

}  // namespace OFX
