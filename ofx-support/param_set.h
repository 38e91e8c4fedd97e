// The parameter sets of an effect: ParamSetDescriptor on the describe side (the base
// of the effect descriptor), ParamSet on the instance side (the base of the effect
// instance). Each files every parameter object it makes under its name and owns it.
//
// Names are byte strings, compared exactly (an ordered map): nothing is trimmed,
// folded or re-encoded. Pointers handed out stay valid, and belong to the set, until
// the set is destroyed; the host's handles are never released by the layer.
#pragma once

#include <map>
#include <string>

#include "ofx-support/api/ofx_param.h"
#include "ofx-support/param_descriptors.h"
#include "ofx-support/param_types.h"
#include "ofx-support/params.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ParamSetDescriptor {
 public:
  ParamSetDescriptor();
  virtual ~ParamSetDescriptor();
  ParamSetDescriptor(const ParamSetDescriptor&) = delete;
  ParamSetDescriptor& operator=(const ParamSetDescriptor&) = delete;

  // Stores the host's parameter-set handle and fetches its property set (status
  // checked after the property set is stored); a null handle clears both.
  void setParamSetHandle(OfxParamSetHandle handle);

  // Each defines the parameter on the host once per name and returns its descriptor:
  // the one defined before under that name with this type, a new one otherwise, and
  // null (without asking the host) when the name was defined with another type.
  // A host failure throws; null is also the answer when memory is exhausted, and the
  // next define of that name asks the host again.
  StringParamDescriptor* defineStringParam(const std::string& name);
  IntParamDescriptor* defineIntParam(const std::string& name);
  Int2DParamDescriptor* defineInt2DParam(const std::string& name);
  Int3DParamDescriptor* defineInt3DParam(const std::string& name);
  DoubleParamDescriptor* defineDoubleParam(const std::string& name);
  Double2DParamDescriptor* defineDouble2DParam(const std::string& name);
  Double3DParamDescriptor* defineDouble3DParam(const std::string& name);
  RGBParamDescriptor* defineRGBParam(const std::string& name);
  RGBAParamDescriptor* defineRGBAParam(const std::string& name);
  BooleanParamDescriptor* defineBooleanParam(const std::string& name);
  ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
  CustomParamDescriptor* defineCustomParam(const std::string& name);
  GroupParamDescriptor* defineGroupParam(const std::string& name);
  PageParamDescriptor* definePageParam(const std::string& name);
  PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
  ImageParamDescriptor* defineImageParam(const std::string& name);

  // Only asks the host (status checked); files nothing.
  void defineRawParam(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle& props);
  // Appends the page's name to "OfxPluginPropParamPageOrder" of the parameter set.
  void setPageParamOrder(PageParamDescriptor& page);
  // The descriptor filed under the name, or null.
  ParamDescriptor* findPreviouslyDefinedParam(const std::string& name);

 private:
  template <class D>
  D* defineTypedParam(const std::string& name, ParamTypeEnum type);

  PropertySet paramSetProps_;
  OfxParamSetHandle paramSetHandle_;
  std::map<std::string, ParamDescriptor*> definedParams_;
};

class ParamSet {
 public:
  ParamSet();
  virtual ~ParamSet();
  ParamSet(const ParamSet&) = delete;
  ParamSet& operator=(const ParamSet&) = delete;

  // As for the descriptor set.
  void setParamSetHandle(OfxParamSetHandle handle);

  // Each fetches the parameter from the host once per name and keeps it: the object
  // fetched before under that name, or a new one. A name filed with another type
  // raises Exception::TypeRequest ("Fetching param and attempting to return the wrong
  // type"), and so does a host type that differs ("Parameter exists but is of the
  // wrong type"); a host failure throws.
  StringParam* fetchStringParam(const std::string& name);
  IntParam* fetchIntParam(const std::string& name);
  Int2DParam* fetchInt2DParam(const std::string& name);
  Int3DParam* fetchInt3DParam(const std::string& name);
  DoubleParam* fetchDoubleParam(const std::string& name);
  Double2DParam* fetchDouble2DParam(const std::string& name);
  Double3DParam* fetchDouble3DParam(const std::string& name);
  RGBParam* fetchRGBParam(const std::string& name);
  RGBAParam* fetchRGBAParam(const std::string& name);
  BooleanParam* fetchBooleanParam(const std::string& name);
  ChoiceParam* fetchChoiceParam(const std::string& name);
  CustomParam* fetchCustomParam(const std::string& name);
  GroupParam* fetchGroupParam(const std::string& name);
  PageParam* fetchPageParam(const std::string& name);
  PushButtonParam* fetchPushButtonParam(const std::string& name);
  ImageParam* fetchImageParam(const std::string& name);

  // Fetches by the host's type of the name; an image parameter gives null.
  Param* fetchParam(const std::string& name);
  // The host's handle of the name, checked against the type.
  void fetchRawParam(const std::string& name, ParamTypeEnum type, OfxParamHandle& handle);
  // The host's type of the name.
  ParamTypeEnum getParamType(const std::string& name) const;
  // Whether the host knows the name; never throws.
  bool paramExists(const std::string& name) const;
  // The parameter filed under the name, or null.
  Param* findPreviouslyFetchedParam(const std::string& name);

  // Opens and closes the host's edit block (one undoable step under that label).
  // Neither looks at the host's answer nor throws.
  void beginEditBlock(const std::string& name);
  void endEditBlock();

 private:
  template <class P>
  P* fetchTypedParam(const std::string& name, ParamTypeEnum type);

  PropertySet paramSetProps_;
  OfxParamSetHandle paramSetHandle_;
  std::map<std::string, Param*> fetchedParams_;
};

}  // namespace OFX
