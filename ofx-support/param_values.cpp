// The value of each parameter class and its type-specific properties.
//
// Values travel through the parameter suite's variadic functions in the published
// form: ints and booleans as int, doubles as double, texts as NUL-terminated 8-bit
// text, outputs as pointers to those. Outputs point at the caller's own variables, so
// a host that answers a passing reply without writing leaves them as they were.
#include <initializer_list>
#include <string>

#include "ofx-support/exceptions.h"
#include "ofx-support/param_host.h"
#include "ofx-support/params.h"
#include "ofx-support/property_append.h"
#include "ofx-support/property_values.h"

namespace OFX {
namespace {
// Asks for the suite table at the moment of use, so the wrappers below keep no copy of it and pass
// only their own paramHandle_.
const OfxParameterSuiteV1& suite() { return Private::paramSuite(); }

// Wraps the suite calls of this file, so a failing host status leaves a method as an exception.
// Code placed after check() therefore runs only on a passing status, and the getters rely on that
// order when they convert a host value.
void check(OfxStatus status) { throwSuiteStatusException(status); }

// The optional functions that are tested for presence before each call.
auto setValueAtTimeFunction() {
  // The function pointer is tested here and called by the setter straight after, as in
  // setValueAtTimeFunction()(paramHandle_, time, value). The name goes along so that a host
  // lacking the entry is reported by it instead of a null pointer being called.
  return Private::requireParamFunction(suite().paramSetValueAtTime, "paramSetValueAtTime");
}
// Takes the same presence test as the timed setters; the differentiate methods share it whatever
// their number of dimensions, because the suite entry is variadic.
auto derivativeFunction() { return Private::requireParamFunction(suite().paramGetDerivative, "paramGetDerivative"); }
auto integralFunction() { return Private::requireParamFunction(suite().paramGetIntegral, "paramGetIntegral"); }

// Multi-dimensional properties: values at indices 0, 1, ... in the order given, each
// throwing on a host failure.
void setInts(const PropertySet& props, const char* property, std::initializer_list<int> values) {
  // The values {7, 9} go out as index 0 = 7 and index 1 = 9. A failure at index 1 throws after
  // index 0 has been written, so a multi-dimensional write is not all or nothing.
  int index = 0;
  for (int value : values) props.propSetInt(property, value, index++, true);
}
// Takes the addresses of the caller's variables in dimension order. Each is assigned only after
// its own read has succeeded, so a throw at index 1 leaves output 0 updated and output 1 as it
// was.
void getInts(const PropertySet& props, const char* property, std::initializer_list<int*> outputs) {
  int index = 0;
  for (int* output : outputs) *output = props.propGetInt(property, index++, true);
}
// The double counterpart of setInts. The element type picks the host's typed property function, so
// a property of doubles has to go through here and an int property such as the digits through
// setInts.
void setDoubles(const PropertySet& props, const char* property, std::initializer_list<double> values) {
  int index = 0;
  for (double value : values) props.propSetDouble(property, value, index++, true);
}
// The double counterpart of getInts, with the same partial result when a later index throws.
void getDoubles(const PropertySet& props, const char* property, std::initializer_list<double*> outputs) {
  int index = 0;
  for (double* output : outputs) *output = props.propGetDouble(property, index++, true);
}

// Texts from the host are copied before the call returns; no text leaves the
// caller's string as it was.
void copyText(const char* text, std::string& value) {
  // The assignment copies up to the first NUL, so the caller's string does not depend on how long
  // the host keeps its text. The null test is needed because assigning a null pointer to a
  // std::string is undefined.
  if (text) value = text;
}
}  // namespace

// ---- StringParam ----

StringParam::StringParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eStringParam, handle) {}

// Reads in three steps: the host puts a pointer to its own text into the local, the status is
// checked, then the text is copied. The local starts as null so that a host that writes nothing is
// recognised by copyText. The pointer is neither kept nor freed here.
void StringParam::getValue(std::string& value) const {
  char* text = nullptr;
  check(suite().paramGetValue(paramHandle_, &text));
  copyText(text, value);
}

// Same path as getValue, with the time passed before the output pointer. On a failing status the
// throw comes before the copy, so the caller's string is untouched.
void StringParam::getValueAtTime(double time, std::string& value) const {
  char* text = nullptr;
  check(suite().paramGetValueAtTime(paramHandle_, time, &text));
  copyText(text, value);
}

