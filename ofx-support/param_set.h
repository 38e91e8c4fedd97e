// The parameter sets of an effect: ParamSetDescriptor on the describe side (the base
// of the effect descriptor), ParamSet on the instance side (the base of the effect
// instance). Each files every parameter object it makes under its name and owns it.
#pragma once

#include <map>
#include <string>

#include "ofx-support/api/ofx_param.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ParamDescriptor;
class Param;

class ParamSetDescriptor {
 public:
  ParamSetDescriptor();
  virtual ~ParamSetDescriptor();

  // Stores the host's parameter-set handle and fetches its property set.
  void setParamSetHandle(OfxParamSetHandle handle);

 private:
  PropertySet paramSetProps_;
  OfxParamSetHandle paramSetHandle_;
  std::map<std::string, ParamDescriptor *> definedParams_;
};

class ParamSet {
 public:
  ParamSet();
  virtual ~ParamSet();

  // Stores the host's parameter-set handle and fetches its property set.
  void setParamSetHandle(OfxParamSetHandle handle);

 private:
  PropertySet paramSetProps_;
  OfxParamSetHandle paramSetHandle_;
  std::map<std::string, Param *> fetchedParams_;
};

}  // namespace OFX
