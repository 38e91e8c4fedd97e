/*
 * Implements the parameter suite of a test OpenFX host: parameters with a static value and
 * time-ordered keys, the sets that own them, and the C function table a plugin calls. A call turns
 * its handle into an object through a registry of live addresses, then passes through one wrapper
 * that holds the suite's lock, applies injected failures, does the work, logs the call and fires a
 * pending callback. Describing a plugin fills a descriptor set; instantiate then builds an
 * instance set from its properties. Reads use the static value while there are no keys and the
 * keys once there are some.
 */
#include "tests/host/param_suite.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace ofxtest {
namespace {
// Separate from the suite's own mutex because a handle has to be checked before it is known which
// suite it belongs to. The helpers below hold it just for one operation on the set, so it is not
// held while a suite's mutex is being taken.
std::mutex& liveMutex() {
  static std::mutex m;
  return m;
}
// Addresses of the parameters and parameter sets that exist now. Constructors add and destructors
// remove, so fromHandle can look an address up without dereferencing it.
std::set<const void*>& liveObjects() {
  static std::set<const void*> objects;
  return objects;
}
void addLive(const void* object) {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveObjects().insert(object);
}
void removeLive(const void* object) {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveObjects().erase(object);
}
bool isLive(const void* object) {
  std::lock_guard<std::mutex> lock(liveMutex());
  return liveObjects().count(object) != 0;
}

// How a parameter type stores its value. The dimension counts the numbers in the value, and so
// also the variadic arguments a get or set call takes for numeric kinds; it is 0 for texts, images
// and types without a value.
struct TypeInfo {
  const char* name;
  ValueKind kind;
  int dimension;
};
// Boolean and choice share the Int kind with the integer types, and the colours share Double with
// the double types. Code that has to tell them apart must compare type names, as describeParam and
// numbersInSegment do.
const TypeInfo paramTypes[] = {
    {kOfxParamTypeString, ValueKind::Text, 0},     {kOfxParamTypeInteger, ValueKind::Int, 1},
    {kOfxParamTypeInteger2D, ValueKind::Int, 2},   {kOfxParamTypeInteger3D, ValueKind::Int, 3},
    {kOfxParamTypeDouble, ValueKind::Double, 1},   {kOfxParamTypeDouble2D, ValueKind::Double, 2},
    {kOfxParamTypeDouble3D, ValueKind::Double, 3}, {kOfxParamTypeRGB, ValueKind::Double, 3},
    {kOfxParamTypeRGBA, ValueKind::Double, 4},     {kOfxParamTypeBoolean, ValueKind::Int, 1},
    {kOfxParamTypeChoice, ValueKind::Int, 1},      {kOfxParamTypeCustom, ValueKind::Text, 0},
    {kOfxParamTypeGroup, ValueKind::None, 0},      {kOfxParamTypePage, ValueKind::None, 0},
    {kOfxParamTypePushButton, ValueKind::None, 0}, {kOfxParamTypeImage, ValueKind::Image, 0},
};
// Null for an unknown type. The pointer leads into the constant table, so it stays valid for the
// whole run.
const TypeInfo* typeInfo(const std::string& type) {
  for (const TypeInfo& info : paramTypes)
    if (type == info.name) return &info;
  return nullptr;
}

// Properties whose values are lists that grow by appending; all others keep the
// dimension the host gave them.
bool isListProperty(const std::string& name) {
  return name == kOfxParamPropChoiceOption || name == kOfxParamPropPageChild || name == kOfxPluginPropParamPageOrder;
}

// Has to run again after properties are redefined, as instantiate does once it has copied a
// descriptor's properties over a new parameter's.
void fixDimensions(PropertySet& props) {
  for (const std::string& name : props.names())
    if (!isListProperty(name)) props.fixDimension(name);
}

// The type of the second argument picks the overload: repeat(3, 0.0) gives three doubles,
// repeat(3, 0) three ints. The parentheses matter, since a braced vector<int>{3, 0} would hold the
// two elements 3 and 0.
std::vector<double> repeat(int count, double value) { return std::vector<double>(count, value); }
std::vector<int> repeat(int count, int value) { return std::vector<int>(count, value); }

// The properties a host gives a new parameter of this type.
void describeParam(PropertySet& p, const std::string& name, const std::string& type, bool instance) {
  // Dereferenced without a check, so the type must be in paramTypes. HostParamSet::add makes sure
  // of that before it constructs a parameter.
  const TypeInfo& info = *typeInfo(type);
  const int n = info.dimension;
  p.defineString(kOfxPropType, {instance ? kOfxTypeParameterInstance : kOfxTypeParameter});
  p.defineString(kOfxPropName, {name});
  p.defineString(kOfxPropLabel, {name});
  p.defineString(kOfxPropShortLabel, {name});
  p.defineString(kOfxPropLongLabel, {name});
  p.defineString(kOfxParamPropType, {type});
  p.defineInt(kOfxParamPropSecret, {0});
  p.defineString(kOfxParamPropHint, {""});
  p.defineString(kOfxParamPropScriptName, {name});
  p.defineString(kOfxParamPropParent, {""});
  p.defineInt(kOfxParamPropEnabled, {1});
  p.definePointer(kOfxParamPropDataPtr, {nullptr});
  p.defineInt(kOfxParamPropParameterExpanded, {0});

  if (type == kOfxParamTypeGroup) p.defineInt(kOfxParamPropGroupOpen, {1});
  if (type == kOfxParamTypePage) p.defineString(kOfxParamPropPageChild, {});
  // Groups, pages and push buttons stop here and get no default and no animation properties.
  // updateAnimating relies on this when it tests for kOfxParamPropIsAnimating.
  if (info.kind == ValueKind::None) return;

  p.definePointer(kOfxParamPropInteractV1, {nullptr});
  p.defineInt(kOfxParamPropInteractSize, {0, 0});
  p.defineDouble(kOfxParamPropInteractSizeAspect, {1.0});
  p.defineInt(kOfxParamPropInteractMinimumSize, {10, 10});
  p.defineInt(kOfxParamPropInteractPreferedSize, {10, 10});
  p.defineInt(kOfxParamPropAnimates, {1});
  p.defineInt(kOfxParamPropIsAnimating, {0});
  p.defineInt(kOfxParamPropIsAutoKeying, {0});
  p.defineInt(kOfxParamPropPersistant, {1});
  p.defineInt(kOfxParamPropEvaluateOnChange, {1});
  p.defineInt(kOfxParamPropPluginMayWrite, {0});
  p.defineInt(kOfxParamPropCanUndo, {1});
  p.defineString(kOfxParamPropCacheInvalidation, {kOfxParamInvalidateValueChange});

  // Chosen by type name and not by kind: a boolean or choice gets an integer default of 0 below
  // but no range, and an RGB colour gets three 0.0 defaults but no range, increment or digits.
  const bool integers =
      type == kOfxParamTypeInteger || type == kOfxParamTypeInteger2D || type == kOfxParamTypeInteger3D;
  const bool doubles = type == kOfxParamTypeDouble || type == kOfxParamTypeDouble2D || type == kOfxParamTypeDouble3D;
  if (info.kind == ValueKind::Int) p.defineInt(kOfxParamPropDefault, repeat(n, 0));
  if (info.kind == ValueKind::Double) p.defineDouble(kOfxParamPropDefault, repeat(n, 0.0));
  if (info.kind == ValueKind::Text) p.defineString(kOfxParamPropDefault, {""});
  if (integers) {
    p.defineInt(kOfxParamPropMin, repeat(n, INT_MIN));
    p.defineInt(kOfxParamPropMax, repeat(n, INT_MAX));
    p.defineInt(kOfxParamPropDisplayMin, repeat(n, INT_MIN));
    p.defineInt(kOfxParamPropDisplayMax, repeat(n, INT_MAX));
  }
  if (doubles) {
    p.defineDouble(kOfxParamPropMin, repeat(n, -DBL_MAX));
    p.defineDouble(kOfxParamPropMax, repeat(n, DBL_MAX));
    p.defineDouble(kOfxParamPropDisplayMin, repeat(n, -DBL_MAX));
    p.defineDouble(kOfxParamPropDisplayMax, repeat(n, DBL_MAX));
    p.defineDouble(kOfxParamPropIncrement, {1.0});
    p.defineInt(kOfxParamPropDigits, {2});
    p.defineString(kOfxParamPropDoubleType, {kOfxParamDoubleTypePlain});
  }
  if (type == kOfxParamTypeDouble) p.defineInt(kOfxParamPropShowTimeMarker, {0});
  if (type == kOfxParamTypeDouble2D) p.defineDouble(kOfxParamPropColorWheelLevel, {1.0});
  if (n == 2 && (integers || doubles)) p.defineString(kOfxParamPropDimensionLabel, {"x", "y"});
  if (n == 3 && (integers || doubles)) p.defineString(kOfxParamPropDimensionLabel, {"x", "y", "z"});
  if (type == kOfxParamTypeRGB || type == kOfxParamTypeRGBA) {
    std::vector<std::string> labels = {"r", "g", "b"};
    if (n == 4) labels.push_back("a");
    p.defineString(kOfxParamPropDimensionLabel, labels);
    p.defineString(kOfxParamColorDefaultColorspace, {kOfxParamColorColorspaceRGB});
  }
  if (type == kOfxParamTypeString) {
    p.defineString(kOfxParamPropStringMode, {kOfxParamStringIsSingleLine});
    p.defineInt(kOfxParamPropStringFilePathExists, {1});
  }
  // Starts empty and is grown by the plugin, one option at a time; isListProperty keeps its
  // dimension from being fixed.
  if (type == kOfxParamTypeChoice) p.defineString(kOfxParamPropChoiceOption, {});
  if (type == kOfxParamTypeCustom) p.definePointer(kOfxParamPropCustomInterpCallbackV1, {nullptr});
  if (type == kOfxParamTypeImage) p.defineInt(kOfxParamImageHideGrabFromPreview, {0});
}

// Defines in the target each property the source has, with the source's type and values.
// Properties found just in the target stay as they are.
void copyProperties(const PropertySet& from, PropertySet& to) {
  for (const std::string& name : from.names()) {
    const int n = from.dimension(name);
    switch (from.type(name)) {
      case PropType::Pointer: {
        std::vector<void*> values;
        for (int i = 0; i < n; ++i) values.push_back(from.getPointer(name, i));
        to.definePointer(name, values);
        break;
      }
      case PropType::String:
        to.defineString(name, from.getStrings(name));
        break;
      case PropType::Double:
        to.defineDouble(name, from.getDoubles(name));
        break;
      case PropType::Int:
        to.defineInt(name, from.getInts(name));
        break;
    }
  }
}

// The value a new parameter starts with: its default.
ParamValue defaultValue(const HostParam& param, PropertySet& props) {
  // Integers are widened to double, which holds a 32-bit int exactly, so both numeric kinds share
  // the numbers vector. Images and types without a value have no default property and get an empty
  // ParamValue.
  ParamValue value;
  switch (param.kind()) {
    case ValueKind::Int:
      for (int v : props.getInts(kOfxParamPropDefault)) value.numbers.push_back(v);
      break;
    case ValueKind::Double:
      value.numbers = props.getDoubles(kOfxParamPropDefault);
      break;
    case ValueKind::Text:
      value.text = props.getString(kOfxParamPropDefault);
      break;
    default:
      break;
  }
  return value;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
  return out;
}
}  // namespace