// The host receives a bare pointer without a length, so a value with an embedded NUL is cut there:
// the five characters "ab", NUL, "cd" arrive as "ab".
void StringParam::setValue(const std::string& value) { check(suite().paramSetValue(paramHandle_, value.c_str())); }

// Also passes only the text up to its first NUL. The string itself must not be put in the argument
// list, since a variadic call has to carry the char pointer the host reads.
void StringParam::setValueAtTime(double time, const std::string& value) {
  check(setValueAtTimeFunction()(paramHandle_, time, value.c_str()));
}

// The default is a property of the parameter and not its value, so this goes through the property
// suite and makes no paramSetValue call. The final true asks for a throw on failure.
void StringParam::setDefault(const std::string& value) { paramProps_.propSetString(kOfxParamPropDefault, value, true); }

// Replaces the caller's string with whatever the property read returns, an empty text included,
// unlike getValue, which keeps the old string when the host gives no text.
void StringParam::getDefault(std::string& value) const {
  value = paramProps_.propGetString(kOfxParamPropDefault, true);
}

// ---- IntParam ----

IntParam::IntParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eIntParam, handle) {}

// The host writes straight into the caller's variable before the status is checked, so after an
// exception the variable may already hold something new.
void IntParam::getValue(int& value) const { check(suite().paramGetValue(paramHandle_, &value)); }

void IntParam::getValueAtTime(double time, int& value) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &value));
}

// The value is not compared with the range properties here; what happens to a number outside them
// is left to the host.
void IntParam::setValue(int value) { check(suite().paramSetValue(paramHandle_, value)); }

void IntParam::setValueAtTime(double time, int value) { check(setValueAtTimeFunction()(paramHandle_, time, value)); }

void IntParam::setDefault(int value) { setInts(paramProps_, kOfxParamPropDefault, {value}); }
void IntParam::getDefault(int& value) const { getInts(paramProps_, kOfxParamPropDefault, {&value}); }

// Minimum and maximum are two separate property writes, minimum first. If the second throws, the
// new minimum stands beside the old maximum. Nothing here checks that min is not above max.
void IntParam::setRange(int min, int max) {
  setInts(paramProps_, kOfxParamPropMin, {min});
  setInts(paramProps_, kOfxParamPropMax, {max});
}
void IntParam::getRange(int& min, int& max) const {
  getInts(paramProps_, kOfxParamPropMin, {&min});
  getInts(paramProps_, kOfxParamPropMax, {&max});
}

// Writes the display properties only; the limits set by setRange stay as they are, and the two
// ranges are not compared.
void IntParam::setDisplayRange(int min, int max) {
  setInts(paramProps_, kOfxParamPropDisplayMin, {min});
  setInts(paramProps_, kOfxParamPropDisplayMax, {max});
}
void IntParam::getDisplayRange(int& min, int& max) const {
  getInts(paramProps_, kOfxParamPropDisplayMin, {&min});
  getInts(paramProps_, kOfxParamPropDisplayMax, {&max});
}

// ---- Int2DParam ----

Int2DParam::Int2DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eInt2DParam, handle) {}

// The number and type of the output pointers must match the parameter's dimensions, because the
// compiler cannot check a variadic call: two int pointers here, x first.
void Int2DParam::getValue(int& x, int& y) const { check(suite().paramGetValue(paramHandle_, &x, &y)); }

void Int2DParam::getValueAtTime(double time, int& x, int& y) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &x, &y));
}

void Int2DParam::setValue(int x, int y) { check(suite().paramSetValue(paramHandle_, x, y)); }

// The time comes first as a double, then one int per dimension. Changing the type or order of an
// argument would still compile but make the host misread the list.
void Int2DParam::setValueAtTime(double time, int x, int y) {
  check(setValueAtTimeFunction()(paramHandle_, time, x, y));
}

void Int2DParam::setDefault(int x, int y) { setInts(paramProps_, kOfxParamPropDefault, {x, y}); }
void Int2DParam::getDefault(int& x, int& y) const { getInts(paramProps_, kOfxParamPropDefault, {&x, &y}); }

