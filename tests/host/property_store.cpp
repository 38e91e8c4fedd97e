/*
 * Keeps typed property values in memory and serves them through a C function table. A call enters
 * through a static function of the table, which turns the handle into a set by looking its address
 * up in a process-wide registry and then passes the work to that set. The set works under its own
 * mutex, lets an injected status win over the stored data, and writes the log entry once the mutex
 * is released. Test code can instead call the define and get members directly; these bypass
 * injected statuses and the log, and the getters throw where the suite would answer a failure
 * status.
 */
#include "tests/host/property_store.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace ofxtest {
namespace {
// Every live set, so that the suite can tell a handle of ours from anything else.
std::mutex& liveMutex() {
  // Built on first use, so a set constructed during the static initialisation of another source
  // file still finds the mutex ready.
  static std::mutex m;
  return m;
}
std::set<const PropertySet*>& liveSets() {
  // Guarded by liveMutex(): the constructor, the destructor and fromHandle take that lock before
  // they touch this registry.
  static std::set<const PropertySet*> sets;
  return sets;
}

const char* typeName(PropType type) {
  switch (type) {
    case PropType::Pointer:
      return "pointer";
    case PropType::String:
      return "string";
    case PropType::Double:
      return "double";
    case PropType::Int:
      return "int";
  }
  // The switch has no default, which lets a compiler warn when an enumerator is added; this return
  // serves only a value outside the enumeration.
  return "?";
}
}  // namespace

std::string valueText(const void* pointer) {
  // The text of %p depends on the C library, so a test should compare against valueText of the
  // same pointer and not against a literal.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", pointer);
  return buffer;
}

std::string valueText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // std::to_chars writes no terminating null, so the string is built from the range up to
  // result.ptr. Without a precision argument it gives the shortest digits that read back to the
  // same double, so 0.1 becomes "0.1", whatever the locale.
  return std::string(buffer, result.ptr);
}

std::string valueText(int value) { return std::to_string(value); }

void CallLog::record(Call call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

// Returns a copy made under the lock, so the caller can walk it while further calls are being
// recorded.
std::vector<Call> CallLog::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void CallLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

int CallLog::count(const std::string& op, const std::string& property) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  // The comparison is a bool that adds 0 or 1. The set's label and the status are not looked at,
  // so failed calls count as well.
  for (const Call& c : calls_) n += (c.op == op && c.property == property);
  return n;
}

// Registering the address is what makes handle() acceptable to the suite. The log is not owned and
// may be null; a log that is given must stay alive as long as the set records into it.
PropertySet::PropertySet(std::string label, CallLog* log) : label_(std::move(label)), log_(log) {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveSets().insert(this);
}

// Removes the address first, before the members are destroyed, so that a later lookup of this
// handle answers null.
PropertySet::~PropertySet() {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveSets().erase(this);
}

// The cast pointer is only compared with the registered addresses and not dereferenced, so a
// foreign or null handle can be looked up too. The registry lock ends with the return, so the
// caller must keep the set alive while it uses the result.
PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle) {
  auto* set = reinterpret_cast<PropertySet*>(handle);
  std::lock_guard<std::mutex> lock(liveMutex());
  return liveSets().count(set) ? set : nullptr;
}

// The typed define functions all end here. An existing property is overwritten in full, including
// its type and its fixed flag, so fixDimension has to come after the definition. Statuses injected
// for the name are kept separately and survive a redefinition.
PropertySet& PropertySet::define(const std::string& name, PropType type, std::vector<Value> values) {
  std::lock_guard<std::mutex> lock(mutex_);
  Property& p = properties_[name];
  p.type = type;
  // The defaults are copied before values is moved from; in the opposite order a reset would
  // return to a moved-from list.
  p.defaults = values;
  p.values = std::move(values);
  p.fixed = false;
  return *this;
}

PropertySet& PropertySet::definePointer(const std::string& name, std::vector<void*> values) {
  // A Value has one field for each property type. Only the field that matches the type is filled
  // here, and the others keep their initial zero, null or empty content.
  std::vector<Value> v(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) v[i].pointer = values[i];
  return define(name, PropType::Pointer, std::move(v));
}

