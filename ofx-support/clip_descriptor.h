// A clip as the effect declares it during describe-in-context: its name and the
// host's property set of the clip definition. The effect descriptor makes one per
// clip name and owns it.
#pragma once

#include <string>

#include "ofx-support/enums.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ClipDescriptor {
 public:
  ClipDescriptor(const std::string& name, OfxPropertySetHandle props);

  const std::string& name() const { return clipName_; }
  const PropertySet& getPropertySet() const { return clipProps_; }

  // The short and the long label never fail: a host that refuses them only traces.
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  // Both, Single and Doubled; any other value writes nothing.
  void setFieldExtraction(FieldExtractionEnum v);
  // Appends RGBA or Alpha (other values append nothing), or the given text.
  void addSupportedComponent(PixelComponentEnum v);
  void addSupportedComponent(const std::string& comp);
  void setTemporalClipAccess(bool v);
  void setOptional(bool v);
  void setSupportsTiles(bool v);
  void setIsMask(bool v);

 private:
  std::string clipName_;
  PropertySet clipProps_;
};

}  // namespace OFX
