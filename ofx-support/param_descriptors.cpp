/*
 * Turns typed calls on parameter descriptors into property writes on the set that the host
 * supplied for each parameter. The constructors pass their type up to ParamDescriptor, which
 * checks the set before a setter can use it. Single values are written directly, while values with
 * several dimensions go through setEach and setRangeOf, one index at a time. Parents and page
 * children are recorded by name, so descriptors hold no pointers to one another. Beyond the name,
 * the type and an owned interact descriptor, settings live in the property set and not in the
 * objects.
 */
#include "ofx-support/param_descriptors.h"

#include <initializer_list>

#include "ofx-support/custom_param_interpolation.h"
#include "ofx-support/property_append.h"
#include "ofx-support/property_checks.h"

namespace OFX {

namespace {
// The overloads of setOne let setEach choose the property call from its element type: int, double
// or string. They stand before the template so that ordinary name lookup finds them there.
void setOne(const PropertySet& props, const char* property, int value, int index) {
  props.propSetInt(property, value, index, true);
}
void setOne(const PropertySet& props, const char* property, double value, int index) {
  props.propSetDouble(property, value, index, true);
}
void setOne(const PropertySet& props, const char* property, const std::string& value, int index) {
  props.propSetString(property, value, index, true);
}

// The values of a parameter's dimensions (or colour channels) at indices 0, 1, ... in
// that order, each write throwing on failure (the writes before it stay made).
template <typename T>
void setEach(const PropertySet& props, const char* property, std::initializer_list<T> values) {
  // The index follows the position in the list: {5, 7} writes 5 at index 0 and 7 at index 1. If
  // the second write throws, the 5 is already in place.
  int index = 0;
  for (const T& value : values) setOne(props, property, value, index++);
}

// A range: every dimension's minimum, then every dimension's maximum.
template <typename T>
void setRangeOf(const PropertySet& props, const char* minProperty, const char* maxProperty,
                std::initializer_list<T> mins, std::initializer_list<T> maxs) {
  // For mins {0, 0} and maxs {10, 20} the writes are min[0]=0, min[1]=0, max[0]=10, max[1]=20. A
  // throw among the minimums leaves the maximums untouched. Nothing here compares a minimum with
  // its maximum.
  setEach(props, minProperty, mins);
  setEach(props, maxProperty, maxs);
}
}  // namespace

// These two stand for layout marks rather than real parameters: they carry a reserved name and no
// property set of the host. They can be passed to PageParamDescriptor::addChild because it reads
// nothing but the child's name.
const DummyParamDescriptor PageSkipRow(kOfxParamPageSkipRow);
const DummyParamDescriptor PageSkipColumn(kOfxParamPageSkipColumn);

// ---- ParamDescriptor ----

ParamDescriptor::ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props)
    : name_(name), type_(type), paramProps_(props) {
  // Dummies are exempt since they have no host properties to verify. The true marks a descriptor
  // check, where Param's constructor passes false for an instance.
  if (type_ != eDummyParam) Private::checkParamProperties(type_, paramProps_, true);
}

// Leaves paramProps_ default-constructed, so a descriptor built this way offers its name and type
// but has no host set behind its setters.
ParamDescriptor::ParamDescriptor(const std::string& name, ParamTypeEnum type) : name_(name), type_(type) {}

ParamDescriptor::~ParamDescriptor() = default;

// Follows the same rule as Param::setLabels: a failure to write the main label throws, the short
// and long labels are written without insisting.
void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
  paramProps_.propSetString(kOfxPropLabel, label, true);
  paramProps_.propSetString(kOfxPropShortLabel, shortLabel, false);
  paramProps_.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ParamDescriptor::setHint(const std::string& hint) { paramProps_.propSetString(kOfxParamPropHint, hint, false); }

// Passing false keeps a failed write from throwing, so a caller gets no sign that the script name
// was not accepted.
void ParamDescriptor::setScriptName(const std::string& scriptName) {
  paramProps_.propSetString(kOfxParamPropScriptName, scriptName, false);
}

void ParamDescriptor::setIsSecret(bool secret) { paramProps_.propSetInt(kOfxParamPropSecret, secret ? 1 : 0, true); }

void ParamDescriptor::setEnabled(bool enabled) { paramProps_.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0, true); }

void ParamDescriptor::setParameterExpanded(bool expanded) {
  paramProps_.propSetInt(kOfxParamPropParameterExpanded, expanded ? 1 : 0, true);
}

// Records the group's name, not its address, so the group descriptor need not outlive this call.
// On the instance, Param::getParent reads this name and looks the group up in its set.
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
  paramProps_.propSetString(kOfxParamPropParent, group.getName(), true);
}

