// The effect descriptor: construction, clips defined once by name with their
// per-clip property names, what the effect declares on it and on its clips, and the
// interact descriptors it owns.
#include <functional>
#include <string>
#include <vector>

#include "ofx-support/clip_descriptor.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/host_description.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/interact_descriptor.h"
#include "ofx-support/param_descriptors.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// Drives the effect and clip descriptors against a test host and reads back what arrived in the
// host's property sets, parameter set and call counts. The fixture makes one host descriptor per
// test, and the tests build their layer descriptors on its handle, so hostDesc is where both sides
// meet. Refusals are injected through effects.control() or a property set and stay in force until
// cleared. The interact test also follows ownership, with a descriptor that records its own
// deletion.
class EffectDescriptorTest : public effecttest::EffectLayerTest {
 protected:
  // The base class is constructed first, so the suite pointers are installed and effects is usable
  // by the time this initialiser runs.
  EffectDescriptorTest() : hostDesc(effects.makeDescriptor()) {}
  ofxtest::HostEffectDescriptor& hostDesc;
};

// The tests compare its address and do not call it, so the body has nothing to do.
OfxStatus interactEntry(const char*, const void*, OfxPropertySetHandle, OfxPropertySetHandle) { return 0; }

// An interact descriptor that says when it is deleted.
class TestInteractDescriptor : public OFX::InteractDescriptor {
 public:
  // The list is kept by reference and written from the destructor, so it must outlive the object.
  // Passing false for withEntry gives an interact without a main entry.
  TestInteractDescriptor(std::vector<std::string>& deleted, std::string name, bool withEntry = true)
      : deleted_(deleted), name_(std::move(name)), withEntry_(withEntry) {}
  // Names are appended as the objects die, so the list also shows the order of deletion.
  ~TestInteractDescriptor() override { deleted_.push_back(name_); }
  OFX::Interact* createInstance(OfxInteractHandle, OFX::ImageEffect*) override { return nullptr; }
  OfxPluginEntryPoint* getMainEntry() override { return withEntry_ ? &interactEntry : nullptr; }

 private:
  std::vector<std::string>& deleted_;
  std::string name_;
  bool withEntry_;
};

// Compares a prefix, which lets a caller leave out the tail of a message. A line shorter than the
// prefix compares unequal and is passed over.
bool hasLineStartingWith(const TraceFile& trace, const std::string& start) {
  for (const std::string& line : trace.lines())
    if (line.compare(0, start.size(), start) == 0) return true;
  return false;
}
}  // namespace

TEST_F(EffectDescriptorTest, ConstructionTakesTheHandlesPropertyAndParameterSets) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  EXPECT_EQ(desc.getHandle(), hostDesc.handle());
  EXPECT_EQ(desc.getPropertySet().propGetHandle(), hostDesc.props().handle());
  // Both getters have been used by now, so a count of one shows that the property set was fetched
  // once and then kept.
  EXPECT_EQ(effects.control().calls("getPropertySet"), 1);
  EXPECT_EQ(effects.control().calls("getParamSet"), 1);

  // A refused parameter set has to abort the construction, as a descriptor without one could not
  // define parameters. The capture keeps the layer's message out of the test output and allows an
  // exact comparison.
  effects.control().fail("getParamSet", kOfxStatErrBadHandle);
  testing::internal::CaptureStderr();
  EXPECT_THROW(OFX::ImageEffectDescriptor{hostDesc.handle()}, OFX::Exception::Suite);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n");
}

TEST_F(EffectDescriptorTest, ParametersAreDefinedInTheHandlesParameterSet) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  OFX::DoubleParamDescriptor* zoom = desc.defineDoubleParam("Zoom");
  ASSERT_NE(zoom, nullptr);
  // Looks the parameter up on the host's side, which a descriptor object kept by the layer alone
  // would not satisfy.
  ASSERT_NE(ofxtest::HostParamSet::fromHandle(hostDesc.paramSet)->find("Zoom"), nullptr);
  desc.addClipPreferencesSlaveParam(*zoom);
  // The second call has to append at index 1. Writing index 0 again would lose Zoom.
  desc.addClipPreferencesSlaveParam(*desc.defineBooleanParam("AutoCrop"));
  EXPECT_EQ(hostDesc.props().getStrings("OfxImageEffectPropClipPreferencesSlaveParam"),
            (std::vector<std::string>{"Zoom", "AutoCrop"}));
}