// An unknown type answers None, just as a group or page does; isParamType tells the two cases
// apart.
ValueKind valueKindOf(const std::string& type) {
  const TypeInfo* info = typeInfo(type);
  return info ? info->kind : ValueKind::None;
}

int dimensionOf(const std::string& type) {
  const TypeInfo* info = typeInfo(type);
  return info ? info->dimension : 0;
}

bool isParamType(const std::string& type) { return typeInfo(type) != nullptr; }

// ---- HostParam ----

HostParam::HostParam(ParamSuite& suite, std::string name, std::string type, bool instance)
    : suite_(suite),
      name_(std::move(name)),
      type_(std::move(type)),
      kind_(valueKindOf(type_)),
      dimension_(dimensionOf(type_)),
      props_(name_, &suite.host().log()) {
  // The order matters: the description creates the default that defaultValue reads. Registering
  // comes last, so a handle resolves only once the properties and the value are in place.
  describeParam(props_, name_, type_, instance);
  fixDimensions(props_);
  value_ = defaultValue(*this, props_);
  addLive(this);
}

HostParam::~HostParam() { removeLive(this); }

// The cast alone reads no memory. The address is looked up among the live objects first, so a
// handle whose object has been destroyed answers null instead of being dereferenced.
HostParam* HostParam::fromHandle(OfxParamHandle handle) {
  auto* param = reinterpret_cast<HostParam*>(handle);
  return isLive(param) ? param : nullptr;
}