// Arguments are grouped by limit and not by axis: setRange(0, 0, 1920, 1080) writes the minimum as
// 0, 0 and the maximum as 1920, 1080.
void Int2DParam::setRange(int minX, int minY, int maxX, int maxY) {
  setInts(paramProps_, kOfxParamPropMin, {minX, minY});
  setInts(paramProps_, kOfxParamPropMax, {maxX, maxY});
}
// Outputs follow the grouping of setRange, both minimums and then both maximums. A failure on the
// maximum leaves the minimums already updated.
void Int2DParam::getRange(int& minX, int& minY, int& maxX, int& maxY) const {
  getInts(paramProps_, kOfxParamPropMin, {&minX, &minY});
  getInts(paramProps_, kOfxParamPropMax, {&maxX, &maxY});
}

void Int2DParam::setDisplayRange(int minX, int minY, int maxX, int maxY) {
  setInts(paramProps_, kOfxParamPropDisplayMin, {minX, minY});
  setInts(paramProps_, kOfxParamPropDisplayMax, {maxX, maxY});
}
void Int2DParam::getDisplayRange(int& minX, int& minY, int& maxX, int& maxY) const {
  getInts(paramProps_, kOfxParamPropDisplayMin, {&minX, &minY});
  getInts(paramProps_, kOfxParamPropDisplayMax, {&maxX, &maxY});
}

// ---- Int3DParam ----

Int3DParam::Int3DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eInt3DParam, handle) {}

// Three int pointers in the order x, y, z, which is also the order of indices 0, 1 and 2 in the
// default and range properties.
void Int3DParam::getValue(int& x, int& y, int& z) const { check(suite().paramGetValue(paramHandle_, &x, &y, &z)); }

void Int3DParam::getValueAtTime(double time, int& x, int& y, int& z) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &x, &y, &z));
}

void Int3DParam::setValue(int x, int y, int z) { check(suite().paramSetValue(paramHandle_, x, y, z)); }

void Int3DParam::setValueAtTime(double time, int x, int y, int z) {
  check(setValueAtTimeFunction()(paramHandle_, time, x, y, z));
}

void Int3DParam::setDefault(int x, int y, int z) { setInts(paramProps_, kOfxParamPropDefault, {x, y, z}); }
void Int3DParam::getDefault(int& x, int& y, int& z) const { getInts(paramProps_, kOfxParamPropDefault, {&x, &y, &z}); }

// All three minimums precede the three maximums; every argument is an int, so swapped ones go
// unnoticed by the compiler.
void Int3DParam::setRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ) {
  setInts(paramProps_, kOfxParamPropMin, {minX, minY, minZ});
  setInts(paramProps_, kOfxParamPropMax, {maxX, maxY, maxZ});
}
void Int3DParam::getRange(int& minX, int& minY, int& minZ, int& maxX, int& maxY, int& maxZ) const {
  getInts(paramProps_, kOfxParamPropMin, {&minX, &minY, &minZ});
  getInts(paramProps_, kOfxParamPropMax, {&maxX, &maxY, &maxZ});
}

void Int3DParam::setDisplayRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ) {
  setInts(paramProps_, kOfxParamPropDisplayMin, {minX, minY, minZ});
  setInts(paramProps_, kOfxParamPropDisplayMax, {maxX, maxY, maxZ});
}
void Int3DParam::getDisplayRange(int& minX, int& minY, int& minZ, int& maxX, int& maxY, int& maxZ) const {
  getInts(paramProps_, kOfxParamPropDisplayMin, {&minX, &minY, &minZ});
  getInts(paramProps_, kOfxParamPropDisplayMax, {&maxX, &maxY, &maxZ});
}

// ---- BaseDoubleParam ----

BaseDoubleParam::BaseDoubleParam(ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle)
    : ValueParam(paramSet, name, type, handle) {}

// One increment is written at index 0 whatever the number of dimensions, since the double classes
// of one, two and three dimensions share this method.
void BaseDoubleParam::setIncrement(double increment) { setDoubles(paramProps_, kOfxParamPropIncrement, {increment}); }
void BaseDoubleParam::getIncrement(double& increment) const {
  getDoubles(paramProps_, kOfxParamPropIncrement, {&increment});
}

