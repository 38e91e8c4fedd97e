// Interacts: the objects the host's interact handles lead to, their properties and
// requests, the parameters they follow, the event records, and the two entries
// through which the host drives them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ofx-support/interact.h"
#include "ofx-support/interact_descriptor.h"
#include "ofx-support/interact_entry.h"
#include "ofx-support/log.h"
#include "ofx-support/params.h"
#include "tests/host/interact_suite.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/param_fixture.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// What reached the interacts of a test, kept outside them so that it outlives them.
struct Seen {
  // Holds the calls in order, while the argument lists below are grouped by record type; the three
  // pen events, for example, share one list.
  std::vector<std::string> calls;
  std::vector<OFX::DrawArgs> draws;
  std::vector<OFX::PenArgs> pens;
  std::vector<OFX::KeyArgs> keys;
  std::vector<OFX::FocusArgs> focus;
};

// An overlay whose every event is recorded and answered with `answer`.
class RecordingOverlay : public OFX::OverlayInteract {
 public:
  // Keeps a reference to the record, which must outlive the overlay because the destructor still
  // writes to it.
  RecordingOverlay(OfxInteractHandle handle, Seen& seen, bool answer = false)
      : OFX::OverlayInteract(handle), seen_(seen), answer_(answer) {}
  ~RecordingOverlay() override { seen_.calls.push_back("deleted"); }
  bool draw(const OFX::DrawArgs& a) override { return record("draw", seen_.draws, a); }
  bool penMotion(const OFX::PenArgs& a) override { return record("penMotion", seen_.pens, a); }
  bool penDown(const OFX::PenArgs& a) override { return record("penDown", seen_.pens, a); }
  bool penUp(const OFX::PenArgs& a) override { return record("penUp", seen_.pens, a); }
  bool keyDown(const OFX::KeyArgs& a) override { return record("keyDown", seen_.keys, a); }
  bool keyUp(const OFX::KeyArgs& a) override { return record("keyUp", seen_.keys, a); }
  bool keyRepeat(const OFX::KeyArgs& a) override { return record("keyRepeat", seen_.keys, a); }
  // Focus events return nothing, so the recorded answer is dropped and cannot influence the status
  // given to the host.
  void gainFocus(const OFX::FocusArgs& a) override { record("gainFocus", seen_.focus, a); }
  void loseFocus(const OFX::FocusArgs& a) override { record("loseFocus", seen_.focus, a); }

 private:
  // Stores a copy of the arguments, since the record passed in may not live beyond the call, and
  // gives back the answer chosen for this overlay.
  template <typename Args>
  bool record(const char* call, std::vector<Args>& into, const Args& args) {
    seen_.calls.push_back(call);
    into.push_back(args);
    return answer_;
  }
  Seen& seen_;
  bool answer_;
};

OfxStatus descriptorEntry(const char*, const void*, OfxPropertySetHandle, OfxPropertySetHandle) { return kOfxStatOK; }

// A parameter interact descriptor that makes recording overlays (or fails to) and
// states its sizes when described.
class TestDescriptor : public OFX::ParamInteractDescriptor {
 public:
  explicit TestDescriptor(Seen& seen) : seen_(seen) {}
  OFX::Interact* createInstance(OfxInteractHandle handle, OFX::ImageEffect* effect) override {
    // Recorded before the optional throw, so even a failed creation shows which handle and effect
    // were passed in.
    created.emplace_back(handle, effect);
    if (throwOnCreate) throw std::runtime_error("no interact today");
    // Ownership leaves with the raw pointer: the overlay is found through its handle later and
    // deleted by the destroy action.
    return new RecordingOverlay(handle, seen_);
  }
  OfxPluginEntryPoint* getMainEntry() override { return &descriptorEntry; }
  void describe() override {
    seen_.calls.push_back("describe");
    setInteractSizeAspect(2.5);
    setInteractMinimumSize(32, 16);
    setInteractPreferredSize(320, 48);
  }
  void setParamName(const std::string&) override {}

  bool throwOnCreate = false;
  std::vector<std::pair<OfxInteractHandle, OFX::ImageEffect*>> created;

