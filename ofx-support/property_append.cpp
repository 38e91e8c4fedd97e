/*
 * Uses the dimension just read as the write index, so a property holding 3 elements gets its new
 * text at index 3, after indices 0 to 2.
 */
#include "ofx-support/property_append.h"

namespace OFX {
namespace Private {

void appendStringProperty(const PropertySet& props, const char* property, const std::string& text) {
  int index = props.propGetDimension(property, true);
  props.propSetString(property, text, index, true);
}

void appendString(const PropertySet& props, const char* property, const char* text) {
  if (!text) {
    props.propGetDimension(property, true);
    return;
  }
  appendStringProperty(props, property, text);
}

}  // namespace Private
}  // namespace OFX
