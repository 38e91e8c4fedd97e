/*
 * Leads from the host's effect handle to its property set and on to the C++ instance whose pointer
 * is stored there.
 */
#include "ofx-support/effect_props.h"

#include "ofx-support/exceptions.h"
#include "ofx-support/log.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace Private {

PropertySet fetchEffectProps(OfxImageEffectHandle handle) {
  OfxPropertySetHandle props = nullptr;
  OfxStatus status = effectSuite().getPropertySet(handle, &props);
  // Checked before props is wrapped, so a failed call never yields a PropertySet around a null
  // handle.
  throwSuiteStatusException(status);
  return PropertySet(props);
}

ImageEffect* getImageEffectInstance(OfxImageEffectHandle handle) {
  PropertySet props = fetchEffectProps(handle);
  // The cast is unchecked: the property must hold exactly an ImageEffect pointer.
  auto* instance = static_cast<ImageEffect*>(props.propGetPointer(kOfxPropInstanceData, 0, true));
  Log::error(instance == nullptr, "Instance data handle in effect instance properties is NULL!");
  return instance;
}

ImageEffect& requireImageEffectInstance(OfxImageEffectHandle handle) {
  ImageEffect* instance = getImageEffectInstance(handle);
  // This throws for a bad handle, so the dereference below is never reached with null.
  if (!instance) throwSuiteStatusException(kOfxStatErrBadHandle);
  return *instance;
}

}  // namespace Private
}  // namespace OFX
