// The action functions: each action's in-arguments read under their exact names and
// in their order, the effect's operation called with them, and its answers written
// to the out-arguments (per clip under the names its descriptor made).
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofx-support/actions.h"
#include "ofx-support/clip.h"
#include "ofx-support/effect_descriptors.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect_descriptor.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// Key under which fileDescriptor files a descriptor and the per-clip actions look it up. The error
// text expected in WithoutADescriptorThePerClipActionsAreLeftToTheHost spells the same id out, so
// the two must change together.
const char* const kUid = "org.ofxtest.Actions10";

// An effect whose every operation records its arguments and answers as scripted.
class ScriptedEffect : public effecttest::TestEffect {
 public:
  using effecttest::TestEffect::TestEffect;
  // The clip pointer is written on each call, null included, but the time is touched only when
  // identityTime holds a value. Leaving it alone lets a test see what the action had put into it
  // before asking the effect.
  bool isIdentity(const OFX::RenderArguments& args, OFX::Clip*& clip, double& time) override {
    identityArgs.push_back(args);
    clip = identityClip;
    if (identityTime) time = *identityTime;
    return answer;
  }
  // The rectangle is filled in even when the answer is false, so a test can tell that the action
  // goes by the return value and not by whether the rectangle was changed.
  bool getRegionOfDefinition(const OFX::RegionOfDefinitionArguments& args, OfxRectD& rod) override {
    rodArgs.push_back(args);
    rod = OfxRectD{-1.5, -2.5, 101.0, 52.0};
    return answer;
  }
  // The arguments are recorded before the callback runs. With an empty callback the setter is left
  // untouched, which is how the tests play an effect that states no region.
  void getRegionsOfInterest(const OFX::RegionsOfInterestArguments& args, OFX::RegionOfInterestSetter& rois) override {
    roiArgs.push_back(args);
    if (onRegions) onRegions(rois);
  }
  void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) override {
    framesArgs.push_back(args);
    if (onFrames) onFrames(frames);
  }
  void getClipPreferences(OFX::ClipPreferencesSetter& prefs) override {
    ++clipPreferencesCalls;
    if (onPreferences) onPreferences(prefs);
  }
  // As with the region of definition, the range is set whatever the answer, so a false answer must
  // be what keeps it out of the out-arguments.
  bool getTimeDomain(OfxRangeD& range) override {
    ++timeDomainCalls;
    range = OfxRangeD{3.0, 33.0};
    return answer;
  }
  void beginSequenceRender(const OFX::BeginSequenceRenderArguments& args) override { beginArgs.push_back(args); }
  void endSequenceRender(const OFX::EndSequenceRenderArguments& args) override { endArgs.push_back(args); }
  // The reason is recorded as the number of its enumerator, so the expected texts such as "begin
  // 1" depend on the order of the enum's values.
  void beginChanged(OFX::InstanceChangeReason reason) override { changes.push_back("begin " + std::to_string(reason)); }
  void endChanged(OFX::InstanceChangeReason reason) override { changes.push_back("end " + std::to_string(reason)); }
  // The time is asked for twice on purpose: both values must agree while the host's log shows a
  // single read of the property.
  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override {
    changes.push_back("param " + name);
    times.push_back(args.getTime());
    times.push_back(args.getTime());
  }
  void changedClip(const OFX::InstanceChangedArgs& args, const std::string& name) override {
    changes.push_back("clip " + name);
    times.push_back(args.getTime());
  }
  void keyframeUplift(const OFX::KeyframeUpliftArgs& args) override { uplifts.push_back(args); }
  bool invokeAbout() override { return answer; }
  // The opposite of invokeAbout, so that an action wired to the wrong one of the two operations
  // gives the wrong result for either value of answer.
  bool invokeHelp() override { return !answer; }

  // One switch for several operations: isIdentity, getRegionOfDefinition, getTimeDomain and
  // invokeAbout return it as it is, and invokeHelp returns it negated. A test that sets it to
  // false changes them all for the rest of its body.
  bool answer = true;
  OFX::Clip* identityClip = nullptr;
  // Empty means that isIdentity leaves the offered time as it came in; a plain double could not
  // tell that apart from a real time.
  std::optional<double> identityTime;
  // Scripts for the three setter operations. Assigning nullptr empties one, and its operation then
  // sets nothing. The lambdas capture by reference, some of them loop variables, so a script must
  // be replaced before the operation runs again once those variables are gone.
  std::function<void(OFX::RegionOfInterestSetter&)> onRegions;
  std::function<void(OFX::FramesNeededSetter&)> onFrames;
  std::function<void(OFX::ClipPreferencesSetter&)> onPreferences;
  std::vector<OFX::RenderArguments> identityArgs;
  std::vector<OFX::RegionOfDefinitionArguments> rodArgs;
  std::vector<OFX::RegionsOfInterestArguments> roiArgs;
  std::vector<OFX::FramesNeededArguments> framesArgs;
  std::vector<OFX::BeginSequenceRenderArguments> beginArgs;
  std::vector<OFX::EndSequenceRenderArguments> endArgs;
  std::vector<OFX::KeyframeUpliftArgs> uplifts;
  std::vector<std::string> changes;
  std::vector<double> times;
  int clipPreferencesCalls = 0;
  int timeDomainCalls = 0;
};

