/*
 * Routes the host's overlay interact actions: describe and create-instance go to the descriptor,
 * the others to the Interact object recorded for the handle. Creation has to come first, since
 * events for a handle without an object get only the default reply. An exception from the work
 * passes through interactMainEntry and becomes kOfxStatFailed in the outer function.
 */
#include "ofx-support/interact_entry.h"

#include <cstring>

#include "ofx-support/interact.h"
#include "ofx-support/interact_descriptor.h"
#include "ofx-support/log.h"

namespace OFX {
namespace Private {

OfxStatus interactMainEntry(const std::string& action, OfxInteractHandle handle, PropertySet inArgs, PropertySet) {
  Interact* interact = retrieveInteractPointer(handle);
  // Tested before the action's name, so even a destroy without an object deletes nothing and
  // answers the default.
  if (!interact) return kOfxStatReplyDefault;
  auto handled = [](bool done) { return done ? kOfxStatOK : kOfxStatReplyDefault; };
  if (action == kOfxActionDestroyInstance) {
    delete interact;
    return kOfxStatOK;
  }
  // The arguments are read before the handler is entered, so a property the host fails to give
  // throws and the handler never runs.
  if (action == kOfxInteractActionDraw) return handled(interact->draw(DrawArgs(inArgs)));
  if (action == kOfxInteractActionPenMotion) return handled(interact->penMotion(PenArgs(inArgs)));
  if (action == kOfxInteractActionPenDown) return handled(interact->penDown(PenArgs(inArgs)));
  if (action == kOfxInteractActionPenUp) return handled(interact->penUp(PenArgs(inArgs)));
  if (action == kOfxInteractActionKeyDown) return handled(interact->keyDown(KeyArgs(inArgs)));
  if (action == kOfxInteractActionKeyUp) return handled(interact->keyUp(KeyArgs(inArgs)));
  if (action == kOfxInteractActionKeyRepeat) return handled(interact->keyRepeat(KeyArgs(inArgs)));
  if (action == kOfxInteractActionGainFocus) {
    interact->gainFocus(FocusArgs(inArgs));
  } else if (action == kOfxInteractActionLoseFocus) {
    interact->loseFocus(FocusArgs(inArgs));
  }
  return kOfxStatReplyDefault;
}

}  // namespace Private
}  // namespace OFX

OfxStatus overlayInteractMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                   OfxPropertySetHandle outArgs, OFX::InteractDescriptor& desc) {
  using namespace OFX;
  // A null action is named in the trace and answered as an unknown one.
  const char* name = action ? action : "(null)";
  Log::print("********************************************************************************");
  Log::print("START overlayInteractMainEntry (%s)", name);
  Log::indent();
  OfxStatus status = kOfxStatReplyDefault;
  auto interact = static_cast<OfxInteractHandle>(const_cast<void*>(handle));
  try {
    if (!action) {
      Log::error(true, "Requested action was a null pointer.");
    } else if (std::strcmp(action, kOfxActionDescribe) == 0) {
      PropertySet props = Private::fetchInteractProps(interact);
      // Handed over before describe, which reaches the properties through the descriptor's stored
      // copy.
      desc.setPropertySet(&props);
      desc.describe();
    } else if (std::strcmp(action, kOfxActionCreateInstance) == 0) {
      ImageEffect* effect = Private::retrieveEffectFromInteractHandle(interact);
      // The result is not kept here: the Interact constructor records the object in the handle's
      // properties, where later actions find it.
      desc.createInstance(interact, effect);
      status = kOfxStatOK;
    } else {
      status = Private::interactMainEntry(action, interact, PropertySet(inArgs), PropertySet(outArgs));
    }
  } catch (...) {
    // Swallowing the exception lets the outdent below run after a failure too, keeping this
    // thread's indentation balanced.
    status = kOfxStatFailed;
  }
  Log::outdent();
  Log::print("STOP overlayInteractMainEntry (%s)", name);
  return status;
}