PropertySet& PropertySet::defineString(const std::string& name, std::vector<std::string> values) {
  std::vector<Value> v(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) v[i].text = values[i];
  return define(name, PropType::String, std::move(v));
}

PropertySet& PropertySet::defineDouble(const std::string& name, std::vector<double> values) {
  std::vector<Value> v(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) v[i].number = values[i];
  return define(name, PropType::Double, std::move(v));
}

PropertySet& PropertySet::defineInt(const std::string& name, std::vector<int> values) {
  std::vector<Value> v(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) v[i].integer = values[i];
  return define(name, PropType::Int, std::move(v));
}

// Freezes the dimension the property has for suite writes: with two values, index 1 can still be
// replaced but index 2 is refused. The property must already exist, otherwise this throws.
PropertySet& PropertySet::fixDimension(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = properties_.find(name);
  if (it == properties_.end()) throw std::out_of_range("no property " + name);
  it->second.fixed = true;
  return *this;
}

void PropertySet::remove(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removing a name the set lacks does nothing. A status injected for the name stays in force and
  // still answers suite calls.
  properties_.erase(name);
}

bool PropertySet::has(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return properties_.count(name) != 0;
}

std::vector<std::string> PropertySet::names() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& entry : properties_) out.push_back(entry.first);
  return out;
}

// Does not lock: the caller must hold mutex_ and must finish with the returned reference before
// releasing it, since remove or define could invalidate it.
const PropertySet::Property& PropertySet::property(const std::string& name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) throw std::out_of_range(label_ + " has no property " + name);
  return it->second;
}

// Shared check behind the direct getters, called with mutex_ held. A wrong type throws
// std::out_of_range too, just like a missing property or index, so a double is not converted when
// read as an int.
const PropertySet::Value& PropertySet::value(const std::string& name, PropType type, int index) const {
  const Property& p = property(name);
  if (p.type != type) throw std::out_of_range(name + " is not a " + typeName(type) + " property");
  if (index < 0 || index >= static_cast<int>(p.values.size()))
    throw std::out_of_range(name + " has no index " + std::to_string(index));
  return p.values[index];
}

PropType PropertySet::type(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return property(name).type;
}

int PropertySet::dimension(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(property(name).values.size());
}

void* PropertySet::getPointer(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return value(name, PropType::Pointer, index).pointer;
}

std::string PropertySet::getString(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The returned string is copied while the lock is still held, so it does not depend on later
  // writes to the property.
  return value(name, PropType::String, index).text;
}

double PropertySet::getDouble(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return value(name, PropType::Double, index).number;
}

int PropertySet::getInt(const std::string& name, int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return value(name, PropType::Int, index).integer;
}

std::vector<std::string> PropertySet::getStrings(const std::string& name) const {
  std::vector<std::string> out;
  // Locks once for the dimension and once for each element, because std::mutex cannot be locked
  // again by the thread that holds it. The result is therefore no single snapshot if another
  // thread changes the property meanwhile. An empty property gives an empty list, and one of
  // another type throws only once it has values.
  for (int i = 0, n = dimension(name); i < n; ++i) out.push_back(getString(name, i));
  return out;
}

std::vector<double> PropertySet::getDoubles(const std::string& name) const {
  std::vector<double> out;
  for (int i = 0, n = dimension(name); i < n; ++i) out.push_back(getDouble(name, i));
  return out;
}

std::vector<int> PropertySet::getInts(const std::string& name) const {
  std::vector<int> out;
  for (int i = 0, n = dimension(name); i < n; ++i) out.push_back(getInt(name, i));
  return out;
}

// The name need not belong to a defined property, so a status can be injected for one the set
// lacks.
void PropertySet::injectStatus(const std::string& name, OfxStatus status, unsigned access) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Splits the mask into single bits, because lookups are made with one access at a time. The mask
  // kGet | kSet is 3 and stores entries under 1 and 2; kAnyAccess is 15 and stores four, under 1,
  // 2, 4 and 8. Bits not in the mask keep what was injected earlier.
  for (unsigned bit = 1; bit <= kReset; bit <<= 1)
    if (access & bit) injected_[name][bit] = status;
}