 private:
  Seen& seen_;
};

class InteractTest : public effecttest::EffectLayerTest {
 protected:
  // The initialisers depend on each other in declaration order: the effect needs the host
  // instance's handle, and the argument set writes to the host's log under the name "in", which
  // reads() filters on.
  InteractTest()
      : interacts(host.extension<ofxtest::InteractSuite>()),
        hostInstance(effects.makeInstance(kOfxImageEffectContextFilter)),
        effect(hostInstance.handle()),
        in("in", &host.log()) {
    // The layer reaches the suite through this global pointer. It is cleared again in the
    // destructor so that it does not keep pointing into a host that is gone.
    OFX::Private::interactSuite = &interacts.table();
  }
  ~InteractTest() override { OFX::Private::interactSuite = nullptr; }

  ofxtest::HostInteract& overlayHandle() { return interacts.makeOverlay(hostInstance.handle()); }
  OfxStatus run(const std::string& action, OfxInteractHandle handle) {
    // Enters below the overlay entry, so exceptions come straight to the test instead of being
    // turned into a status.
    return OFX::Private::interactMainEntry(action, handle, OFX::PropertySet(in.handle()), OFX::PropertySet());
  }
  // The in-argument reads, as "property index".
  std::vector<std::string> reads() {
    std::vector<std::string> out;
    for (const ofxtest::Call& call : host.log().calls())
      if (call.set == "in" && call.op.compare(0, 3, "get") == 0)
        out.push_back(call.property + " " + std::to_string(call.index));
    return out;
  }

  ofxtest::InteractSuite& interacts;
  ofxtest::HostEffectInstance& hostInstance;
  effecttest::TestEffect effect;
  ofxtest::PropertySet in;
  Seen seen;
};

bool hasLine(const TraceFile& trace, const std::string& line) {
  // Looks for the whole line anywhere in the trace, because other lines may surround it.
  for (const std::string& l : trace.lines())
    if (l == line) return true;
  return false;
}
}  // namespace

TEST_F(InteractTest, AnOverlayIsRecordedInItsHandleAndIsOnItsEffectsListWhileItLives) {
  ofxtest::HostInteract& handle = overlayHandle();
  // Created with new so that the test chooses the moment of deletion and can look at the effect's
  // list afterwards.
  auto* overlay = new OFX::OverlayInteract(handle.handle());
  // The constructor stores the object's own address in the handle; the retrieve functions below
  // depend on that to get from a host handle back to the C++ object.
  EXPECT_EQ(handle.props().getPointer(kOfxPropInstanceData), overlay);
  EXPECT_EQ(overlay->getEffect(), &effect);
  EXPECT_EQ(OFX::Private::retrieveInteractPointer(handle.handle()), overlay);
  EXPECT_EQ(OFX::Private::retrieveEffectFromInteractHandle(handle.handle()), &effect);
  EXPECT_EQ(effect.getOverlayInteracts(), (std::list<OFX::OverlayInteract*>{overlay}));
  delete overlay;
  EXPECT_TRUE(effect.getOverlayInteracts().empty());

  // A parameter's interact finds the same effect but is no overlay.
  ofxtest::HostInteract& paramHandle = interacts.makeParamInteract(hostInstance.handle());
  OFX::ParamInteract param(paramHandle.handle(), &effect);
  EXPECT_EQ(param.getEffect(), &effect);
  EXPECT_EQ(paramHandle.props().getPointer(kOfxPropInstanceData), &param);
  // The list on the effect holds overlays only, so a parameter interact must not show up there,
  // though it is recorded in its handle in the same way.
  EXPECT_TRUE(effect.getOverlayInteracts().empty());
}

