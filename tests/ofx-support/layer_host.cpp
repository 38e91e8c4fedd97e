/*
 * Plays the host's side for the layer tests: it creates and owns the effects that actions are sent
 * to, and answers the plug-in's suite calls about them. The suite functions are plain C callbacks
 * with no context argument, so they find their LayerHost through the current test host and then
 * look the handle up among its effects. The constructor wires those callbacks in and offers the
 * suites, while defineActionArguments prepares the property set that goes with an action.
 */
#include "tests/ofx-support/layer_host.h"

namespace layertest {
namespace {
// Null when no test host is current; the callers then answer kOfxStatErrBadHandle.
LayerHost* current() {
  ofxtest::TestHost* host = ofxtest::TestHost::current();
  return host ? &host->extension<LayerHost>() : nullptr;
}

OfxStatus getPropertySet(OfxImageEffectHandle handle, OfxPropertySetHandle* props) {
  LayerHost* layer = current();
  Effect* effect = layer ? layer->effectOf(handle) : nullptr;
  if (!effect) return kOfxStatErrBadHandle;
  // Lets a test make this call fail for a valid handle. An unknown handle is still reported first,
  // and props stays unwritten in both cases.
  if (layer->getPropertySetAnswer != kOfxStatOK) return layer->getPropertySetAnswer;
  *props = effect->props.handle();
  return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle handle, OfxParamSetHandle* paramSet) {
  LayerHost* layer = current();
  Effect* effect = layer ? layer->effectOf(handle) : nullptr;
  if (!effect) return kOfxStatErrBadHandle;
  *paramSet = effect->paramSet();
  return kOfxStatOK;
}

// Treats the parameter set's handle as a property set handle of another type: fromHandle decides
// whether it is known, and the same pointer goes back as the answer.
OfxStatus paramSetGetPropertySet(OfxParamSetHandle paramSet, OfxPropertySetHandle* props) {
  auto handle = reinterpret_cast<OfxPropertySetHandle>(paramSet);
  if (!ofxtest::PropertySet::fromHandle(handle)) return kOfxStatErrBadHandle;
  *props = handle;
  return kOfxStatOK;
}
}  // namespace

// Entries are pairs of name and version, so the message suite takes two places, as versions 1 and
// 2. Keep the array size in step with the entries.
const SuiteId kLoadOrder[13] = {
    {kOfxImageEffectSuite, 1},
    {kOfxPropertySuite, 1},
    {kOfxParameterSuite, 1},
    {kOfxMemorySuite, 1},
    {kOfxMultiThreadSuite, 1},
    {kOfxMessageSuite, 1},
    {kOfxMessageSuite, 2},
    {kOfxProgressSuite, 1},
    {kOfxZorvaProgressSuite, 2},
    {kOfxTimeLineSuite, 1},
    {kOfxZorvaStereoscopicImageEffectSuite, 1},
    {kOfxZorvaKeyframeSuite, 1},
    {kOfxZorvaEffectSuite, 1},
};
const SuiteId kLoadOrderTail[3] = {
    {kOfxHWndInteractSuite, 1},
    {kOfxHWndOverlayInteractSuite, 1},
    {kOfxOpenCLProgramSuite, 1},
};

// The suffix keeps the two sets apart in the shared call log: an effect labelled "instance" logs
// its parameter set as "instance.params".
Effect::Effect(ofxtest::CallLog* log, const std::string& label)
    : props(label, log), paramSetProps(label + ".params", log) {}

// The callbacks are set before the suites are offered. The property suite, though in kLoadOrder,
// isn't provided here, and kOfxInteractSuite is provided although neither list names it.
LayerHost::LayerHost(ofxtest::TestHost& h) : host(h) {
  imageEffect.getPropertySet = getPropertySet;
  imageEffect.getParamSet = getParamSet;
  parameter.paramSetGetPropertySet = paramSetGetPropertySet;
  host.provideSuite(kOfxImageEffectSuite, 1, &imageEffect);
  host.provideSuite(kOfxParameterSuite, 1, &parameter);
  host.provideSuite(kOfxMemorySuite, 1, &memory);
  host.provideSuite(kOfxMultiThreadSuite, 1, &multiThread);
  host.provideSuite(kOfxMessageSuite, 1, &message);
  host.provideSuite(kOfxMessageSuite, 2, &messageV2);
  host.provideSuite(kOfxProgressSuite, 1, &progress);
  host.provideSuite(kOfxZorvaProgressSuite, 2, &hostProgress);
  host.provideSuite(kOfxTimeLineSuite, 1, &timeLine);
  host.provideSuite(kOfxZorvaStereoscopicImageEffectSuite, 1, &stereoscopic);
  host.provideSuite(kOfxZorvaKeyframeSuite, 1, &keyframe);
  host.provideSuite(kOfxZorvaEffectSuite, 1, &hostEffect);
  host.provideSuite(kOfxInteractSuite, 1, &interact);
  host.provideSuite(kOfxHWndInteractSuite, 1, &hwndInteract);
  host.provideSuite(kOfxHWndOverlayInteractSuite, 1, &hwndOverlayInteract);
  host.provideSuite(kOfxOpenCLProgramSuite, 1, &openCLProgram);
}

// Frees every effect made here, so references from makeDescriptor and makeInstance end with this
// object.
LayerHost::~LayerHost() {
  for (Effect* e : effects_) delete e;
}

Effect& LayerHost::makeDescriptor() {
  Effect* e = new Effect(&host.log(), "descriptor");
  // A descriptor is filled by the plug-in, so it takes properties that weren't defined beforehand.
  e->props.setAcceptsNewProperties(true);
  effects_.insert(e);
  return *e;
}

Effect& LayerHost::makeInstance(const char* context) {
  Effect* e = new Effect(&host.log(), "instance");
  e->props.defineString(kOfxImageEffectPropContext, {context});
  // Defined up front as null, so the property already exists when the instance is first handed to
  // the plug-in.
  e->props.definePointer(kOfxPropInstanceData, {nullptr});
  effects_.insert(e);
  return *e;
}

// The cast pointer is only compared with the stored ones, not dereferenced, so a null or foreign
// handle gives null.
Effect* LayerHost::effectOf(const void* handle) const {
  auto* e = static_cast<Effect*>(const_cast<void*>(handle));
  return effects_.count(e) ? e : nullptr;
}

// The conditions are independent and add up: render collects time, then scale, then the render
// block. An action that matches none gets no arguments but still accepts new ones.
void defineActionArguments(ofxtest::PropertySet& args, const std::string& action) {
  // The identity action gets the same arguments as render, since it asks about the same frame and
  // window.
  const bool render = action == kOfxImageEffectActionRender || action == kOfxImageEffectActionIsIdentity;
  if (render || action == kOfxImageEffectActionGetRegionOfDefinition ||
      action == kOfxImageEffectActionGetRegionsOfInterest || action == kOfxImageEffectActionGetFramesNeeded ||
      action == kOfxActionInstanceChanged)
    args.defineDouble(kOfxPropTime, {3.0});
  // The two sequence actions get a scale but no time, because they cover a range of frames.
  if (render || action == kOfxImageEffectActionGetRegionOfDefinition ||
      action == kOfxImageEffectActionGetRegionsOfInterest || action == kOfxImageEffectActionBeginSequenceRender ||
      action == kOfxImageEffectActionEndSequenceRender)
    args.defineDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0});
  if (render) {
    args.defineDouble(kOfxPropZorvaTimeCode, {3.0});
    args.defineInt(kOfxImageEffectPropRenderWindow, {0, 0, 64, 32});
    args.defineString(kOfxImageEffectPropFieldToRender, {kOfxImageFieldNone});
    args.defineInt(kOfxImageEffectPropViewsToRender, {1});
    args.defineInt(kOfxImageEffectPropRenderView, {0});
    args.defineString(kOfxImageEffectPropRenderQuality, {kOfxImageEffectPropRenderQualityBest});
  }
  if (action == kOfxImageEffectActionGetRegionsOfInterest)
    args.defineDouble(kOfxImageEffectPropRegionOfInterest, {0, 0, 64, 32});
  if (action == kOfxImageEffectActionBeginSequenceRender) {
    args.defineDouble(kOfxImageEffectPropFrameRange, {0, 10});
    args.defineDouble(kOfxImageEffectPropFrameStep, {1});
  }
  if (action == kOfxImageEffectActionBeginSequenceRender || action == kOfxImageEffectActionEndSequenceRender)
    args.defineInt(kOfxPropIsInteractive, {0});
  // The begin and end actions carry only the reason; the change itself also names what changed,
  // here the parameter "gain".
  if (action == kOfxActionBeginInstanceChanged || action == kOfxActionEndInstanceChanged ||
      action == kOfxActionInstanceChanged)
    args.defineString(kOfxPropChangeReason, {kOfxChangeUserEdited});
  if (action == kOfxActionInstanceChanged) {
    args.defineString(kOfxPropType, {kOfxTypeParameter});
    args.defineString(kOfxPropName, {"gain"});
    // Instance-changed isn't in the shared render scale condition above, so its scale is defined
    // here. Adding it there as well would define the property twice.
    args.defineDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0});
  }
  if (action == kOfxImageEffectActionDescribeInContext)
    args.defineString(kOfxImageEffectPropContext, {kOfxImageEffectContextFilter});
  if (action == kOfxImageEffectActionZorvaKeyframeUplift) {
    // No key pointers are given, and length, time and interpolation aren't defined, so a test that
    // reads keys has to define them itself.
    args.definePointer(kOfxPropZorvaUpliftKeyframeData);
    args.defineString(kOfxImageEffectPropZorvaUpliftGUID, {"{guid}"});
  }
  // Out-arguments take whatever the action writes.
  args.setAcceptsNewProperties(true);
}

}  // namespace layertest