ParamValue HostParam::staticValue() const {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  return value_;
}

// Leaves the keys alone. While the parameter has keys, valueAt answers from them and this value
// does not show.
void HostParam::setStaticValue(const ParamValue& value) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  value_ = value;
}

// Replaces the numbers and keeps the text and image. The vector needs at least as many numbers as
// the parameter's dimension, since writeOutputs and integral index that many without checking.
void HostParam::setNumbers(std::vector<double> numbers) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  value_.numbers = std::move(numbers);
}

void HostParam::setText(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  value_.text = text;
}

void HostParam::setImage(OfxPropertySetHandle image) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  value_.image = image;
}

// A copy in ascending time order, taken under the lock, so later edits to the keys do not affect
// it.
std::vector<Key> HostParam::keys() const {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  std::vector<Key> out;
  for (const auto& entry : keys_) out.push_back(entry.second);
  return out;
}

// A key already at exactly this time gets the new value but keeps its interpolation; a new key
// starts out linear. Times are compared as exact doubles, so 1.0 and 1.0000001 are two keys.
void HostParam::setKey(double time, const ParamValue& value) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  auto found = keys_.find(time);
  if (found != keys_.end()) {
    found->second.value = value;
  } else {
    keys_.emplace(time, Key{time, value, kOfxZorvaKeyframeInterpolationLinear});
  }
  updateAnimating();
}

// False when there is no key at exactly this time. The setting governs the stretch from this key
// to the next one, so on the last key it has no effect until a later key exists.
bool HostParam::setKeyInterpolation(double time, const std::string& interpolation) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  auto found = keys_.find(time);
  if (found == keys_.end()) return false;
  found->second.interpolation = interpolation;
  return true;
}

void HostParam::clearKeys() {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  keys_.clear();
  updateAnimating();
}

// Brings the is-animating property in line with keys_, so code that changes keys_ directly must
// call this afterwards, as paramDeleteKey and paramCopy do. The caller holds the suite's lock.
void HostParam::updateAnimating() {
  if (!props_.has(kOfxParamPropIsAnimating)) return;
  props_.defineInt(kOfxParamPropIsAnimating, {keys_.empty() ? 0 : 1});
  props_.fixDimension(kOfxParamPropIsAnimating);
}

// Index of the last key at or before the time, or -1 before the first key or without keys. With
// keys at 0, 10 and 20, time -3 gives -1, time 10 gives 1, time 15 gives 1 and time 25 gives 2.
// The caller holds the lock.
int HostParam::segmentAt(double time) const {
  int segment = -1;
  for (const auto& entry : keys_) {
    if (entry.first > time) break;
    ++segment;
  }
  return segment;
}

