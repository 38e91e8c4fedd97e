// Reading and writing the value types that the host keeps as several elements of
// one property: a point or a range at indices 0 and 1, a rectangle at indices 0 to 3
// (x1, y1, x2, y2). Every element is read or written in index order and throws on a
// host failure.
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/property_set.h"

namespace OFX {
namespace Private {

inline OfxPointD readPointD(const PropertySet& props, const char* property) {
  OfxPointD point;
  point.x = props.propGetDouble(property, 0, true);
  point.y = props.propGetDouble(property, 1, true);
  return point;
}

inline OfxRangeD readRangeD(const PropertySet& props, const char* property) {
  OfxRangeD range;
  range.min = props.propGetDouble(property, 0, true);
  range.max = props.propGetDouble(property, 1, true);
  return range;
}

inline OfxRectI readRectI(const PropertySet& props, const char* property) {
  OfxRectI rect;
  rect.x1 = props.propGetInt(property, 0, true);
  rect.y1 = props.propGetInt(property, 1, true);
  rect.x2 = props.propGetInt(property, 2, true);
  rect.y2 = props.propGetInt(property, 3, true);
  return rect;
}

inline OfxRectD readRectD(const PropertySet& props, const char* property) {
  OfxRectD rect;
  rect.x1 = props.propGetDouble(property, 0, true);
  rect.y1 = props.propGetDouble(property, 1, true);
  rect.x2 = props.propGetDouble(property, 2, true);
  rect.y2 = props.propGetDouble(property, 3, true);
  return rect;
}

inline void writeRectD(const PropertySet& props, const char* property, const OfxRectD& rect) {
  props.propSetDouble(property, rect.x1, 0, true);
  props.propSetDouble(property, rect.y1, 1, true);
  props.propSetDouble(property, rect.x2, 2, true);
  props.propSetDouble(property, rect.y2, 3, true);
}

inline void writeRangeD(const PropertySet& props, const char* property, const OfxRangeD& range) {
  props.propSetDouble(property, range.min, 0, true);
  props.propSetDouble(property, range.max, 1, true);
}

}  // namespace Private
}  // namespace OFX
