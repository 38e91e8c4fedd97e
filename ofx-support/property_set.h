// A host property set seen through the host's property suite.
//
// The host owns every property set; PropertySet wraps one handle and owns nothing,
// so copying it copies the handle and destroying it releases nothing. Every value
// call takes an explicit throwOnFailure: with false a host failure is only written to
// the trace (and the value before the call is returned); with true it raises the
// exception that throwPropertyException assigns to the host's status.
#pragma once

#include <string>

#include "ofx-support/api/ofx_property.h"

namespace OFX {

class PropertySet {
 public:
  PropertySet(OfxPropertySetHandle handle = nullptr) : handle_(handle) {}
  virtual ~PropertySet();

  void propSetHandle(OfxPropertySetHandle handle) { handle_ = handle; }
  OfxPropertySetHandle propGetHandle() const { return handle_; }

  // Whether kOfxStatErrUnknown and kOfxStatErrUnsupported raise
  // Exception::PropertyUnknownToHost (always true).
  static bool getThrowOnUnsupportedProperties();

  void propSetPointer(const char* property, void* value, int index, bool throwOnFailure) const;
  void propSetString(const char* property, const std::string& value, int index, bool throwOnFailure) const;
  void propSetDouble(const char* property, double value, int index, bool throwOnFailure) const;
  void propSetInt(const char* property, int value, int index, bool throwOnFailure) const;
  // At index 0.
  void propSetPointer(const char* property, void* value, bool throwOnFailure) const {
    propSetPointer(property, value, 0, throwOnFailure);
  }
  void propSetString(const char* property, const std::string& value, bool throwOnFailure) const {
    propSetString(property, value, 0, throwOnFailure);
  }
  void propSetDouble(const char* property, double value, bool throwOnFailure) const {
    propSetDouble(property, value, 0, throwOnFailure);
  }
  void propSetInt(const char* property, int value, bool throwOnFailure) const {
    propSetInt(property, value, 0, throwOnFailure);
  }

  // On failure without throwing: null, the empty text, 0.0, 0.
  void* propGetPointer(const char* property, int index, bool throwOnFailure) const;
  std::string propGetString(const char* property, int index, bool throwOnFailure) const;
  std::string propGetString(const char* property, bool throwOnFailure) const {
    return propGetString(property, 0, throwOnFailure);
  }
  double propGetDouble(const char* property, int index, bool throwOnFailure) const;
  int propGetInt(const char* property, int index, bool throwOnFailure) const;
  // The number of elements; 0 on failure without throwing.
  int propGetDimension(const char* property, bool throwOnFailure) const;
  // Back to the host's defaults; always throws on failure.
  void propReset(const char* property) const;

 private:
  OfxPropertySetHandle handle_;
};

// The failure rule of every property call: nothing for kOfxStatOK and the three
// replies; Exception::PropertyUnknownToHost (with the name) for kOfxStatErrUnknown
// and kOfxStatErrUnsupported; std::bad_alloc for kOfxStatErrMemory;
// Exception::PropertyValueIllegalToHost (with the name) for kOfxStatErrValue;
// throwSuiteStatusException for every other status.
void throwPropertyException(OfxStatus status, const std::string& propertyName);

}  // namespace OFX
