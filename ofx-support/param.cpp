// The properties every parameter instance has, and the animation and keys of value
// parameters.
#include <stdexcept>
#include <string>

#include "ofx-support/exceptions.h"
#include "ofx-support/param_host.h"
#include "ofx-support/param_set.h"
#include "ofx-support/params.h"
#include "ofx-support/property_checks.h"

namespace OFX {

// ---- Param ----

Param::Param(ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle)
    : name_(name), type_(type), paramHandle_(handle), paramSet_(paramSet) {
  OfxPropertySetHandle props = nullptr;
  // The host is asked for the instance's property set, which must be bound to paramProps_ before
  // the check below can read anything from it. A failing status throws first, so the check does
  // not run on an unbound set.
  OfxStatus status = Private::paramSuite().paramGetPropertySet(paramHandle_, &props);
  throwSuiteStatusException(status);
  paramProps_.propSetHandle(props);
  // The last argument is false for an instance; ParamDescriptor passes true for the same check on
  // a descriptor.
  Private::checkParamProperties(type_, paramProps_, false);
}

Param::~Param() = default;

// A failed write of the main label throws, while the short and long labels pass false and so do
// not insist on success.
void Param::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
  paramProps_.propSetString(kOfxPropLabel, label, true);
  paramProps_.propSetString(kOfxPropShortLabel, shortLabel, false);
  paramProps_.propSetString(kOfxPropLongLabel, longLabel, false);
}

// Mirrors setLabels: the main label has to be readable, the other two are read without throwing on
// failure.
void Param::getLabels(std::string& label, std::string& shortLabel, std::string& longLabel) const {
  label = paramProps_.propGetString(kOfxPropLabel, true);
  shortLabel = paramProps_.propGetString(kOfxPropShortLabel, false);
  longLabel = paramProps_.propGetString(kOfxPropLongLabel, false);
}

void Param::setIsSecret(bool secret) { paramProps_.propSetInt(kOfxParamPropSecret, secret ? 1 : 0, true); }

// The 0 is the property index, not a default value; any nonzero answer counts as true.
bool Param::getIsSecret() const { return paramProps_.propGetInt(kOfxParamPropSecret, 0, true) != 0; }

void Param::setHint(const std::string& hint) { paramProps_.propSetString(kOfxParamPropHint, hint, false); }

std::string Param::getHint() const { return paramProps_.propGetString(kOfxParamPropHint, false); }

std::string Param::getScriptName() const { return paramProps_.propGetString(kOfxParamPropScriptName, false); }

void Param::setEnabled(bool enabled) { paramProps_.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0, true); }

bool Param::getIsEnable() const { return paramProps_.propGetInt(kOfxParamPropEnabled, 0, true) != 0; }

// The property receives the bare address. Nothing here copies or deletes the data, so the caller
// must keep it alive for as long as someone may read it back.
void Param::setDataPtr(void* data) { paramProps_.propSetPointer(kOfxParamPropDataPtr, data, true); }

GroupParam* Param::getParent() const {
  // The property holds the parent's name, not a handle. An empty name means that the parameter
  // sits in no group and gives null; otherwise the owning set resolves the name, so paramSet_ must
  // still be alive.
  std::string parent = paramProps_.propGetString(kOfxParamPropParent, true);
  if (parent.empty()) return nullptr;
  return paramSet_->fetchGroupParam(parent);
}

// ---- ValueParam ----

ValueParam::ValueParam(ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle)
    : Param(paramSet, name, type, handle) {}

void ValueParam::setEvaluateOnChange(bool evaluate) {
  paramProps_.propSetInt(kOfxParamPropEvaluateOnChange, evaluate ? 1 : 0, true);
}

bool ValueParam::getEvaluateOnChange() const {
  return paramProps_.propGetInt(kOfxParamPropEvaluateOnChange, 0, true) != 0;
}

bool ValueParam::getIsAnimating() const { return paramProps_.propGetInt(kOfxParamPropIsAnimating, 0, true) != 0; }

bool ValueParam::getIsAutoKeying() const { return paramProps_.propGetInt(kOfxParamPropIsAutoKeying, 0, true) != 0; }

bool ValueParam::getIsPersistant() const { return paramProps_.propGetInt(kOfxParamPropPersistant, 0, true) != 0; }

