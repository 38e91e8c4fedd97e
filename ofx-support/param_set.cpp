/*
 * Defines or fetches host parameters by name and keeps one object per name in a map that owns it.
 * The two sets mirror each other: a public method pairs a class with its type value and calls the
 * typed template, which looks in the map, files a pending entry, asks the host and then constructs
 * the object. They differ on a name already filed with another type: the descriptor set answers
 * null, the instance set throws. setParamSetHandle has to run first, as the stored handle is what
 * the host calls receive.
 */
#include "ofx-support/param_set.h"

#include "ofx-support/exceptions.h"
#include "ofx-support/param_host.h"
#include "ofx-support/property_append.h"

namespace OFX {
namespace {
// Stores a parameter-set handle and the property set the host answers for it; the
// property set is stored before the host's status is checked.
void attachParamSet(OfxParamSetHandle handle, OfxParamSetHandle& storedHandle, PropertySet& props) {
  storedHandle = handle;
  // Clearing needs no suite call, so a null handle works even when the load obtained no parameter
  // suite.
  if (!handle) {
    props.propSetHandle(nullptr);
    return;
  }
  // Starts as null so that a host that fails without writing an answer leaves a null property set
  // instead of an indeterminate pointer.
  OfxPropertySetHandle answered = nullptr;
  OfxStatus status = Private::paramSuite().paramSetGetPropertySet(handle, &answered);
  props.propSetHandle(answered);
  throwSuiteStatusException(status);
}

// The entry of a name that is being defined or fetched. It is made before the host
// is asked, so that the object's own allocation comes last: when memory is exhausted
// the name is still filed, with null, and the next call for it asks the host again.
// An entry that is never filed (the host or the constructor failed) is removed.
template <class Object>
class PendingEntry {
 public:
  // emplace leaves an existing entry alone and returns its iterator, so a name already filed with
  // null is reused. The caller must have ruled out a filed non-null object, which the destructor
  // could otherwise drop from the map without deleting it.
  PendingEntry(std::map<std::string, Object*>& map, const std::string& name)
      : map_(map), entry_(map.emplace(name, nullptr).first) {}
  ~PendingEntry() {
    if (!filed_) map_.erase(entry_);
  }
  // A copy would erase the same iterator a second time.
  PendingEntry(const PendingEntry&) = delete;
  PendingEntry& operator=(const PendingEntry&) = delete;

  // Made is the concrete class and Object the map's base class, so the caller gets its own type
  // back without a cast. Filing a null object also counts as filed and keeps the entry.
  template <class Made>
  Made* file(Made* object) {
    entry_->second = object;
    filed_ = true;
    return object;
  }

 private:
  std::map<std::string, Object*>& map_;
  typename std::map<std::string, Object*>::iterator entry_;
  bool filed_ = false;
};

// Deletes every filed object in name order, then empties the map.
template <class Object>
void deleteAll(std::map<std::string, Object*>& map) {
  for (auto& entry : map) delete entry.second;
  map.clear();
}
}  // namespace

// ---- ParamSetDescriptor ----

ParamSetDescriptor::ParamSetDescriptor() : paramSetHandle_(nullptr) {}

// The base destructor is virtual, so deleting through ParamDescriptor pointers runs the concrete
// class's cleanup, including that of the interact descriptor a value parameter owns.
ParamSetDescriptor::~ParamSetDescriptor() { deleteAll(definedParams_); }

void ParamSetDescriptor::setParamSetHandle(OfxParamSetHandle handle) {
  attachParamSet(handle, paramSetHandle_, paramSetProps_);
}

// The static_cast relies on D and type belonging together: getType is the only check before it, so
// a public method that paired a class with another class's type value would hand out a wrongly
// typed pointer. For example, defineIntParam on a name filed as eDoubleParam compares unequal and
// gives null, and the cast is not reached.
template <class D>
D* ParamSetDescriptor::defineTypedParam(const std::string& name, ParamTypeEnum type) {
  auto found = definedParams_.find(name);
  // An entry that holds null counts as not defined, so control falls through and the host is asked
  // again.
  if (found != definedParams_.end() && found->second) {
    // Defined before: the same descriptor for the same type, nothing for another.
    return found->second->getType() == type ? static_cast<D*>(found->second) : nullptr;
  }
  // Has to be declared before the host call, so that its destructor covers an exception from
  // defineRawParam as well as one from the constructor.
  PendingEntry<ParamDescriptor> entry(definedParams_, name);
  OfxPropertySetHandle props = nullptr;
  defineRawParam(name, type, props);
  return entry.file(new D(name, props));
}

// This and the define methods below differ only in the class and type value they pair, and the two
// must match.
StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name) {
  return defineTypedParam<StringParamDescriptor>(name, eStringParam);
}
IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name) {
  return defineTypedParam<IntParamDescriptor>(name, eIntParam);
}
Int2DParamDescriptor* ParamSetDescriptor::defineInt2DParam(const std::string& name) {
  return defineTypedParam<Int2DParamDescriptor>(name, eInt2DParam);
}
Int3DParamDescriptor* ParamSetDescriptor::defineInt3DParam(const std::string& name) {
  return defineTypedParam<Int3DParamDescriptor>(name, eInt3DParam);
}
DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name) {
  return defineTypedParam<DoubleParamDescriptor>(name, eDoubleParam);
}
Double2DParamDescriptor* ParamSetDescriptor::defineDouble2DParam(const std::string& name) {
  return defineTypedParam<Double2DParamDescriptor>(name, eDouble2DParam);
}
Double3DParamDescriptor* ParamSetDescriptor::defineDouble3DParam(const std::string& name) {
  return defineTypedParam<Double3DParamDescriptor>(name, eDouble3DParam);
}
RGBParamDescriptor* ParamSetDescriptor::defineRGBParam(const std::string& name) {
  return defineTypedParam<RGBParamDescriptor>(name, eRGBParam);
}
RGBAParamDescriptor* ParamSetDescriptor::defineRGBAParam(const std::string& name) {
  return defineTypedParam<RGBAParamDescriptor>(name, eRGBAParam);
}
BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name) {
  return defineTypedParam<BooleanParamDescriptor>(name, eBooleanParam);
}
ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name) {
  return defineTypedParam<ChoiceParamDescriptor>(name, eChoiceParam);
}
CustomParamDescriptor* ParamSetDescriptor::defineCustomParam(const std::string& name) {
  return defineTypedParam<CustomParamDescriptor>(name, eCustomParam);
}
GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name) {
  return defineTypedParam<GroupParamDescriptor>(name, eGroupParam);
}
PageParamDescriptor* ParamSetDescriptor::definePageParam(const std::string& name) {
  return defineTypedParam<PageParamDescriptor>(name, ePageParam);
}
PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name) {
  return defineTypedParam<PushButtonParamDescriptor>(name, ePushButtonParam);
}
ImageParamDescriptor* ParamSetDescriptor::defineImageParam(const std::string& name) {
  return defineTypedParam<ImageParamDescriptor>(name, eImageParam);
}

