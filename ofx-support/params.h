// Parameter instances: what an effect instance works with. ParamSet makes one object
// per parameter it fetches by name; each wraps the host's parameter handle and the
// host's property set of that parameter, both borrowed for the instance's lifetime.
//
// The objects hold no lock and cache nothing: every operation is a host call through
// the parameter suite, the property suite or the host's keyframe suite. Property
// operations marked "logged" only trace a host failure (a read then gives ""); all
// others throw what PropertySet's failure rule assigns to the host's status. Suite
// calls go through throwSuiteStatusException unless an operation says otherwise.
#pragma once

#include <string>

#include "ofx-support/api/ofx.h"
#include "ofx-support/param_types.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ParamSet;
class GroupParam;

class Param {
 public:
  // Fetches the parameter's property set from the host (status checked) and hands
  // it to the check hook.
  Param(ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle);
  virtual ~Param();
  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;

  const std::string& getName() const { return name_; }
  ParamTypeEnum getType() const { return type_; }

  // "OfxPropLabel" throws; the short and long labels are logged.
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void getLabels(std::string& label, std::string& shortLabel, std::string& longLabel) const;
  void setIsSecret(bool secret);
  bool getIsSecret() const;
  void setHint(const std::string& hint);  // logged
  std::string getHint() const;            // logged
  std::string getScriptName() const;      // logged
  void setEnabled(bool enabled);
  bool getIsEnable() const;
  void setDataPtr(void* data);
  // The group named by "OfxParamPropParent", fetched from the owning set; null
  // outside any group. A parent that is not a group raises Exception::TypeRequest.
  GroupParam* getParent() const;

 protected:
  std::string name_;
  ParamTypeEnum type_;
  PropertySet paramProps_;
  OfxParamHandle paramHandle_;
  ParamSet* paramSet_;
};

class ValueParam : public Param {
 public:
  ValueParam(ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle);

  void setEvaluateOnChange(bool evaluate);
  bool getEvaluateOnChange() const;
  bool getIsAnimating() const;
  bool getIsAutoKeying() const;
  bool getIsPersistant() const;
  CacheInvalidationEnum getCacheInvalidation() const;

  // Keys. Each of these five reports a host whose parameter suite lacks the function
  // (Exception::Suite with kOfxStatErrUnsupported, after the standard-error line).
  int getNumKeys() const;
  // kOfxStatFailed (no such key) raises std::out_of_range.
  double getKeyTime(int index) const;
  // The index of the key at, before or after the time; -1 when the host finds none.
  int getKeyIndex(double time, KeySearchEnum search) const;
  // A time without a key is not an error.
  void deleteKeyAtTime(double time);
  void deleteAllKeys();

  // Key interpolation through the host's keyframe suite; a host without it is
  // reported like a missing suite function ("zorvaKeyframeSuite").
  KeyframeInterpolationEnum getKeyInterpolation(double time) const;
  // A value outside the enumeration raises std::invalid_argument without a host call.
  void setKeyInterpolation(double time, KeyframeInterpolationEnum interpolation);
};

class StringParam : public ValueParam {
 public:
  StringParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(std::string& value) const;
  void getValueAtTime(double time, std::string& value) const;
  void setValue(const std::string& value);
  void setValueAtTime(double time, const std::string& value);
  void setDefault(const std::string& value);
  void getDefault(std::string& value) const;
};

class IntParam : public ValueParam {
 public:
  IntParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(int& value) const;
  void getValueAtTime(double time, int& value) const;
  void setValue(int value);
  void setValueAtTime(double time, int value);
  void setDefault(int value);
  void getDefault(int& value) const;
  void setRange(int min, int max);
  void getRange(int& min, int& max) const;
  void setDisplayRange(int min, int max);
  void getDisplayRange(int& min, int& max) const;
};

class Int2DParam : public ValueParam {
 public:
  Int2DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(int& x, int& y) const;
  void getValueAtTime(double time, int& x, int& y) const;
  void setValue(int x, int y);
  void setValueAtTime(double time, int x, int y);
  void setDefault(int x, int y);
  void getDefault(int& x, int& y) const;
  void setRange(int minX, int minY, int maxX, int maxY);
  void getRange(int& minX, int& minY, int& maxX, int& maxY) const;
  void setDisplayRange(int minX, int minY, int maxX, int maxY);
  void getDisplayRange(int& minX, int& minY, int& maxX, int& maxY) const;
};

class Int3DParam : public ValueParam {
 public:
  Int3DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(int& x, int& y, int& z) const;
  void getValueAtTime(double time, int& x, int& y, int& z) const;
  void setValue(int x, int y, int z);
  void setValueAtTime(double time, int x, int y, int z);
  void setDefault(int x, int y, int z);
  void getDefault(int& x, int& y, int& z) const;
  void setRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ);
  void getRange(int& minX, int& minY, int& minZ, int& maxX, int& maxY, int& maxZ) const;
  void setDisplayRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ);
  void getDisplayRange(int& minX, int& minY, int& minZ, int& maxX, int& maxY, int& maxZ) const;
};