// The numbers at a time, taken from the named segment even when the time is that segment's end.
// Integral depends on this: at the end of a held segment it needs the held value and not the next
// key's. There must be at least one key, since front() and back() are used unchecked.
std::vector<double> HostParam::numbersInSegment(int segment, double time) const {
  std::vector<const Key*> keys;
  for (const auto& entry : keys_) keys.push_back(&entry.second);
  const int last = static_cast<int>(keys.size()) - 1;
  // Outside the keys the value is constant: the first key's before it, the last key's from it
  // onwards.
  if (segment < 0) return keys.front()->value.numbers;
  if (segment >= last) return keys.back()->value.numbers;
  const Key& k0 = *keys[segment];
  const Key& k1 = *keys[segment + 1];
  // True for booleans and choices, whose in-between numbers would mean nothing; they keep the
  // earlier key's value until the next key.
  const bool steps = kind_ != ValueKind::Double && type_ != kOfxParamTypeInteger && type_ != kOfxParamTypeInteger2D &&
                     type_ != kOfxParamTypeInteger3D;
  if (steps || k0.interpolation == kOfxZorvaKeyframeInterpolationHold) return k0.value.numbers;
  std::vector<double> out(k0.value.numbers.size());
  // With 0 at time 0 and 5 at time 10, time 5 gives a fraction of 0.5 and the value 2.5. An
  // integer parameter rounds that to 3, as std::round takes halves away from zero. The divisor is
  // not zero because two keys cannot share a time.
  const double fraction = (time - k0.time) / (k1.time - k0.time);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double v0 = k0.value.numbers[i];
    double v1 = i < k1.value.numbers.size() ? k1.value.numbers[i] : v0;
    out[i] = v0 + (v1 - v0) * fraction;
    if (kind_ == ValueKind::Int) out[i] = std::round(out[i]);
  }
  return out;
}

// The one place that decides between static value and keys; paramGetValue and paramGetValueAtTime
// both read through it.
ParamValue HostParam::valueAt(double time) const {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  if (keys_.empty()) return value_;
  int segment = segmentAt(time);
  if (kind_ == ValueKind::Int || kind_ == ValueKind::Double) {
    ParamValue value;
    value.numbers = numbersInSegment(segment, time);
    return value;
  }
  // Texts and images step: the key at or before the time holds.
  auto found = keys_.upper_bound(time);
  // No key lies at or before the time, so the first key's value stands. The map is not empty here,
  // so begin() can be dereferenced.
  if (found == keys_.begin()) return found->second.value;
  return std::prev(found)->second.value;
}

// The slope of the segment that starts at or before the time, so on a key it is the slope after
// that key. With 0 at time 0 and 20 at time 10, time 5 gives 2. Before the first key, from the
// last key on, in a held segment and without keys the answer is zeros.
std::vector<double> HostParam::derivativeAt(double time) const {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  std::vector<double> out(dimension_, 0.0);
  int segment = segmentAt(time);
  if (keys_.empty() || segment < 0 || segment >= static_cast<int>(keys_.size()) - 1) return out;
  auto k0 = std::next(keys_.begin(), segment);
  auto k1 = std::next(k0);
  if (k0->second.interpolation == kOfxZorvaKeyframeInterpolationHold) return out;
  for (int i = 0; i < dimension_; ++i)
    out[i] = (k1->second.value.numbers[i] - k0->second.value.numbers[i]) / (k1->first - k0->first);
  return out;
}

// The signed area under the value, one number per dimension. With 0 at time 0 and 10 at time 10,
// the integral from 5 to 15 splits at 10: (5 + 10) / 2 * 5 = 37.5, then 10 * 5 = 50, together
// 87.5. Equal times give 0.
std::vector<double> HostParam::integral(double time1, double time2) const {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  // A reversed interval is the forward one negated. The nested call locks again, which the
  // recursive mutex allows.
  if (time2 < time1) {
    std::vector<double> out = integral(time2, time1);
    for (double& v : out) v = -v;
    return out;
  }
  std::vector<double> out(dimension_, 0.0);
  if (keys_.empty()) {
    for (int i = 0; i < dimension_; ++i) out[i] = value_.numbers[i] * (time2 - time1);
    return out;
  }
  // Split at every key inside the interval; each piece lies in one segment, where the
  // function is linear (or constant), so the trapezoid is exact.
  std::vector<double> points = {time1};
  for (const auto& entry : keys_)
    if (entry.first > time1 && entry.first < time2) points.push_back(entry.first);
  points.push_back(time2);
  for (std::size_t p = 0; p + 1 < points.size(); ++p) {
    double a = points[p], b = points[p + 1];
    // The segment is looked up at the middle of the piece, because a lookup at its end, which may
    // be a key, would already name the next segment.
    int segment = segmentAt(a + (b - a) / 2);
    std::vector<double> fa = numbersInSegment(segment, a), fb = numbersInSegment(segment, b);
    for (int i = 0; i < dimension_; ++i) out[i] += (fa[i] + fb[i]) / 2 * (b - a);
  }
  return out;
}

// Gives a text a stable address to hand to a plugin. The ParamValue that writeOutputs reads from
// is a temporary, so a pointer into its own string would dangle once the call returns. Equal texts
// share one entry.
const char* HostParam::intern(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  return interned_.insert(text).first->c_str();
}

// ---- HostParamSet ----

HostParamSet::HostParamSet(ParamSuite& suite, std::string label, bool instance)
    : suite_(suite), label_(std::move(label)), instance_(instance), props_(label_, &suite.host().log()) {
  props_.defineString(kOfxPluginPropParamPageOrder, {});
  addLive(this);
}

HostParamSet::~HostParamSet() { removeLive(this); }

// Works like HostParam::fromHandle: lookup among the live addresses first, null when the address
// is not there.
HostParamSet* HostParamSet::fromHandle(OfxParamSetHandle handle) {
  auto* set = reinterpret_cast<HostParamSet*>(handle);
  return isLive(set) ? set : nullptr;
}