DummyParamDescriptor::DummyParamDescriptor(const std::string& name) : ParamDescriptor(name, eDummyParam) {}

// ---- ValueParamDescriptor ----

ValueParamDescriptor::ValueParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props)
    : ParamDescriptor(name, type, props), interact_(nullptr) {}

// The interact descriptor is owned from setInteractDescriptor onwards, so it must come from new
// and must not be deleted or shared by the caller. Deleting null is harmless when none was set.
ValueParamDescriptor::~ValueParamDescriptor() { delete interact_; }

void ValueParamDescriptor::setAnimates(bool animates) {
  paramProps_.propSetInt(kOfxParamPropAnimates, animates ? 1 : 0, true);
}

// The instance reads this flag back through ValueParam::getIsPersistant.
void ValueParamDescriptor::setIsPersistant(bool persistant) {
  paramProps_.propSetInt(kOfxParamPropPersistant, persistant ? 1 : 0, true);
}

void ValueParamDescriptor::setEvaluateOnChange(bool evaluate) {
  paramProps_.propSetInt(kOfxParamPropEvaluateOnChange, evaluate ? 1 : 0, true);
}

// Passes false, unlike the neighbouring flags, so a failed write of this property does not throw.
void ValueParamDescriptor::setCanUndo(bool canUndo) {
  paramProps_.propSetInt(kOfxParamPropCanUndo, canUndo ? 1 : 0, false);
}

void ValueParamDescriptor::setCacheInvalidation(CacheInvalidationEnum invalidation) {
  // A value without a text form maps to null, and then nothing is written and the property keeps
  // what it held. ValueParam::getCacheInvalidation translates the text back.
  if (const char* text = mapCacheInvalidationToString(invalidation))
    paramProps_.propSetString(kOfxParamPropCacheInvalidation, text, true);
}

void ValueParamDescriptor::setInteractDescriptor(ParamInteractDescriptor* interact) {
  // The comparison matters when the same pointer is set twice: without it the object would be
  // deleted here and then used again below.
  if (interact_ && interact_ != interact) delete interact_;
  // Ownership is taken before the property write, so if that write throws, the destructor still
  // frees the new descriptor.
  interact_ = interact;
  OfxPluginEntryPoint* entry = interact ? interact->getMainEntry() : nullptr;
  // Null is written when no interact is given, which clears an entry set earlier. The cast is
  // needed because the property stores a data pointer while the entry is a function pointer.
  paramProps_.propSetPointer(kOfxParamPropInteractV1, reinterpret_cast<void*>(entry), true);
  // Done last, so the interact learns which parameter it serves once the host has accepted the
  // entry point.
  if (interact) interact->setParamName(name_);
}

// ---- value descriptors by type ----

StringParamDescriptor::StringParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eStringParam, props) {}

void StringParamDescriptor::setDefault(const std::string& value) {
  paramProps_.propSetString(kOfxParamPropDefault, value, true);
}

void StringParamDescriptor::setStringType(StringTypeEnum type) {
  // A type without a text form is skipped silently and the mode stays as it was.
  if (const char* text = mapStringTypeToString(type)) paramProps_.propSetString(kOfxParamPropStringMode, text, true);
}

void StringParamDescriptor::setFilePathExists(bool exists) {
  paramProps_.propSetInt(kOfxParamPropStringFilePathExists, exists ? 1 : 0, true);
}

IntParamDescriptor::IntParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eIntParam, props) {}

void IntParamDescriptor::setDefault(int value) { paramProps_.propSetInt(kOfxParamPropDefault, value, true); }

// A single dimension uses the same path as the wider types: one-element lists, so the minimum and
// the maximum both land at index 0.
void IntParamDescriptor::setRange(int min, int max) {
  setRangeOf(paramProps_, kOfxParamPropMin, kOfxParamPropMax, {min}, {max});
}

// Display limits are separate properties from the hard limits of setRange; the two pairs are not
// checked against each other here.
void IntParamDescriptor::setDisplayRange(int min, int max) {
  setRangeOf(paramProps_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, {min}, {max});
}

Int2DParamDescriptor::Int2DParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eInt2DParam, props) {}

void Int2DParamDescriptor::setDefault(int x, int y) { setEach(paramProps_, kOfxParamPropDefault, {x, y}); }

// Arguments come as the whole minimum corner and then the whole maximum corner, not as one pair
// per axis: setRange(0, 0, 1920, 1080) gives x the range 0 to 1920 and y the range 0 to 1080.
void Int2DParamDescriptor::setRange(int minX, int minY, int maxX, int maxY) {
  setRangeOf(paramProps_, kOfxParamPropMin, kOfxParamPropMax, {minX, minY}, {maxX, maxY});
}