TEST_F(InteractTest, AnEffectHandleWithoutItsInstanceLeavesTheInteractWithoutEffect) {
  // No effect object is built on this host instance, so the handle is valid but its instance data
  // is null.
  ofxtest::HostEffectInstance& bare = effects.makeInstance(kOfxImageEffectContextFilter, "bare");
  TraceFile trace;
  OFX::OverlayInteract overlay(interacts.makeOverlay(bare.handle()).handle());
  // The missing effect is tolerated: construction succeeds, a line is logged and getEffect()
  // returns null, which overlay code has to expect.
  EXPECT_EQ(overlay.getEffect(), nullptr);
  EXPECT_TRUE(effect.getOverlayInteracts().empty());
  EXPECT_TRUE(hasLine(trace, "ERROR : Instance data handle in effect instance properties is NULL!"));
}

TEST_F(InteractTest, AFailedConstructionRaisesAndLeavesNoRecordInTheHandle) {
  struct Case {
    const char* what;
    // Runs after the handle exists and before the overlay is built, so it can break one particular
    // step of the construction.
    std::function<void(ofxtest::HostInteract&)> arrange;
    Raised::Kind kind;
    OfxStatus status;
  };
  // Each case stops construction at another point: getting the property set, finding the suite,
  // storing the instance pointer, and looking up the effect.
  const std::vector<Case> cases = {
      {"property set refused",
       [&](ofxtest::HostInteract&) { interacts.control().fail("interactGetPropertySet", kOfxStatErrBadHandle); },
       Raised::Suite, kOfxStatErrBadHandle},
      {"no interact suite", [](ofxtest::HostInteract&) { OFX::Private::interactSuite = nullptr; },
       Raised::HostInadequate, kOfxStatOK},
      {"instance data refused",
       [](ofxtest::HostInteract& h) {
         h.props().injectStatus(kOfxPropInstanceData, kOfxStatErrUnsupported, ofxtest::kSet);
       },
       Raised::UnknownToHost, kOfxStatOK},
      {"no effect property", [](ofxtest::HostInteract& h) { h.props().remove(kOfxPropEffectInstance); },
       Raised::UnknownToHost, kOfxStatOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ofxtest::HostInteract& handle = overlayHandle();
    c.arrange(handle);
    Raised r = raisedBy([&] { OFX::OverlayInteract overlay(handle.handle()); });
    EXPECT_EQ(r.kind, c.kind);
    // Only the Suite kind carries a host status; for the others the table's status is a filler and
    // is not compared.
    if (c.kind == Raised::Suite) {
      EXPECT_EQ(r.status, c.status);
    }
    // A pointer left behind would refer to an object whose constructor failed, and the next action
    // on the handle would use it.
    EXPECT_EQ(handle.props().getPointer(kOfxPropInstanceData), nullptr);
    EXPECT_TRUE(effect.getOverlayInteracts().empty());
    // Undoes the changes shared between cases. The property changes need no undoing because each
    // case gets a handle of its own.
    interacts.control().clearAll();
    OFX::Private::interactSuite = &interacts.table();
  }
}

TEST_F(InteractTest, TheInteractsPropertiesAreReadFromItsOwnSet) {
  ofxtest::HostInteract& handle = interacts.makeParamInteract(hostInstance.handle());
  // Two different numbers, so that swapping x and y would be noticed.
  handle.props().defineDouble(kOfxInteractPropPixelScale, {0.5, 2.0});
  OFX::ParamInteract interact(handle.handle(), &effect);
  EXPECT_TRUE(interact.hasAlpha());
  OfxPointD scale = interact.getPixelScale();
  EXPECT_EQ(scale.x, 0.5);
  EXPECT_EQ(scale.y, 2.0);
  OfxRGBColourD colour = interact.getBackgroundColour();
  EXPECT_EQ(colour.r, 0.1);
  EXPECT_EQ(colour.g, 0.2);
  EXPECT_EQ(colour.b, 0.3);
  OfxPointI size = interact.getInteractSize();
  EXPECT_EQ(size.x, 200);
  EXPECT_EQ(size.y, 40);
  // Changed after construction: the new answer shows that the property is read on each call and
  // not remembered from the first one.
  handle.props().defineInt(kOfxInteractPropHasAlpha, {0});
  EXPECT_FALSE(interact.hasAlpha());

  handle.props().injectStatus(kOfxInteractPropBackgroundColour, kOfxStatErrUnknown);
  EXPECT_EQ(raisedBy([&] { interact.getBackgroundColour(); }).kind, Raised::UnknownToHost);
  // With one value left, the read of the second element fails with a bad index. That is raised as
  // a Suite exception, whereas the unknown property above became the "unknown to host" kind.
  handle.props().defineInt(kOfxParamPropInteractSize, {200});
  Raised r = raisedBy([&] { interact.getInteractSize(); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrBadIndex);
}

TEST_F(InteractTest, RedrawAndSwapRequestsReachTheHostForThisInteract) {
  ofxtest::HostInteract& handle = overlayHandle();
  OFX::OverlayInteract overlay(handle.handle());
  overlay.requestRedraw();
  overlay.swapBuffers();
  std::vector<ofxtest::InteractSuite::Request> requests = interacts.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].function, "interactRedraw");
  // The host can have many interacts open, so each request must carry the handle of the interact
  // that made it.
  EXPECT_EQ(requests[0].interact, handle.handle());
  EXPECT_EQ(requests[1].function, "interactSwapBuffers");
  EXPECT_EQ(requests[1].interact, handle.handle());

  interacts.control().fail("interactRedraw", kOfxStatErrFatal);
  Raised r = raisedBy([&] { overlay.requestRedraw(); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrFatal);
  // With the suite gone a request raises HostInadequate instead of calling through a null pointer.
  OFX::Private::interactSuite = nullptr;
  EXPECT_EQ(raisedBy([&] { overlay.swapBuffers(); }).kind, Raised::HostInadequate);
}

TEST_F(InteractTest, AnEffectAsksEachOfItsOverlaysToRedrawInTheOrderTheyWereMade) {
  ofxtest::HostInteract& first = overlayHandle();
  ofxtest::HostInteract& second = overlayHandle();
  {
    OFX::OverlayInteract a(first.handle());
    OFX::OverlayInteract b(second.handle());
    // The effect walks its own list, so the order of the requests is the order in which the
    // overlays were constructed.
    effect.redrawOverlays();
    std::vector<ofxtest::InteractSuite::Request> requests = interacts.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].function, "interactRedraw");
    EXPECT_EQ(requests[0].interact, first.handle());
    EXPECT_EQ(requests[1].function, "interactRedraw");
    EXPECT_EQ(requests[1].interact, second.handle());
  }
  // Overlays that are gone are no longer asked.
  effect.redrawOverlays();
  // The count is still the 2 from before: both overlays left the list when the block ended, so
  // this second call made no request.
  EXPECT_EQ(interacts.requests().size(), 2u);
}

