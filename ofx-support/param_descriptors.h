// Parameter descriptors: what an effect declares about each of its parameters during
// the describe actions.
//
// ParamSetDescriptor makes the host define a parameter and wraps the property set the
// host returned in a descriptor of the parameter's class; the setters here write that
// property set and read nothing back. A setter that writes several properties stops at
// the first write that throws, leaving the earlier ones written. Setters marked
// "logged" only trace a host failure and return normally; all others throw what
// PropertySet's failure rule assigns to the host's status.
#pragma once

#include <string>

#include "ofx-support/api/ofx.h"
#include "ofx-support/interact_descriptor.h"
#include "ofx-support/param_types.h"
#include "ofx-support/property_set.h"

namespace OFX {

class GroupParamDescriptor;

class ParamDescriptor {
 public:
  // Wraps the host's property set of the parameter (not owned) and hands it to the
  // check hook; writes nothing, so the parameter starts with the host's defaults.
  ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props);
  virtual ~ParamDescriptor();
  ParamDescriptor(const ParamDescriptor&) = delete;
  ParamDescriptor& operator=(const ParamDescriptor&) = delete;

  const std::string& getName() const { return name_; }
  ParamTypeEnum getType() const { return type_; }

  // "OfxPropLabel" (throws), then "OfxPropShortLabel" and "OfxPropLongLabel" (logged).
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setHint(const std::string& hint);              // logged
  void setScriptName(const std::string& scriptName);  // logged
  void setIsSecret(bool secret);
  void setEnabled(bool enabled);
  void setParameterExpanded(bool expanded);  // the host's extension
  // "OfxParamPropParent" = the group's name.
  void setParent(const GroupParamDescriptor& group);

 protected:
  // A descriptor without a host property set and without check (the page fillers).
  ParamDescriptor(const std::string& name, ParamTypeEnum type);

  std::string name_;
  ParamTypeEnum type_;
  PropertySet paramProps_;
};

// A page-layout filler: type 0, no host property set.
class DummyParamDescriptor : public ParamDescriptor {
 public:
  explicit DummyParamDescriptor(const std::string& name);
};

// The two process-wide fillers. Handed to PageParamDescriptor::addChild, each writes
// its name, the published marker of an empty row or column.
extern const DummyParamDescriptor PageSkipRow;     // "OfxParamPageSkipRow"
extern const DummyParamDescriptor PageSkipColumn;  // "OfxParamPageSkipColumn"

class ValueParamDescriptor : public ParamDescriptor {
 public:
  ValueParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props);
  ~ValueParamDescriptor() override;  // deletes the interact descriptor

  void setAnimates(bool animates);
  void setIsPersistant(bool persistant);
  void setEvaluateOnChange(bool evaluate);
  void setCanUndo(bool canUndo);  // logged
  // The value's text; a value outside the enumeration writes nothing.
  void setCacheInvalidation(CacheInvalidationEnum invalidation);
  // Takes ownership of `interact`; a different one stored before is deleted. Writes
  // "OfxParamPropInteractV1" = its main entry and tells it this parameter's name. A
  // null interact removes the stored one and writes a null entry.
  void setInteractDescriptor(ParamInteractDescriptor* interact);

 private:
  ParamInteractDescriptor* interact_;
};

class StringParamDescriptor : public ValueParamDescriptor {
 public:
  StringParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(const std::string& value);
  // A value outside the enumeration writes nothing.
  void setStringType(StringTypeEnum type);
  void setFilePathExists(bool exists);
};

class IntParamDescriptor : public ValueParamDescriptor {
 public:
  IntParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(int value);
  void setRange(int min, int max);
  void setDisplayRange(int min, int max);
};

class Int2DParamDescriptor : public ValueParamDescriptor {
 public:
  Int2DParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(int x, int y);
  void setRange(int minX, int minY, int maxX, int maxY);
  void setDisplayRange(int minX, int minY, int maxX, int maxY);
  void setDimensionLabels(const std::string& x, const std::string& y);
};

class Int3DParamDescriptor : public ValueParamDescriptor {
 public:
  Int3DParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(int x, int y, int z);
  void setRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ);
  void setDisplayRange(int minX, int minY, int minZ, int maxX, int maxY, int maxZ);
  void setDimensionLabels(const std::string& x, const std::string& y, const std::string& z);
};

class BaseDoubleParamDescriptor : public ValueParamDescriptor {
 public:
  BaseDoubleParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props);
  // The value's text, the host's Polar and Chrominance included; values from 13 up
  // write nothing.
  void setDoubleType(DoubleTypeEnum type);
  void setIncrement(double increment);
  void setDigits(int digits);
};

class DoubleParamDescriptor : public BaseDoubleParamDescriptor {
 public:
  DoubleParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double value);
  void setRange(double min, double max);
  void setDisplayRange(double min, double max);
};

class Double2DParamDescriptor : public BaseDoubleParamDescriptor {
 public:
  Double2DParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double x, double y);
  void setRange(double minX, double minY, double maxX, double maxY);
  void setDisplayRange(double minX, double minY, double maxX, double maxY);
  void setDimensionLabels(const std::string& x, const std::string& y);
  void setColorWheelLevel(double level);  // the host's extension
};

class Double3DParamDescriptor : public BaseDoubleParamDescriptor {
 public:
  Double3DParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double x, double y, double z);
  void setRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
  void setDisplayRange(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
  void setDimensionLabels(const std::string& x, const std::string& y, const std::string& z);
};

class RGBParamDescriptor : public ValueParamDescriptor {
 public:
  RGBParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double r, double g, double b);
  // The host's extension; a value outside the enumeration writes nothing.
  void setDefaultColorspace(ColorspaceEnum colorspace);
};

class RGBAParamDescriptor : public ValueParamDescriptor {
 public:
  RGBAParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(double r, double g, double b, double a);
  void setDefaultColorspace(ColorspaceEnum colorspace);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
 public:
  BooleanParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(bool value);
};

class ChoiceParamDescriptor : public ValueParamDescriptor {
 public:
  ChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  // The option index.
  void setDefault(int option);
  // Appends the label at the host's current option count.
  void appendOption(const std::string& label);
};

class CustomParamDescriptor : public ValueParamDescriptor {
 public:
  CustomParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setDefault(const std::string& value);
  // "OfxParamPropCustomCallbackV1" = the layer's custom-parameter interpolation entry
  // when true, null when false.
  void setUseCustomInterpolation(bool use);
};

class GroupParamDescriptor : public ParamDescriptor {
 public:
  GroupParamDescriptor(const std::string& name, OfxPropertySetHandle props);
};

class PageParamDescriptor : public ParamDescriptor {
 public:
  PageParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  // Appends the child's name to "OfxParamPropPageChild" at the host's current count.
  void addChild(const ParamDescriptor& child);
};

class PushButtonParamDescriptor : public ParamDescriptor {
 public:
  PushButtonParamDescriptor(const std::string& name, OfxPropertySetHandle props);
};

// The host's image parameter.
class ImageParamDescriptor : public ValueParamDescriptor {
 public:
  ImageParamDescriptor(const std::string& name, OfxPropertySetHandle props);
  void setHideGrabFromPreview(bool hide);  // the host's extension
};

}  // namespace OFX