class ActionsTest : public effecttest::EffectLayerTest {
 protected:
  // The instance is made in the filter context, which is also the default context of
  // fileDescriptor; the per-clip actions find the descriptor because the two match.
  ActionsTest()
      : hostInstance(effects.makeInstance(kOfxImageEffectContextFilter)),
        effect(hostInstance.handle()),
        source(effect.fetchClip("Source")),
        output(effect.fetchClip("Output")),
        in("inArgs", &host.log()),
        out("outArgs", &host.log()),
        outArgs(out.handle()) {
    // The tests do not define the out-properties beforehand, so the set has to take names it has
    // not seen, such as "OfxImageClipPropRoI_Source", when an action writes them.
    out.setAcceptsNewProperties(true);
  }
  // The descriptor map is global and holds raw pointers made with new in fileDescriptor. They are
  // deleted before the map is cleared; otherwise they would leak, and leftover entries would reach
  // the next test, where the size checks and the lookups without a descriptor would go wrong.
  ~ActionsTest() override {
    for (auto& entry : OFX::Private::effectDescriptors)
      for (auto& context : entry.second) delete context.second;
    OFX::Private::effectDescriptors.clear();
  }

  OfxImageEffectHandle handle() { return hostInstance.handle(); }
  OFX::PropertySet inArgs() { return OFX::PropertySet(in.handle()); }

  // The descriptor that describe-in-context would have filed, with both clips.
  void fileDescriptor(OFX::ContextEnum context = OFX::eContextFilter) {
    ofxtest::HostEffectDescriptor& hostDesc = effects.makeDescriptor();
    // Ownership passes to the global map, and the fixture's destructor deletes the object.
    auto* desc = new OFX::ImageEffectDescriptor(hostDesc.handle());
    // These are the only clips the descriptor knows. The per-clip property names come from here,
    // so a clip that is fetched but not defined here has no name to be written under.
    desc->defineClip("Source");
    desc->defineClip("Output");
    // Filing overwrites whatever pointer is already there without deleting it, so a test should
    // call this at most once for each context.
    OFX::Private::effectDescriptors[kUid][context] = desc;
  }

  // Everything a host sends with a render.
  void renderArguments() {
    // The values are chosen to differ where a mix-up is likely: 0.5 and 0.25 for the scale, four
    // different window edges, 2 views against view 1. A swapped pair then shows up as a wrong
    // number. Calling this again puts back properties that a test has changed or removed.
    in.defineDouble("OfxPropTime", {25.0});
    in.defineDouble("OfxPropZorvaTimeCode", {90025.0});
    in.defineDouble("OfxImageEffectPropRenderScale", {0.5, 0.25});
    in.defineInt("OfxImageEffectPropRenderWindow", {-8, 4, 1912, 1076});
    in.defineString("OfxImageEffectPropFieldToRender", {"OfxFieldLower"});
    in.defineInt("OfxImageEffectPropViewsToRender", {2});
    in.defineInt("OfxImageEffectPropRenderView", {1});
    in.defineString("OfxImageEffectPropRenderQuality", {"OfxImageEffectPropRenderQualityPreview"});
    in.defineInt("OfxImageEffectPropOpenCLEnabled", {1});
    in.definePointer("OfxImageEffectPropOpenCLContext", {&clContext});
    in.definePointer("OfxImageEffectPropOpenCLCommandQueue", {&clQueue});
    in.defineInt("OfxImageEffectPropOpenGLEnabled", {1});
  }

  // "name[index]" of every read of the in-arguments, in order.
  std::vector<std::string> readsOfInArgs() {
    // The log is shared with the out-arguments and the host's other calls, so entries are picked
    // by set name and by operations whose name starts with "get"; rfind with position 0 is a
    // prefix test. Earlier reads count as well, which is why tests clear the log just before the
    // action they measure.
    std::vector<std::string> reads;
    for (const ofxtest::Call& c : host.log().calls())
      if (c.set == "inArgs" && c.op.rfind("get", 0) == 0)
        reads.push_back(c.property + "[" + std::to_string(c.index) + "]");
    return reads;
  }

  // Members are initialised in the order of declaration, and later ones use earlier ones: the
  // effect needs the instance's handle, the clips need the effect, and outArgs needs the handle of
  // out. Reordering these lines would use members before they are constructed.
  ofxtest::HostEffectInstance& hostInstance;
  ScriptedEffect effect;
  OFX::Clip* source;
  OFX::Clip* output;
  ofxtest::PropertySet in;
  ofxtest::PropertySet out;
  OFX::PropertySet outArgs;
  // Stand for the host's OpenCL objects. Only their addresses are passed and compared; the values
  // are not read.
  int clContext = 0;
  int clQueue = 0;
};

// Compares whole lines, so the expected text must include the "ERROR : " prefix and every
// character after it.
bool hasLine(const TraceFile& trace, const std::string& text) {
  for (const std::string& line : trace.lines())
    if (line == text) return true;
  return false;
}
}  // namespace

