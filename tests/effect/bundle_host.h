// The built plug-in bundle in the test host, as an OpenFX host drives it: a private
// copy of the binary loaded with dlopen, the host with every suite the module
// fetches (optionally the host's OpenCL program suite too), the load, describe and
// describe-in-context actions, effect instances made from the filter description,
// their parameters, and render requests over real pixel buffers.
//
// Usage:
//   BundleHost h(QV_EFFECT_BUNDLE);
//   HostEffectInstance &instance = h.makeInstance();   // load, describe, instance
//   instance.clip("Source").setImage(source);          // ofxtest::PixelBuffer
//   instance.clip("Output").setImage(output);
//   h.setParam(instance, "Zoom", 0.1);
//   h.render(instance, {0, 0, width, height});         // kOfxStatOK, ...
#pragma once

#include <memory>
#include <string>

#include "ofx-support/api/ofx.h"
#include "tests/host/module_suites.h"
#include "tests/host/plugin_binary.h"

namespace effecttest {

// One render request.
struct RenderRequest {
  OfxRectI window = {0, 0, 0, 0};
  double time = 0.0;
  int view = 0;
  int viewsToRender = 2;
  bool openCL = false;  // "OfxImageEffectPropOpenCLEnabled" with the OpenCL host's context and queue
};

class BundleHost : public ofxtest::ModuleSuites {
 public:
  enum class OpenCLProgramSuite { Withheld, Offered };

  explicit BundleHost(const std::string& bundlePath, OpenCLProgramSuite openCL = OpenCLProgramSuite::Withheld);
  // Destroys the instances made here and unloads the plug-in, then the binary.
  ~BundleHost();
  BundleHost(const BundleHost&) = delete;
  BundleHost& operator=(const BundleHost&) = delete;

  bool loaded() const { return binary.loaded(); }
  const std::string& error() const { return binary.error(); }

  // The actions, each answering the plug-in's status. load() hands over the host first.
  OfxStatus load();
  OfxStatus describe(ofxtest::HostEffectDescriptor& descriptor);
  OfxStatus describeInContext(ofxtest::HostEffectDescriptor& descriptor, const char* context);
  OfxStatus createInstance(ofxtest::HostEffectInstance& instance);
  OfxStatus destroyInstance(ofxtest::HostEffectInstance& instance);
  OfxStatus render(ofxtest::HostEffectInstance& instance, const RenderRequest& request);
  // The same in two steps: the render action's arguments, made in the host (not safe
  // beside other calls that make property sets), then the action with them (safe on
  // several threads at once).
  ofxtest::PropertySet& renderArguments(const RenderRequest& request);
  OfxStatus render(ofxtest::HostEffectInstance& instance, ofxtest::PropertySet& arguments);
  OfxStatus unload();
  // The instance-changed action for a parameter the user edited, at a time (render
  // scale 1), as a host sends it when a value changes or a button is pressed.
  OfxStatus instanceChanged(ofxtest::HostEffectInstance& instance, const char* paramName, double time = 0.0);

  // Load (once), describe, describe in the filter context (once) and a new instance
  // made from that description; a step that fails is reported as a test failure when
  // a test runs, and the instance is returned all the same.
  ofxtest::HostEffectInstance& makeInstance();

  // The instance's parameter of that name; null when the host has none.
  ofxtest::HostParam* param(ofxtest::HostEffectInstance& instance, const std::string& name);
  // One value for all times (numbers: doubles, option indices, 0 or 1 for booleans).
  void setParam(ofxtest::HostEffectInstance& instance, const std::string& name, double value);

  ofxtest::PluginBinary binary;

 private:
  bool loadedOnce_ = false;
  ofxtest::HostEffectDescriptor* filterDescription_ = nullptr;
  std::vector<ofxtest::HostEffectInstance*> instances_;
};

}  // namespace effecttest