// The digit count is an int property although the parameter holds doubles, hence setInts and not
// setDoubles.
void BaseDoubleParam::setDigits(int digits) { setInts(paramProps_, kOfxParamPropDigits, {digits}); }
void BaseDoubleParam::getDigits(int& digits) const { getInts(paramProps_, kOfxParamPropDigits, {&digits}); }

// The type is stored by the host as text and mapped back on each read. A failed property read
// throws before the assignment, so the caller's variable keeps its value.
void BaseDoubleParam::getDoubleType(DoubleTypeEnum& type) const {
  type = mapStringToDoubleType(paramProps_.propGetString(kOfxParamPropDoubleType, true));
}

// ---- DoubleParam ----

DoubleParam::DoubleParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : BaseDoubleParam(paramSet, name, eDoubleParam, handle) {}

// The output must be a double, because the host writes a full double through the pointer; the
// typed reference guarantees that at the call site.
void DoubleParam::getValue(double& value) const { check(suite().paramGetValue(paramHandle_, &value)); }

void DoubleParam::getValueAtTime(double time, double& value) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &value));
}

// Returns the result of the reference overload. The local starts at 0.0, which is what the caller
// gets if the host passes without writing.
double DoubleParam::getValueAtTime(double time) const {
  double value = 0.0;
  getValueAtTime(time, value);
  return value;
}

// The typed parameter matters: setValue(3) is converted to 3.0 before the variadic call, whereas
// an int handed to the suite directly would be read by the host as if it were a double.
void DoubleParam::setValue(double value) { check(suite().paramSetValue(paramHandle_, value)); }

void DoubleParam::setValueAtTime(double time, double value) {
  check(setValueAtTimeFunction()(paramHandle_, time, value));
}

// The host computes the derivative; this only checks that the function exists, passes the time and
// checks the status.
void DoubleParam::differentiate(double time, double& value) const {
  check(derivativeFunction()(paramHandle_, time, &value));
}

// The two times are passed in the order given, with no swap or test when time1 is later than
// time2.
void DoubleParam::integrate(double time1, double time2, double& value) const {
  check(integralFunction()(paramHandle_, time1, time2, &value));
}

void DoubleParam::setDefault(double value) { setDoubles(paramProps_, kOfxParamPropDefault, {value}); }
void DoubleParam::getDefault(double& value) const { getDoubles(paramProps_, kOfxParamPropDefault, {&value}); }

// Stores the limits as properties only; setValue and setValueAtTime in this class do not clamp to
// them.
void DoubleParam::setRange(double min, double max) {
  setDoubles(paramProps_, kOfxParamPropMin, {min});
  setDoubles(paramProps_, kOfxParamPropMax, {max});
}
void DoubleParam::getRange(double& min, double& max) const {
  getDoubles(paramProps_, kOfxParamPropMin, {&min});
  getDoubles(paramProps_, kOfxParamPropMax, {&max});
}

void DoubleParam::setDisplayRange(double min, double max) {
  setDoubles(paramProps_, kOfxParamPropDisplayMin, {min});
  setDoubles(paramProps_, kOfxParamPropDisplayMax, {max});
}
void DoubleParam::getDisplayRange(double& min, double& max) const {
  getDoubles(paramProps_, kOfxParamPropDisplayMin, {&min});
  getDoubles(paramProps_, kOfxParamPropDisplayMax, {&max});
}

// ---- Double2DParam ----

Double2DParam::Double2DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : BaseDoubleParam(paramSet, name, eDouble2DParam, handle) {}

void Double2DParam::getValue(double& x, double& y) const { check(suite().paramGetValue(paramHandle_, &x, &y)); }

void Double2DParam::getValueAtTime(double time, double& x, double& y) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &x, &y));
}

void Double2DParam::setValue(double x, double y) { check(suite().paramSetValue(paramHandle_, x, y)); }

void Double2DParam::setValueAtTime(double time, double x, double y) {
  check(setValueAtTimeFunction()(paramHandle_, time, x, y));
}

// One call yields the derivative of both dimensions, each into its own output.
void Double2DParam::differentiate(double time, double& x, double& y) const {
  check(derivativeFunction()(paramHandle_, time, &x, &y));
}

void Double2DParam::integrate(double time1, double time2, double& x, double& y) const {
  check(integralFunction()(paramHandle_, time1, time2, &x, &y));
}