// Null for a name already in the set or an unknown type; nothing is changed then. Parameters are
// held by unique_ptr, so their addresses, and the handles made from them, stay valid while params_
// grows.
HostParam* HostParamSet::add(const std::string& name, const std::string& type) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  if (byName_.count(name) || !isParamType(type)) return nullptr;
  params_.push_back(std::make_unique<HostParam>(suite_, name, type, instance_));
  byName_[name] = params_.back().get();
  return params_.back().get();
}

HostParam* HostParamSet::find(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

// In the order the parameters were added, which instantiate carries over to the new set.
std::vector<HostParam*> HostParamSet::params() {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  std::vector<HostParam*> out;
  for (auto& param : params_) out.push_back(param.get());
  return out;
}

std::vector<HostParamSet::EditRecord> HostParamSet::editBlocks() const {
  std::lock_guard<std::recursive_mutex> lock(suite_.mutex());
  return editBlocks_;
}

// ---- the suite's functions ----

struct ParamSuiteCalls {
  // One call: an injected status answers instead of the work (or after it, when the
  // failure still acts); the call is recorded; the one-shot callback runs last.
  template <class Work>
  static OfxStatus run(ParamSuite& suite, const char* function, const std::string& set, const std::string& property,
                       Work work) {
    // Held from the injection check to the end of the callback. The mutex must be recursive,
    // because the work calls find, valueAt and currentTime, which lock it again, and the callback
    // may call into the suite from the same thread.
    std::lock_guard<std::recursive_mutex> lock(suite.mutex_);
    ParamSuite::Failure failure;
    bool inject = suite.injected(function, failure);
    std::vector<std::string> text;
    OfxStatus status = failure.status;
    // With stillActs the work runs and its outputs are written, but its own status is dropped for
    // the injected one. Without it the outputs stay untouched and the log entry has an empty
    // value.
    if (!inject || failure.stillActs) {
      OfxStatus worked = work(text);
      if (!inject) status = worked;
    }
    suite.record(set, function, property, join(text), status);
    suite.runAfterCall(function);
    return status;
  }

  // The value's numbers, text or image written through the outputs in `args`.
  static OfxStatus writeOutputs(HostParam& param, const ParamValue& value, va_list args,
                                std::vector<std::string>& text) {
    // Takes one pointer argument per dimension for numbers and one for a text or image. A null
    // pointer still uses up its argument and its value still goes to the log, so a caller may skip
    // a component it does not want.
    switch (param.kind()) {
      case ValueKind::Int:
        for (int i = 0; i < param.dimension(); ++i) {
          int* out = va_arg(args, int*);
          // Values between integer keys were already rounded in numbersInSegment, so the cast does
          // not cut off a fraction there.
          int v = static_cast<int>(value.numbers[i]);
          if (out) *out = v;
          text.push_back(valueText(v));
        }
        return kOfxStatOK;
      case ValueKind::Double:
        for (int i = 0; i < param.dimension(); ++i) {
          double* out = va_arg(args, double*);
          if (out) *out = value.numbers[i];
          text.push_back(valueText(value.numbers[i]));
        }
        return kOfxStatOK;
      case ValueKind::Text: {
        char** out = va_arg(args, char**);
        if (out) *out = const_cast<char*>(param.intern(value.text));
        text.push_back(value.text);
        return kOfxStatOK;
      }
      case ValueKind::Image: {
        OfxPropertySetHandle* out = va_arg(args, OfxPropertySetHandle*);
        if (out) *out = value.image;
        text.push_back(valueText(static_cast<const void*>(value.image)));
        return kOfxStatOK;
      }
      case ValueKind::None:
        break;
    }
    return kOfxStatErrUnsupported;
  }

  // A value read from the inputs in `args`; false for a type without a settable value.
  static bool readInputs(HostParam& param, va_list args, ParamValue& value, std::vector<std::string>& text) {
    // Numbers arrive by value, one argument per dimension. A null text also answers false, which
    // setValue reports as kOfxStatErrValue.
    switch (param.kind()) {
      case ValueKind::Int:
        for (int i = 0; i < param.dimension(); ++i) {
          int v = va_arg(args, int);
          value.numbers.push_back(v);
          text.push_back(valueText(v));
        }
        return true;
      case ValueKind::Double:
        for (int i = 0; i < param.dimension(); ++i) {
          double v = va_arg(args, double);
          value.numbers.push_back(v);
          text.push_back(valueText(v));
        }
        return true;
      case ValueKind::Text: {
        const char* v = va_arg(args, const char*);
        if (!v) return false;
        value.text = v;
        text.push_back(value.text);
        return true;
      }
      default:
        return false;
    }
  }

  // The derivative or integral numbers through double outputs.
  static OfxStatus writeNumbers(HostParam& param, const std::vector<double>& numbers, va_list args,
                                std::vector<std::string>& text) {
    // Integer parameters are refused here too, although derivativeAt and integral can produce
    // numbers for them.
    if (param.kind() != ValueKind::Double) return kOfxStatErrUnsupported;
    for (double v : numbers) {
      double* out = va_arg(args, double*);
      if (out) *out = v;
      text.push_back(valueText(v));
    }
    return kOfxStatOK;
  }

  static OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name, OfxPropertySetHandle* props) {
    HostParamSet* set = HostParamSet::fromHandle(h);
    // Handles are checked before run, here and in the other functions, since without an object
    // there is no suite to record on. Such a call is therefore not logged, does not count towards
    // an injected failure and does not fire the callback.
    if (!set) return kOfxStatErrBadHandle;
    return run(set->suite_, "paramDefine", set->label_, name ? name : "", [&](std::vector<std::string>& text) {
      text.push_back(type ? type : "");
      // These two checks cover the cases in which add answers null, so its result is used below
      // without a test. The type is put in the log text first, so a refused definition shows it as
      // well.
      if (!type || !name || !isParamType(type)) return kOfxStatErrUnknown;
      if (set->find(name)) return kOfxStatErrExists;
      HostParam* param = set->add(name, type);
      if (props) *props = param->props().handle();
      return kOfxStatOK;
    });
  }

  static OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* param,
                                  OfxPropertySetHandle* props) {
    HostParamSet* set = HostParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    return run(set->suite_, "paramGetHandle", set->label_, name ? name : "", [&](std::vector<std::string>&) {
      HostParam* found = name ? set->find(name) : nullptr;
      if (!found) return kOfxStatErrUnknown;
      if (param) *param = found->handle();
      if (props) *props = found->props().handle();
      return kOfxStatOK;
    });
  }

  static OfxStatus paramSetGetPropertySet(OfxParamSetHandle h, OfxPropertySetHandle* props) {
    HostParamSet* set = HostParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    return run(set->suite_, "paramSetGetPropertySet", set->label_, "", [&](std::vector<std::string>&) {
      if (props) *props = set->props_.handle();
      return kOfxStatOK;
    });
  }

  static OfxStatus paramGetPropertySet(OfxParamHandle h, OfxPropertySetHandle* props) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    // For calls on a parameter, the log entry carries the parameter's name in the place where
    // calls on a set put the set's label.
    return run(param->suite_, "paramGetPropertySet", param->name_, "", [&](std::vector<std::string>&) {
      if (props) *props = param->props_.handle();
      return kOfxStatOK;
    });
  }

  // Shared by the timed and untimed getters. An untimed read of an animated parameter gives its
  // value at the suite's current time, and just the timed form logs a time ahead of the values.
  static OfxStatus getValue(HostParam* param, const char* function, bool timed, double time, va_list args) {
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, function, param->name_, "", [&](std::vector<std::string>& text) {
      if (timed) text.push_back(valueText(time));
      return writeOutputs(*param, param->valueAt(timed ? time : param->suite_.currentTime()), args, text);
    });
  }

  static OfxStatus paramGetValue(OfxParamHandle h, ...) {
    va_list args;
    // The arguments are walked once, inside getValue. After that args may no longer be read here,
    // only ended.
    va_start(args, h);
    OfxStatus status = getValue(HostParam::fromHandle(h), "paramGetValue", false, 0.0, args);
    va_end(args);
    return status;
  }

  static OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    OfxStatus status = getValue(HostParam::fromHandle(h), "paramGetValueAtTime", true, time, args);
    va_end(args);
    return status;
  }

  static OfxStatus setValue(HostParam* param, const char* function, bool timed, double time, va_list args) {
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, function, param->name_, "", [&](std::vector<std::string>& text) {
      if (timed) text.push_back(valueText(time));
      ParamValue value;
      // Tested before readInputs so that no argument is read for these kinds and the answer is
      // kOfxStatErrUnsupported, not kOfxStatErrValue.
      if (param->kind() == ValueKind::None || param->kind() == ValueKind::Image) return kOfxStatErrUnsupported;
      if (!readInputs(*param, args, value, text)) return kOfxStatErrValue;
      // A timed set makes a key even on a parameter without keys, which from then on is animated.
      // An untimed set on a parameter that has keys writes a key at the current time, because
      // valueAt would ignore a change to value_: with a key at 0 and the current time 5, a second
      // key appears at 5.
      if (timed) {
        param->setKey(time, value);
      } else if (!param->keys_.empty()) {
        param->setKey(param->suite_.currentTime(), value);
      } else {
        param->value_ = value;
      }
      return kOfxStatOK;
    });
  }

  static OfxStatus paramSetValue(OfxParamHandle h, ...) {
    va_list args;
    va_start(args, h);
    OfxStatus status = setValue(HostParam::fromHandle(h), "paramSetValue", false, 0.0, args);
    va_end(args);
    return status;
  }

  static OfxStatus paramSetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    OfxStatus status = setValue(HostParam::fromHandle(h), "paramSetValueAtTime", true, time, args);
    va_end(args);
    return status;
  }

  static OfxStatus paramGetDerivative(OfxParamHandle h, OfxTime time, ...) {
    HostParam* param = HostParam::fromHandle(h);
    // Returns before va_start, so there is no va_end to owe on this path.
    if (!param) return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, time);
    OfxStatus status = run(param->suite_, "paramGetDerivative", param->name_, "", [&](std::vector<std::string>& text) {
      text.push_back(valueText(time));
      return writeNumbers(*param, param->derivativeAt(time), args, text);
    });
    va_end(args);
    return status;
  }

  static OfxStatus paramGetIntegral(OfxParamHandle h, OfxTime time1, OfxTime time2, ...) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, time2);
    OfxStatus status = run(param->suite_, "paramGetIntegral", param->name_, "", [&](std::vector<std::string>& text) {
      text.push_back(valueText(time1));
      text.push_back(valueText(time2));
      return writeNumbers(*param, param->integral(time1, time2), args, text);
    });
    va_end(args);
    return status;
  }

  static OfxStatus paramGetNumKeys(OfxParamHandle h, unsigned int* count) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, "paramGetNumKeys", param->name_, "", [&](std::vector<std::string>& text) {
      unsigned int n = static_cast<unsigned int>(param->keys_.size());
      if (count) *count = n;
      text.push_back(std::to_string(n));
      return kOfxStatOK;
    });
  }

  // The index is zero-based and follows time order: with keys at 0, 10 and 20, index 1 gives 10
  // and index 3 answers kOfxStatFailed.
  static OfxStatus paramGetKeyTime(OfxParamHandle h, unsigned int nth, OfxTime* time) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, "paramGetKeyTime", param->name_, "", [&](std::vector<std::string>& text) {
      text.push_back(std::to_string(nth));
      if (nth >= param->keys_.size()) return kOfxStatFailed;
      double t = std::next(param->keys_.begin(), nth)->first;
      if (time) *time = t;
      text.push_back(valueText(t));
      return kOfxStatOK;
    });
  }

  // Direction 0 wants a key at exactly the time, -1 the nearest one before it, 1 the nearest one
  // after it. With keys at 0, 10 and 20 and time 10, they give the indices 1, 0 and 2.
  static OfxStatus paramGetKeyIndex(OfxParamHandle h, OfxTime time, int direction, int* index) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, "paramGetKeyIndex", param->name_, "", [&](std::vector<std::string>& text) {
      text.push_back(valueText(time));
      text.push_back(valueText(direction));
      int found = -1, i = 0;
      for (const auto& entry : param->keys_) {
        // The map runs in ascending time, so the backward search lets later matches overwrite
        // earlier ones and ends on the nearest, while the forward search keeps its first match
        // through the found < 0 test.
        if (direction == 0 && entry.first == time) found = i;
        if (direction < 0 && entry.first < time) found = i;
        if (direction > 0 && entry.first > time && found < 0) found = i;
        ++i;
      }
      if (direction < -1 || direction > 1) return kOfxStatErrValue;
      if (found < 0) return kOfxStatFailed;
      if (index) *index = found;
      text.push_back(valueText(found));
      return kOfxStatOK;
    });
  }

  static OfxStatus paramDeleteKey(OfxParamHandle h, OfxTime time) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, "paramDeleteKey", param->name_, "", [&](std::vector<std::string>& text) {
      text.push_back(valueText(time));
      // The time must equal the key's exactly. Once the last key is gone, valueAt falls back to
      // value_, which holds what was stored before the keys and not the deleted key's value.
      if (!param->keys_.erase(time)) return kOfxStatFailed;
      param->updateAnimating();
      return kOfxStatOK;
    });
  }

  static OfxStatus paramDeleteAllKeys(OfxParamHandle h) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    return run(param->suite_, "paramDeleteAllKeys", param->name_, "", [&](std::vector<std::string>&) {
      param->clearKeys();
      return kOfxStatOK;
    });
  }

  static OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime offset, const OfxRangeD* range) {
    HostParam* target = HostParam::fromHandle(to);
    HostParam* source = HostParam::fromHandle(from);
    if (!target || !source) return kOfxStatErrBadHandle;
    return run(target->suite_, "paramCopy", target->name_, source->name_, [&](std::vector<std::string>& text) {
      text.push_back(valueText(offset));
      // Types must be equal, not merely of the same kind: a Double3D does not copy to an RGB,
      // though both hold three doubles.
      if (target->type_ != source->type_) return kOfxStatErrValue;
      target->value_ = source->value_;
      // Without a range the source's keys replace the target's. With one they are merged in: the
      // target's other keys stay, and a key at the same time is overwritten. The static value is
      // copied in both cases.
      if (!range) target->keys_.clear();
      for (const auto& entry : source->keys_) {
        // The range includes both ends and is compared with the source's times, before the offset.
        // Source keys at 0, 10, 20 and 30 with range 10 to 20 and offset 5 arrive at 15 and 25.
        if (range && (entry.first < range->min || entry.first > range->max)) continue;
        Key key = entry.second;
        // The time inside the key and the map's key must move together: segmentAt searches by the
        // map's key, while numbersInSegment interpolates with the time stored in the key.
        key.time += offset;
        target->keys_[key.time] = key;
      }
      target->updateAnimating();
      return kOfxStatOK;
    });
  }

  static OfxStatus paramEditBegin(OfxParamSetHandle h, const char* name) {
    HostParamSet* set = HostParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    return run(set->suite_, "paramEditBegin", set->label_, "", [&](std::vector<std::string>& text) {
      std::string label = name ? name : "";
      // Begin and end records go into one list in call order, which lets a test check the nesting
      // for itself; the suite does not match them up. A null name is recorded as an empty label.
      set->editBlocks_.push_back(HostParamSet::EditRecord{true, label});
      text.push_back(label);
      return kOfxStatOK;
    });
  }

  static OfxStatus paramEditEnd(OfxParamSetHandle h) {
    HostParamSet* set = HostParamSet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    return run(set->suite_, "paramEditEnd", set->label_, "", [&](std::vector<std::string>&) {
      set->editBlocks_.push_back(HostParamSet::EditRecord{false, ""});
      return kOfxStatOK;
    });
  }

  static OfxParameterSuiteV1 table() {
    // Filled by position, so the order must follow the members of OfxParameterSuiteV1. Several
    // functions have the same signature, paramGetValue and paramSetValue for one, and swapping
    // those would still compile.
    return OfxParameterSuiteV1{
        paramDefine,         paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
        paramGetValueAtTime, paramGetDerivative, paramGetIntegral,       paramSetValue,       paramSetValueAtTime,
        paramGetNumKeys,     paramGetKeyTime,    paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
        paramCopy,           paramEditBegin,     paramEditEnd,
    };
  }
};

