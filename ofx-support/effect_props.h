// From an effect handle to its property set and to its instance.
#pragma once

#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ImageEffect;

namespace Private {

// The handle's property set, from the image-effect suite (status checked).
PropertySet fetchEffectProps(OfxImageEffectHandle handle);

// The instance recorded in the handle's "OfxPropInstanceData" (read throwing); an
// error line when it is null, and null is returned.
ImageEffect* getImageEffectInstance(OfxImageEffectHandle handle);

// The instance of the handle, for an action that works on it: a handle that leads
// to no instance fails the action with kOfxStatErrBadHandle (after the error line
// above), rather than reaching the instance's operations through null.
ImageEffect& requireImageEffectInstance(OfxImageEffectHandle handle);

}  // namespace Private
}  // namespace OFX