TEST_F(InteractTest, SlavedParametersAreListedOnceAndRenumberedWhenOneGoes) {
  ofxtest::HostParamSet* paramSet = ofxtest::HostParamSet::fromHandle(hostInstance.paramSet);
  ASSERT_NE(paramSet, nullptr);
  for (const char* name : {"Zoom", "Pan", "Tilt"}) paramSet->add(name, kOfxParamTypeDouble);
  OFX::Param* zoom = effect.fetchDoubleParam("Zoom");
  OFX::Param* pan = effect.fetchDoubleParam("Pan");
  OFX::Param* tilt = effect.fetchDoubleParam("Tilt");
  ofxtest::HostInteract& handle = overlayHandle();
  ofxtest::PropertySet& props = handle.props();
  OFX::OverlayInteract overlay(handle.handle());

  overlay.addParamToSlaveTo(zoom);
  // Adding the same parameter again changes neither the list nor the host's property, which would
  // otherwise name "Zoom" twice.
  overlay.addParamToSlaveTo(zoom);
  EXPECT_EQ(overlay.getSlaveParams(), (std::list<OFX::Param*>{zoom}));
  EXPECT_EQ(props.getStrings(kOfxInteractPropSlaveToParam), (std::vector<std::string>{"Zoom"}));

  overlay.addParamToSlaveTo(pan);
  overlay.addParamToSlaveTo(tilt);
  EXPECT_EQ(props.getStrings(kOfxInteractPropSlaveToParam), (std::vector<std::string>{"Zoom", "Pan", "Tilt"}));
  // Taking out the first entry shifts the others: "Pan" moves from index 1 to 0 and "Tilt" from 2
  // to 1, so the property is reset and written again without a gap.
  overlay.removeParamToSlaveTo(zoom);
  EXPECT_EQ(overlay.getSlaveParams(), (std::list<OFX::Param*>{pan, tilt}));
  EXPECT_EQ(props.getStrings(kOfxInteractPropSlaveToParam), (std::vector<std::string>{"Pan", "Tilt"}));
  overlay.removeParamToSlaveTo(zoom);  // no longer there: nothing at all
  // The single reset comes from the removal that found its parameter; neither the additions nor
  // the second removal caused one.
  EXPECT_EQ(host.log().count("reset", kOfxInteractPropSlaveToParam), 1);
  EXPECT_EQ(props.getStrings(kOfxInteractPropSlaveToParam), (std::vector<std::string>{"Pan", "Tilt"}));

  // A refused write leaves the parameter out of the list too.
  props.injectStatus(kOfxInteractPropSlaveToParam, kOfxStatErrValue, ofxtest::kSet);
  EXPECT_EQ(raisedBy([&] { overlay.addParamToSlaveTo(zoom); }).kind, Raised::IllegalValue);
  // The list and the host's property must name the same parameters, so the list may grow only once
  // the write has succeeded.
  EXPECT_EQ(overlay.getSlaveParams(), (std::list<OFX::Param*>{pan, tilt}));
}

