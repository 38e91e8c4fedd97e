/*
 * Stands in for the host side of the OFX interact suite. The constructor fills a table of C
 * functions and offers it to the host; since those functions carry no suite pointer, they reach
 * the suite through the live TestHost. The make functions build interacts that the suite owns, and
 * find turns a handle back into its interact. Redraw and swap calls share one path that records
 * first and decides the status afterwards. One mutex guards both the interact list and the request
 * list.
 */
#include "tests/host/interact_suite.h"

#include <stdexcept>

namespace ofxtest {

HostInteract::HostInteract(CallLog* log, const std::string& label) : props_(label, log) {}

// Nested in the suite so that plain static functions, which fit C function pointers, can still
// reach its private members.
struct InteractSuite::Functions {
  static OfxStatus request(const char* function, OfxInteractHandle interact) {
    InteractSuite& s = current();
    {
      // The record comes before the failure and handle checks, so failed requests count too. The
      // block releases the lock early because find takes the same non-recursive mutex and would
      // deadlock.
      std::lock_guard<std::mutex> lock(s.mutex_);
      s.requests_.push_back({function, interact});
    }
    OfxStatus status;
    // An injected failure wins over the handle check, so even an unknown handle answers the
    // injected status.
    if (s.control_.shouldFail(function, status)) return status;
    return s.find(interact) ? kOfxStatOK : kOfxStatErrBadHandle;
  }

  static OfxStatus interactSwapBuffers(OfxInteractHandle interact) { return request("interactSwapBuffers", interact); }

  static OfxStatus interactRedraw(OfxInteractHandle interact) { return request("interactRedraw", interact); }

  // Property set queries are not added to requests_, so they do not shift the indices of recorded
  // redraws and swaps.
  static OfxStatus interactGetPropertySet(OfxInteractHandle interact, OfxPropertySetHandle* property) {
    InteractSuite& s = current();
    OfxStatus status;
    if (s.control_.shouldFail("interactGetPropertySet", status)) return status;
    HostInteract* found = s.find(interact);
    // A null result pointer answers the same status as an unknown handle.
    if (!found || !property) return kOfxStatErrBadHandle;
    *property = found->props().handle();
    return kOfxStatOK;
  }
};

InteractSuite::InteractSuite(TestHost& host) : host_(host) {
  table_.interactSwapBuffers = Functions::interactSwapBuffers;
  table_.interactRedraw = Functions::interactRedraw;
  table_.interactGetPropertySet = Functions::interactGetPropertySet;
  // The host is given the address of a member, so the table is only good while this suite lives.
  host.provideSuite(kOfxInteractSuite, 1, &table_);
}

InteractSuite& InteractSuite::current() {
  TestHost* host = TestHost::current();
  // Throwing here lets the callers use the returned reference without a check.
  if (!host) throw std::logic_error("no live test host");
  return host->extension<InteractSuite>();
}

HostInteract& InteractSuite::make(const std::string& label) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each interact has its own heap block because its address is its handle: growth of the vector
  // moves the pointers, not the objects. Nothing removes an entry, so references and handles last
  // as long as the suite.
  interacts_.push_back(std::make_unique<HostInteract>(&host_.log(), label));
  return *interacts_.back();
}

HostInteract* InteractSuite::find(OfxInteractHandle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The handle is only compared, never dereferenced, so arbitrary values can be looked up.
  for (const auto& interact : interacts_)
    if (interact->handle() == handle) return interact.get();
  return nullptr;
}

HostInteract& InteractSuite::makeDescriptor(const std::string& label) {
  HostInteract& interact = make(label);
  interact.props()
      .defineInt(kOfxInteractPropHasAlpha, {1})
      .defineInt(kOfxInteractPropBitDepth, {8})
      .defineDouble(kOfxParamPropInteractSizeAspect, {1.0})
      .defineInt(kOfxParamPropInteractMinimumSize, {10, 10})
      .defineInt(kOfxParamPropInteractPreferedSize, {10, 10});
  return interact;
}

HostInteract& InteractSuite::makeOverlay(OfxImageEffectHandle effect, const std::string& label) {
  HostInteract& interact = make(label);
  // The empty list still defines the slave property, with dimension 0.
  interact.props()
      .definePointer(kOfxPropEffectInstance, {effect})
      .definePointer(kOfxPropInstanceData, {nullptr})
      .defineDouble(kOfxInteractPropPixelScale, {1.0, 1.0})
      .defineDouble(kOfxInteractPropBackgroundColour, {0.1, 0.2, 0.3})
      .defineDouble(kOfxInteractPropViewportSize, {640.0, 480.0})
      .defineInt(kOfxInteractPropHasAlpha, {1})
      .defineInt(kOfxInteractPropBitDepth, {8})
      .defineString(kOfxInteractPropSlaveToParam, {});
  return interact;
}

HostInteract& InteractSuite::makeParamInteract(OfxImageEffectHandle effect, const std::string& label) {
  // Starts from the overlay's set, so a property added or changed there shows up here as well.
  HostInteract& interact = makeOverlay(effect, label);
  interact.props().defineInt(kOfxParamPropInteractSize, {200, 40});
  return interact;
}

std::vector<InteractSuite::Request> InteractSuite::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void defineInteractArguments(PropertySet& args, const std::string& action) {
  // These two go on every action, including names that match no group below.
  args.defineDouble(kOfxPropTime, {12.5}).defineDouble(kOfxImageEffectPropRenderScale, {0.5, 0.25});
  const bool pen =
      action == kOfxInteractActionPenMotion || action == kOfxInteractActionPenDown || action == kOfxInteractActionPenUp;
  const bool key =
      action == kOfxInteractActionKeyDown || action == kOfxInteractActionKeyUp || action == kOfxInteractActionKeyRepeat;
  const bool drawOrFocus = action == kOfxInteractActionDraw || action == kOfxInteractActionGainFocus ||
                           action == kOfxInteractActionLoseFocus;
  // The x and y values differ, so code that swaps the axes gives a visibly different result. A
  // pen-down gets this pixel scale but no background colour, and a key-down gets neither.
  if (pen || drawOrFocus) args.defineDouble(kOfxInteractPropPixelScale, {1.5, 3.0});
  if (drawOrFocus) args.defineDouble(kOfxInteractPropBackgroundColour, {0.25, 0.5, 0.75});
  if (pen)
    args.defineDouble(kOfxInteractPropPenPosition, {10.5, -4.0}).defineDouble(kOfxInteractPropPenPressure, {0.625});
  // 0x71 is the character code of "q", so the text and the symbol agree.
  if (key) args.defineString(kOfxPropKeyString, {"q"}).defineInt(kOfxPropKeySym, {0x71});
}

}  // namespace ofxtest
