#include "ofx-support/property_append.h"

#include "ofx-support/param_types.h"

namespace OFX {
namespace Private {

void appendString(const PropertySet& props, const char* property, const char* text) {
  if (!text) {
    props.propGetDimension(property, true);
    return;
  }
  appendStringProperty(props, property, text);
}

}  // namespace Private
}  // namespace OFX