void Int2DParamDescriptor::setDisplayRange(int minX, int minY, int maxX, int maxY) {
  setRangeOf(paramProps_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, {minX, minY}, {maxX, maxY});
}

// The string parameters make setEach work on std::string, so x's label goes to index 0 and y's to
// index 1, matching the order of the values in setDefault.
void Int2DParamDescriptor::setDimensionLabels(const std::string& x, const std::string& y) {
  setEach(paramProps_, kOfxParamPropDimensionLabel, {x, y});
}

Int3DParamDescriptor::Int3DParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eInt3DParam, props) {}

void Int3DParamDescriptor::setDefault(int x, int y, int z) { setEach(paramProps_, kOfxParamPropDefault, {x, y, z}); }

// All three minimums precede the maximums; since the six arguments are plain ints, swapping two of
// them still compiles.
void Int3DParamDescriptor::setRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ) {
  setRangeOf(paramProps_, kOfxParamPropMin, kOfxParamPropMax, {minX, minY, minZ}, {maxX, maxY, maxZ});
}

void Int3DParamDescriptor::setDisplayRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ) {
  setRangeOf(paramProps_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, {minX, minY, minZ}, {maxX, maxY, maxZ});
}

void Int3DParamDescriptor::setDimensionLabels(const std::string& x, const std::string& y, const std::string& z) {
  setEach(paramProps_, kOfxParamPropDimensionLabel, {x, y, z});
}

// The type is passed through because the one-, two- and three-dimensional doubles share this base
// and its setters, yet each must be checked as its own type.
BaseDoubleParamDescriptor::BaseDoubleParamDescriptor(const std::string& name, ParamTypeEnum type,
                                                     OfxPropertySetHandle props)
    : ValueParamDescriptor(name, type, props) {}

void BaseDoubleParamDescriptor::setDoubleType(DoubleTypeEnum type) {
  // As with the other enum setters, a type that maps to no text leaves the property unchanged.
  if (const char* text = mapDoubleTypeToString(type)) paramProps_.propSetString(kOfxParamPropDoubleType, text, true);
}

// Takes one value and writes it without a dimension index, also for the 2D and 3D types derived
// from this class.
void BaseDoubleParamDescriptor::setIncrement(double increment) {
  paramProps_.propSetDouble(kOfxParamPropIncrement, increment, true);
}

void BaseDoubleParamDescriptor::setDigits(int digits) { paramProps_.propSetInt(kOfxParamPropDigits, digits, true); }

DoubleParamDescriptor::DoubleParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : BaseDoubleParamDescriptor(name, eDoubleParam, props) {}

void DoubleParamDescriptor::setDefault(double value) { paramProps_.propSetDouble(kOfxParamPropDefault, value, true); }

void DoubleParamDescriptor::setRange(double min, double max) {
  setRangeOf(paramProps_, kOfxParamPropMin, kOfxParamPropMax, {min}, {max});
}

// Writes the display limits and leaves the hard limits alone, so a call to setRange is still
// needed to set those.
void DoubleParamDescriptor::setDisplayRange(double min, double max) {
  setRangeOf(paramProps_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, {min}, {max});
}

Double2DParamDescriptor::Double2DParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : BaseDoubleParamDescriptor(name, eDouble2DParam, props) {}

void Double2DParamDescriptor::setDefault(double x, double y) { setEach(paramProps_, kOfxParamPropDefault, {x, y}); }

void Double2DParamDescriptor::setRange(double minX, double minY, double maxX, double maxY) {
  setRangeOf(paramProps_, kOfxParamPropMin, kOfxParamPropMax, {minX, minY}, {maxX, maxY});
}

// Keeps the corner order of setRange: minX and minY go to indices 0 and 1 of the minimum property,
// maxX and maxY to the same indices of the maximum property.
void Double2DParamDescriptor::setDisplayRange(double minX, double minY, double maxX, double maxY) {
  setRangeOf(paramProps_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, {minX, minY}, {maxX, maxY});
}

void Double2DParamDescriptor::setDimensionLabels(const std::string& x, const std::string& y) {
  setEach(paramProps_, kOfxParamPropDimensionLabel, {x, y});
}

void Double2DParamDescriptor::setColorWheelLevel(double level) {
  paramProps_.propSetDouble(kOfxParamPropColorWheelLevel, level, true);
}

Double3DParamDescriptor::Double3DParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : BaseDoubleParamDescriptor(name, eDouble3DParam, props) {}

void Double3DParamDescriptor::setDefault(double x, double y, double z) {
  setEach(paramProps_, kOfxParamPropDefault, {x, y, z});
}

