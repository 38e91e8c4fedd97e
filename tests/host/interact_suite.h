// The test host's interact suite: interact handles with the property sets a host
// gives an interact descriptor, an overlay interact and a parameter's interact,
// the redraw and swap-buffer requests recorded in order, and every function able to
// fail on request.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

// One interact handle: the handle is the object's address, its property set what
// interactGetPropertySet answers.
class HostInteract {
 public:
  HostInteract(CallLog* log, const std::string& label);
  OfxInteractHandle handle() { return reinterpret_cast<OfxInteractHandle>(this); }
  PropertySet& props() { return props_; }

 private:
  PropertySet props_;
};

class InteractSuite : public TestHost::Extension {
 public:
  explicit InteractSuite(TestHost& host);
  static InteractSuite& current();

  OfxInteractSuiteV1& table() { return table_; }
  // Failures by function name ("interactSwapBuffers", "interactRedraw",
  // "interactGetPropertySet").
  CallControl& control() { return control_; }

  // The handle of an interact's describe action: "OfxInteractPropHasAlpha" 1,
  // "OfxInteractPropBitDepth" 8 and the size properties of a parameter interact
  // ("OfxParamPropInteractSizeAspect" 1, "OfxParamPropInteractMinimumSize" and
  // "OfxParamPropInteractPreferedSize" 10 x 10).
  HostInteract& makeDescriptor(const std::string& label = "interact descriptor");
  // An interact instance on the effect (its handle in "OfxPropEffectInstance"), with
  // "OfxPropInstanceData" null, pixel scale 1 x 1, background colour 0.1, 0.2, 0.3,
  // has-alpha 1, bit depth 8, a 640 x 480 viewport and no slave parameters.
  HostInteract& makeOverlay(OfxImageEffectHandle effect, const std::string& label = "overlay interact");
  // The same, with the parameter interact's "OfxParamPropInteractSize" 200 x 40.
  HostInteract& makeParamInteract(OfxImageEffectHandle effect, const std::string& label = "param interact");

  struct Request {
    std::string function;  // "interactRedraw" or "interactSwapBuffers"
    OfxInteractHandle interact;
  };
  // Every redraw and swap-buffer request, failed ones included, in order.
  std::vector<Request> requests() const;

 private:
  struct Functions;
  HostInteract& make(const std::string& label);
  HostInteract* find(OfxInteractHandle handle) const;

  TestHost& host_;
  OfxInteractSuiteV1 table_;
  CallControl control_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<HostInteract>> interacts_;
  std::vector<Request> requests_;
};

// Defines on `args` every in-argument of that interact action, with plain values:
// time 12.5, render scale 0.5 x 0.25; draw and focus events also pixel scale
// 1.5 x 3 and background colour 0.25, 0.5, 0.75; pen events pixel scale 1.5 x 3,
// pen position 10.5 x -4 and pressure 0.625; key events the key "q" (symbol 0x71).
void defineInteractArguments(PropertySet& args, const std::string& action);

}  // namespace ofxtest