// Sends the type as the host's text. mapParamTypeEnumToString turns a value outside 1 to 16 into
// the integer type, so such a value asks for an integer parameter and is not rejected here.
void ParamSetDescriptor::defineRawParam(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle& props) {
  OfxStatus status =
      Private::paramSuite().paramDefine(paramSetHandle_, mapParamTypeEnumToString(type), name.c_str(), &props);
  throwSuiteStatusException(status);
}

void ParamSetDescriptor::setPageParamOrder(PageParamDescriptor& page) {
  Private::appendStringProperty(paramSetProps_, kOfxPluginPropParamPageOrder, page.getName());
}

// A null answer covers two cases: no entry, and an entry that holds null.
ParamDescriptor* ParamSetDescriptor::findPreviouslyDefinedParam(const std::string& name) {
  auto found = definedParams_.find(name);
  return found == definedParams_.end() ? nullptr : found->second;
}

// ---- ParamSet ----

ParamSet::ParamSet() : paramSetHandle_(nullptr) {}

ParamSet::~ParamSet() { deleteAll(fetchedParams_); }

void ParamSet::setParamSetHandle(OfxParamSetHandle handle) { attachParamSet(handle, paramSetHandle_, paramSetProps_); }

// Same steps as defineTypedParam, but the type is checked in two places: against the filed object
// for a known name, and against the host's own type text in fetchRawParam for a new one. A filed
// name of the right type is answered without a host call.
template <class P>
P* ParamSet::fetchTypedParam(const std::string& name, ParamTypeEnum type) {
  auto found = fetchedParams_.find(name);
  if (found != fetchedParams_.end() && found->second) {
    if (found->second->getType() != type)
      throw Exception::TypeRequest("Fetching param and attempting to return the wrong type");
    return static_cast<P*>(found->second);
  }
  PendingEntry<Param> entry(fetchedParams_, name);
  OfxParamHandle handle = nullptr;
  fetchRawParam(name, type, handle);
  return entry.file(new P(this, name, handle));
}