void PropertySet::clearInjectedStatus(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  injected_.erase(name);
}

// Expects mutex_ to be held. Leaves status untouched when it returns false, and the suite
// operations rely on that: they start from kOfxStatOK and carry on with the same variable.
bool PropertySet::injectedFor(const std::string& name, Access access, OfxStatus& status) const {
  auto it = injected_.find(name);
  if (it == injected_.end()) return false;
  auto bit = it->second.find(access);
  if (bit == it->second.end()) return false;
  status = bit->second;
  return true;
}

// Expects mutex_ to be held. A std::set does not move its elements when others are inserted, and
// nothing is erased from this one, so each returned pointer stays good until the PropertySet is
// destroyed. Equal texts share one entry and give the same pointer.
const char* PropertySet::intern(const std::string& text) { return interned_.insert(text).first->c_str(); }

void PropertySet::record(const char* op, const char* name, int index, const std::string& value, OfxStatus status) {
  // Runs after mutex_ is released, so the set's lock and the log's lock are not held together. A
  // set without a log skips this.
  if (log_) log_->record(Call{label_, op, name, index, value, status});
}

OfxStatus PropertySet::write(const char* name, PropType type, int index, const Value& value, const std::string& text,
                             const char* op) {
  OfxStatus status = kOfxStatOK;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = properties_.find(name);
    // The branch is empty because injectedFor has already filled in status. Testing it first means
    // an injected status answers even for a property that does not exist or has another type.
    if (injectedFor(name, kSet, status)) {
    } else if (it == properties_.end() && !acceptsNew_) {
      status = kOfxStatErrUnknown;
    } else {
      // A property created by a write starts without values or defaults. Its first accepted index
      // is therefore 0, and a later reset empties it.
      if (it == properties_.end()) it = properties_.emplace(name, Property{type, {}, {}, false}).first;
      Property& p = it->second;
      int size = static_cast<int>(p.values.size());
      if (p.type != type) {
        status = kOfxStatErrUnknown;
      } else if (index < 0 || index > size || (index == size && p.fixed)) {
        status = kOfxStatErrBadIndex;
      } else if (index == size) {
        p.values.push_back(value);
      } else {
        p.values[index] = value;
      }
    }
  }
  record(op, name, index, text, status);
  return status;
}

// Assigns out only when the stored value is really read. On a failure text stays empty, which is
// how the log shows that no value was answered.
OfxStatus PropertySet::read(const char* name, PropType type, int index, Value& out, const char* op) {
  OfxStatus status = kOfxStatOK;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = properties_.find(name);
    if (injectedFor(name, kGet, status)) {
    } else if (it == properties_.end() || it->second.type != type) {
      status = kOfxStatErrUnknown;
    } else if (index < 0 || index >= static_cast<int>(it->second.values.size())) {
      status = kOfxStatErrBadIndex;
    } else {
      out = it->second.values[index];
      switch (type) {
        case PropType::Pointer:
          text = valueText(out.pointer);
          break;
        case PropType::String:
          text = out.text;
          break;
        case PropType::Double:
          text = valueText(out.number);
          break;
        case PropType::Int:
          text = valueText(out.integer);
          break;
      }
    }
  }
  record(op, name, index, text, status);
  return status;
}

OfxStatus PropertySet::dimensionOf(const char* name, int* count) {
  OfxStatus status = kOfxStatOK;
  int n = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = properties_.find(name);
    if (injectedFor(name, kDimension, status)) {
    } else if (it == properties_.end()) {
      status = kOfxStatErrUnknown;
    } else {
      n = static_cast<int>(it->second.values.size());
      // A null count is accepted, and the dimension still reaches the log. On a failure the
      // caller's variable keeps its old content.
      if (count) *count = n;
    }
  }
  record("getDimension", name, -1, status == kOfxStatOK ? valueText(n) : "", status);
  return status;
}