CacheInvalidationEnum ValueParam::getCacheInvalidation() const {
  // The host keeps this setting as text, which is translated to the enum on each call.
  return mapStringToCacheInvalidation(paramProps_.propGetString(kOfxParamPropCacheInvalidation, true));
}

int ValueParam::getNumKeys() const {
  auto fn = Private::requireParamFunction(Private::paramSuite().paramGetNumKeys, "paramGetNumKeys");
  // The host counts in unsigned int; the count is narrowed to int to match the key indices used by
  // getKeyTime and getKeyIndex.
  unsigned int count = 0;
  throwSuiteStatusException(fn(paramHandle_, &count));
  return static_cast<int>(count);
}

double ValueParam::getKeyTime(int index) const {
  auto fn = Private::requireParamFunction(Private::paramSuite().paramGetKeyTime, "paramGetKeyTime");
  OfxTime time = 0.0;
  // A negative index is not rejected here: with a 32-bit unsigned int, -1 reaches the host as
  // 4294967295, and it is for the host to answer that no such key exists.
  OfxStatus status = fn(paramHandle_, static_cast<unsigned int>(index), &time);
  // This test must precede the general status check, which would otherwise report a bad index as
  // an ordinary suite failure instead of std::out_of_range.
  if (status == kOfxStatFailed) throw std::out_of_range("ValueParam::getKeyTime key index out of range");
  throwSuiteStatusException(status);
  return time;
}

int ValueParam::getKeyIndex(double time, KeySearchEnum search) const {
  auto fn = Private::requireParamFunction(Private::paramSuite().paramGetKeyIndex, "paramGetKeyIndex");
  // The host takes the direction as a sign: -1 for backwards, 0 for the nearest key, and 1 for
  // every other search value.
  int direction = search == eKeySearchBackwards ? -1 : search == eKeySearchNear ? 0 : 1;
  int index = 0;
  OfxStatus status = fn(paramHandle_, time, direction, &index);
  // Finding no key is a normal result here, reported as -1, so callers must test for it before
  // passing the index on to getKeyTime.
  if (status == kOfxStatFailed) return -1;
  throwSuiteStatusException(status);
  return index;
}

void ValueParam::deleteKeyAtTime(double time) {
  auto fn = Private::requireParamFunction(Private::paramSuite().paramDeleteKey, "paramDeleteKey");
  OfxStatus status = fn(paramHandle_, time);
  if (status == kOfxStatFailed) return;  // no key at that time
  throwSuiteStatusException(status);
}

void ValueParam::deleteAllKeys() {
  auto fn = Private::requireParamFunction(Private::paramSuite().paramDeleteAllKeys, "paramDeleteAllKeys");
  // Unlike deleteKeyAtTime, this does not single out kOfxStatFailed: the status goes straight to
  // the general check.
  throwSuiteStatusException(fn(paramHandle_));
}

KeyframeInterpolationEnum ValueParam::getKeyInterpolation(double time) const {
  if (!Private::keyframeSuite) throwHostMissingSuiteException("zorvaKeyframeSuite");
  // Starts as null so that a host which answers OK without setting it yields an empty name below
  // rather than a read through a wild pointer.
  char* text = nullptr;
  throwSuiteStatusException(Private::keyframeSuite->paramGetKeyInterpolation(paramHandle_, time, &text));
  // The host's text is copied at once; no text at all is no interpolation name either.
  std::string name = text ? text : "";
  return mapStringToKeyframeInterpolation(name);
}

void ValueParam::setKeyInterpolation(double time, KeyframeInterpolationEnum interpolation) {
  if (!Private::keyframeSuite) throwHostMissingSuiteException("zorvaKeyframeSuite");
  // The mapping gives null for a value it has no text for; the exception then carries the enum's
  // number as its message.
  const char* text = mapKeyframeInterpolationToString(interpolation);
  // Handing the host no text is not a request it defines: refuse it here.
  if (!text) throw std::invalid_argument(std::to_string(static_cast<int>(interpolation)));
  throwSuiteStatusException(Private::keyframeSuite->paramSetKeyInterpolation(paramHandle_, time, text));
}

}  // namespace OFX
