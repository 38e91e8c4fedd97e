/*
 * Gives each check hook an empty definition, so callers can link and call them unconditionally;
 * the by-value sets are copies of handles, dropped on return.
 */
#include "ofx-support/property_checks.h"

namespace OFX {
namespace Private {

void checkEffectDescriptorProperties(PropertySet) {}
void checkEffectInstanceProperties(PropertySet) {}
void checkClipDescriptorProperties(PropertySet) {}
void checkClipInstanceProperties(PropertySet) {}
void checkImageProperties(PropertySet) {}
void checkParamProperties(ParamTypeEnum, PropertySet, bool) {}
void checkActionArguments(const std::string&, PropertySet, PropertySet) {}
void initPropertyChecks() {}

}  // namespace Private
}  // namespace OFX