OfxStatus PropertySet::reset(const char* name) {
  OfxStatus status = kOfxStatOK;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = properties_.find(name);
    if (injectedFor(name, kReset, status)) {
    } else if (it == properties_.end()) {
      status = kOfxStatErrUnknown;
    } else {
      // Restores the whole list, so appended values disappear as well: a property defined as {"a"}
      // and grown to {"a", "b"} has dimension 1 again. The type and the fixed flag stay as they
      // are.
      it->second.values = it->second.defaults;
    }
  }
  record("reset", name, -1, "", status);
  return status;
}

// The function table of the suite.
struct PropertySuiteCalls {
  using Value = PropertySet::Value;

  static OfxStatus write(OfxPropertySetHandle h, const char* name, PropType type, int index, const Value& v,
                         const std::string& text, const char* op) {
    PropertySet* set = PropertySet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    // The name is checked before the set's function is called, because that builds a std::string
    // from it and a null pointer is not allowed there. Calls turned away here or for their handle
    // leave no log entry.
    if (!name) return kOfxStatErrUnknown;
    return set->write(name, type, index, v, text, op);
  }

  static OfxStatus read(OfxPropertySetHandle h, const char* name, PropType type, int index, Value& v, const char* op) {
    PropertySet* set = PropertySet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    if (!name) return kOfxStatErrUnknown;
    return set->read(name, type, index, v, op);
  }

  static OfxStatus setPointer(OfxPropertySetHandle h, const char* name, int index, void* value) {
    Value v;
    v.pointer = value;
    return write(h, name, PropType::Pointer, index, v, valueText(value), "setPointer");
  }
  static OfxStatus setString(OfxPropertySetHandle h, const char* name, int index, const char* value) {
    Value v;
    // A null string is stored and logged as an empty one, since a std::string cannot be built from
    // null.
    v.text = value ? value : "";
    return write(h, name, PropType::String, index, v, v.text, "setString");
  }
  static OfxStatus setDouble(OfxPropertySetHandle h, const char* name, int index, double value) {
    Value v;
    v.number = value;
    return write(h, name, PropType::Double, index, v, valueText(value), "setDouble");
  }
  static OfxStatus setInt(OfxPropertySetHandle h, const char* name, int index, int value) {
    Value v;
    v.integer = value;
    return write(h, name, PropType::Int, index, v, valueText(value), "setInt");
  }

  // The N forms: element by element from index 0, stopping at the first failure.
  template <typename T, typename Each>
  static OfxStatus forEach(int count, const T* values, Each each) {
    // A count of 0 succeeds even with a null array and makes no element call, so nothing is
    // checked or logged further.
    if (count < 0 || (count > 0 && !values)) return kOfxStatErrBadIndex;
    for (int i = 0; i < count; ++i) {
      OfxStatus status = each(i, values[i]);
      // Elements handled before the failure keep their effect; nothing is rolled back.
      if (status != kOfxStatOK) return status;
    }
    return kOfxStatOK;
  }
  static OfxStatus setPointerN(OfxPropertySetHandle h, const char* name, int count, void* const* values) {
    return forEach(count, values, [&](int i, void* value) {
      Value v;
      v.pointer = value;
      // Each element passes through write separately, so the log receives one entry per element
      // with that element's index, and a growable property is extended one value at a time.
      return write(h, name, PropType::Pointer, i, v, valueText(value), "setPointerN");
    });
  }
  static OfxStatus setStringN(OfxPropertySetHandle h, const char* name, int count, const char* const* values) {
    return forEach(count, values, [&](int i, const char* value) {
      Value v;
      v.text = value ? value : "";
      return write(h, name, PropType::String, i, v, v.text, "setStringN");
    });
  }
  static OfxStatus setDoubleN(OfxPropertySetHandle h, const char* name, int count, const double* values) {
    return forEach(count, values, [&](int i, double value) {
      Value v;
      v.number = value;
      return write(h, name, PropType::Double, i, v, valueText(value), "setDoubleN");
    });
  }
  static OfxStatus setIntN(OfxPropertySetHandle h, const char* name, int count, const int* values) {
    return forEach(count, values, [&](int i, int value) {
      Value v;
      v.integer = value;
      return write(h, name, PropType::Int, i, v, valueText(value), "setIntN");
    });
  }

