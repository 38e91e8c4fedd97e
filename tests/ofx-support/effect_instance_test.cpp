// The effect instance: construction and the handle's instance data, clips fetched
// once by name, the overlay list, destruction (also against a host that refuses the
// last write), and the clips' depth and components.
#include <stdexcept>
#include <string>
#include <vector>

#include "ofx-support/clip.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/param_descriptors.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// Exercises a layer effect built on a host instance handle, from the moment it stores itself in
// the handle's instance data to the moment it takes itself out again. The fixture supplies one
// general-context host instance per test, and the tests create effects on it and compare what the
// layer returns with what the host recorded. Clips are reached through the effect and read the
// host's clip properties. Refusals are injected on the host side, and their position around
// construction matters because constructor and destructor write the same property.
class EffectInstanceTest : public effecttest::EffectLayerTest {
 protected:
  EffectInstanceTest() : hostInstance(effects.makeInstance(kOfxImageEffectContextGeneral)) {}
  ofxtest::HostEffectInstance& hostInstance;
};

// Adds one for a line equal to the whole text, so a message with an extra tail is not counted.
int countLines(const TraceFile& trace, const std::string& text) {
  int n = 0;
  for (const std::string& line : trace.lines()) n += line == text;
  return n;
}
}  // namespace

TEST_F(EffectInstanceTest, TheInstanceRecordsItselfInItsHandleUntilItIsDestroyed) {
  auto* effect = new effecttest::TestEffect(hostInstance.handle());
  // The property holds a void pointer that is read back as an OFX::ImageEffect, so the address
  // stored has to be that of the base and the comparison converts to it first.
  EXPECT_EQ(hostInstance.props().getPointer("OfxPropInstanceData"), static_cast<OFX::ImageEffect*>(effect));
  EXPECT_EQ(OFX::Private::getImageEffectInstance(hostInstance.handle()), effect);
  EXPECT_EQ(effect->getContext(), OFX::eContextGeneral);
  EXPECT_EQ(effect->getHandle(), hostInstance.handle());
  EXPECT_EQ(effect->getPropertySet().propGetHandle(), hostInstance.props().handle());
  EXPECT_EQ(effects.control().calls("getParamSet"), 1);
  delete effect;
  // A handle can outlive its effect, so the destructor must clear the pointer or a later lookup
  // would return a freed object.
  EXPECT_EQ(hostInstance.props().getPointer("OfxPropInstanceData"), nullptr);
}

TEST_F(EffectInstanceTest, TheInstanceFetchesTheParametersItsHostMadeFromTheDescriptor) {
  ofxtest::HostEffectDescriptor& hostDesc = effects.makeDescriptor();
  {
    OFX::ImageEffectDescriptor desc(hostDesc.handle());
    desc.defineDoubleParam("Zoom")->setDefault(1.25);
  }
  ofxtest::HostEffectInstance& made = effects.makeInstance(kOfxImageEffectContextFilter, "made", &hostDesc);
  effecttest::TestEffect effect(made.handle());
  OFX::DoubleParam* zoom = effect.fetchDoubleParam("Zoom");
  ASSERT_NE(zoom, nullptr);
  double value = 0.0;
  // No value or key has been set, so the query at time 3.0 yields the default of 1.25.
  zoom->getValueAtTime(3.0, value);
  EXPECT_EQ(value, 1.25);
}

TEST_F(EffectInstanceTest, AFailedConstructionLeavesNoDanglingInstanceBehind) {
  // The instance data is written before the context is read: an unknown context
  // must not leave the handle pointing at the freed object.
  hostInstance.props().defineString("OfxImageEffectPropContext", {"OfxImageEffectContextUnheardOf"});
  EXPECT_THROW(effecttest::TestEffect{hostInstance.handle()}, std::invalid_argument);
  EXPECT_EQ(hostInstance.props().getPointer("OfxPropInstanceData"), nullptr);

  // A valid context is put back so that the next failure can come from the parameter set alone.
  hostInstance.props().defineString("OfxImageEffectPropContext", {"OfxImageEffectContextFilter"});
  effects.control().fail("getParamSet", kOfxStatErrBadHandle);
  testing::internal::CaptureStderr();
  EXPECT_THROW(effecttest::TestEffect{hostInstance.handle()}, OFX::Exception::Suite);
  testing::internal::GetCapturedStderr();
  // The same rule holds for this failure: whichever step throws, the handle must not keep the
  // address of the abandoned object.
  EXPECT_EQ(hostInstance.props().getPointer("OfxPropInstanceData"), nullptr);
}

