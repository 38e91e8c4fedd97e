/*
 * Writes a parameter interact's size properties into the set the descriptor holds, so
 * setPropertySet must have supplied the host's set before a setter runs.
 */
#include "ofx-support/interact_descriptor.h"

#include "ofx-support/api/ofx.h"

namespace OFX {

ParamInteractDescriptor::~ParamInteractDescriptor() = default;

void ParamInteractDescriptor::setInteractSizeAspect(double aspect) {
  getPropertySet().propSetDouble(kOfxParamPropInteractSizeAspect, aspect, 0, true);
}

void ParamInteractDescriptor::setInteractMinimumSize(int x, int y) {
  // If the host refuses index 0, the throw leaves index 1 unwritten.
  getPropertySet().propSetInt(kOfxParamPropInteractMinimumSize, x, 0, true);
  getPropertySet().propSetInt(kOfxParamPropInteractMinimumSize, y, 1, true);
}

void ParamInteractDescriptor::setInteractPreferredSize(int x, int y) {
  getPropertySet().propSetInt(kOfxParamPropInteractPreferedSize, x, 0, true);
  getPropertySet().propSetInt(kOfxParamPropInteractPreferedSize, y, 1, true);
}

}  // namespace OFX