  static OfxStatus getPointer(OfxPropertySetHandle h, const char* name, int index, void** value) {
    Value v;
    OfxStatus status = read(h, name, PropType::Pointer, index, v, "getPointer");
    // The output is written only on success and only if the caller supplied a place for it. A null
    // output pointer does not change the status.
    if (status == kOfxStatOK && value) *value = v.pointer;
    return status;
  }
  static OfxStatus getString(OfxPropertySetHandle h, const char* name, int index, char** value) {
    Value v;
    OfxStatus status = read(h, name, PropType::String, index, v, "getString");
    if (status == kOfxStatOK && value) {
      // read has released mutex_ by now, so it can be locked again for intern. The text has to be
      // interned because v is local, and a pointer into it would dangle after the return.
      PropertySet* set = PropertySet::fromHandle(h);
      std::lock_guard<std::mutex> lock(set->mutex_);
      *value = const_cast<char*>(set->intern(v.text));
    }
    return status;
  }
  static OfxStatus getDouble(OfxPropertySetHandle h, const char* name, int index, double* value) {
    Value v;
    OfxStatus status = read(h, name, PropType::Double, index, v, "getDouble");
    if (status == kOfxStatOK && value) *value = v.number;
    return status;
  }
  static OfxStatus getInt(OfxPropertySetHandle h, const char* name, int index, int* value) {
    Value v;
    OfxStatus status = read(h, name, PropType::Int, index, v, "getInt");
    if (status == kOfxStatOK && value) *value = v.integer;
    return status;
  }

  static OfxStatus getPointerN(OfxPropertySetHandle h, const char* name, int count, void** values) {
    // The element passed in is ignored; the address of slot i goes to the single getter, which
    // fills the caller's array directly. If a later index fails, the slots before it are already
    // filled.
    return forEach(count, values, [&](int i, void*) { return getPointer(h, name, i, &values[i]); });
  }
  static OfxStatus getStringN(OfxPropertySetHandle h, const char* name, int count, char** values) {
    return forEach(count, values, [&](int i, char*) { return getString(h, name, i, &values[i]); });
  }
  static OfxStatus getDoubleN(OfxPropertySetHandle h, const char* name, int count, double* values) {
    return forEach(count, values, [&](int i, double) { return getDouble(h, name, i, &values[i]); });
  }
  static OfxStatus getIntN(OfxPropertySetHandle h, const char* name, int count, int* values) {
    return forEach(count, values, [&](int i, int) { return getInt(h, name, i, &values[i]); });
  }

  static OfxStatus reset(OfxPropertySetHandle h, const char* name) {
    PropertySet* set = PropertySet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    if (!name) return kOfxStatErrUnknown;
    return set->reset(name);
  }
  static OfxStatus getDimension(OfxPropertySetHandle h, const char* name, int* count) {
    PropertySet* set = PropertySet::fromHandle(h);
    if (!set) return kOfxStatErrBadHandle;
    if (!name) return kOfxStatErrUnknown;
    return set->dimensionOf(name, count);
  }
};

const OfxPropertySuiteV1* propertySuiteV1() {
  // The entries are matched by position, so their order must follow the members of
  // OfxPropertySuiteV1. Being static, the table stays valid for plug-ins that keep the pointer.
  static const OfxPropertySuiteV1 suite = {
      PropertySuiteCalls::setPointer,  PropertySuiteCalls::setString,   PropertySuiteCalls::setDouble,
      PropertySuiteCalls::setInt,      PropertySuiteCalls::setPointerN, PropertySuiteCalls::setStringN,
      PropertySuiteCalls::setDoubleN,  PropertySuiteCalls::setIntN,     PropertySuiteCalls::getPointer,
      PropertySuiteCalls::getString,   PropertySuiteCalls::getDouble,   PropertySuiteCalls::getInt,
      PropertySuiteCalls::getPointerN, PropertySuiteCalls::getStringN,  PropertySuiteCalls::getDoubleN,
      PropertySuiteCalls::getIntN,     PropertySuiteCalls::reset,       PropertySuiteCalls::getDimension,
  };
  return &suite;
}

}  // namespace ofxtest
