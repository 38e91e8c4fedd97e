// Appending one text to a list property of the host: the property's current
// dimension is read first (throwing on failure), then, when there is a text, it is
// written at that index, after the existing elements.
#pragma once

#include <string>

#include "ofx-support/property_set.h"

namespace OFX {
namespace Private {

// A list property's text (choice options, page children, ...): a list the host
// pre-filled is appended to.
void appendStringProperty(const PropertySet& props, const char* property, const std::string& text);
// The same for a text that may be null: a null text reads the dimension and writes
// nothing.
void appendString(const PropertySet& props, const char* property, const char* text);

}  // namespace Private
}  // namespace OFX
