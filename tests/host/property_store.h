// The test host's property sets: a typed, multi-dimensional property store behind a
// real OfxPropertySuiteV1 (propertySuiteV1()).
//
// A handle is the address of a live PropertySet; the suite answers
// kOfxStatErrBadHandle for any other handle. Each property has one type (pointer,
// string, double or int) and a list of values; a write at index == dimension appends
// (unless the property's dimension is fixed), a write further out or a read outside
// the values answers kOfxStatErrBadIndex, a property of another type or one the set
// does not have answers kOfxStatErrUnknown. Strings handed to the plug-in stay valid
// as long as the set lives. Any property can be made to answer a chosen status, and
// every call through the suite is recorded, in order, in the set's CallLog.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ofx-support/api/ofx_property.h"

namespace ofxtest {

enum class PropType { Pointer, String, Double, Int };

// One call of the property suite.
struct Call {
  std::string set;  // the property set's label
  std::string op;   // "setPointer" ... "getInt", "setIntN" ..., "getDimension", "reset"
  std::string property;
  int index;          // the index (the count for the N forms; -1 for dimension and reset)
  std::string value;  // the value written or answered as text (see valueText); "" if none
  OfxStatus status;   // what the suite answered
};

// Text of a value in the call log: pointers as "%p", doubles in their shortest exact
// form ("0.5", "1e+100"), ints in decimal, strings as they are.
std::string valueText(const void* pointer);
std::string valueText(double value);
std::string valueText(int value);

class CallLog {
 public:
  void record(Call call);
  std::vector<Call> calls() const;
  void clear();
  // Calls with that operation and property (of any set).
  int count(const std::string& op, const std::string& property) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// Which calls an injected status answers.
enum Access : unsigned { kGet = 1, kSet = 2, kDimension = 4, kReset = 8, kAnyAccess = 15 };

class PropertySet {
 public:
  explicit PropertySet(std::string label = "", CallLog* log = nullptr);
  ~PropertySet();
  PropertySet(const PropertySet&) = delete;
  PropertySet& operator=(const PropertySet&) = delete;

  OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
  // The live set of a handle, or null.
  static PropertySet* fromHandle(OfxPropertySetHandle handle);

  const std::string& label() const { return label_; }
  void setLog(CallLog* log) { log_ = log; }
  CallLog* log() const { return log_; }

  // Defines (or redefines) a property with its values, which are also the defaults a
  // reset returns to.
  PropertySet& definePointer(const std::string& name, std::vector<void*> values = {});
  PropertySet& defineString(const std::string& name, std::vector<std::string> values = {});
  PropertySet& defineDouble(const std::string& name, std::vector<double> values = {});
  PropertySet& defineInt(const std::string& name, std::vector<int> values = {});
  // A write at index == dimension then answers kOfxStatErrBadIndex instead of appending.
  PropertySet& fixDimension(const std::string& name);
  void remove(const std::string& name);
  // Whether a suite write to a property the set lacks creates it with the writer's
  // type (off by default: such a write answers kOfxStatErrUnknown).
  void setAcceptsNewProperties(bool accepts) { acceptsNew_ = accepts; }

  // Direct access for tests: not logged, not subject to injected statuses. The
  // getters throw std::out_of_range for a missing property or index.
  bool has(const std::string& name) const;
  // The names of the set's properties, in name order.
  std::vector<std::string> names() const;
  PropType type(const std::string& name) const;
  int dimension(const std::string& name) const;
  void* getPointer(const std::string& name, int index = 0) const;
  std::string getString(const std::string& name, int index = 0) const;
  double getDouble(const std::string& name, int index = 0) const;
  int getInt(const std::string& name, int index = 0) const;
  std::vector<std::string> getStrings(const std::string& name) const;
  std::vector<double> getDoubles(const std::string& name) const;
  std::vector<int> getInts(const std::string& name) const;

  // From now on the property's calls of these kinds answer `status` and change nothing.
  void injectStatus(const std::string& name, OfxStatus status, unsigned access = kAnyAccess);
  void clearInjectedStatus(const std::string& name);

 private:
  friend struct PropertySuiteCalls;

  struct Value {
    void* pointer = nullptr;
    std::string text;
    double number = 0.0;
    int integer = 0;
  };
  struct Property {
    PropType type = PropType::Int;
    std::vector<Value> values;
    std::vector<Value> defaults;
    bool fixed = false;
  };

  PropertySet& define(const std::string& name, PropType type, std::vector<Value> values);
  const Property& property(const std::string& name) const;
  const Value& value(const std::string& name, PropType type, int index) const;
  // The suite's operations (called with the set's lock not held).
  OfxStatus write(const char* name, PropType type, int index, const Value& value, const std::string& text,
                  const char* op);
  OfxStatus read(const char* name, PropType type, int index, Value& out, const char* op);
  OfxStatus dimensionOf(const char* name, int* count);
  OfxStatus reset(const char* name);
  const char* intern(const std::string& text);
  void record(const char* op, const char* name, int index, const std::string& value, OfxStatus status);
  // Whether a status is injected for this access of the property, and which.
  bool injectedFor(const std::string& name, Access access, OfxStatus& status) const;

  std::string label_;
  CallLog* log_;
  bool acceptsNew_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, Property> properties_;
  std::map<std::string, std::map<unsigned, OfxStatus>> injected_;  // by name, then by single Access bit
  std::set<std::string> interned_;
};

// The property suite over these sets.
const OfxPropertySuiteV1* propertySuiteV1();

}  // namespace ofxtest
