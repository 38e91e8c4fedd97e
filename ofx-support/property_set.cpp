/*
 * Carries PropertySet's reads and writes to the host in one fixed sequence. A value call wraps the
 * suite function in a lambda, callHost runs it on the current property suite, and a status other
 * than kOfxStatOK goes to the log. Then, if the caller asked for it, throwPropertyException may
 * turn the status into an exception; the trace line comes last, so a call that throws doesn't
 * write it. An object's only state is its handle, while the suite pointer is shared by all objects
 * and must be set before calls can succeed.
 */
#include "ofx-support/property_set.h"

#include "ofx-support/exceptions.h"
#include "ofx-support/log.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace {
// With false, throwPropertyException would let the two statuses for unknown and unsupported
// properties pass, and a throwing getter would return its initial value instead of raising.
constexpr bool throwOnUnsupported = true;
// While above 0, every value call writes its trace line.
constexpr int traceLevel = 1;

// Calls the host's property suite. Without one (no successful load) a throwing call
// reports the missing suite; a non-throwing one sees kOfxStatErrMissingHostFeature.
template <typename Call>
OfxStatus callHost(bool throwOnFailure, Call call) {
  // The shared pointer is tested on every call, so a suite that is set or cleared later takes
  // effect at the next call of any existing PropertySet.
  if (!Private::propertySuite) {
    if (throwOnFailure) Private::throwSuiteNotObtained(kOfxPropertySuite);
    return kOfxStatErrMissingHostFeature;
  }
  // The lambda runs before callHost returns, which is why the callers can capture their arguments
  // and locals by reference.
  return call(*Private::propertySuite);
}
}  // namespace

// The class's only virtual function is defined out of line, so under the Itanium C++ ABI the
// vtable is emitted with this file.
PropertySet::~PropertySet() = default;

bool PropertySet::getThrowOnUnsupportedProperties() { return throwOnUnsupported; }

// Tells the two property-specific failures apart from the general ones, because only here is the
// property's name still at hand to put into the exception.
void throwPropertyException(OfxStatus status, const std::string& propertyName) {
  switch (status) {
    case kOfxStatErrUnknown:
    case kOfxStatErrUnsupported:
      if (throwOnUnsupported) throw Exception::PropertyUnknownToHost(propertyName.c_str());
      return;
    case kOfxStatErrValue:
      throw Exception::PropertyValueIllegalToHost(propertyName.c_str());
    default:
      // kOfxStatOK and the replies pass, exhausted memory is std::bad_alloc, any
      // other status an Exception::Suite: the rule of every suite call.
      throwSuiteStatusException(status);
  }
}

// The arguments change order on the way: the suite takes the index before the value. The pointer
// is handed over as it is, and this class neither copies nor frees what it points to.
void PropertySet::propSetPointer(const char* property, void* value, int index, bool throwOnFailure) const {
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propSetPointer(handle_, property, index, value);
  });
  // Logged before the throw below, so the trace keeps the property, index and status even if a
  // caller swallows the exception. A reply status also counts as a failure here, although it
  // raises nothing afterwards.
  Log::error(status != kOfxStatOK, "Failed on setting pointer property %s[%d] to %p, host returned status %s;",
             property, index, value, mapStatusToString(status));
  // The name becomes a std::string on every throwing call, even a successful one, so property must
  // not be null.
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Set pointer property %s[%d] to be %p.", property, index, value);
}

// The host receives a plain C string: it sees the text only up to the first null character, and
// the pointer is good only while value lives.
void PropertySet::propSetString(const char* property, const std::string& value, int index, bool throwOnFailure) const {
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propSetString(handle_, property, index, value.c_str());
  });
  Log::error(status != kOfxStatOK, "Failed on setting string property %s[%d] to %s, host returned status %s;", property,
             index, value.c_str(), mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Set string property %s[%d] to be %s.", property, index, value.c_str());
}