TEST_F(ActionsTest, TheRenderReachesTheEffectWithEveryArgumentTheHostSent) {
  renderArguments();
  // Cleared after the arguments are set up, so that the read list below starts with the action
  // itself.
  host.log().clear();
  OFX::Private::renderAction(handle(), inArgs());
  ASSERT_EQ(effect.renders.size(), 1u);
  const OFX::RenderArguments& a = effect.renders[0];
  EXPECT_EQ(a.time, 25.0);
  EXPECT_EQ(a.timeCode, 90025.0);
  EXPECT_EQ(a.renderScale.x, 0.5);
  EXPECT_EQ(a.renderScale.y, 0.25);
  EXPECT_EQ(std::vector<int>({a.renderWindow.x1, a.renderWindow.y1, a.renderWindow.x2, a.renderWindow.y2}),
            std::vector<int>({-8, 4, 1912, 1076}));
  EXPECT_EQ(a.fieldToRender, OFX::eFieldLower);
  EXPECT_EQ(a.viewsToRender, 2);
  EXPECT_EQ(a.renderView, 1);
  EXPECT_EQ(a.renderQuality, OFX::eRenderQualityPreview);
  EXPECT_EQ(a.openCLEnabled, 1);
  EXPECT_EQ(a.openCLContext, &clContext);
  EXPECT_EQ(a.openCLCommandQueue, &clQueue);
  EXPECT_EQ(a.openGLEnabled, 1);
  // The comparison is exact: an extra, missing or reordered read fails it. The field and quality
  // texts come last, after the OpenCL and OpenGL properties, and properties with several values
  // are read index by index.
  EXPECT_EQ(readsOfInArgs(),
            (std::vector<std::string>{"OfxPropTime[0]", "OfxPropZorvaTimeCode[0]", "OfxImageEffectPropRenderScale[0]",
                                      "OfxImageEffectPropRenderScale[1]", "OfxImageEffectPropRenderWindow[0]",
                                      "OfxImageEffectPropRenderWindow[1]", "OfxImageEffectPropRenderWindow[2]",
                                      "OfxImageEffectPropRenderWindow[3]", "OfxImageEffectPropViewsToRender[0]",
                                      "OfxImageEffectPropRenderView[0]", "OfxImageEffectPropOpenCLEnabled[0]",
                                      "OfxImageEffectPropOpenCLContext[0]", "OfxImageEffectPropOpenCLCommandQueue[0]",
                                      "OfxImageEffectPropOpenGLEnabled[0]", "OfxImageEffectPropFieldToRender[0]",
                                      "OfxImageEffectPropRenderQuality[0]"}));
}

TEST_F(ActionsTest, OpenCLIsEnabledOnlyWithBothTheContextAndTheQueue) {
  struct Case {
    int enabled;
    bool context;
    bool queue;
    int seen;
  };
  // The enabled value is passed on unchanged when both pointers are present, so 7 stays 7 and is
  // not reduced to 1. If either pointer is null the effect sees 0, as in {1, true, false, 0}. The
  // last member is the value expected in openCLEnabled.
  for (const Case& c : std::vector<Case>{{1, true, true, 1},
                                         {1, true, false, 0},
                                         {1, false, true, 0},
                                         {1, false, false, 0},
                                         {0, true, true, 0},
                                         {7, true, true, 7}}) {
    renderArguments();
    in.defineInt("OfxImageEffectPropOpenCLEnabled", {c.enabled});
    in.definePointer("OfxImageEffectPropOpenCLContext", {c.context ? &clContext : nullptr});
    in.definePointer("OfxImageEffectPropOpenCLCommandQueue", {c.queue ? &clQueue : nullptr});
    OFX::RenderArguments args;
    OFX::Private::getRenderActionArguments(args, inArgs());
    EXPECT_EQ(args.openCLEnabled, c.seen) << c.enabled << c.context << c.queue;
    // With the flag at 0 the effect gets null pointers even though the host in this case supplied
    // both of them.
    if (c.enabled == 0) {
      EXPECT_EQ(args.openCLContext, nullptr);
      EXPECT_EQ(args.openCLCommandQueue, nullptr);
    }
  }
  // A host without any OpenCL or OpenGL property renders without them.
  renderArguments();
  // These four are optional: without them the render still happens, with zeros and nulls. The
  // properties listed in AHostWithoutAThrowingRenderArgumentFailsTheRender make it throw instead.
  for (const char* name : {"OfxImageEffectPropOpenCLEnabled", "OfxImageEffectPropOpenCLContext",
                           "OfxImageEffectPropOpenCLCommandQueue", "OfxImageEffectPropOpenGLEnabled"})
    in.remove(name);
  OFX::Private::renderAction(handle(), inArgs());
  ASSERT_EQ(effect.renders.size(), 1u);
  EXPECT_EQ(effect.renders[0].openCLEnabled, 0);
  EXPECT_EQ(effect.renders[0].openCLContext, nullptr);
  EXPECT_EQ(effect.renders[0].openCLCommandQueue, nullptr);
  EXPECT_EQ(effect.renders[0].openGLEnabled, 0);
}