StringParam* ParamSet::fetchStringParam(const std::string& name) {
  return fetchTypedParam<StringParam>(name, eStringParam);
}
IntParam* ParamSet::fetchIntParam(const std::string& name) { return fetchTypedParam<IntParam>(name, eIntParam); }
Int2DParam* ParamSet::fetchInt2DParam(const std::string& name) {
  return fetchTypedParam<Int2DParam>(name, eInt2DParam);
}
Int3DParam* ParamSet::fetchInt3DParam(const std::string& name) {
  return fetchTypedParam<Int3DParam>(name, eInt3DParam);
}
DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) {
  return fetchTypedParam<DoubleParam>(name, eDoubleParam);
}
Double2DParam* ParamSet::fetchDouble2DParam(const std::string& name) {
  return fetchTypedParam<Double2DParam>(name, eDouble2DParam);
}
Double3DParam* ParamSet::fetchDouble3DParam(const std::string& name) {
  return fetchTypedParam<Double3DParam>(name, eDouble3DParam);
}
RGBParam* ParamSet::fetchRGBParam(const std::string& name) { return fetchTypedParam<RGBParam>(name, eRGBParam); }
RGBAParam* ParamSet::fetchRGBAParam(const std::string& name) { return fetchTypedParam<RGBAParam>(name, eRGBAParam); }
BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) {
  return fetchTypedParam<BooleanParam>(name, eBooleanParam);
}
ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) {
  return fetchTypedParam<ChoiceParam>(name, eChoiceParam);
}
CustomParam* ParamSet::fetchCustomParam(const std::string& name) {
  return fetchTypedParam<CustomParam>(name, eCustomParam);
}
GroupParam* ParamSet::fetchGroupParam(const std::string& name) {
  return fetchTypedParam<GroupParam>(name, eGroupParam);
}
PageParam* ParamSet::fetchPageParam(const std::string& name) { return fetchTypedParam<PageParam>(name, ePageParam); }
PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name) {
  return fetchTypedParam<PushButtonParam>(name, ePushButtonParam);
}
ImageParam* ParamSet::fetchImageParam(const std::string& name) {
  return fetchTypedParam<ImageParam>(name, eImageParam);
}

// The host's type picks the typed fetch, so a name not yet filed takes two host queries, one here
// and one in fetchRawParam. A type text missing from the table arrives as ePushButtonParam; for a
// new name fetchRawParam then finds that the host's text differs from the push button's and throws
// TypeRequest.
Param* ParamSet::fetchParam(const std::string& name) {
  switch (getParamType(name)) {
    case eStringParam:
      return fetchStringParam(name);
    case eIntParam:
      return fetchIntParam(name);
    case eInt2DParam:
      return fetchInt2DParam(name);
    case eInt3DParam:
      return fetchInt3DParam(name);
    case eDoubleParam:
      return fetchDoubleParam(name);
    case eDouble2DParam:
      return fetchDouble2DParam(name);
    case eDouble3DParam:
      return fetchDouble3DParam(name);
    case eRGBParam:
      return fetchRGBParam(name);
    case eRGBAParam:
      return fetchRGBAParam(name);
    case eBooleanParam:
      return fetchBooleanParam(name);
    case eChoiceParam:
      return fetchChoiceParam(name);
    case eCustomParam:
      return fetchCustomParam(name);
    case eGroupParam:
      return fetchGroupParam(name);
    case ePageParam:
      return fetchPageParam(name);
    case ePushButtonParam:
      return fetchPushButtonParam(name);
    default:
      return nullptr;  // the host's image parameters are fetched only by type
  }
}

void ParamSet::fetchRawParam(const std::string& name, ParamTypeEnum type, OfxParamHandle& handle) {
  OfxPropertySetHandle props = nullptr;
  throwSuiteStatusException(Private::paramSuite().paramGetHandle(paramSetHandle_, name.c_str(), &handle, &props));
  std::string hostType = PropertySet(props).propGetString(kOfxParamPropType, true);
  // The texts are compared, not the enum values: mapParamTypeStringToEnum folds unknown texts into
  // the push button type, which would let them pass as push buttons. The handle is already written
  // when this throws.
  if (hostType != mapParamTypeEnumToString(type))
    throw Exception::TypeRequest("Parameter exists but is of the wrong type");
}

ParamTypeEnum ParamSet::getParamType(const std::string& name) const {
  OfxParamHandle handle = nullptr;
  OfxPropertySetHandle props = nullptr;
  throwSuiteStatusException(Private::paramSuite().paramGetHandle(paramSetHandle_, name.c_str(), &handle, &props));
  return mapParamTypeStringToEnum(PropertySet(props).propGetString(kOfxParamPropType, true).c_str());
}

bool ParamSet::paramExists(const std::string& name) const {
  // Tests the suite pointer directly, because paramSuite would report a missing suite instead of
  // answering false.
  if (!Private::parameterSuite) return false;
  OfxParamHandle handle = nullptr;
  OfxPropertySetHandle props = nullptr;
  // Any status but OK counts as absent, so false can also mean that the host call failed for
  // another reason.
  return Private::parameterSuite->paramGetHandle(paramSetHandle_, name.c_str(), &handle, &props) == kOfxStatOK;
}

Param* ParamSet::findPreviouslyFetchedParam(const std::string& name) {
  auto found = fetchedParams_.find(name);
  return found == fetchedParams_.end() ? nullptr : found->second;
}

// The set keeps no count of open blocks; the caller must match each begin with one endEditBlock,
// also on the path an exception takes in between.
void ParamSet::beginEditBlock(const std::string& name) {
  if (Private::parameterSuite) Private::parameterSuite->paramEditBegin(paramSetHandle_, name.c_str());
}

void ParamSet::endEditBlock() {
  if (Private::parameterSuite) Private::parameterSuite->paramEditEnd(paramSetHandle_);
}

}  // namespace OFX