TEST_F(EffectDescriptorTest, AClipIsDefinedOnceAndItsPropertyNamesAreTheClipsOwn) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  OFX::ClipDescriptor* source = desc.defineClip("Source");
  ASSERT_NE(source, nullptr);
  // Asking again for a known name returns the same object, and the host's clipDefine count stays
  // at one. Effects may therefore define a clip twice without invalidating the first pointer.
  EXPECT_EQ(desc.defineClip("Source"), source);
  EXPECT_EQ(effects.control().calls("clipDefine"), 1);
  EXPECT_EQ(source->name(), "Source");
  EXPECT_EQ(source->getPropertySet().propGetHandle(), hostDesc.clip("Source")->handle());
  desc.defineClip("Output");

  using Names = std::map<std::string, std::string>;
  // A property name is a fixed stem, an underscore and the clip's name, so Source gives
  // OfxImageClipPropComponents_Source. Output was defined second but is listed first because the
  // map sorts by key; the order of definition plays no part in the comparison.
  EXPECT_EQ(desc.getClipComponentPropNames(),
            (Names{{"Output", "OfxImageClipPropComponents_Output"}, {"Source", "OfxImageClipPropComponents_Source"}}));
  EXPECT_EQ(desc.getClipDepthPropNames(),
            (Names{{"Output", "OfxImageClipPropDepth_Output"}, {"Source", "OfxImageClipPropDepth_Source"}}));
  EXPECT_EQ(desc.getClipPARPropNames(),
            (Names{{"Output", "OfxImageClipPropPAR_Output"}, {"Source", "OfxImageClipPropPAR_Source"}}));
  EXPECT_EQ(desc.getClipROIPropNames(),
            (Names{{"Output", "OfxImageClipPropRoI_Output"}, {"Source", "OfxImageClipPropRoI_Source"}}));
  EXPECT_EQ(desc.getClipFrameRangePropNames(),
            (Names{{"Output", "OfxImageClipPropFrameRange_Output"}, {"Source", "OfxImageClipPropFrameRange_Source"}}));
}

TEST_F(EffectDescriptorTest, ARefusedClipDefinitionFilesNothingAndIsAskedAgain) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  effects.control().fail("clipDefine", kOfxStatErrUnsupported);
  testing::internal::CaptureStderr();
  EXPECT_THROW(desc.defineClip("Source"), OFX::Exception::Suite);
  testing::internal::GetCapturedStderr();
  // Had a name been filed before the host agreed, later code would address properties of a clip
  // that does not exist.
  EXPECT_TRUE(desc.getClipComponentPropNames().empty());
  EXPECT_TRUE(desc.getClipFrameRangePropNames().empty());
  // The injected refusal lasts until it is cleared, so without this line the retry would fail as
  // well.
  effects.control().clear("clipDefine");
  EXPECT_NE(desc.defineClip("Source"), nullptr);
  // The refused call counts too: one refused and one accepted make two. A single call would mean
  // that the failure had been remembered as a definition.
  EXPECT_EQ(effects.control().calls("clipDefine"), 2);
}

