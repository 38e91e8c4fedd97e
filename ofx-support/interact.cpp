/*
 * Connects the host's interact handles to the effect's interact objects. An Interact stores its
 * own address in the handle's property set when it is built, and the retrieve functions read it
 * back when the host later sends an event. The event's property set is unpacked into an argument
 * struct for the matching virtual method. Overlays also enter themselves in their effect's list,
 * which is how the effect can ask them to redraw, and the parameters an interact follows are kept
 * both in a local list and in a host property.
 */
#include "ofx-support/interact.h"

#include <algorithm>

#include "ofx-support/effect_props.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/log.h"
#include "ofx-support/params.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace {
// Every interact suite call here goes through this check, so the callers need no null test of
// their own.
const OfxInteractSuiteV1& interacts() { return Private::requireSuite(Private::interactSuite, kOfxInteractSuite); }
}  // namespace

// ---- the readers ----

namespace Private {

OfxPointD getPixelScale(const PropertySet& props) {
  OfxPointD scale;
  scale.x = props.propGetDouble(kOfxInteractPropPixelScale, 0, true);
  scale.y = props.propGetDouble(kOfxInteractPropPixelScale, 1, true);
  return scale;
}

OfxPointD getRenderScale(const PropertySet& props) {
  OfxPointD scale;
  scale.x = props.propGetDouble(kOfxImageEffectPropRenderScale, 0, true);
  scale.y = props.propGetDouble(kOfxImageEffectPropRenderScale, 1, true);
  return scale;
}

OfxRGBColourD getBackgroundColour(const PropertySet& props) {
  OfxRGBColourD colour;
  colour.r = props.propGetDouble(kOfxInteractPropBackgroundColour, 0, true);
  colour.g = props.propGetDouble(kOfxInteractPropBackgroundColour, 1, true);
  colour.b = props.propGetDouble(kOfxInteractPropBackgroundColour, 2, true);
  return colour;
}

// The returned PropertySet wraps the host's own set, so writes made through it are seen by later
// fetches for the same handle.
PropertySet fetchInteractProps(OfxInteractHandle handle) {
  OfxPropertySetHandle props = nullptr;
  throwSuiteStatusException(interacts().interactGetPropertySet(handle, &props));
  return PropertySet(props);
}

Interact* retrieveInteractPointer(OfxInteractHandle handle) {
  PropertySet props = fetchInteractProps(handle);
  // The cast is valid because the constructor stored an Interact pointer, not a pointer to a
  // derived class; storing another type would break this when the addresses differ.
  auto* interact = static_cast<Interact*>(props.propGetPointer(kOfxPropInstanceData, 0, true));
  // A null record is only logged, and null is still returned, so callers have to test the result.
  Log::error(interact == nullptr, "Instance data handle in effect instance properties is NULL!");
  return interact;
}

ImageEffect* retrieveEffectFromInteractHandle(OfxInteractHandle handle) {
  PropertySet props = fetchInteractProps(handle);
  // This takes two steps: the interact's properties give the effect handle, and that handle's own
  // record gives the instance.
  auto effectHandle = static_cast<OfxImageEffectHandle>(props.propGetPointer(kOfxPropEffectInstance, 0, true));
  return getImageEffectInstance(effectHandle);
}

}  // namespace Private

// ---- the event arguments ----

InteractArgs::InteractArgs(const PropertySet& inArgs)
    : time(inArgs.propGetDouble(kOfxPropTime, 0, true)), renderScale(Private::getRenderScale(inArgs)) {}

// The base reads time and render scale first; the members read here are those that only drawing
// needs.
DrawArgs::DrawArgs(const PropertySet& inArgs) : InteractArgs(inArgs) {
  backgroundColour = Private::getBackgroundColour(inArgs);
  pixelScale = Private::getPixelScale(inArgs);
}

PenArgs::PenArgs(const PropertySet& inArgs) : InteractArgs(inArgs) {
  pixelScale = Private::getPixelScale(inArgs);
  penPosition.x = inArgs.propGetDouble(kOfxInteractPropPenPosition, 0, true);
  penPosition.y = inArgs.propGetDouble(kOfxInteractPropPenPosition, 1, true);
  penPressure = inArgs.propGetDouble(kOfxInteractPropPenPressure, 0, true);
}

KeyArgs::KeyArgs(const PropertySet& inArgs)
    : InteractArgs(inArgs), keyString(inArgs.propGetString(kOfxPropKeyString, 0, true)) {}

FocusArgs::FocusArgs(const PropertySet& inArgs) : InteractArgs(inArgs) {
  pixelScale = Private::getPixelScale(inArgs);
  backgroundColour = Private::getBackgroundColour(inArgs);
}

