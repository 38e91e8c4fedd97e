// What an effect instance can ask about itself and its host.
#include "ofx-support/api/ofx.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/property_values.h"
#include "ofx-support/suites.h"

namespace OFX {

HostContextEnum ImageEffect::getHostContext() const {
  // The text is read first and then mapped, so a failed read is reported before any mapping is
  // tried.
  return mapStringToHostContext(effectProps_.propGetString(kOfxImageEffectPropZorvaContext, 0, true));
}

OfxPointD ImageEffect::getProjectSize() const {
  // Size, offset and extent are read from the host on each call and not cached, so they follow
  // changes to the project.
  return Private::readPointD(effectProps_, kOfxImageEffectPropProjectSize);
}

OfxPointD ImageEffect::getProjectOffset() const {
  return Private::readPointD(effectProps_, kOfxImageEffectPropProjectOffset);
}

OfxPointD ImageEffect::getProjectExtent() const {
  return Private::readPointD(effectProps_, kOfxImageEffectPropProjectExtent);
}

bool ImageEffect::isInteractive() const { return effectProps_.propGetInt(kOfxPropIsInteractive, 0, true) != 0; }

void ImageEffect::setSequentialRender(bool v) {
  effectProps_.propSetInt(kOfxImageEffectInstancePropSequentialRender, int(v), 0, true);
}

bool ImageEffect::getSequentialRender() const {
  return effectProps_.propGetInt(kOfxImageEffectInstancePropSequentialRender, 0, true) != 0;
}

// The suite answers with an int, where any nonzero value means abort. Long renders have to poll
// this themselves.
bool ImageEffect::abort() const { return Private::effectSuite().abort(effectHandle_) != 0; }

void* ImageEffect::getHostWindowHandle() {
  // This is static and may run without an instance, so the host record itself has to be tested
  // before its property set is used.
  if (!Private::host) return nullptr;
  // The read is optional (last argument false), because the property is a private one that other
  // hosts lack.
  return PropertySet(Private::host->host).propGetPointer(kOfxPropZorvaHostHWnd, 0, false);
}

}  // namespace OFX
