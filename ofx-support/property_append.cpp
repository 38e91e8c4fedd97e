#include "ofx-support/property_append.h"

namespace OFX {
namespace Private {

void appendString(const PropertySet &props, const char *property, const char *text) {
  int index = props.propGetDimension(property, true);
  if (!text) return;
  props.propSetString(property, text, index, true);
}

}  // namespace Private
}  // namespace OFX
