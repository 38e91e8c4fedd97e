// The layer's test plug-in: a factory and an effect whose every operation records
// itself in the script in force and can be told to throw each kind of exception.
#include <new>
#include <stdexcept>

#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/log.h"
#include "ofx-support/plugin_factory.h"
#include "tests/ofx-support/plugin/test_plugin_script.h"

namespace testplugin {
namespace {
// Records the operation and throws what the script says for it.
void enter(const std::string& call) {
  // Without a script in force the operations neither record nor throw, and the plug-in still works
  // as a plain one.
  Script* script = activeScript();
  if (!script) return;
  // Recorded before any throw, so the script lists the operation even when it fails.
  script->record(call);
  // The whole text must match, suffix included: "changedParam:" followed by the name selects that
  // parameter's change only.
  if (call != script->throwAt) return;
  switch (script->throwKind) {
    case Throw::None:
      return;
    case Throw::Suite:
      throw OFX::Exception::Suite(script->throwStatus);
    case Throw::HostInadequate:
      throw OFX::Exception::HostInadequate("feature");
    case Throw::PropertyUnknownToHost:
      throw OFX::Exception::PropertyUnknownToHost("OfxPropTest");
    case Throw::PropertyValueIllegalToHost:
      throw OFX::Exception::PropertyValueIllegalToHost("OfxPropTest");
    case Throw::TypeRequest:
      throw OFX::Exception::TypeRequest("Parameter exists but is of the wrong type");
    case Throw::BadAlloc:
      throw std::bad_alloc();
    case Throw::InvalidArgument:
      throw std::invalid_argument("bad text");
    case Throw::RuntimeError:
      throw std::runtime_error("Unsupported bit depth!");
    case Throw::Number:
      // An int has no std::exception base, so only a catch-all handler, or one for int, can stop
      // it.
      throw 42;
  }
}

// False when no script is in force, so the operations that report a result then say no.
bool answer() {
  Script* script = activeScript();
  return script && script->answer;
}

class TestEffect : public OFX::ImageEffect {
 public:
  // A throw from here leaves the object unconstructed, so its destructor does not run and no
  // "destruct" is recorded.
  TestEffect(OfxImageEffectHandle handle, OFX::ContextEnum) : ImageEffect(handle) { enter("construct"); }
  ~TestEffect() override {
    // Uses record and not enter, because destructors are noexcept by default and a scripted throw
    // would end the process.
    if (Script* script = activeScript()) script->record("destruct");
  }

  void purgeCaches() override { enter("purgeCaches"); }
  void syncPrivateData() override { enter("syncPrivateData"); }
  void render(const OFX::RenderArguments&) override { enter("render"); }
  void beginSequenceRender(const OFX::BeginSequenceRenderArguments&) override { enter("beginSequenceRender"); }
  void endSequenceRender(const OFX::EndSequenceRenderArguments&) override { enter("endSequenceRender"); }
  bool isIdentity(const OFX::RenderArguments&, OFX::Clip*&, double&) override {
    enter("isIdentity");
    return answer();
  }
  bool getRegionOfDefinition(const OFX::RegionOfDefinitionArguments&, OfxRectD& rod) override {
    enter("getRegionOfDefinition");
    // Filled whatever the answer is, so a test can tell whether the caller uses the rectangle only
    // after a yes.
    rod = OfxRectD{1, 2, 3, 4};
    return answer();
  }
  void getRegionsOfInterest(const OFX::RegionsOfInterestArguments&, OFX::RegionOfInterestSetter&) override {
    enter("getRegionsOfInterest");
  }
  void getFramesNeeded(const OFX::FramesNeededArguments&, OFX::FramesNeededSetter&) override {
    enter("getFramesNeeded");
  }
  void getClipPreferences(OFX::ClipPreferencesSetter& prefs) override {
    enter("getClipPreferences");
    // The preference is set only on a yes; otherwise the setter is left untouched.
    if (answer()) prefs.setOutputFrameRate(25.0);
  }
  void beginEdit() override { enter("beginEdit"); }
  void endEdit() override { enter("endEdit"); }
  void beginChanged(OFX::InstanceChangeReason) override { enter("beginChanged"); }
  void changedParam(const OFX::InstanceChangedArgs&, const std::string& name) override {
    enter("changedParam:" + name);
  }
  void changedClip(const OFX::InstanceChangedArgs&, const std::string& name) override { enter("changedClip:" + name); }
  void endChanged(OFX::InstanceChangeReason) override { enter("endChanged"); }
  void keyframeUplift(const OFX::KeyframeUpliftArgs&) override { enter("keyframeUplift"); }
  bool invokeAbout() override {
    enter("invokeAbout");
    return answer();
  }
  bool invokeHelp() override {
    enter("invokeHelp");
    return answer();
  }
  bool getTimeDomain(OfxRangeD& range) override {
    enter("getTimeDomain");
    // As with the region of definition, the range is written even when the answer is no.
    range = OfxRangeD{5, 6};
    return answer();
  }
};

class TestPluginFactory : public OFX::PluginFactoryHelper<TestPluginFactory> {
 public:
  TestPluginFactory() : PluginFactoryHelper(kPluginIdentifier, kPluginMajor, kPluginMinor) {}

  void load() override {
    // Comes before the log is opened, so a scripted throw leaves the trace file unopened.
    enter("load");
    Script* script = activeScript();
    // An empty path means no trace is wanted.
    if (script && script->tracePath[0]) OFX::Log::openFile(script->tracePath);
  }
  void unload() override { enter("unload"); }
  void describe(OFX::ImageEffectDescriptor&) override { enter("describe"); }
  void describeInContext(OFX::ImageEffectDescriptor&, OFX::ContextEnum context) override {
    // The context is recorded as the number of its enum value, so a script's throwAt has to spell
    // it that way.
    enter("describeInContext:" + std::to_string(context));
  }
  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override {
    enter("createInstance:" + std::to_string(context));
    Script* script = activeScript();
    // Returns null instead of throwing, a separate way for creation to fail; "construct" is then
    // not recorded.
    if (script && script->createFails) return nullptr;
    return new TestEffect(handle, context);
  }
};
}  // namespace
}  // namespace testplugin

void registerPluginFactories(OFX::PluginFactoryList& factories) {
  // The list receives a bare pointer, so the factory must outlive this call. Being static, it is
  // built once, and a repeated call hands out the same object.
  static testplugin::TestPluginFactory factory;
  // Only recorded: throwAt has no effect on the registration.
  if (testplugin::Script* script = testplugin::activeScript()) script->record("registerPluginFactories");
  factories.push_back(&factory);
}