TEST_F(InteractTest, EachEventReachesItsOperationAndAnswersWhetherItWasHandled) {
  struct Case {
    const char* action;
    const char* call;  // "" when nothing is called
    OfxStatus whenHandled, whenNot;
  };
  // Short names keep the table readable: OK answers a handled event, RD asks the host to do its
  // default.
  const OfxStatus OK = kOfxStatOK, RD = kOfxStatReplyDefault;
  const Case cases[] = {
      {kOfxInteractActionDraw, "draw", OK, RD},
      {kOfxInteractActionPenMotion, "penMotion", OK, RD},
      {kOfxInteractActionPenDown, "penDown", OK, RD},
      {kOfxInteractActionPenUp, "penUp", OK, RD},
      {kOfxInteractActionKeyDown, "keyDown", OK, RD},
      {kOfxInteractActionKeyUp, "keyUp", OK, RD},
      {kOfxInteractActionKeyRepeat, "keyRepeat", OK, RD},
      {kOfxInteractActionGainFocus, "gainFocus", RD, RD},
      {kOfxInteractActionLoseFocus, "loseFocus", RD, RD},
      {"OfxInteractActionWink", "", RD, RD},
      {kOfxActionCreateInstance, "", RD, RD},
  };
  for (const Case& c : cases) {
    for (bool answer : {true, false}) {
      SCOPED_TRACE(std::string(c.action) + (answer ? " handled" : " not handled"));
      // The overlay of the previous round wrote "deleted" when it went out of scope, so the record
      // is emptied before each round.
      seen = Seen();
      ofxtest::defineInteractArguments(in, c.action);
      ofxtest::HostInteract& handle = overlayHandle();
      RecordingOverlay overlay(handle.handle(), seen, answer);
      EXPECT_EQ(run(c.action, handle.handle()), answer ? c.whenHandled : c.whenNot);
      // An empty call name selects an empty list: an unknown action, and create arriving at this
      // entry, reach no operation of the overlay and get the default reply.
      EXPECT_EQ(seen.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
  }
}

TEST_F(InteractTest, EventRecordsCarryTheirValuesReadInTheirOrder) {
  // Time and both render scale values are expected first for each of the events below, so they are
  // kept in one list that the helpers extend.
  const std::vector<std::string> common = {"OfxPropTime 0", "OfxImageEffectPropRenderScale 0",
                                           "OfxImageEffectPropRenderScale 1"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const std::vector<std::string> colour = {"OfxInteractPropBackgroundColour 0", "OfxInteractPropBackgroundColour 1",
                                           "OfxInteractPropBackgroundColour 2"};
  const std::vector<std::string> pixel = {"OfxInteractPropPixelScale 0", "OfxInteractPropPixelScale 1"};
  // The first list is taken by value because it is extended and returned; the shared lists must
  // stay unchanged for the other cases.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* action;
    std::vector<std::string> reads;
  };
  // The order differs between records: draw reads the colour before the pixel scale, focus does
  // the opposite, pen events read no colour, and key events read only their string. Here the key
  // property's text includes the leading k.
  const Case cases[] = {
      {kOfxInteractActionDraw, with(join(colour, pixel))},
      {kOfxInteractActionLoseFocus, with(join(pixel, colour))},
      {kOfxInteractActionPenDown, with(join(pixel, {"OfxInteractPropPenPosition 0", "OfxInteractPropPenPosition 1",
                                                    "OfxInteractPropPenPressure 0"}))},
      {kOfxInteractActionKeyUp, with({"kOfxPropKeyString 0"})},
  };
  ofxtest::HostInteract& handle = overlayHandle();
  RecordingOverlay overlay(handle.handle(), seen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ofxtest::defineInteractArguments(in, c.action);
    // Cleared after the arguments are defined, so that only the reads made by the action itself
    // are compared.
    host.log().clear();
    run(c.action, handle.handle());
    EXPECT_EQ(reads(), c.reads);
  }

  // Each case sends one event of its own record type, so each list holds exactly one entry.
  ASSERT_EQ(seen.draws.size(), 1u);
  const OFX::DrawArgs& draw = seen.draws[0];
  // Exact comparison is sound here and below, as these values are binary fractions that a double
  // holds without rounding.
  EXPECT_EQ(draw.time, 12.5);
  EXPECT_EQ(draw.renderScale.x, 0.5);
  EXPECT_EQ(draw.renderScale.y, 0.25);
  EXPECT_EQ(draw.pixelScale.x, 1.5);
  EXPECT_EQ(draw.pixelScale.y, 3.0);
  EXPECT_EQ(draw.backgroundColour.r, 0.25);
  EXPECT_EQ(draw.backgroundColour.g, 0.5);
  EXPECT_EQ(draw.backgroundColour.b, 0.75);
  ASSERT_EQ(seen.focus.size(), 1u);
  EXPECT_EQ(seen.focus[0].pixelScale.y, 3.0);
  EXPECT_EQ(seen.focus[0].backgroundColour.b, 0.75);
  ASSERT_EQ(seen.pens.size(), 1u);
  EXPECT_EQ(seen.pens[0].time, 12.5);
  EXPECT_EQ(seen.pens[0].pixelScale.x, 1.5);
  EXPECT_EQ(seen.pens[0].penPosition.x, 10.5);
  EXPECT_EQ(seen.pens[0].penPosition.y, -4.0);
  EXPECT_EQ(seen.pens[0].penPressure, 0.625);
  ASSERT_EQ(seen.keys.size(), 1u);
  EXPECT_EQ(seen.keys[0].renderScale.y, 0.25);
  EXPECT_EQ(seen.keys[0].keyString, "q");

  // The same readers serve any property set.
  OFX::PropertySet args(in.handle());
  EXPECT_EQ(OFX::Private::getRenderScale(args).y, 0.25);
  // Refills the set after the wrapper was made; the wrapper refers to the host's set, so the
  // readers see the draw arguments, which include scale and colour.
  ofxtest::defineInteractArguments(in, kOfxInteractActionDraw);
  EXPECT_EQ(OFX::Private::getPixelScale(args).x, 1.5);
  EXPECT_EQ(OFX::Private::getBackgroundColour(args).g, 0.5);
}

TEST_F(InteractTest, DestroyDeletesTheInteractAndAHandleWithoutOneIsAnsweredByDefault) {
  ofxtest::HostInteract& handle = overlayHandle();
  // The pointer is not kept: the handle's instance data is the only way to the overlay, and the
  // destroy action deletes it.
  new RecordingOverlay(handle.handle(), seen);
  ASSERT_EQ(effect.getOverlayInteracts().size(), 1u);
  EXPECT_EQ(run(kOfxActionDestroyInstance, handle.handle()), kOfxStatOK);
  EXPECT_EQ(seen.calls, std::vector<std::string>{"deleted"});
  EXPECT_TRUE(effect.getOverlayInteracts().empty());

  TraceFile trace;
  ofxtest::HostInteract& empty = overlayHandle();
  // Neither action treats a handle without an interact as an error for the host: a line is logged
  // and the default reply is given.
  for (const char* action : {kOfxActionDestroyInstance, kOfxInteractActionDraw})
    EXPECT_EQ(run(action, empty.handle()), kOfxStatReplyDefault) << action;
  EXPECT_TRUE(hasLine(trace, "ERROR : Instance data handle in effect instance properties is NULL!"));
}

TEST_F(InteractTest, AFailingEventReadPassesToTheCallerWithoutCallingTheInteract) {
  ofxtest::HostInteract& handle = overlayHandle();
  RecordingOverlay overlay(handle.handle(), seen);
  ofxtest::defineInteractArguments(in, kOfxInteractActionPenUp);
  // Pressure is the last value read for a pen event, so the record is almost complete when the
  // read fails, and still penUp must not be called.
  in.remove(kOfxInteractPropPenPressure);
  // interactMainEntry lets the exception through; turning it into a failed status is the job of
  // the overlay entry tested further down.
  Raised r = raisedBy([&] { run(kOfxInteractActionPenUp, handle.handle()); });
  EXPECT_EQ(r.kind, Raised::UnknownToHost);
  EXPECT_EQ(r.what, kOfxInteractPropPenPressure);
  EXPECT_TRUE(seen.calls.empty());
}

// ---- the overlay entry ----

TEST_F(InteractTest, DescribeHandsTheDescriptorTheInteractsPropertiesAndAnswersByDefault) {
  TestDescriptor desc(seen);
  ofxtest::HostInteract& handle = interacts.makeDescriptor();
  TraceFile trace;
  // Describe gets null argument sets; the descriptor works on the property set of the interact
  // handle instead.
  EXPECT_EQ(overlayInteractMainEntry(kOfxActionDescribe, handle.handle(), nullptr, nullptr, desc),
            kOfxStatReplyDefault);
  EXPECT_EQ(seen.calls, std::vector<std::string>{"describe"});
  ofxtest::PropertySet& props = handle.props();
  EXPECT_EQ(props.getDoubles("OfxParamPropInteractSizeAspect"), std::vector<double>{2.5});
  EXPECT_EQ(props.getInts("OfxParamPropInteractMinimumSize"), (std::vector<int>{32, 16}));
  // The property's text is spelled "Prefered" with a single r before the e and d, and has to match
  // letter for letter.
  EXPECT_EQ(props.getInts("OfxParamPropInteractPreferedSize"), (std::vector<int>{320, 48}));
  std::vector<std::string> lines = trace.lines();
  // The separator, START and STOP are the minimum, and the check is fatal because the next lines
  // index into the list.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(80, '*'));
  EXPECT_EQ(lines[1], "START overlayInteractMainEntry (OfxActionDescribe)");
  EXPECT_EQ(lines.back(), "STOP overlayInteractMainEntry (OfxActionDescribe)");
  // Skips the separator and START at the front and STOP at the back; whatever was logged in
  // between must be indented by four spaces.
  for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].compare(0, 4, "    "), 0) << lines[i];
  EXPECT_EQ(OFX::Log::indentLevel(), 0);

  // The descriptor keeps the set after the action: a later setter still reaches it.
  desc.setInteractSizeAspect(4.0);
  EXPECT_EQ(props.getDoubles("OfxParamPropInteractSizeAspect"), std::vector<double>{4.0});
  props.injectStatus("OfxParamPropInteractPreferedSize", kOfxStatErrValue, ofxtest::kSet);
  EXPECT_EQ(raisedBy([&] { desc.setInteractPreferredSize(1, 1); }).kind, Raised::IllegalValue);
}

