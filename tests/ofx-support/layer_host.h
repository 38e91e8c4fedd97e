// A host for the layer's own tests: the test host with a table for every suite that
// the load fetches (only the functions that the entry points and the dispatch call
// are filled in), effect handles, and the in-arguments each action reads.
#pragma once

#include <set>
#include <string>

#include "ofx-support/api/ofx.h"
#include "tests/host/test_host.h"

namespace layertest {

// An effect (descriptor or instance) handle of this host: the handle is the
// object's address.
struct Effect {
  Effect(ofxtest::CallLog* log, const std::string& label);
  ofxtest::PropertySet props;          // the effect's property set
  ofxtest::PropertySet paramSetProps;  // the property set of its parameter set
  OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
  OfxParamSetHandle paramSet() { return reinterpret_cast<OfxParamSetHandle>(paramSetProps.handle()); }
};

class LayerHost : public ofxtest::TestHost::Extension {
 public:
  explicit LayerHost(ofxtest::TestHost& host);
  ~LayerHost() override;

  // A descriptor handle, whose property set takes any property written to it.
  Effect& makeDescriptor();
  // An instance handle in that context, with "OfxPropInstanceData" still null.
  Effect& makeInstance(const char* context = kOfxImageEffectContextFilter);
  // The effect of a handle, or null when the handle is not one of ours.
  Effect* effectOf(const void* handle) const;

  // What the image-effect suite's getPropertySet answers (kOfxStatOK: the handle's set).
  OfxStatus getPropertySetAnswer = kOfxStatOK;

  ofxtest::TestHost& host;
  OfxImageEffectSuiteV1 imageEffect{};
  OfxParameterSuiteV1 parameter{};
  OfxMemorySuiteV1 memory{};
  OfxMultiThreadSuiteV1 multiThread{};
  OfxMessageSuiteV1 message{};
  OfxMessageSuiteV2 messageV2{};
  OfxProgressSuiteV1 progress{};
  OfxZorvaProgressSuiteV2 hostProgress{};
  OfxTimeLineSuiteV1 timeLine{};
  OfxZorvaStereoscopicImageEffectSuiteV1 stereoscopic{};
  OfxZorvaKeyframeSuiteV1 keyframe{};
  OfxZorvaEffectSuiteV1 hostEffect{};
  OfxInteractSuiteV1 interact{};
  int hwndInteract = 0;  // opaque records: any address serves
  int hwndOverlayInteract = 0;
  OfxOpenCLProgramSuiteV1 openCLProgram{};

 private:
  std::set<Effect*> effects_;
};

// The suites in the order the first load fetches them (the interact suite, fetched
// only for hosts with overlays or custom interacts, comes before the last three).
struct SuiteId {
  const char* name;
  int version;
};
extern const SuiteId kLoadOrder[13];
extern const SuiteId kLoadOrderTail[3];

// Defines on `args` every in-argument that the action reads, with plain values.
void defineActionArguments(ofxtest::PropertySet& args, const std::string& action);

}  // namespace layertest