TEST_F(EffectInstanceTest, TheDestructorLetsNoHostFailureEscape) {
  auto* effect = new effecttest::TestEffect(hostInstance.handle());
  // Gives the first effect a clip to release, so its destructor has more to do than the refused
  // write.
  effect->fetchClip("Source");
  for (OfxStatus refusal : {kOfxStatErrBadHandle, kOfxStatErrUnknown, kOfxStatErrMemory}) {
    // Injected after construction, because the constructor writes this property too. The kSet
    // argument limits the refusal to writes.
    hostInstance.props().injectStatus("OfxPropInstanceData", refusal, ofxtest::kSet);
    TraceFile trace;
    testing::internal::CaptureStderr();
    // An exception leaving the destructor would end the process here.
    delete effect;
    testing::internal::GetCapturedStderr();
    bool reported = false;
    // Matches the start of the line, as rfind from position 0 can find the text only there. The
    // rest of the message may then vary with the status.
    for (const std::string& line : trace.lines())
      reported |= line.rfind("ERROR : Could not clear the instance data of an effect being destroyed", 0) == 0;
    EXPECT_TRUE(reported) << refusal;
    // The refusal must be lifted before the next effect is constructed, or its own write of the
    // instance data would fail.
    hostInstance.props().clearInjectedStatus("OfxPropInstanceData");
    effect = new effecttest::TestEffect(hostInstance.handle());
  }
  delete effect;
}

TEST_F(EffectInstanceTest, AClipIsFetchedOnceByName) {
  effecttest::TestEffect effect(hostInstance.handle());
  OFX::Clip* output = effect.fetchClip("Output");
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(effect.fetchClip("Output"), output);
  EXPECT_EQ(effects.control().calls("clipGetHandle"), 1);
  EXPECT_EQ(output->name(), "Output");
  EXPECT_EQ(output->getHandle(), hostInstance.clip("Output").handle());
  EXPECT_EQ(output->getPropertySet().propGetHandle(), hostInstance.clip("Output").props().handle());
  EXPECT_EQ(output->getEffect(), &effect);
  // Another name gives another object and costs the second clipGetHandle call.
  EXPECT_NE(effect.fetchClip("Source"), output);

  testing::internal::CaptureStderr();
  EXPECT_THROW(effect.fetchClip("Matte"), OFX::Exception::Suite);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n");
  // Output, Source and the refused Matte make three calls; the repeated fetch of Output added
  // none.
  EXPECT_EQ(effects.control().calls("clipGetHandle"), 3);
}

TEST_F(EffectInstanceTest, TheOverlayListHoldsEachInteractOnce) {
  effecttest::TestEffect effect(hostInstance.handle());
  // Made-up addresses are enough because the list stores and compares pointers and does not follow
  // them. An operation that called into an interact would need real objects here.
  auto* a = reinterpret_cast<OFX::OverlayInteract*>(0x10);
  auto* b = reinterpret_cast<OFX::OverlayInteract*>(0x20);
  effect.addOverlayInteract(a);
  effect.addOverlayInteract(b);
  // Adding a again neither duplicates it nor moves it to the end, so the order stays a, b.
  effect.addOverlayInteract(a);
  EXPECT_EQ(effect.getOverlayInteracts(), (std::list<OFX::OverlayInteract*>{a, b}));
  // Removing an interact that was not added leaves the list as it is, so callers need not check
  // first.
  effect.removeOverlayInteract(reinterpret_cast<OFX::OverlayInteract*>(0x30));
  EXPECT_EQ(effect.getOverlayInteracts(), (std::list<OFX::OverlayInteract*>{a, b}));
  effect.removeOverlayInteract(a);
  EXPECT_EQ(effect.getOverlayInteracts(), (std::list<OFX::OverlayInteract*>{b}));
}