// ---- ParamSuite ----

ParamSuite::ParamSuite(TestHost& host) : host_(host), table_(ParamSuiteCalls::table()) {
  host_.provideSuite(kOfxParameterSuite, 1, &table_);
}

ParamSuite::~ParamSuite() = default;

// Sets are held by unique_ptr, so the returned reference stays valid when further sets are added.
HostParamSet& ParamSuite::makeParamSet(const std::string& label, bool instance) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  sets_.push_back(std::make_unique<HostParamSet>(*this, label, instance));
  return *sets_.back();
}

HostParamSet& ParamSuite::instantiate(HostParamSet& descriptors, const std::string& label) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  HostParamSet& set = makeParamSet(label, true);
  copyProperties(descriptors.props(), set.props());
  for (HostParam* described : descriptors.params()) {
    // Not tested for null: the names are unique in the descriptor set, their types were accepted
    // there, and the new set starts empty.
    HostParam* param = set.add(described->name(), described->type());
    copyProperties(described->props(), param->props());
    // The copy has just overwritten the type property with the descriptor's, so it is set back to
    // the instance type.
    param->props().defineString(kOfxPropType, {kOfxTypeParameterInstance});
    fixDimensions(param->props());
    // The constructor took the type's plain default, before the plugin's own default was copied
    // in, so the starting value has to be read again.
    param->value_ = defaultValue(*param, param->props());
  }
  return set;
}