// For setRange(0, 0, 0, 1, 2, 3) the maximum property receives 1, 2 and 3 at indices 0, 1 and 2,
// so z runs from 0 to 3.
void Double3DParamDescriptor::setRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ) {
  setRangeOf(paramProps_, kOfxParamPropMin, kOfxParamPropMax, {minX, minY, minZ}, {maxX, maxY, maxZ});
}

void Double3DParamDescriptor::setDisplayRange(double minX, double minY, double minZ, double maxX, double maxY,
                                              double maxZ) {
  setRangeOf(paramProps_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, {minX, minY, minZ}, {maxX, maxY, maxZ});
}

void Double3DParamDescriptor::setDimensionLabels(const std::string& x, const std::string& y, const std::string& z) {
  setEach(paramProps_, kOfxParamPropDimensionLabel, {x, y, z});
}

RGBParamDescriptor::RGBParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eRGBParam, props) {}

// Channels take indices 0, 1 and 2 in the order r, g, b; the values are passed on without
// clamping.
void RGBParamDescriptor::setDefault(double r, double g, double b) {
  setEach(paramProps_, kOfxParamPropDefault, {r, g, b});
}

void RGBParamDescriptor::setDefaultColorspace(ColorspaceEnum colorspace) {
  // A colorspace that has no text form writes nothing, so an earlier choice remains in force.
  if (const char* text = mapColorspaceToString(colorspace))
    paramProps_.propSetString(kOfxParamColorDefaultColorspace, text, true);
}

RGBAParamDescriptor::RGBAParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eRGBAParam, props) {}

// Alpha goes last, at index 3, and the colour channels keep the indices they have in the RGB type.
void RGBAParamDescriptor::setDefault(double r, double g, double b, double a) {
  setEach(paramProps_, kOfxParamPropDefault, {r, g, b, a});
}

void RGBAParamDescriptor::setDefaultColorspace(ColorspaceEnum colorspace) {
  if (const char* text = mapColorspaceToString(colorspace))
    paramProps_.propSetString(kOfxParamColorDefaultColorspace, text, true);
}

BooleanParamDescriptor::BooleanParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eBooleanParam, props) {}

// The property is an int one, so the default is stored as 1 or 0.
void BooleanParamDescriptor::setDefault(bool value) {
  paramProps_.propSetInt(kOfxParamPropDefault, value ? 1 : 0, true);
}

ChoiceParamDescriptor::ChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eChoiceParam, props) {}

// The default is the option's position, not its label, and it is not compared here with the number
// of options appended so far.
void ChoiceParamDescriptor::setDefault(int option) { paramProps_.propSetInt(kOfxParamPropDefault, option, true); }

// Options are numbered by the order of these calls: on an empty list the first label becomes
// option 0 and the second option 1. Reordering the calls therefore changes what setDefault and
// stored values refer to.
void ChoiceParamDescriptor::appendOption(const std::string& label) {
  Private::appendStringProperty(paramProps_, kOfxParamPropChoiceOption, label);
}

CustomParamDescriptor::CustomParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eCustomParam, props) {}

void CustomParamDescriptor::setDefault(const std::string& value) {
  paramProps_.propSetString(kOfxParamPropDefault, value, true);
}

// Turning interpolation on registers one shared entry function, the same for every custom
// parameter; turning it off writes null in its place. The function pointer is cast because the
// property holds a data pointer.
void CustomParamDescriptor::setUseCustomInterpolation(bool use) {
  OfxCustomParamInterpFuncV1* entry = use ? &customParamIterpolationV1Entry : nullptr;
  paramProps_.propSetPointer(kOfxParamPropCustomInterpCallbackV1, reinterpret_cast<void*>(entry), true);
}

ImageParamDescriptor::ImageParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ValueParamDescriptor(name, eImageParam, props) {}

void ImageParamDescriptor::setHideGrabFromPreview(bool hide) {
  paramProps_.propSetInt(kOfxParamImageHideGrabFromPreview, hide ? 1 : 0, true);
}

// ---- descriptors without a value ----

GroupParamDescriptor::GroupParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ParamDescriptor(name, eGroupParam, props) {}

PageParamDescriptor::PageParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ParamDescriptor(name, ePageParam, props) {}

// Appends the child's name, so the order of calls is the order of the list and the child object is
// not kept. PageSkipRow and PageSkipColumn go in the same way, between the children they are to
// separate.
void PageParamDescriptor::addChild(const ParamDescriptor& child) {
  Private::appendStringProperty(paramProps_, kOfxParamPropPageChild, child.getName());
}

PushButtonParamDescriptor::PushButtonParamDescriptor(const std::string& name, OfxPropertySetHandle props)
    : ParamDescriptor(name, ePushButtonParam, props) {}

}  // namespace OFX