TEST_F(ActionsTest, FieldAndQualityTextsMapAndUnknownOnesGetADefinedValue) {
  renderArguments();
  // The first four texts are known. "OfxFieldSingle" is not, and it must come out as no field
  // together with an error line.
  const std::vector<std::pair<const char*, OFX::FieldEnum>> fields = {{"OfxFieldNone", OFX::eFieldNone},
                                                                      {"OfxFieldBoth", OFX::eFieldBoth},
                                                                      {"OfxFieldLower", OFX::eFieldLower},
                                                                      {"OfxFieldUpper", OFX::eFieldUpper},
                                                                      {"OfxFieldSingle", OFX::eFieldNone}};
  for (const auto& f : fields) {
    in.defineString("OfxImageEffectPropFieldToRender", {f.first});
    TraceFile trace;
    OFX::RenderArguments args;
    // Set beforehand to a value that differs from the fallback. If an unknown text merely left the
    // member alone, the result would be eFieldUpper and not eFieldNone.
    args.fieldToRender = OFX::eFieldUpper;
    OFX::Private::getRenderActionArguments(args, inArgs());
    EXPECT_EQ(args.fieldToRender, f.second) << f.first;
    // Compares two booleans, so it checks both directions: the line must be there for the unknown
    // text and must be absent for the four known ones.
    EXPECT_EQ(hasLine(trace, "ERROR : Unknown field to render 'OfxFieldSingle'"),
              std::string(f.first) == "OfxFieldSingle");
  }
  const std::vector<std::pair<const char*, OFX::RenderQualityEnum>> qualities = {
      {"OfxImageEffectPropRenderQualityDraft", OFX::eRenderQualityDraft},
      {"OfxImageEffectPropRenderQualityPreview", OFX::eRenderQualityPreview},
      {"OfxImageEffectPropRenderQualityGood", OFX::eRenderQualityGood},
      {"OfxImageEffectPropRenderQualityBest", OFX::eRenderQualityBest},
      {"OfxImageEffectPropRenderQualityUltra", OFX::eRenderQualityBest}};
  for (const auto& q : qualities) {
    in.defineString("OfxImageEffectPropRenderQuality", {q.first});
    OFX::RenderArguments args;
    // Starts at draft so that the unknown "Ultra" text has to be turned into best actively; an
    // untouched member would fail the comparison.
    args.renderQuality = OFX::eRenderQualityDraft;
    OFX::Private::getRenderActionArguments(args, inArgs());
    EXPECT_EQ(args.renderQuality, q.second) << q.first;
  }

  // A host without the quality: three error lines, the last with the empty text, and
  // the render goes on at the best quality.
  in.remove("OfxImageEffectPropRenderQuality");
  // The loop above left "OfxFieldSingle" in place, which would log an error of its own and make
  // the count below four. A known text keeps the trace to the errors about the quality.
  in.defineString("OfxImageEffectPropFieldToRender", {"OfxFieldNone"});
  TraceFile trace;
  OFX::Private::renderAction(handle(), inArgs());
  ASSERT_EQ(effect.renders.size(), 1u);
  EXPECT_EQ(effect.renders[0].renderQuality, OFX::eRenderQualityBest);
  std::vector<std::string> errors;
  for (const std::string& line : trace.lines())
    if (line.rfind("ERROR : ", 0) == 0) errors.push_back(line);
  ASSERT_EQ(errors.size(), 3u);
  // Only the start of this line is compared, so whatever follows the property name and index is
  // left open. The other two lines are compared whole and show that the failed read went on as an
  // empty text through two separate mappings.
  EXPECT_EQ(errors[0].rfind("ERROR : Failed on getting string property OfxImageEffectPropRenderQuality[0]", 0), 0u);
  EXPECT_EQ(errors[1], "ERROR : Unknown Zorva RenderQuality ''");
  EXPECT_EQ(errors[2], "ERROR : Unknown render quality ''");
}

TEST_F(ActionsTest, AHostWithoutAThrowingRenderArgumentFailsTheRender) {
  for (const char* name :
       {"OfxPropTime", "OfxPropZorvaTimeCode", "OfxImageEffectPropRenderScale", "OfxImageEffectPropRenderWindow",
        "OfxImageEffectPropViewsToRender", "OfxImageEffectPropRenderView", "OfxImageEffectPropFieldToRender"}) {
    // Defines everything again in each round, which restores the property removed in the round
    // before, so exactly one is missing at a time.
    renderArguments();
    in.remove(name);
    EXPECT_THROW(OFX::Private::renderAction(handle(), inArgs()), OFX::Exception::PropertyUnknownToHost) << name;
  }
  // The arguments are read before the effect is called, so a failure among them means that no
  // render starts, not even with partial arguments. The render quality is not in the list because
  // its absence falls back to best.
  EXPECT_TRUE(effect.renders.empty());
}

TEST_F(ActionsTest, IsIdentityWritesTheClipAndTimeOnlyWhenTheEffectNamesAClip) {
  renderArguments();
  effect.identityClip = source;
  effect.identityTime = 24.0;
  EXPECT_TRUE(OFX::Private::isIdentityAction(handle(), inArgs(), outArgs));
  EXPECT_EQ(out.getString("OfxPropName"), "Source");
  EXPECT_EQ(out.getDouble("OfxPropTime"), 24.0);
  ASSERT_EQ(effect.identityArgs.size(), 1u);
  EXPECT_EQ(effect.identityArgs[0].renderView, 1);

  // The time offered to the effect is the render time.
  effect.identityTime.reset();
  effect.identityClip = output;
  EXPECT_TRUE(OFX::Private::isIdentityAction(handle(), inArgs(), outArgs));
  EXPECT_EQ(out.getString("OfxPropName"), "Output");
  EXPECT_EQ(out.getDouble("OfxPropTime"), 25.0);

  // Baseline for the two refusals that follow: a true answer without a clip, and a clip with a
  // false answer. Both must return false and leave the number of name writes as it is here.
  int writes = host.log().count("setString", "OfxPropName");
  effect.identityClip = nullptr;
  EXPECT_FALSE(OFX::Private::isIdentityAction(handle(), inArgs(), outArgs));
  effect.identityClip = source;
  effect.answer = false;
  EXPECT_FALSE(OFX::Private::isIdentityAction(handle(), inArgs(), outArgs));
  EXPECT_EQ(host.log().count("setString", "OfxPropName"), writes);
}