TEST_F(EffectDescriptorTest, EachSetterWritesItsPropertyAsTheHostSpellsIt) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  ofxtest::PropertySet& p = hostDesc.props();
  struct IntCase {
    std::function<void(bool)> set;
    const char* property;
  };
  // The lambdas capture desc by reference, so the whole table works on one descriptor and one host
  // property set. A new boolean setter that writes an int needs just one more row.
  const std::vector<IntCase> ints = {
      {[&](bool v) { desc.setSingleInstance(v); }, "OfxImageEffectPluginPropSingleInstance"},
      {[&](bool v) { desc.setHostFrameThreading(v); }, "OfxImageEffectPluginPropHostFrameThreading"},
      {[&](bool v) { desc.setSupportsMultiResolution(v); }, "OfxImageEffectPropSupportsMultiResolution"},
      {[&](bool v) { desc.setSupportsTiles(v); }, "OfxImageEffectPropSupportsTiles"},
      {[&](bool v) { desc.setTemporalClipAccess(v); }, "OfxImageEffectPropTemporalClipAccess"},
      {[&](bool v) { desc.setFieldRenderTwiceAlways(v); }, "OfxImageEffectPluginPropFieldRenderTwiceAlways"},
      {[&](bool v) { desc.setSupportsMultipleClipDepths(v); }, "OfxImageEffectPropMultipleClipDepths"},
      {[&](bool v) { desc.setSupportsMultipleClipPARs(v); }, "OfxImageEffectPropSupportsMultipleClipPARs"},
      {[&](bool v) { desc.setDoNotCache(v); }, "OfxPropZorvaDoNotCache"},
  };
  for (const IntCase& c : ints) {
    // Setting true and then false shows that both values are written, whichever default the host
    // gave the property.
    c.set(true);
    EXPECT_EQ(p.getInt(c.property), 1) << c.property;
    c.set(false);
    EXPECT_EQ(p.getInt(c.property), 0) << c.property;
  }

  desc.setLabels("Label", "Short", "Long");
  desc.setPluginGrouping("Group/Sub");
  desc.setPluginDescription("What it does");
  desc.setHelpFile("help.chm");
  desc.setHelpContextID(4711);
  // Unlike the switches in the table above, this one is written as the text "true" or "false", so
  // it is read with getString.
  desc.setOpenGLRenderSupported(true);
  EXPECT_EQ(p.getString("OfxPropLabel"), "Label");
  EXPECT_EQ(p.getString("OfxPropShortLabel"), "Short");
  EXPECT_EQ(p.getString("OfxPropLongLabel"), "Long");
  EXPECT_EQ(p.getString("OfxImageEffectPluginPropGrouping"), "Group/Sub");
  EXPECT_EQ(p.getString("OfxPropPluginDescription"), "What it does");
  EXPECT_EQ(p.getString("OfxImageEffectPropHelpFile"), "help.chm");
  EXPECT_EQ(p.getInt("OfxImageEffectPropHelpContextID"), 4711);
  EXPECT_EQ(p.getString("OfxImageEffectPropOpenGLRenderSupported"), "true");
  desc.setOpenGLRenderSupported(false);
  EXPECT_EQ(p.getString("OfxImageEffectPropOpenGLRenderSupported"), "false");

  const std::vector<std::pair<OFX::RenderSafetyEnum, const char*>> safeties = {
      {OFX::eRenderUnsafe, "OfxImageEffectRenderUnsafe"},
      {OFX::eRenderInstanceSafe, "OfxImageEffectRenderInstanceSafe"},
      {OFX::eRenderFullySafe, "OfxImageEffectRenderFullySafe"}};
  for (const auto& s : safeties) {
    desc.setRenderThreadSafety(s.first);
    EXPECT_EQ(p.getString("OfxImageEffectPluginRenderThreadSafety"), s.second);
  }
  // The loop left the text for eRenderFullySafe behind. A value that is not in the table must not
  // replace it with an empty or unknown text.
  desc.setRenderThreadSafety(OFX::RenderSafetyEnum(3));
  EXPECT_EQ(p.getString("OfxImageEffectPluginRenderThreadSafety"), "OfxImageEffectRenderFullySafe");

  // Properties and values are matched as strings, so the spelling, including the OfxProb prefix,
  // has to agree character for character.
  const std::vector<std::pair<OFX::PresetThumbnailEnum, const char*>> thumbnails = {
      {OFX::ePresetThumbnailDefault, "OfxProbPluginZorvaPresetThumbnailDefault"},
      {OFX::ePresetThumbnailSolidImage, "OfxProbPluginZorvaPresetThumbnailSolidImage"},
      {OFX::ePresetThumbnailImageWithAlpha, "OfxProbPluginZorvaPresetThumbnailImageWithAlpha"}};
  for (const auto& t : thumbnails) {
    desc.setPresetThumbnail(t.first);
    EXPECT_EQ(p.getString("OfxProbPluginZorvaPresetThumbnail"), t.second);
  }
}