TEST_F(InteractTest, CreateInstanceMakesTheInteractOnItsEffectAndLaterActionsReachIt) {
  TestDescriptor desc(seen);
  ofxtest::HostInteract& handle = overlayHandle();
  EXPECT_EQ(overlayInteractMainEntry(kOfxActionCreateInstance, handle.handle(), nullptr, nullptr, desc), kOfxStatOK);
  ASSERT_EQ(desc.created.size(), 1u);
  EXPECT_EQ(desc.created[0].first, handle.handle());
  // The entry finds the effect through the handle and passes it to the descriptor, which therefore
  // does not look it up itself.
  EXPECT_EQ(desc.created[0].second, &effect);
  ASSERT_EQ(effect.getOverlayInteracts().size(), 1u);

  ofxtest::defineInteractArguments(in, kOfxInteractActionDraw);
  // The descriptor makes overlays with the default answer false, so the draw is reported as not
  // handled although it was called.
  EXPECT_EQ(overlayInteractMainEntry(kOfxInteractActionDraw, handle.handle(), in.handle(), nullptr, desc),
            kOfxStatReplyDefault);
  EXPECT_EQ(overlayInteractMainEntry(kOfxActionDestroyInstance, handle.handle(), nullptr, nullptr, desc), kOfxStatOK);
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"draw", "deleted"}));
  EXPECT_TRUE(effect.getOverlayInteracts().empty());
  // A null action name gets the default reply too, so it must be checked before it is compared or
  // turned into a string.
  EXPECT_EQ(overlayInteractMainEntry(nullptr, handle.handle(), nullptr, nullptr, desc), kOfxStatReplyDefault);
}