namespace {
// The table entries by function name.
template <class Each>
void forEntry(OfxParameterSuiteV1& t, const std::string& name, Each each) {
// Uses one name both as text to compare and as the table member, so the two cannot drift apart. A
// function missing from the list below would be unknown to removeFunction. The entries differ in
// type, so the callable passed in must be generic.
#define QV_ENTRY(f) \
  if (name == #f) each(t.f);
  QV_ENTRY(paramDefine)
  QV_ENTRY(paramGetHandle) QV_ENTRY(paramSetGetPropertySet) QV_ENTRY(paramGetPropertySet) QV_ENTRY(paramGetValue)
      QV_ENTRY(paramGetValueAtTime) QV_ENTRY(paramGetDerivative) QV_ENTRY(paramGetIntegral) QV_ENTRY(paramSetValue)
          QV_ENTRY(paramSetValueAtTime) QV_ENTRY(paramGetNumKeys) QV_ENTRY(paramGetKeyTime) QV_ENTRY(paramGetKeyIndex)
              QV_ENTRY(paramDeleteKey) QV_ENTRY(paramDeleteAllKeys) QV_ENTRY(paramCopy) QV_ENTRY(paramEditBegin)
                  QV_ENTRY(paramEditEnd)
#undef QV_ENTRY
}
}  // namespace

// Nulls the entry, so a plugin sees a host that lacks the function. A misspelt name throws, so a
// test cannot go on believing it removed something.
void ParamSuite::removeFunction(const std::string& function) {
  bool known = false;
  forEntry(table_, function, [&](auto& entry) {
    entry = nullptr;
    known = true;
  });
  if (!known) throw std::invalid_argument("no parameter suite function " + function);
}

void ParamSuite::restoreFunctions() { table_ = ParamSuiteCalls::table(); }

// Restarts the count for this function, so passingCalls is measured from here and not from earlier
// calls.
void ParamSuite::fail(const std::string& function, Failure failure) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_[function] = failure;
  callCounts_[function] = 0;
}