TEST_F(ActionsTest, TheRegionOfDefinitionIsWrittenWhenTheEffectStatesOne) {
  in.defineDouble("OfxPropTime", {5.0});
  in.defineDouble("OfxImageEffectPropRenderScale", {1.0, 0.5});
  host.log().clear();
  EXPECT_TRUE(OFX::Private::regionOfDefinitionAction(handle(), inArgs(), outArgs));
  // The scale is read before the time here, the reverse of the order in a render.
  EXPECT_EQ(readsOfInArgs(), (std::vector<std::string>{"OfxImageEffectPropRenderScale[0]",
                                                       "OfxImageEffectPropRenderScale[1]", "OfxPropTime[0]"}));
  EXPECT_EQ(out.getDoubles("OfxImageEffectPropRegionOfDefinition"), (std::vector<double>{-1.5, -2.5, 101.0, 52.0}));
  ASSERT_EQ(effect.rodArgs.size(), 1u);
  EXPECT_EQ(effect.rodArgs[0].time, 5.0);
  EXPECT_EQ(effect.rodArgs[0].renderScale.y, 0.5);
  effect.answer = false;
  // The value from the first call is removed, so that finding the property afterwards could only
  // mean a new write. The effect still fills in its rectangle, and the action must drop it.
  out.remove("OfxImageEffectPropRegionOfDefinition");
  EXPECT_FALSE(OFX::Private::regionOfDefinitionAction(handle(), inArgs(), outArgs));
  EXPECT_FALSE(out.has("OfxImageEffectPropRegionOfDefinition"));
}

TEST_F(ActionsTest, RegionsOfInterestAreWrittenUnderEachClipsOwnName) {
  fileDescriptor();
  in.defineDouble("OfxPropTime", {6.0});
  in.defineDouble("OfxImageEffectPropRenderScale", {1.0, 1.0});
  in.defineDouble("OfxImageEffectPropRegionOfInterest", {0.0, 10.0, 640.0, 480.0});
  // Only Source gets a region. It is written under the fixed prefix followed by the clip's name,
  // with the four values in the order x1, y1, x2, y2.
  effect.onRegions = [&](OFX::RegionOfInterestSetter& rois) {
    rois.setRegionOfInterest(*source, OfxRectD{-16.0, 0.0, 656.0, 490.0});
  };
  EXPECT_TRUE(OFX::Private::regionsOfInterestAction(handle(), inArgs(), outArgs, kUid));
  EXPECT_EQ(out.getDoubles("OfxImageClipPropRoI_Source"), (std::vector<double>{-16.0, 0.0, 656.0, 490.0}));
  ASSERT_EQ(effect.roiArgs.size(), 1u);
  EXPECT_EQ(effect.roiArgs[0].regionOfInterest.y1, 10.0);
  EXPECT_EQ(effect.roiArgs[0].regionOfInterest.x2, 640.0);
  EXPECT_EQ(effect.roiArgs[0].time, 6.0);

  // An effect that sets no region has nothing to tell the host, so the action returns false
  // although the effect was asked.
  effect.onRegions = nullptr;
  EXPECT_FALSE(OFX::Private::regionsOfInterestAction(handle(), inArgs(), outArgs, kUid));

  // A clip the descriptor never defined.
  hostInstance.clip("Matte");
  // The host instance is given this clip, so the fetch works, but the filed descriptor defines
  // only Source and Output. Setting a region for it therefore finds no property name.
  OFX::Clip* matte = effect.fetchClip("Matte");
  effect.onRegions = [&](OFX::RegionOfInterestSetter& rois) { rois.setRegionOfInterest(*matte, OfxRectD{}); };
  // Written out as a try block because the message is checked too: it has to be the clip's name,
  // so that the error tells which clip was wrong.
  try {
    OFX::Private::regionsOfInterestAction(handle(), inArgs(), outArgs, kUid);
    ADD_FAILURE() << "no exception";
  } catch (const OFX::Exception::PropertyUnknownToHost& e) {
    EXPECT_STREQ(e.what(), "Matte");
  }
}

TEST_F(ActionsTest, FramesNeededAreCollectedPerClipAndOutputIsSkipped) {
  fileDescriptor();
  in.defineDouble("OfxPropTime", {10.0});
  effect.onFrames = [&](OFX::FramesNeededSetter& frames) {
    // A range for the output clip is accepted and dropped without an error. The two ranges for
    // Source are joined in the order they were set, as pairs of first and last frame: 9 to 11 and
    // 20 to 20 give {9, 11, 20, 20}.
    frames.setFramesNeeded(*output, OfxRangeD{0.0, 1.0});
    frames.setFramesNeeded(*source, OfxRangeD{9.0, 11.0});
    frames.setFramesNeeded(*source, OfxRangeD{20.0, 20.0});
  };
  EXPECT_TRUE(OFX::Private::framesNeededAction(handle(), inArgs(), outArgs, kUid));
  EXPECT_EQ(out.getDoubles("OfxImageClipPropFrameRange_Source"), (std::vector<double>{9.0, 11.0, 20.0, 20.0}));
  EXPECT_FALSE(out.has("OfxImageClipPropFrameRange_Output"));
  ASSERT_EQ(effect.framesArgs.size(), 1u);
  EXPECT_EQ(effect.framesArgs[0].time, 10.0);

  out.remove("OfxImageClipPropFrameRange_Source");
  // When the output clip is the only one set, nothing is left to write and the action returns
  // false, just as if the effect had set nothing.
  effect.onFrames = [&](OFX::FramesNeededSetter& frames) { frames.setFramesNeeded(*output, OfxRangeD{0.0, 1.0}); };
  EXPECT_FALSE(OFX::Private::framesNeededAction(handle(), inArgs(), outArgs, kUid));
  EXPECT_FALSE(out.has("OfxImageClipPropFrameRange_Source"));
  EXPECT_FALSE(out.has("OfxImageClipPropFrameRange_Output"));
}

