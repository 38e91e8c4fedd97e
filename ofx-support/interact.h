// Interacts: custom user interface that the host draws and feeds with pen, key and
// focus events, either an overlay in the host's viewer or the custom area of a
// parameter. An interact object lives from the host's create-instance action for the
// interact (its descriptor makes it) to the destroy-instance action, which deletes it.
#pragma once

#include <list>
#include <string>

#include "ofx-support/api/ofx.h"
#include "ofx-support/property_set.h"

namespace OFX {

class ImageEffect;
class Param;

// The arguments every interact event carries, read from the action's in-arguments
// (throwing on a host failure): "OfxPropTime", then "OfxImageEffectPropRenderScale".
struct InteractArgs {
  explicit InteractArgs(const PropertySet& inArgs);
  double time;
  OfxPointD renderScale;
};

// A draw: the background colour is read before the pixel scale.
struct DrawArgs : InteractArgs {
  explicit DrawArgs(const PropertySet& inArgs);
  OfxPointD pixelScale;
  OfxRGBColourD backgroundColour;
};

// A pen event: the pixel scale, "OfxInteractPropPenPosition" and
// "OfxInteractPropPenPressure", in that order.
struct PenArgs : InteractArgs {
  explicit PenArgs(const PropertySet& inArgs);
  OfxPointD pixelScale;
  OfxPointD penPosition;
  double penPressure;
};

// A key event: the key's text ("kOfxPropKeyString").
struct KeyArgs : InteractArgs {
  explicit KeyArgs(const PropertySet& inArgs);
  std::string keyString;
};

// A focus event: the pixel scale is read before the background colour.
struct FocusArgs : InteractArgs {
  explicit FocusArgs(const PropertySet& inArgs);
  OfxPointD pixelScale;
  OfxRGBColourD backgroundColour;
};

class Interact {
 public:
  // Fetches the interact's property set, records this object in its
  // "OfxPropInstanceData" and finds the effect instance the interact belongs to
  // (null when the host's effect handle leads to none).
  explicit Interact(OfxInteractHandle handle);
  virtual ~Interact();
  Interact(const Interact&) = delete;
  Interact& operator=(const Interact&) = delete;

  // The events. Each answers whether the interact handled it; the defaults handle
  // nothing.
  virtual bool draw(const DrawArgs& args);
  virtual bool penMotion(const PenArgs& args);
  virtual bool penDown(const PenArgs& args);
  virtual bool penUp(const PenArgs& args);
  virtual bool keyDown(const KeyArgs& args);
  virtual bool keyUp(const KeyArgs& args);
  virtual bool keyRepeat(const KeyArgs& args);
  virtual void gainFocus(const FocusArgs& args);
  virtual void loseFocus(const FocusArgs& args);

  // The interact's own properties, throwing on a host failure.
  bool hasAlpha() const;
  OfxPointD getPixelScale() const;
  OfxRGBColourD getBackgroundColour() const;

  // Asks the host to redraw the interact, or to swap its buffers (status checked).
  void requestRedraw() const;
  void swapBuffers() const;

  // Makes the interact follow a parameter: the host redraws it when the parameter
  // changes. A parameter already in the list is not added again; removing one that
  // is not there does nothing. "OfxInteractPropSlaveToParam" lists the names in
  // the order of the list.
  void addParamToSlaveTo(Param* param);
  void removeParamToSlaveTo(Param* param);

  OfxInteractHandle getHandle() const { return interactHandle_; }
  const PropertySet& getProperties() const { return interactProperties_; }
  ImageEffect* getEffect() const { return effect_; }
  const std::list<Param*>& getSlaveParams() const { return slaveParams_; }

 protected:
  OfxInteractHandle interactHandle_;
  PropertySet interactProperties_;
  std::list<Param*> slaveParams_;
  ImageEffect* effect_;
};

// An interact drawn over the effect's image in the host's viewer. While it lives it
// is on its effect's overlay list.
class OverlayInteract : public Interact {
 public:
  explicit OverlayInteract(OfxInteractHandle handle);
  ~OverlayInteract() override;
};

// The custom interact of a parameter.
class ParamInteract : public Interact {
 public:
  // `effect` is kept as given for the derived class; the base finds its own effect
  // from the handle.
  ParamInteract(OfxInteractHandle handle, ImageEffect* effect);
  // "OfxParamPropInteractSize" indices 0 and 1 of the interact's properties.
  OfxPointI getInteractSize() const;

 protected:
  ImageEffect* givenEffect_;
};

namespace Private {

// Readers of a property set, throwing on a host failure:
// "OfxInteractPropPixelScale" indices 0, 1; "OfxImageEffectPropRenderScale"
// indices 0, 1; "OfxInteractPropBackgroundColour" indices 0 to 2.
OfxPointD getPixelScale(const PropertySet& props);
OfxPointD getRenderScale(const PropertySet& props);
OfxRGBColourD getBackgroundColour(const PropertySet& props);

// The interact's property set from the host's interact suite (status checked).
PropertySet fetchInteractProps(OfxInteractHandle handle);

// The interact object recorded in the interact's "OfxPropInstanceData"; an error
// line when it is null, and null is returned.
Interact* retrieveInteractPointer(OfxInteractHandle handle);

// The effect instance the interact belongs to, through its "OfxPropEffectInstance";
// null (after the effect's error line) when that effect has no instance object.
ImageEffect* retrieveEffectFromInteractHandle(OfxInteractHandle handle);

// Runs an interact action on the handle's interact object: the destroy-instance
// action deletes it (kOfxStatOK); draw, pen and key events answer kOfxStatOK when
// the interact handled them and kOfxStatReplyDefault when not; focus events, other
// actions and a handle without an object answer kOfxStatReplyDefault. Exceptions
// pass to the caller.
OfxStatus interactMainEntry(const std::string& action, OfxInteractHandle handle, PropertySet inArgs,
                            PropertySet outArgs);

}  // namespace Private
}  // namespace OFX