TEST_F(InteractTest, EveryFailureInTheOverlayEntryAnswersFailedAndStillWritesTheStopLine) {
  struct Case {
    const char* action;
    std::function<void(TestDescriptor&, ofxtest::HostInteract&)> arrange;
  };
  const Case cases[] = {
      {kOfxActionCreateInstance, [](TestDescriptor& d, ofxtest::HostInteract&) { d.throwOnCreate = true; }},
      {kOfxActionCreateInstance,
       [](TestDescriptor&, ofxtest::HostInteract& h) { h.props().remove(kOfxPropEffectInstance); }},
      {kOfxActionDescribe,
       [&](TestDescriptor&, ofxtest::HostInteract&) {
         interacts.control().fail("interactGetPropertySet", kOfxStatErrBadHandle);
       }},
      {kOfxInteractActionDraw,
       [&](TestDescriptor&, ofxtest::HostInteract& h) {
         // Left on its handle on purpose: the draw fails on the missing pixel scale while the
         // overlay exists, and a failed draw must not delete it.
         new RecordingOverlay(h.handle(), seen);
         in.remove(kOfxInteractPropPixelScale);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    TestDescriptor desc(seen);
    ofxtest::HostInteract& handle = overlayHandle();
    // Filled before arranging the case, because the draw case removes the pixel scale from this
    // set and a later refill would put it back.
    ofxtest::defineInteractArguments(in, kOfxInteractActionDraw);
    c.arrange(desc, handle);
    TraceFile trace;
    std::string printed;
    OfxStatus status;
    // Both streams are captured: standard output must stay empty, while the text on standard error
    // is dropped unchecked because the status checker may print there.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    status = overlayInteractMainEntry(c.action, handle.handle(), in.handle(), nullptr, desc);
    printed = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // Here the exception becomes a status, since the host calls this entry as a C function and
    // cannot handle a C++ exception.
    EXPECT_EQ(status, kOfxStatFailed);
    EXPECT_EQ(printed, "");
    std::vector<std::string> lines = trace.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("STOP overlayInteractMainEntry (") + c.action + ")");
    // The indentation opened by START must be closed on the failing path too, or later lines of
    // the log would stay shifted.
    EXPECT_EQ(OFX::Log::indentLevel(), 0);
    interacts.control().clearAll();
  }
  // The cases where creation or describe failed added nothing to the list, so one overlay remains;
  // no destroy action was sent for it, so the test deletes it.
  ASSERT_EQ(effect.getOverlayInteracts().size(), 1u);  // the one whose draw failed
  delete effect.getOverlayInteracts().front();
}