TEST_F(EffectDescriptorTest, ListSettersAppendOneElementAndSkipValuesWithoutAText) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  ofxtest::PropertySet& p = hostDesc.props();
  // The two values without a text stand in the middle on purpose of order: Byte goes to index 0,
  // Float to 1, Custom and None append nothing, and Short must then land at 2 without a gap.
  for (OFX::BitDepthEnum d :
       {OFX::eBitDepthByte, OFX::eBitDepthFloat, OFX::eBitDepthCustom, OFX::eBitDepthNone, OFX::eBitDepthShort,
        OFX::eBitDepthByteBGR, OFX::eBitDepthShortBGR, OFX::eBitDepthFloatBGR})
    desc.addSupportedBitDepth(d);
  EXPECT_EQ(p.getStrings("OfxImageEffectPropSupportedPixelDepths"),
            (std::vector<std::string>{"OfxBitDepthByte", "OfxBitDepthFloat", "OfxBitDepthShort", "OfxBitDepthByteBGR",
                                      "OfxBitDepthShortBGR", "OfxBitDepthFloatBGR"}));
  // The dimension is read for every call, also for the values that append nothing.
  EXPECT_EQ(host.log().count("getDimension", "OfxImageEffectPropSupportedPixelDepths"), 8);

  // Filter is passed twice and appears twice, so the setter does not weed out duplicates. Eight
  // calls, less the one for eContextNone, leave seven strings.
  for (OFX::ContextEnum c : {OFX::eContextGenerator, OFX::eContextFilter, OFX::eContextTransition, OFX::eContextPaint,
                             OFX::eContextGeneral, OFX::eContextRetimer, OFX::eContextNone, OFX::eContextFilter})
    desc.addSupportedContext(c);
  EXPECT_EQ(p.getStrings("OfxImageEffectPropSupportedContexts"),
            (std::vector<std::string>{"OfxImageEffectContextGenerator", "OfxImageEffectContextFilter",
                                      "OfxImageEffectContextTransition", "OfxImageEffectContextPaint",
                                      "OfxImageEffectContextGeneral", "OfxImageEffectContextRetimer",
                                      "OfxImageEffectContextFilter"}));

  // The second call must find a dimension of one and write at index 1, leaving the first GUID in
  // place.
  desc.addUpliftGUID("{first}");
  desc.addUpliftGUID("{second}");
  EXPECT_EQ(p.getStrings("OfxImageEffectPropZorvaUpliftGUID"), (std::vector<std::string>{"{first}", "{second}"}));
}

TEST_F(EffectDescriptorTest, OpenCLSupportIsDeclaredOnlyWhenTheHostBuildsPrograms) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  ofxtest::PropertySet& p = hostDesc.props();
  desc.setOpenCLSupported(true);
  // The fixture installs no program suite, so a request for support is written as "false" and not
  // left unwritten.
  EXPECT_EQ(p.getString("OfxImageEffectPropOpenCLSupported"), "false");
  // The entries stay null, which is enough because the setter's answer depends on the suite being
  // present and nothing here calls through it.
  OfxOpenCLProgramSuiteV1 programs{};
  OFX::Private::openCLProgramSuite = &programs;
  // The same descriptor now answers differently, so the suite pointer is consulted when the setter
  // runs and not remembered from construction.
  desc.setOpenCLSupported(true);
  EXPECT_EQ(p.getString("OfxImageEffectPropOpenCLSupported"), "true");
  desc.setOpenCLSupported(false);
  EXPECT_EQ(p.getString("OfxImageEffectPropOpenCLSupported"), "false");
}

