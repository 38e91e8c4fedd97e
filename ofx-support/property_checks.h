// Check hooks: each new property set of the layer is handed to one of these. They
// check nothing, on purpose: they exist so that a debugging build has one place per
// kind of object to validate what the host gave. Each takes its set by value, so the
// only thing a call does is make and drop a copy; keep the calls and the empty bodies.
#pragma once

#include <string>

#include "ofx-support/param_types.h"
#include "ofx-support/property_set.h"

namespace OFX {
namespace Private {

void checkEffectDescriptorProperties(PropertySet props);
void checkEffectInstanceProperties(PropertySet props);
void checkClipDescriptorProperties(PropertySet props);
void checkClipInstanceProperties(PropertySet props);
void checkImageProperties(PropertySet props);
void checkActionArguments(const std::string& action, PropertySet inArgs, PropertySet outArgs);
// Every new parameter descriptor (isDescriptor true) and parameter instance (false).
void checkParamProperties(ParamTypeEnum type, PropertySet props, bool isDescriptor);
// Called by every load action.
void initPropertyChecks();

}  // namespace Private
}  // namespace OFX
