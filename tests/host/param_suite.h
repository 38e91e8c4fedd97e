// The test host's parameter suite: parameter sets and parameters with the properties a
// host gives each type, values for every type, keys with times and interpolations,
// edit blocks, and a real OfxParameterSuiteV1 over them.
//
// Values. A parameter without keys has one value for all times. Setting a value at a
// time makes (or replaces) a key there, and a parameter with keys is animating
// ("OfxParamPropIsAnimating" follows the key count). Between two keys doubles are
// interpolated linearly, integers linearly and rounded to the nearest, booleans,
// choices, texts step (the earlier key holds); a key whose interpolation is
// "OfxZorvaKeyframeInterpolationHold" holds up to the next key; before the first key
// and after the last the nearest key holds. The plain getValue reads at the host's
// current time (0 unless set), and the plain setValue writes the one value, or the key
// at the current time when the parameter is animating. Derivatives and integrals are
// those of that piecewise function (doubles only).
//
// Transport. Values travel as the published suite defines them: ints (integer,
// boolean, choice) as int, doubles (double, 2D, 3D, RGB, RGBA) as double, texts
// (string, custom) as const char* in and char** out, the host's image parameter as an
// OfxPropertySetHandle* out. Texts handed to the plug-in live as long as the parameter.
//
// Names are byte strings: sets find parameters by exact byte comparison.
//
// Every suite call is recorded in the host's CallLog, in order, as a Call whose op is
// the function's name ("paramDefine", "paramGetValueAtTime", ...):
//  - parameter-set functions: set = the set's label, property = the parameter's name
//    (paramDefine: value = the type; paramEditBegin: value = the label);
//  - parameter functions: set = the parameter's name, value = the arguments and then
//    the outputs as comma-separated texts (times first, valueText for numbers; texts as
//    they are), e.g. paramSetValueAtTime at 2 with 0.5 is "2, 0.5".
// Parameter property sets are labelled with the parameter's name, so their property
// traffic shows in the same log.
//
// Failures. Any function can be removed from the table (the plug-in then sees null),
// made to answer a status (after a number of calls that pass, optionally still doing
// its work first), or given a one-shot callback that runs as its last step.
#pragma once

#include <cstdarg>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/property_store.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class ParamSuite;
class HostParamSet;

// How a parameter type's value travels and is stored.
enum class ValueKind { None, Int, Double, Text, Image };

struct ParamValue {
  std::vector<double> numbers;  // ints are stored exactly as doubles
  std::string text;
  OfxPropertySetHandle image = nullptr;
};

struct Key {
  double time = 0.0;
  ParamValue value;
  std::string interpolation;  // a kOfxZorvaKeyframeInterpolation text
};

class HostParam {
 public:
  HostParam(ParamSuite& suite, std::string name, std::string type, bool instance);
  ~HostParam();
  HostParam(const HostParam&) = delete;
  HostParam& operator=(const HostParam&) = delete;

  OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
  // The live parameter of a handle, or null.
  static HostParam* fromHandle(OfxParamHandle handle);

  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  ValueKind kind() const { return kind_; }
  // Numbers in a value (0 for texts, images and parameters without a value).
  int dimension() const { return dimension_; }
  PropertySet& props() { return props_; }
  ParamSuite& suite() { return suite_; }

  // The value without keys (and the default of new instances).
  ParamValue staticValue() const;
  void setStaticValue(const ParamValue& value);
  // Shorthands for tests.
  void setNumbers(std::vector<double> numbers);
  void setText(const std::string& text);
  void setImage(OfxPropertySetHandle image);

  // Keys in time order.
  std::vector<Key> keys() const;
  // Makes or replaces the key at the time (interpolation Linear for a new key).
  void setKey(double time, const ParamValue& value);
  bool setKeyInterpolation(double time, const std::string& interpolation);
  void clearKeys();

  // The value at a time, as the suite answers it.
  ParamValue valueAt(double time) const;
  // Derivative and integral of each number (doubles only).
  std::vector<double> derivativeAt(double time) const;
  std::vector<double> integral(double time1, double time2) const;

  // A text the plug-in may keep pointing to while the parameter lives.
  const char* intern(const std::string& text);

 private:
  friend class ParamSuite;
  friend class HostParamSet;
  friend struct ParamSuiteCalls;
  friend struct KeyframeSuiteCalls;

