/*
 * Drives plug-in 0 of the loaded binary by sending it OpenFX actions, each with a handle and,
 * where the action needs them, arguments in a property set made by the host. The path to a picture
 * runs from load through describe and describe in context to an instance and its renders, and
 * makeInstance walks it up to the instance. Two pieces of state link the calls: whether a load is
 * still to be matched by an unload, and which instances were created and not yet destroyed.
 */
#include "tests/effect/bundle_host.h"

#include <algorithm>
#include <cstdio>

#include "tests/host/opencl_host.h"
#include "tests/host/render_arguments.h"

namespace effecttest {
namespace {

// Prints and carries on, so a failed step does not stop makeInstance. Any status but kOfxStatOK is
// printed, kOfxStatReplyDefault included.
void report(const char* what, OfxStatus status) {
  if (status != kOfxStatOK) std::fprintf(stderr, "%s answered %d\n", what, status);
}

}  // namespace

BundleHost::BundleHost(const std::string& bundlePath, OpenCLProgramSuite openCL) : binary(bundlePath) {
  // Called for its effect on the host alone; the returned extension is not needed here.
  if (openCL == OpenCLProgramSuite::Offered) host.extension<ofxtest::OpenCLHost>();
}

BundleHost::~BundleHost() {
  if (!binary.loaded()) return;
  for (ofxtest::HostEffectInstance* instance : instances_) destroyInstance(*instance);
  if (loadedOnce_) unload();
  binary.close();
}

OfxStatus BundleHost::load() {
  binary.setHost(0, host.ofxHost());
  const OfxStatus status = binary.action(0, kOfxActionLoad);
  // A success sticks: if a second load fails after a good first one, the flag stays true and the
  // unload is still owed.
  loadedOnce_ = loadedOnce_ || status == kOfxStatOK;
  return status;
}

OfxStatus BundleHost::describe(ofxtest::HostEffectDescriptor& descriptor) {
  return binary.action(0, kOfxActionDescribe, descriptor.handle());
}

OfxStatus BundleHost::describeInContext(ofxtest::HostEffectDescriptor& descriptor, const char* context) {
  ofxtest::PropertySet& in = host.makePropertySet("describe in context");
  in.defineString(kOfxImageEffectPropContext, {context});
  return binary.action(0, kOfxImageEffectActionDescribeInContext, descriptor.handle(), in.handle());
}

OfxStatus BundleHost::createInstance(ofxtest::HostEffectInstance& instance) {
  const OfxStatus status = binary.action(0, kOfxActionCreateInstance, instance.handle());
  // Only a successful creation is recorded, and creating the same instance twice leaves one entry.
  if (status == kOfxStatOK && std::find(instances_.begin(), instances_.end(), &instance) == instances_.end())
    instances_.push_back(&instance);
  return status;
}

OfxStatus BundleHost::destroyInstance(ofxtest::HostEffectInstance& instance) {
  // The record goes before the action is sent, so the instance is forgotten whatever the plug-in
  // answers.
  instances_.erase(std::remove(instances_.begin(), instances_.end(), &instance), instances_.end());
  return binary.action(0, kOfxActionDestroyInstance, instance.handle());
}

OfxStatus BundleHost::render(ofxtest::HostEffectInstance& instance, const RenderRequest& r) {
  return render(instance, renderArguments(r));
}

OfxStatus BundleHost::render(ofxtest::HostEffectInstance& instance, ofxtest::PropertySet& arguments) {
  return binary.action(0, kOfxImageEffectActionRender, instance.handle(), arguments.handle());
}

ofxtest::PropertySet& BundleHost::renderArguments(const RenderRequest& r) {
  ofxtest::PropertySet& in = host.makePropertySet("render");
  ofxtest::defineRenderArguments(in, r.time, r.window, r.viewsToRender, r.view);
  if (r.openCL) host.extension<ofxtest::OpenCLHost>().setRenderArguments(in, true);
  return in;
}

OfxStatus BundleHost::unload() {
  // Cleared whatever the action answers, so the next makeInstance loads again.
  loadedOnce_ = false;
  return binary.action(0, kOfxActionUnload);
}

OfxStatus BundleHost::instanceChanged(ofxtest::HostEffectInstance& instance, const char* paramName, double time) {
  ofxtest::PropertySet& in = host.makePropertySet("instance changed");
  in.defineString(kOfxPropType, {kOfxTypeParameter});
  in.defineString(kOfxPropName, {paramName});
  in.defineString(kOfxPropChangeReason, {kOfxChangeUserEdited});
  in.defineDouble(kOfxPropTime, {time});
  in.defineDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0});
  return binary.action(0, kOfxActionInstanceChanged, instance.handle(), in.handle());
}

ofxtest::HostEffectInstance& BundleHost::makeInstance() {
  if (!loadedOnce_) report("load", load());
  // The context gets a descriptor of its own, and instances are made from that one. The pointer is
  // set before the action's status is known, so a failed description is kept and not tried again.
  if (!filterDescription_) {
    ofxtest::HostEffectDescriptor& d = effects.makeDescriptor("description");
    report("describe", describe(d));
    filterDescription_ = &effects.makeDescriptor("filter description");
    report("describe in context", describeInContext(*filterDescription_, kOfxImageEffectContextFilter));
  }
  ofxtest::HostEffectInstance& instance =
      effects.makeInstance(kOfxImageEffectContextFilter, "instance", filterDescription_);
  report("create instance", createInstance(instance));
  return instance;
}

ofxtest::HostParam* BundleHost::param(ofxtest::HostEffectInstance& instance, const std::string& name) {
  ofxtest::HostParamSet* set = ofxtest::HostParamSet::fromHandle(instance.paramSet);
  return set ? set->find(name) : nullptr;
}

void BundleHost::setParam(ofxtest::HostEffectInstance& instance, const std::string& name, double value) {
  // An unknown name changes nothing and leaves only a line on stderr.
  if (ofxtest::HostParam* p = param(instance, name))
    p->setNumbers({value});
  else
    std::fprintf(stderr, "no parameter %s\n", name.c_str());
}

}  // namespace effecttest