TEST_F(EffectDescriptorTest, RefusedLabelsAreTracedButARefusedExtensionFailsTheDescribe) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  OFX::ClipDescriptor* clip = desc.defineClip("Source");
  // The short label is refused on both objects, with a different status on each, while the other
  // labels remain writable.
  hostDesc.props().injectStatus("OfxPropShortLabel", kOfxStatErrUnsupported);
  hostDesc.clip("Source")->injectStatus("OfxPropShortLabel", kOfxStatErrValue);
  {
    // The trace covers just these two calls, so the line looked for cannot stem from an earlier
    // step.
    TraceFile trace;
    desc.setLabels("Label", "Short", "Long");
    clip->setLabels("Clip", "Short", "Long");
    EXPECT_TRUE(hasLineStartingWith(trace, "ERROR : Failed on setting string property OfxPropShortLabel[0] to Short"));
  }
  // The long label is there although the short one before it was refused, so a refusal is reported
  // and the remaining labels are still written.
  EXPECT_EQ(hostDesc.props().getString("OfxPropLongLabel"), "Long");
  EXPECT_EQ(hostDesc.clip("Source")->getString("OfxPropLongLabel"), "Long");
  EXPECT_EQ(hostDesc.clip("Source")->getString("OfxPropLabel"), "Clip");

  // The main label is treated more strictly than the short and long ones. The status that was
  // merely traced for the clip's short label becomes an exception here.
  hostDesc.props().injectStatus("OfxPropLabel", kOfxStatErrValue);
  EXPECT_THROW(desc.setLabels("Label", "Short", "Long"), OFX::Exception::PropertyValueIllegalToHost);
  // Removing the property makes the host report it as unknown, which raises a different exception
  // from a refused value.
  hostDesc.props().remove("OfxImageEffectPropHelpContextID");
  EXPECT_THROW(desc.setHelpContextID(1), OFX::Exception::PropertyUnknownToHost);
  // An append needs the property's dimension before it can write, so a missing list property has
  // to surface as an exception and not as an empty list.
  hostDesc.props().remove("OfxImageEffectPropSupportedContexts");
  EXPECT_THROW(desc.addSupportedContext(OFX::eContextFilter), OFX::Exception::PropertyUnknownToHost);
}

TEST_F(EffectDescriptorTest, ClipDescriptorSettersWriteTheClipsProperties) {
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  OFX::ClipDescriptor* clip = desc.defineClip("Source");
  // This is the clip's own set. Temporal access and tile support use the same property names on
  // the effect, so reading here catches a setter that writes to the wrong object.
  ofxtest::PropertySet& p = *hostDesc.clip("Source");
  struct IntCase {
    std::function<void(bool)> set;
    const char* property;
  };
  const std::vector<IntCase> ints = {
      {[&](bool v) { clip->setTemporalClipAccess(v); }, "OfxImageEffectPropTemporalClipAccess"},
      {[&](bool v) { clip->setOptional(v); }, "OfxImageClipPropOptional"},
      {[&](bool v) { clip->setSupportsTiles(v); }, "OfxImageEffectPropSupportsTiles"},
      {[&](bool v) { clip->setIsMask(v); }, "OfxImageClipPropIsMask"},
  };
  for (const IntCase& c : ints) {
    c.set(true);
    EXPECT_EQ(p.getInt(c.property), 1) << c.property;
    c.set(false);
    EXPECT_EQ(p.getInt(c.property), 0) << c.property;
  }

  const std::vector<std::pair<OFX::FieldExtractionEnum, const char*>> fields = {
      {OFX::eFieldExtractBoth, "OfxFieldBoth"},
      {OFX::eFieldExtractSingle, "OfxFieldSingle"},
      {OFX::eFieldExtractDoubled, "OfxFieldDoubled"}};
  for (const auto& f : fields) {
    clip->setFieldExtraction(f.first);
    EXPECT_EQ(p.getString("OfxImageClipPropFieldExtraction"), f.second);
  }
  // As with the render safety, a value outside the table has to leave a valid text, here the one
  // from the loop's last round.
  clip->setFieldExtraction(OFX::FieldExtractionEnum(3));
  EXPECT_EQ(p.getString("OfxImageClipPropFieldExtraction"), "OfxFieldDoubled");

  for (OFX::PixelComponentEnum c :
       {OFX::ePixelComponentRGBA, OFX::ePixelComponentNone, OFX::ePixelComponentAlpha, OFX::ePixelComponentCustom})
    clip->addSupportedComponent(c);
  // The string overload takes components that have no enumerator. It appends like the other one,
  // so after RGBA at 0 and Alpha at 1 this text goes to index 2.
  clip->addSupportedComponent(std::string("OfxImageComponentYUVA"));
  EXPECT_EQ(p.getStrings("OfxImageEffectPropSupportedComponents"),
            (std::vector<std::string>{"OfxImageComponentRGBA", "OfxImageComponentAlpha", "OfxImageComponentYUVA"}));
}