  void updateAnimating();
  // Index of the key segment containing t (keys[i] <= t < keys[i+1]), or -1 / size-1
  // outside them.
  int segmentAt(double time) const;
  // The value of segment i at t, continuous within the segment.
  std::vector<double> numbersInSegment(int segment, double time) const;

  ParamSuite& suite_;
  std::string name_;
  std::string type_;
  ValueKind kind_;
  int dimension_;
  PropertySet props_;
  ParamValue value_;
  std::map<double, Key> keys_;
  std::set<std::string> interned_;
};

class HostParamSet {
 public:
  struct EditRecord {
    bool begin;         // paramEditBegin (true) or paramEditEnd
    std::string label;  // the label of a begin; "" for an end
  };

  HostParamSet(ParamSuite& suite, std::string label, bool instance);
  ~HostParamSet();
  HostParamSet(const HostParamSet&) = delete;
  HostParamSet& operator=(const HostParamSet&) = delete;

  OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
  static HostParamSet* fromHandle(OfxParamSetHandle handle);

  const std::string& label() const { return label_; }
  bool isInstance() const { return instance_; }
  PropertySet& props() { return props_; }

  // Adds a parameter as paramDefine does (without a log entry); null when the name
  // exists or the type is not a parameter type.
  HostParam* add(const std::string& name, const std::string& type);
  HostParam* find(const std::string& name);
  // Parameters in the order they were added.
  std::vector<HostParam*> params();
  std::vector<EditRecord> editBlocks() const;

 private:
  friend class ParamSuite;
  friend struct ParamSuiteCalls;

  ParamSuite& suite_;
  std::string label_;
  bool instance_;
  PropertySet props_;
  std::vector<std::unique_ptr<HostParam>> params_;
  std::map<std::string, HostParam*> byName_;
  std::vector<EditRecord> editBlocks_;
};

// The parameter suite of one TestHost, registered as "OfxParameterSuite" version 1.
class ParamSuite : public TestHost::Extension {
 public:
  struct Failure {
    OfxStatus status = kOfxStatOK;
    int passingCalls = 0;    // calls that still pass before the status is answered
    bool stillActs = false;  // do the work (write outputs) and then answer the status
  };

  explicit ParamSuite(TestHost& host);
  ~ParamSuite() override;

  TestHost& host() { return host_; }
  // The table the host hands out; tests may also read it.
  OfxParameterSuiteV1& table() { return table_; }

  // A parameter set of the describe side, or of an instance.
  HostParamSet& makeParamSet(const std::string& label, bool instance = false);
  // A new instance set with a copy of every parameter of `descriptors` (properties
  // as described, values at their defaults), as a host makes one per instance.
  HostParamSet& instantiate(HostParamSet& descriptors, const std::string& label);

  // Removes the named function from the table, or puts every function back.
  void removeFunction(const std::string& function);
  void restoreFunctions();
  void fail(const std::string& function, Failure failure);
  void fail(const std::string& function, OfxStatus status) { fail(function, Failure{status, 0, false}); }
  void clearFailures();
  // Runs once, as the last step of the function's next call.
  void afterNextCall(const std::string& function, std::function<void()> callback);

  double currentTime() const;
  void setCurrentTime(double time);

  // The mutex of every parameter's state.
  std::recursive_mutex& mutex() { return mutex_; }

 private:
  friend struct ParamSuiteCalls;
  friend struct KeyframeSuiteCalls;

  // Whether the call answers an injected status (counted per call).
  bool injected(const std::string& function, Failure& failure);
  void runAfterCall(const std::string& function);
  void record(const std::string& set, const std::string& function, const std::string& property,
              const std::string& value, OfxStatus status);

  TestHost& host_;
  OfxParameterSuiteV1 table_;
  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<HostParamSet>> sets_;
  std::map<std::string, Failure> failures_;
  std::map<std::string, int> callCounts_;
  std::map<std::string, std::function<void()>> afterCall_;
  double currentTime_ = 0.0;
};

// The type names of every parameter type, the host's image type included.
ValueKind valueKindOf(const std::string& type);
int dimensionOf(const std::string& type);
bool isParamType(const std::string& type);

}  // namespace ofxtest