class BaseDoubleParam : public ValueParam {
 public:
  BaseDoubleParam(ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle);
  void setIncrement(double increment);
  void getIncrement(double& increment) const;
  void setDigits(int digits);
  void getDigits(int& digits) const;
  // The published double types only: any other text reads as Plain.
  void getDoubleType(DoubleTypeEnum& type) const;
};

class DoubleParam : public BaseDoubleParam {
 public:
  DoubleParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(double& value) const;
  void getValueAtTime(double time, double& value) const;
  double getValueAtTime(double time) const;
  void setValue(double value);
  void setValueAtTime(double time, double value);
  // Both report a host whose parameter suite lacks the function.
  void differentiate(double time, double& value) const;
  void integrate(double time1, double time2, double& value) const;
  void setDefault(double value);
  void getDefault(double& value) const;
  void setRange(double min, double max);
  void getRange(double& min, double& max) const;
  void setDisplayRange(double min, double max);
  void getDisplayRange(double& min, double& max) const;
};

class Double2DParam : public BaseDoubleParam {
 public:
  Double2DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(double& x, double& y) const;
  void getValueAtTime(double time, double& x, double& y) const;
  void setValue(double x, double y);
  void setValueAtTime(double time, double x, double y);
  void differentiate(double time, double& x, double& y) const;
  void integrate(double time1, double time2, double& x, double& y) const;
  void setDefault(double x, double y);
  void getDefault(double& x, double& y) const;
  void setRange(double minX, double minY, double maxX, double maxY);
  void getRange(double& minX, double& minY, double& maxX, double& maxY) const;
  void setDisplayRange(double minX, double minY, double maxX, double maxY);
  void getDisplayRange(double& minX, double& minY, double& maxX, double& maxY) const;
};

class Double3DParam : public BaseDoubleParam {
 public:
  Double3DParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(double& x, double& y, double& z) const;
  void getValueAtTime(double time, double& x, double& y, double& z) const;
  void setValue(double x, double y, double z);
  void setValueAtTime(double time, double x, double y, double z);
  void differentiate(double time, double& x, double& y, double& z) const;
  void integrate(double time1, double time2, double& x, double& y, double& z) const;
  void setDefault(double x, double y, double z);
  void getDefault(double& x, double& y, double& z) const;
  void setRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
  void getRange(double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ) const;
  void setDisplayRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
  void getDisplayRange(double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ) const;
};

class RGBParam : public ValueParam {
 public:
  RGBParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(double& r, double& g, double& b) const;
  void getValueAtTime(double time, double& r, double& g, double& b) const;
  void setValue(double r, double g, double b);
  void setValueAtTime(double time, double r, double g, double b);
  void setDefault(double r, double g, double b);
  void getDefault(double& r, double& g, double& b) const;
};

class RGBAParam : public ValueParam {
 public:
  RGBAParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(double& r, double& g, double& b, double& a) const;
  void getValueAtTime(double time, double& r, double& g, double& b, double& a) const;
  void setValue(double r, double g, double b, double a);
  void setValueAtTime(double time, double r, double g, double b, double a);
  void setDefault(double r, double g, double b, double a);
  void getDefault(double& r, double& g, double& b, double& a) const;
};

class BooleanParam : public ValueParam {
 public:
  BooleanParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  // The host's int is true when not 0; writes pass 0 or 1.
  void getValue(bool& value) const;
  bool getValue() const;
  void getValueAtTime(double time, bool& value) const;
  bool getValueAtTime(double time) const;
  void setValue(bool value);
  void setValueAtTime(double time, bool value);
  void setDefault(bool value);
  void getDefault(bool& value) const;
};

class ChoiceParam : public ValueParam {
 public:
  ChoiceParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  // The option index.
  void getValue(int& option) const;
  void getValueAtTime(double time, int& option) const;
  void setValue(int option);
  void setValueAtTime(double time, int option);
  void setDefault(int option);
  void getDefault(int& option) const;
  void getOption(int index, std::string& label) const;
  void setOption(int index, const std::string& label);
  // Appends the label at the host's current option count.
  void appendOption(const std::string& label);
};

class CustomParam : public ValueParam {
 public:
  CustomParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void getValue(std::string& value) const;
  void getValueAtTime(double time, std::string& value) const;
  void setValue(const std::string& value);
  // The text is passed to the host unchanged.
  void setValue(const char* value);
  void setValueAtTime(double time, const std::string& value);
  void setDefault(const std::string& value);
  void getDefault(std::string& value) const;
};

class GroupParam : public Param {
 public:
  GroupParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  void setOpen(bool open);
};

class PageParam : public Param {
 public:
  PageParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
};

class PushButtonParam : public Param {
 public:
  PushButtonParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
};

// The host's image parameter. Its value is an image property set that the host
// answers; the object keeps that handle until the next read.
class ImageParam : public ValueParam {
 public:
  ImageParam(ParamSet* paramSet, const std::string& name, OfxParamHandle handle);
  // Both store the handle the host answered, also when its status then raises.
  void getValue();
  void getValueAtTime(double time);
  // "OfxImagePropRegionOfDefinition" and "OfxImagePropBounds" of the image properties.
  OfxRectI getRegionOfDefinition() const;
  OfxRectI getBounds() const;

 private:
  PropertySet imageProps_;
};

}  // namespace OFX