// ---- Interact ----

Interact::Interact(OfxInteractHandle handle)
    : interactHandle_(handle), interactProperties_(), slaveParams_(), effect_(nullptr) {
  interactProperties_ = Private::fetchInteractProps(handle);
  // The record is made before the effect is looked up, so from here on any failure has to take it
  // back.
  interactProperties_.propSetPointer(kOfxPropInstanceData, this, 0, true);
  try {
    effect_ = Private::retrieveEffectFromInteractHandle(handle);
  } catch (...) {
    // The object is not made after all: the host must not find it again through
    // the handle, so the record goes before the failure travels on.
    interactProperties_.propSetPointer(kOfxPropInstanceData, nullptr, 0, false);
    // The rethrow keeps the original exception. The cleanup write above does not throw on refusal,
    // so it cannot replace that exception.
    throw;
  }
}

Interact::~Interact() = default;

// For the event handlers, false means the event was not used; an interact overrides just the ones
// it cares about.
bool Interact::draw(const DrawArgs&) { return false; }
bool Interact::penMotion(const PenArgs&) { return false; }
bool Interact::penDown(const PenArgs&) { return false; }
bool Interact::penUp(const PenArgs&) { return false; }
bool Interact::keyDown(const KeyArgs&) { return false; }
bool Interact::keyUp(const KeyArgs&) { return false; }
bool Interact::keyRepeat(const KeyArgs&) { return false; }
void Interact::gainFocus(const FocusArgs&) {}
void Interact::loseFocus(const FocusArgs&) {}

bool Interact::hasAlpha() const { return interactProperties_.propGetInt(kOfxInteractPropHasAlpha, 0, true) != 0; }

OfxPointD Interact::getPixelScale() const { return Private::getPixelScale(interactProperties_); }

OfxRGBColourD Interact::getBackgroundColour() const { return Private::getBackgroundColour(interactProperties_); }

void Interact::requestRedraw() const { throwSuiteStatusException(interacts().interactRedraw(interactHandle_)); }

void Interact::swapBuffers() const { throwSuiteStatusException(interacts().interactSwapBuffers(interactHandle_)); }

void Interact::addParamToSlaveTo(Param* param) {
  // A parameter already in the list is skipped, so the host property holds no duplicate and one
  // removal is enough.
  if (std::find(slaveParams_.begin(), slaveParams_.end(), param) != slaveParams_.end()) return;
  // The host hears of the parameter first, so that a refused write leaves the list
  // as the host has it.
  int index = interactProperties_.propGetDimension(kOfxInteractPropSlaveToParam, true);
  // The current dimension is the index of the first free slot: with two names at 0 and 1, the
  // third goes to 2.
  interactProperties_.propSetString(kOfxInteractPropSlaveToParam, param->getName(), index, true);
  slaveParams_.push_back(param);
}

void Interact::removeParamToSlaveTo(Param* param) {
  auto found = std::find(slaveParams_.begin(), slaveParams_.end(), param);
  // Removing a parameter that was not added changes nothing and leaves the host property alone.
  if (found == slaveParams_.end()) return;
  slaveParams_.erase(found);
  // One element cannot be taken out of the middle, so the property is emptied and rewritten from
  // the list. With A, B and C stored, removing B leaves A at 0 and C at 1, and the next add lands
  // at 2.
  interactProperties_.propReset(kOfxInteractPropSlaveToParam);
  int index = 0;
  for (Param* remaining : slaveParams_)
    interactProperties_.propSetString(kOfxInteractPropSlaveToParam, remaining->getName(), index++, true);
}

// ---- OverlayInteract ----

OverlayInteract::OverlayInteract(OfxInteractHandle handle) : Interact(handle) {
  // The base constructor has already looked up the effect, which may be null; registering here
  // lets the effect reach this overlay for redraws.
  if (effect_) effect_->addOverlayInteract(this);
}

OverlayInteract::~OverlayInteract() {
  // The effect does not own its overlays, so each one has to leave the list before it dies, or a
  // later redraw would call a deleted object. The effect must still be alive at this point.
  if (effect_) effect_->removeOverlayInteract(this);
}

// ---- ParamInteract ----

ParamInteract::ParamInteract(OfxInteractHandle handle, ImageEffect* effect) : Interact(handle), givenEffect_(effect) {}

// Width and height are read as integers from elements 0 and 1 of one property, at each call.
OfxPointI ParamInteract::getInteractSize() const {
  OfxPointI size;
  size.x = interactProperties_.propGetInt(kOfxParamPropInteractSize, 0, true);
  size.y = interactProperties_.propGetInt(kOfxParamPropInteractSize, 1, true);
  return size;
}

}  // namespace OFX