void PropertySet::propSetDouble(const char* property, double value, int index, bool throwOnFailure) const {
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propSetDouble(handle_, property, index, value);
  });
  // The format prints six decimals, so 0.0000001 shows as 0.000000 in the trace while the host is
  // given the full value.
  Log::error(status != kOfxStatOK, "Failed on setting double property %s[%d] to %lf, host returned status %s;",
             property, index, value, mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Set double property %s[%d] to be %lf.", property, index, value);
}

void PropertySet::propSetInt(const char* property, int value, int index, bool throwOnFailure) const {
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propSetInt(handle_, property, index, value);
  });
  Log::error(status != kOfxStatOK, "Failed on setting int property %s[%d] to %d, host returned status %s (%d);",
             property, index, value, mapStatusToString(status), status);
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Set int property %s[%d] to be %d.", property, index, value);
}

void* PropertySet::propGetPointer(const char* property, int index, bool throwOnFailure) const {
  // Stays null if the host does not write to it or there is no suite, which is what a non-throwing
  // caller then gets back.
  void* value = nullptr;
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propGetPointer(handle_, property, index, &value);
  });
  Log::error(status != kOfxStatOK, "Failed on getting pointer property %s[%d], host returned status %s;", property,
             index, mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Retrieved pointer property %s[%d], was given %p.", property, index, value);
  return value;
}

std::string PropertySet::propGetString(const char* property, int index, bool throwOnFailure) const {
  // Starts as null so that a failed call, which may leave it unwritten, is recognised below rather
  // than read as a stray pointer.
  char* text = nullptr;
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propGetString(handle_, property, index, &text);
  });
  // The host's text is copied at once; a host that answers without a text gives "".
  std::string value = text ? text : "";
  Log::error(status != kOfxStatOK, "Failed on getting string property %s[%d], host returned status %s;", property,
             index, mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Retrieved string property %s[%d], was given %s.", property, index, value.c_str());
  return value;
}

double PropertySet::propGetDouble(const char* property, int index, bool throwOnFailure) const {
  // A non-throwing caller can't tell a failed read from a stored 0.0; where the difference
  // matters, pass throwOnFailure as true.
  double value = 0.0;
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propGetDouble(handle_, property, index, &value);
  });
  Log::error(status != kOfxStatOK, "Failed on getting double property %s[%d], host returned status %s;", property,
             index, mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Retrieved double property %s[%d], was given %lf.", property, index, value);
  return value;
}

int PropertySet::propGetInt(const char* property, int index, bool throwOnFailure) const {
  int value = 0;
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propGetInt(handle_, property, index, &value);
  });
  Log::error(status != kOfxStatOK, "Failed on getting int property %s[%d], host returned status %s;", property, index,
             mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Retrieved int property %s[%d], was given %d.", property, index, value);
  return value;
}

// Counts the elements of the property, so valid read indices run from 0 to the result minus 1, and
// the result itself is the index at which an append writes.
int PropertySet::propGetDimension(const char* property, bool throwOnFailure) const {
  int count = 0;
  OfxStatus status = callHost(throwOnFailure, [&](const OfxPropertySuiteV1& suite) {
    return suite.propGetDimension(handle_, property, &count);
  });
  Log::error(status != kOfxStatOK, "Failed on fetching dimension for property %s, host returned status %s.", property,
             mapStatusToString(status));
  if (throwOnFailure) throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Fetched dimension of property %s, returned %d.", property, count);
  return count;
}

// Takes no index because the suite resets the property as a whole. Passing true to callHost means
// that a missing suite raises as well, instead of coming back as a status.
void PropertySet::propReset(const char* property) const {
  OfxStatus status =
      callHost(true, [&](const OfxPropertySuiteV1& suite) { return suite.propReset(handle_, property); });
  Log::error(status != kOfxStatOK, "Failed on reseting property %s to its defaults, host returned status %s.", property,
             mapStatusToString(status));
  throwPropertyException(status, property);
  if (traceLevel > 0) Log::print("Reset property %s.", property);
}

}  // namespace OFX