TEST_F(ActionsTest, ClipPreferencesWriteOnlyTheValuesTheHostHasTextsFor) {
  fileDescriptor();
  struct DepthCase {
    OFX::BitDepthEnum depth;
    // Null marks a depth that has no text and must not be written.
    const char* text;
  };
  for (const DepthCase& c : std::vector<DepthCase>{{OFX::eBitDepthByte, "OfxBitDepthByte"},
                                                   {OFX::eBitDepthShort, "OfxBitDepthShort"},
                                                   {OFX::eBitDepthFloat, "OfxBitDepthFloat"},
                                                   {OFX::eBitDepthByteBGR, "OfxBitDepthByteBGR"},
                                                   {OFX::eBitDepthShortBGR, "OfxBitDepthShortBGR"},
                                                   {OFX::eBitDepthFloatBGR, "OfxBitDepthFloatBGR"},
                                                   {OFX::eBitDepthCustom, nullptr},
                                                   {OFX::eBitDepthNone, nullptr}}) {
    // Removes the value from the previous round, so that the check for an absent property cannot
    // be misled by an old one.
    out.remove("OfxImageClipPropDepth_Source");
    effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) { prefs.setClipBitDepth(*source, c.depth); };
    // The action returns true for the custom and none depths as well, although nothing is written
    // for them: it is the effect's setting something that counts, not a property being written.
    EXPECT_TRUE(OFX::Private::clipPreferencesAction(handle(), outArgs, kUid)) << c.depth;
    if (c.text)
      EXPECT_EQ(out.getString("OfxImageClipPropDepth_Source"), c.text);
    else
      EXPECT_FALSE(out.has("OfxImageClipPropDepth_Source")) << c.depth;
  }
  for (OFX::PixelComponentEnum c :
       {OFX::ePixelComponentRGBA, OFX::ePixelComponentAlpha, OFX::ePixelComponentNone, OFX::ePixelComponentCustom}) {
    out.remove("OfxImageClipPropComponents_Output");
    effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) { prefs.setClipComponents(*output, c); };
    EXPECT_TRUE(OFX::Private::clipPreferencesAction(handle(), outArgs, kUid));
    // Of the four component kinds only RGBA and alpha reach the host; none and custom leave the
    // property unset while the action still returns true.
    if (c == OFX::ePixelComponentRGBA || c == OFX::ePixelComponentAlpha)
      EXPECT_EQ(out.getString("OfxImageClipPropComponents_Output"), OFX::mapPixelComponentToString(c));
    else
      EXPECT_FALSE(out.has("OfxImageClipPropComponents_Output"));
  }

  // The aspect ratio belongs to a clip, so its name ends in "_Source". The other settings describe
  // the output as a whole and go under fixed names, with the booleans written as 1.
  effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) {
    prefs.setClipPixelAspectRatio(*source, 1.0925);
    prefs.setOutputFrameRate(29.97);
    prefs.setOutputPremultiplication(OFX::eImageUnPreMultiplied);
    prefs.setOutputHasContinousSamples(true);
    prefs.setOutputFrameVarying(true);
    prefs.setOutputFielding(OFX::eFieldUpper);
  };
  EXPECT_TRUE(OFX::Private::clipPreferencesAction(handle(), outArgs, kUid));
  EXPECT_EQ(out.getDouble("OfxImageClipPropPAR_Source"), 1.0925);
  EXPECT_EQ(out.getDouble("OfxImageEffectPropFrameRate"), 29.97);
  EXPECT_EQ(out.getString("OfxImageEffectPropPreMultiplication"), "OfxImageAlphaUnPremultiplied");
  EXPECT_EQ(out.getInt("OfxImageClipPropContinuousSamples"), 1);
  EXPECT_EQ(out.getInt("OfxImageEffectFrameVarying"), 1);
  EXPECT_EQ(out.getString("OfxImageClipPropFieldOrder"), "OfxFieldUpper");

  const std::vector<std::pair<OFX::PreMultiplicationEnum, const char*>> premults = {
      {OFX::eImageOpaque, "OfxImageOpaque"}, {OFX::eImagePreMultiplied, "OfxImageAlphaPremultiplied"}};
  for (const auto& p : premults) {
    effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) { prefs.setOutputPremultiplication(p.first); };
    OFX::Private::clipPreferencesAction(handle(), outArgs, kUid);
    EXPECT_EQ(out.getString("OfxImageEffectPropPreMultiplication"), p.second);
  }
  // The order matters: lower comes last, and the check after this loop expects "OfxFieldLower"
  // still to be there when the fielding is set to both.
  for (OFX::FieldEnum f : {OFX::eFieldNone, OFX::eFieldLower}) {
    effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) { prefs.setOutputFielding(f); };
    OFX::Private::clipPreferencesAction(handle(), outArgs, kUid);
    EXPECT_EQ(out.getString("OfxImageClipPropFieldOrder"), OFX::mapFieldToString(f));
  }
  // Both writes nothing, and the fielding is written without failing the action.
  effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) { prefs.setOutputFielding(OFX::eFieldBoth); };
  EXPECT_TRUE(OFX::Private::clipPreferencesAction(handle(), outArgs, kUid));
  EXPECT_EQ(out.getString("OfxImageClipPropFieldOrder"), "OfxFieldLower");
  // Makes the host refuse the field order. The action still returns true, so a failing write of
  // this property is tolerated.
  out.injectStatus("OfxImageClipPropFieldOrder", kOfxStatErrUnknown);
  effect.onPreferences = [&](OFX::ClipPreferencesSetter& prefs) { prefs.setOutputFielding(OFX::eFieldUpper); };
  EXPECT_TRUE(OFX::Private::clipPreferencesAction(handle(), outArgs, kUid));

  effect.onPreferences = nullptr;
  EXPECT_FALSE(OFX::Private::clipPreferencesAction(handle(), outArgs, kUid));
}