void ParamSuite::clearFailures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_.clear();
}

// Holds one callback per function: registering again before the function is called replaces the
// earlier one.
void ParamSuite::afterNextCall(const std::string& function, std::function<void()> callback) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  afterCall_[function] = std::move(callback);
}

double ParamSuite::currentTime() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return currentTime_;
}

void ParamSuite::setCurrentTime(double time) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  currentTime_ = time;
}

// With passingCalls at 2, the counts 0 and 1 let the first two calls through, and the third and
// later ones fail until clearFailures. Calls are counted just while a failure is registered. The
// caller holds the lock, as run does.
bool ParamSuite::injected(const std::string& function, Failure& failure) {
  auto found = failures_.find(function);
  if (found == failures_.end()) return false;
  if (callCounts_[function]++ < found->second.passingCalls) return false;
  failure = found->second;
  return true;
}

void ParamSuite::runAfterCall(const std::string& function) {
  auto found = afterCall_.find(function);
  if (found == afterCall_.end()) return;
  // Moved out and erased before it runs, so a callback that calls the same function does not start
  // itself again, and one that registers a successor does not have it erased.
  std::function<void()> callback = std::move(found->second);
  afterCall_.erase(found);
  callback();
}

void ParamSuite::record(const std::string& set, const std::string& function, const std::string& property,
                        const std::string& value, OfxStatus status) {
  host_.log().record(Call{set, function, property, -1, value, status});
}

}  // namespace ofxtest