TEST_F(EffectDescriptorTest, InteractDescriptorsAreOwnedReplacedAndWrittenWhereTheHostShowsThem) {
  // Declared ahead of the descriptors because their interacts write to it while being destroyed.
  std::vector<std::string> deleted;
  ofxtest::PropertySet& p = hostDesc.props();
  {
    OFX::ImageEffectDescriptor desc(hostDesc.handle());
    // A host without overlays (no description made yet counts as one): stored, not written.
    auto* overlay = new TestInteractDescriptor(deleted, "overlay");
    desc.setOverlayInteractDescriptor(overlay);
    // Setting the same pointer again must not delete it first, or the descriptor would be left
    // holding a freed object.
    desc.setOverlayInteractDescriptor(overlay);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(host.log().count("setPointer", "OfxImageEffectPluginPropOverlayInteractV1"), 0);

    // Ownership passes to the descriptor with the call, so the test keeps no pointer to delete.
    // This entry is written although no overlay support has been described.
    desc.setHWndInteractDescriptor(new TestInteractDescriptor(deleted, "first hwnd"));
    EXPECT_EQ(p.getPointer("OfxImageEffectPluginPropHWndInteractV1"), reinterpret_cast<void*>(&interactEntry));
    // Without a main entry there is nothing to write, but the replacement still takes place: the
    // first object is deleted and the pointer write count stays at one.
    desc.setHWndInteractDescriptor(new TestInteractDescriptor(deleted, "second hwnd", false));
    EXPECT_EQ(deleted, (std::vector<std::string>{"first hwnd"}));
    EXPECT_EQ(host.log().count("setPointer", "OfxImageEffectPluginPropHWndInteractV1"), 1);

    desc.setHWndOverlayInteractDescriptor(new TestInteractDescriptor(deleted, "hwnd overlay"));
    EXPECT_EQ(p.getPointer("OfxImageEffectPluginPropHWndOverlayInteractV1"), reinterpret_cast<void*>(&interactEntry));

    // A host with overlays gets the overlay's main entry.
    OFX::ImageEffectHostDescription overlays{};
    // Just this flag is raised; the braces leave the description's other plain members zero or
    // false.
    overlays.supportsOverlays = true;
    OFX::Private::hostDescription = &overlays;
    // The overlay is already stored, so this call is about the write, which now goes through
    // because the host description allows overlays.
    desc.setOverlayInteractDescriptor(overlay);
    // The global points at a local of this block and must be cleared before the block ends, or
    // later calls would read a dead object.
    OFX::Private::hostDescription = nullptr;
    EXPECT_EQ(p.getPointer("OfxImageEffectPluginPropOverlayInteractV1"), reinterpret_cast<void*>(&interactEntry));
    // Drops the entry for the replaced descriptor, so the list checked after the block holds just
    // what the destructor deletes.
    deleted.clear();
  }
  // The descriptor's end deletes the window-handle overlay, the window-handle, then
  // the overlay descriptor.
  EXPECT_EQ(deleted, (std::vector<std::string>{"hwnd overlay", "second hwnd", "overlay"}));

  deleted.clear();
  OFX::ImageEffectDescriptor desc(hostDesc.handle());
  desc.setHWndInteractDescriptor(new TestInteractDescriptor(deleted, "gone"));
  // Null is a valid argument that deletes the stored descriptor and leaves the slot empty.
  desc.setHWndInteractDescriptor(nullptr);
  // Checked while desc is still alive, so the deletion came from the setter and not from the
  // destructor.
  EXPECT_EQ(deleted, (std::vector<std::string>{"gone"}));
}