void Double2DParam::setDefault(double x, double y) { setDoubles(paramProps_, kOfxParamPropDefault, {x, y}); }
void Double2DParam::getDefault(double& x, double& y) const { getDoubles(paramProps_, kOfxParamPropDefault, {&x, &y}); }

// Both minimums come before both maximums, as in Int2DParam: setRange(0, 0, 1, 2) allows x from 0
// to 1 and y from 0 to 2.
void Double2DParam::setRange(double minX, double minY, double maxX, double maxY) {
  setDoubles(paramProps_, kOfxParamPropMin, {minX, minY});
  setDoubles(paramProps_, kOfxParamPropMax, {maxX, maxY});
}
void Double2DParam::getRange(double& minX, double& minY, double& maxX, double& maxY) const {
  getDoubles(paramProps_, kOfxParamPropMin, {&minX, &minY});
  getDoubles(paramProps_, kOfxParamPropMax, {&maxX, &maxY});
}

void Double2DParam::setDisplayRange(double minX, double minY, double maxX, double maxY) {
  setDoubles(paramProps_, kOfxParamPropDisplayMin, {minX, minY});
  setDoubles(paramProps_, kOfxParamPropDisplayMax, {maxX, maxY});
}
void Double2DParam::getDisplayRange(double& minX, double& minY, double& maxX, double& maxY) const {
  getDoubles(paramProps_, kOfxParamPropDisplayMin, {&minX, &minY});
  getDoubles(paramProps_, kOfxParamPropDisplayMax, {&maxX, &maxY});
}

// ---- Double3DParam ----

Double3DParam::Double3DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : BaseDoubleParam(paramSet, name, eDouble3DParam, handle) {}

void Double3DParam::getValue(double& x, double& y, double& z) const {
  check(suite().paramGetValue(paramHandle_, &x, &y, &z));
}

void Double3DParam::getValueAtTime(double time, double& x, double& y, double& z) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &x, &y, &z));
}

void Double3DParam::setValue(double x, double y, double z) { check(suite().paramSetValue(paramHandle_, x, y, z)); }

void Double3DParam::setValueAtTime(double time, double x, double y, double z) {
  check(setValueAtTimeFunction()(paramHandle_, time, x, y, z));
}

void Double3DParam::differentiate(double time, double& x, double& y, double& z) const {
  check(derivativeFunction()(paramHandle_, time, &x, &y, &z));
}

// The two times precede the three outputs, and all three integrals cover the same interval.
void Double3DParam::integrate(double time1, double time2, double& x, double& y, double& z) const {
  check(integralFunction()(paramHandle_, time1, time2, &x, &y, &z));
}

void Double3DParam::setDefault(double x, double y, double z) {
  setDoubles(paramProps_, kOfxParamPropDefault, {x, y, z});
}
void Double3DParam::getDefault(double& x, double& y, double& z) const {
  getDoubles(paramProps_, kOfxParamPropDefault, {&x, &y, &z});
}

void Double3DParam::setRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ) {
  setDoubles(paramProps_, kOfxParamPropMin, {minX, minY, minZ});
  setDoubles(paramProps_, kOfxParamPropMax, {maxX, maxY, maxZ});
}
void Double3DParam::getRange(double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ) const {
  getDoubles(paramProps_, kOfxParamPropMin, {&minX, &minY, &minZ});
  getDoubles(paramProps_, kOfxParamPropMax, {&maxX, &maxY, &maxZ});
}

void Double3DParam::setDisplayRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ) {
  setDoubles(paramProps_, kOfxParamPropDisplayMin, {minX, minY, minZ});
  setDoubles(paramProps_, kOfxParamPropDisplayMax, {maxX, maxY, maxZ});
}
// Reads only the display limits; the limits themselves come from getRange.
void Double3DParam::getDisplayRange(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                                    double& maxZ) const {
  getDoubles(paramProps_, kOfxParamPropDisplayMin, {&minX, &minY, &minZ});
  getDoubles(paramProps_, kOfxParamPropDisplayMax, {&maxX, &maxY, &maxZ});
}

// ---- RGBParam and RGBAParam ----

RGBParam::RGBParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eRGBParam, handle) {}

// Colour components travel as doubles in the order r, g, b. They are passed through without
// scaling or clamping.
void RGBParam::getValue(double& r, double& g, double& b) const {
  check(suite().paramGetValue(paramHandle_, &r, &g, &b));
}