TEST_F(ActionsTest, WithoutADescriptorThePerClipActionsAreLeftToTheHost) {
  // A descriptor for another context only: the instance's context has none.
  fileDescriptor(OFX::eContextGeneral);
  in.defineDouble("OfxPropTime", {1.0});
  in.defineDouble("OfxImageEffectPropRenderScale", {1.0, 1.0});
  in.defineDouble("OfxImageEffectPropRegionOfInterest", {0.0, 0.0, 1.0, 1.0});
  TraceFile trace;
  // Two ways to lack a descriptor: an id that is filed but for another context, and an id that is
  // not filed at all.
  for (const char* uid : {kUid, "org.ofxtest.NeverDescribed10"}) {
    EXPECT_FALSE(OFX::Private::regionsOfInterestAction(handle(), inArgs(), outArgs, uid));
    EXPECT_FALSE(OFX::Private::framesNeededAction(handle(), inArgs(), outArgs, uid));
    EXPECT_FALSE(OFX::Private::clipPreferencesAction(handle(), outArgs, uid));
  }
  // The lookup comes before the effect is called, so the effect's operations have not run and the
  // false answers are the actions' own.
  EXPECT_TRUE(effect.roiArgs.empty());
  EXPECT_TRUE(effect.framesArgs.empty());
  EXPECT_EQ(effect.clipPreferencesCalls, 0);
  // Nothing was filed on the way.
  EXPECT_EQ(OFX::Private::effectDescriptors.size(), 1u);
  // The subscript operator of a map inserts missing keys, so a lookup made that way would have
  // added the unknown id to the outer map or an empty filter entry to this inner one. Both sizes
  // staying at 1 rules that out.
  EXPECT_EQ(OFX::Private::effectDescriptors[kUid].size(), 1u);
  // The 2 is the filter context of the instance printed as a number, not the general context under
  // which the descriptor was filed.
  EXPECT_TRUE(hasLine(trace,
                      "ERROR : No effect descriptor of plug-in 'org.ofxtest.Actions10' in context 2; the action is "
                      "left to the host."));
}

TEST_F(ActionsTest, TheTimeDomainIsAskedOfEveryEffectAndReportedOutsideTheGeneralContext) {
  TraceFile trace;
  // The fixture's effect is a filter, so this call draws the error line checked below. It is a
  // message and not a refusal: the effect is asked and its range written all the same.
  EXPECT_TRUE(OFX::Private::getTimeDomainAction(handle(), outArgs));
  EXPECT_EQ(out.getDoubles("OfxImageEffectPropFrameRange"), (std::vector<double>{3.0, 33.0}));
  EXPECT_TRUE(hasLine(trace,
                      "ERROR : Calling kOfxImageEffectActionGetTimeDomain on an effect that is not a general "
                      "context effect."));
  effect.answer = false;
  out.remove("OfxImageEffectPropFrameRange");
  EXPECT_FALSE(OFX::Private::getTimeDomainAction(handle(), outArgs));
  EXPECT_FALSE(out.has("OfxImageEffectPropFrameRange"));
  // Both calls reached the effect, the one it answered with false included.
  EXPECT_EQ(effect.timeDomainCalls, 2);
}

TEST_F(ActionsTest, SequenceRendersReadTheirArguments) {
  in.defineDouble("OfxImageEffectPropFrameRange", {10.0, 20.0});
  in.defineDouble("OfxImageEffectPropFrameStep", {0.5});
  in.defineDouble("OfxImageEffectPropRenderScale", {0.5, 0.5});
  in.defineInt("OfxPropIsInteractive", {1});
  host.log().clear();
  OFX::Private::beginSequenceRenderAction(handle(), inArgs());
  EXPECT_EQ(readsOfInArgs(),
            (std::vector<std::string>{"OfxImageEffectPropFrameRange[0]", "OfxImageEffectPropFrameRange[1]",
                                      "OfxImageEffectPropFrameStep[0]", "OfxImageEffectPropRenderScale[0]",
                                      "OfxImageEffectPropRenderScale[1]", "OfxPropIsInteractive[0]"}));
  ASSERT_EQ(effect.beginArgs.size(), 1u);
  EXPECT_EQ(effect.beginArgs[0].frameRange.min, 10.0);
  EXPECT_EQ(effect.beginArgs[0].frameRange.max, 20.0);
  EXPECT_EQ(effect.beginArgs[0].frameStep, 0.5);
  EXPECT_TRUE(effect.beginArgs[0].isInteractive);
  EXPECT_EQ(effect.beginArgs[0].renderScale.x, 0.5);

  in.defineInt("OfxPropIsInteractive", {0});
  // Ending a sequence must work without the frame range, while beginning one with the same
  // arguments throws in the last check. The interactive flag was turned to 0 to show that the end
  // call reads its own arguments afresh.
  in.remove("OfxImageEffectPropFrameRange");
  OFX::Private::endSequenceRenderAction(handle(), inArgs());
  ASSERT_EQ(effect.endArgs.size(), 1u);
  EXPECT_FALSE(effect.endArgs[0].isInteractive);
  EXPECT_EQ(effect.endArgs[0].renderScale.y, 0.5);
  EXPECT_THROW(OFX::Private::beginSequenceRenderAction(handle(), inArgs()), OFX::Exception::PropertyUnknownToHost);
}

