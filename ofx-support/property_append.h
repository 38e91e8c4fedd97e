// Appending one text to a list property of the host: the property's current
// dimension is read first (throwing on failure), then, when there is a text, it is
// written at that index, after the existing elements.
#pragma once

#include "ofx-support/property_set.h"

namespace OFX {
namespace Private {

// A null text reads the dimension and writes nothing.
void appendString(const PropertySet& props, const char* property, const char* text);

}  // namespace Private
}  // namespace OFX