void RGBParam::getValueAtTime(double time, double& r, double& g, double& b) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &r, &g, &b));
}

void RGBParam::setValue(double r, double g, double b) { check(suite().paramSetValue(paramHandle_, r, g, b)); }

void RGBParam::setValueAtTime(double time, double r, double g, double b) {
  check(setValueAtTimeFunction()(paramHandle_, time, r, g, b));
}

void RGBParam::setDefault(double r, double g, double b) { setDoubles(paramProps_, kOfxParamPropDefault, {r, g, b}); }
void RGBParam::getDefault(double& r, double& g, double& b) const {
  getDoubles(paramProps_, kOfxParamPropDefault, {&r, &g, &b});
}

RGBAParam::RGBAParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eRGBAParam, handle) {}

// Alpha is the fourth output. A host that takes this for an RGB parameter and writes three values
// would leave the caller's a unchanged.
void RGBAParam::getValue(double& r, double& g, double& b, double& a) const {
  check(suite().paramGetValue(paramHandle_, &r, &g, &b, &a));
}

void RGBAParam::getValueAtTime(double time, double& r, double& g, double& b, double& a) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &r, &g, &b, &a));
}

void RGBAParam::setValue(double r, double g, double b, double a) {
  check(suite().paramSetValue(paramHandle_, r, g, b, a));
}

void RGBAParam::setValueAtTime(double time, double r, double g, double b, double a) {
  check(setValueAtTimeFunction()(paramHandle_, time, r, g, b, a));
}

// Alpha takes index 3, after r, g and b at 0 to 2.
void RGBAParam::setDefault(double r, double g, double b, double a) {
  setDoubles(paramProps_, kOfxParamPropDefault, {r, g, b, a});
}
void RGBAParam::getDefault(double& r, double& g, double& b, double& a) const {
  getDoubles(paramProps_, kOfxParamPropDefault, {&r, &g, &b, &a});
}

// ---- BooleanParam ----

BooleanParam::BooleanParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eBooleanParam, handle) {}

// The host writes an int, which would overrun a bool, so it goes through a local. That local is
// seeded from the caller's bool, so a host that passes without writing gives the same value back.
void BooleanParam::getValue(bool& value) const {
  int host = value ? 1 : 0;
  check(suite().paramGetValue(paramHandle_, &host));
  // Reached only on a passing status. Any nonzero number counts as true, so a host answer of 2 or
  // -1 does too.
  value = host != 0;
}

// Convenience form that starts from false, so a host that passes without writing yields false.
bool BooleanParam::getValue() const {
  bool value = false;
  getValue(value);
  return value;
}

// Uses the same int local and seeding as getValue, for the same reason.
void BooleanParam::getValueAtTime(double time, bool& value) const {
  int host = value ? 1 : 0;
  check(suite().paramGetValueAtTime(paramHandle_, time, &host));
  value = host != 0;
}

bool BooleanParam::getValueAtTime(double time) const {
  bool value = false;
  getValueAtTime(time, value);
  return value;
}

void BooleanParam::setValue(bool value) { check(suite().paramSetValue(paramHandle_, value ? 1 : 0)); }

void BooleanParam::setValueAtTime(double time, bool value) {
  check(setValueAtTimeFunction()(paramHandle_, time, value ? 1 : 0));
}

void BooleanParam::setDefault(bool value) { setInts(paramProps_, kOfxParamPropDefault, {value ? 1 : 0}); }
// Calls propGetInt directly because getInts would need an int pointer, and the result must be
// compared with 0 before it becomes a bool.
void BooleanParam::getDefault(bool& value) const { value = paramProps_.propGetInt(kOfxParamPropDefault, 0, true) != 0; }

// ---- ChoiceParam ----

ChoiceParam::ChoiceParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eChoiceParam, handle) {}

// The number is a position in the option list, not a label; getOption with the same index gives
// the text. It is not checked against the option count here.
void ChoiceParam::getValue(int& option) const { check(suite().paramGetValue(paramHandle_, &option)); }

void ChoiceParam::getValueAtTime(double time, int& option) const {
  check(suite().paramGetValueAtTime(paramHandle_, time, &option));
}