TEST_F(EffectInstanceTest, ClipDepthAndComponentsAreMappedAndANoneOnAConnectedClipIsReported) {
  effecttest::TestEffect effect(hostInstance.handle());
  OFX::Clip* clip = effect.fetchClip("Source");
  ofxtest::PropertySet& p = hostInstance.clip("Source").props();
  struct DepthCase {
    const char* text;
    OFX::BitDepthEnum depth;
  };
  // The last row carries a depth text without a counterpart of its own, which maps to
  // eBitDepthCustom and not to None. The caller can thus tell an unfamiliar format from a missing
  // one.
  for (const DepthCase& c : std::vector<DepthCase>{{"OfxBitDepthNone", OFX::eBitDepthNone},
                                                   {"OfxBitDepthByte", OFX::eBitDepthByte},
                                                   {"OfxBitDepthShort", OFX::eBitDepthShort},
                                                   {"OfxBitDepthFloat", OFX::eBitDepthFloat},
                                                   {"OfxBitDepthByteBGR", OFX::eBitDepthByteBGR},
                                                   {"OfxBitDepthShortBGR", OFX::eBitDepthShortBGR},
                                                   {"OfxBitDepthFloatBGR", OFX::eBitDepthFloatBGR},
                                                   {"OfxBitDepthHalf", OFX::eBitDepthCustom}}) {
    p.defineString("OfxImageEffectPropPixelDepth", {c.text});
    // Mapped and unmapped depth are separate properties read by separate getters, so both are set
    // in each round.
    p.defineString("OfxImageClipPropUnmappedPixelDepth", {c.text});
    EXPECT_EQ(clip->getPixelDepth(), c.depth) << c.text;
    EXPECT_EQ(clip->getUnmappedPixelDepth(), c.depth) << c.text;
  }
  struct ComponentCase {
    const char* text;
    OFX::PixelComponentEnum components;
  };
  // RGB plays the same part for components: a text without its own enumerator becomes
  // ePixelComponentCustom.
  for (const ComponentCase& c : std::vector<ComponentCase>{{"OfxImageComponentNone", OFX::ePixelComponentNone},
                                                           {"OfxImageComponentRGBA", OFX::ePixelComponentRGBA},
                                                           {"OfxImageComponentAlpha", OFX::ePixelComponentAlpha},
                                                           {"OfxImageComponentRGB", OFX::ePixelComponentCustom}}) {
    p.defineString("OfxImageEffectPropComponents", {c.text});
    p.defineString("OfxImageClipPropUnmappedComponents", {c.text});
    EXPECT_EQ(clip->getPixelComponents(), c.components) << c.text;
    EXPECT_EQ(clip->getUnmappedPixelComponents(), c.components) << c.text;
  }

  // None on a connected clip: one error line per query; an unconnected clip is silent.
  p.defineString("OfxImageEffectPropPixelDepth", {"OfxBitDepthNone"});
  p.defineString("OfxImageClipPropUnmappedPixelDepth", {"OfxBitDepthNone"});
  p.defineString("OfxImageEffectPropComponents", {"OfxImageComponentNone"});
  p.defineString("OfxImageClipPropUnmappedComponents", {"OfxImageComponentNone"});
  // The loop value doubles as the expected line count: 1 expects one line from each of the four
  // queries, 0 expects none.
  for (int connected : {1, 0}) {
    p.defineInt("OfxImageClipPropConnected", {connected});
    // Opened anew in each round, so lines from the connected round do not count in the unconnected
    // one.
    TraceFile trace;
    clip->getPixelDepth();
    clip->getUnmappedPixelDepth();
    clip->getPixelComponents();
    clip->getUnmappedPixelComponents();
    EXPECT_EQ(countLines(trace, "ERROR : Clip Source is connected and has no pixel depth."), connected);
    EXPECT_EQ(countLines(trace, "ERROR : Clip Source is connected and has no unmapped pixel depth."), connected);
    EXPECT_EQ(countLines(trace, "ERROR : Clip Source is connected and has no pixel component type!"), connected);
    EXPECT_EQ(countLines(trace, "ERROR : Clip Source is connected and has no unmapped pixel component type!"),
              connected);
  }
  // The connection is read only for a None result.
  host.log().clear();
  p.defineString("OfxImageEffectPropPixelDepth", {"OfxBitDepthFloat"});
  clip->getPixelDepth();
  // With a Float depth there is nothing to report, so the getter saves the host a second property
  // read. The log was cleared above because the None queries had read the connection.
  EXPECT_EQ(host.log().count("getInt", "OfxImageClipPropConnected"), 0);
}