TEST_F(ActionsTest, InstanceChangesReachTheParameterOrClipOperation) {
  const std::vector<std::pair<const char*, int>> reasons = {
      {"OfxChangeUserEdited", 0}, {"OfxChangePluginEdited", 1}, {"OfxChangeTime", 2}};
  // Begin and end each translate the reason text themselves, so each text must give the same
  // number in both entries.
  for (const auto& r : reasons) {
    in.defineString("OfxPropChangeReason", {r.first});
    OFX::Private::beginInstanceChangedAction(handle(), inArgs());
    OFX::Private::endInstanceChangedAction(handle(), inArgs());
  }
  EXPECT_EQ(effect.changes, (std::vector<std::string>{"begin 0", "end 0", "begin 1", "end 1", "begin 2", "end 2"}));
  // An unknown reason is an exception, whereas an unknown object type further down is only logged.
  in.defineString("OfxPropChangeReason", {"OfxChangeMoonPhase"});
  EXPECT_THROW(OFX::Private::beginInstanceChangedAction(handle(), inArgs()), std::invalid_argument);

  effect.changes.clear();
  in.defineDouble("OfxPropTime", {42.0});
  in.defineString("OfxPropType", {"OfxTypeParameter"});
  in.defineString("OfxPropName", {"AutoAlignButton"});
  host.log().clear();
  OFX::Private::instanceChangedAction(handle(), inArgs());
  // The time is read once, when the effect first asks for it.
  EXPECT_EQ(effect.times, (std::vector<double>{42.0, 42.0}));
  // Two getTime calls in changedParam led to one read of the host, so the value is kept after the
  // first request.
  EXPECT_EQ(host.log().count("getDouble", "OfxPropTime"), 1);

  in.defineString("OfxPropType", {"OfxTypeClip"});
  in.defineString("OfxPropName", {"Source"});
  OFX::Private::instanceChangedAction(handle(), inArgs());
  in.defineString("OfxPropType", {"OfxTypeImageEffect"});
  in.defineString("OfxPropName", {"Whatever"});
  TraceFile trace;
  OFX::Private::instanceChangedAction(handle(), inArgs());
  // The third change names neither a parameter nor a clip, so it adds no entry here; it leaves its
  // trace in the error line alone.
  EXPECT_EQ(effect.changes, (std::vector<std::string>{"param AutoAlignButton", "clip Source"}));
  EXPECT_TRUE(hasLine(trace,
                      "ERROR : Instance Changed called with unknown type 'OfxTypeImageEffect' of object "
                      "'Whatever'"));
}

TEST_F(ActionsTest, AKeyframeUpliftCarriesItsKeysAndOptionalData) {
  int data = 0;
  // The number of values in this property becomes keyframeCount, here three. That all three are
  // the same pointer does not matter, as they are counted and not compared.
  in.definePointer("OfxPropZorvaUpliftKeyframeData", {&data, &data, &data});
  in.defineString("OfxImageEffectPropZorvaUpliftGUID", {"{guid}"});
  in.definePointer("OfxPropZorvaUpliftData", {&data});
  in.defineInt("OfxPropZorvaUpliftDataLength", {24});
  OFX::Private::keyframeUpliftAction(handle(), inArgs());
  // The data pointer and its length are optional. Without them the second uplift carries null and
  // 0, while the first record keeps the values it was made with.
  in.remove("OfxPropZorvaUpliftData");
  in.remove("OfxPropZorvaUpliftDataLength");
  OFX::Private::keyframeUpliftAction(handle(), inArgs());
  ASSERT_EQ(effect.uplifts.size(), 2u);
  EXPECT_EQ(effect.uplifts[0].keyframeCount, 3);
  EXPECT_EQ(effect.uplifts[0].upliftGUID, "{guid}");
  EXPECT_EQ(effect.uplifts[0].upliftData, &data);
  EXPECT_EQ(effect.uplifts[0].upliftDataLength, 24);
  // The arguments carry the in-argument set itself, so the effect can read the keyframe pointers
  // from it. The recorded copies refer to the fixture's set, which outlives them in this test.
  EXPECT_EQ(effect.uplifts[0].inArgs.propGetHandle(), in.handle());
  EXPECT_EQ(effect.uplifts[1].upliftData, nullptr);
  EXPECT_EQ(effect.uplifts[1].upliftDataLength, 0);
}

TEST_F(ActionsTest, HelpAndAboutAnswerWhatTheEffectAnswers) {
  EXPECT_TRUE(OFX::Private::invokeAboutAction(handle()));
  EXPECT_FALSE(OFX::Private::invokeHelpAction(handle()));
  // Both operations are checked with each value of answer, since an action returning a constant
  // would pass the first pair alone.
  effect.answer = false;
  EXPECT_FALSE(OFX::Private::invokeAboutAction(handle()));
  EXPECT_TRUE(OFX::Private::invokeHelpAction(handle()));
}

TEST_F(ActionsTest, AnActionOnAHandleWithoutAnInstanceFailsAsABadHandle) {
  // A host instance on which no effect object has been constructed, unlike the fixture's own.
  ofxtest::HostEffectInstance& bare = effects.makeInstance();
  // With a full set of render arguments, a missing property cannot be the reason for the
  // exceptions below.
  renderArguments();
  // Holds back whatever the failing actions print to stderr; the matching call after the loop ends
  // the capture and discards the text.
  testing::internal::CaptureStderr();
  for (const std::function<void()>& action :
       std::vector<std::function<void()>>{[&] { OFX::Private::renderAction(bare.handle(), inArgs()); },
                                          [&] { OFX::Private::isIdentityAction(bare.handle(), inArgs(), outArgs); },
                                          [&] { OFX::Private::clipPreferencesAction(bare.handle(), outArgs, kUid); },
                                          [&] { OFX::Private::invokeHelpAction(bare.handle()); }}) {
    try {
      action();
      ADD_FAILURE() << "no exception";
    } catch (const OFX::Exception::Suite& e) {
      EXPECT_EQ(e.status(), kOfxStatErrBadHandle);
    }
  }
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(effect.renders.empty());
}