void ChoiceParam::setValue(int option) { check(suite().paramSetValue(paramHandle_, option)); }

void ChoiceParam::setValueAtTime(double time, int option) {
  check(setValueAtTimeFunction()(paramHandle_, time, option));
}

void ChoiceParam::setDefault(int option) { setInts(paramProps_, kOfxParamPropDefault, {option}); }
void ChoiceParam::getDefault(int& option) const { getInts(paramProps_, kOfxParamPropDefault, {&option}); }

void ChoiceParam::getOption(int index, std::string& label) const {
  label = paramProps_.propGetString(kOfxParamPropChoiceOption, index, true);
}

// Writes the label at exactly this index, where appendOption finds the index itself.
void ChoiceParam::setOption(int index, const std::string& label) {
  paramProps_.propSetString(kOfxParamPropChoiceOption, label, index, true);
}

// With two options present, at indices 0 and 1, the new label lands at index 2.
void ChoiceParam::appendOption(const std::string& label) {
  Private::appendStringProperty(paramProps_, kOfxParamPropChoiceOption, label);
}

// ---- CustomParam ----

CustomParam::CustomParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eCustomParam, handle) {}

// Handled as in StringParam: a null local, the status check, then a copy of the host's text, so no
// text leaves the caller's string alone.
void CustomParam::getValue(std::string& value) const {
  char* text = nullptr;
  check(suite().paramGetValue(paramHandle_, &text));
  copyText(text, value);
}

void CustomParam::getValueAtTime(double time, std::string& value) const {
  char* text = nullptr;
  check(suite().paramGetValueAtTime(paramHandle_, time, &text));
  copyText(text, value);
}

void CustomParam::setValue(const std::string& value) { check(suite().paramSetValue(paramHandle_, value.c_str())); }

// A string literal selects this overload, as it needs no conversion to std::string. The pointer
// goes on as it is, null included, and no std::string is built from it.
void CustomParam::setValue(const char* value) { check(suite().paramSetValue(paramHandle_, value)); }

void CustomParam::setValueAtTime(double time, const std::string& value) {
  check(setValueAtTimeFunction()(paramHandle_, time, value.c_str()));
}

void CustomParam::setDefault(const std::string& value) { paramProps_.propSetString(kOfxParamPropDefault, value, true); }

void CustomParam::getDefault(std::string& value) const {
  value = paramProps_.propGetString(kOfxParamPropDefault, true);
}

// ---- parameters without a value ----

GroupParam::GroupParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : Param(paramSet, name, eGroupParam, handle) {}

// Group parameters have no value, so the open state is a plain property, written as 1 or 0.
void GroupParam::setOpen(bool open) { setInts(paramProps_, kOfxParamPropGroupOpen, {open ? 1 : 0}); }

PageParam::PageParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : Param(paramSet, name, ePageParam, handle) {}

PushButtonParam::PushButtonParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : Param(paramSet, name, ePushButtonParam, handle) {}

// ---- ImageParam ----

ImageParam::ImageParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
    : ValueParam(paramSet, name, eImageParam, handle) {}

// The handle starts as null and is stored before the status is checked, so after a failed read
// imageProps_ no longer refers to the image of an earlier call. Moving check() up would keep that
// old handle in use.
void ImageParam::getValue() {
  OfxPropertySetHandle image = nullptr;
  OfxStatus status = suite().paramGetValue(paramHandle_, &image);
  imageProps_.propSetHandle(image);
  check(status);
}

// Replaces the same imageProps_ as getValue, so the object remembers only the latest read and not
// the time it was made for.
void ImageParam::getValueAtTime(double time) {
  OfxPropertySetHandle image = nullptr;
  OfxStatus status = suite().paramGetValueAtTime(paramHandle_, time, &image);
  imageProps_.propSetHandle(image);
  check(status);
}

// Makes no parameter call: it reads from the image of the last getValue or getValueAtTime, so one
// of those has to come first.
OfxRectI ImageParam::getRegionOfDefinition() const {
  return Private::readRectI(imageProps_, kOfxImagePropRegionOfDefinition);
}

// Depends on the last image read in the same way, and a later read at another time changes what it
// reports.
OfxRectI ImageParam::getBounds() const { return Private::readRectI(imageProps_, kOfxImagePropBounds); }

}  // namespace OFX
