// The Auto Align button and the AutoCrop rule through the built bundle in the test
// host, as a host sends them: the instance-changed action for a parameter. The views
// are the sample stereo pair, the right one warped by known settings. The optimiser
// seeds its generator from the calendar clock, which these tests pin, so that every
// run repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/alignment_check.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/pinned_clock.h"
#include "tests/effect/stereo_pair.h"
#include "tests/host/command_output.h"

namespace {

using ofxtest::ChannelOrder;
using ofxtest::ChannelType;
using ofxtest::HostParam;
using ofxtest::PixelBuffer;
using stereotest::Settings;

// The calendar time the tests pin (in seconds): the optimiser's seed.
constexpr std::time_t kClock = 1718000000;

// The four values Auto Align writes, in the order it writes them.
const char* const kWritten[4] = {kParamVertical, kParamZoom, kParamKeystone, kParamRotation};

// A view as the host's pixel buffer: 8-bit or float RGBA, memory row r of the matrix
// as picture row r above the bottom of the bounds, whichever way the rows run.
std::shared_ptr<PixelBuffer> buffer(const cv::Mat& view, ChannelType type = ChannelType::Byte, bool topRowFirst = false,
                                    OfxPointI origin = {0, 0}) {
  ofxtest::ImageFormat format;
  format.type = type;
  format.order = ChannelOrder::RGBA;
  format.bounds = {origin.x, origin.y, origin.x + view.cols, origin.y + view.rows};
  format.topRowFirst = topRowFirst;
  auto b = std::make_shared<PixelBuffer>(format);
  cv::Mat pixels = view;
  if (type == ChannelType::Float) view.convertTo(pixels, CV_32F, 1.0 / 255);
  for (int r = 0; r < view.rows; ++r)
    std::memcpy(b->pixel(origin.x, origin.y + r), pixels.ptr(r), pixels.cols * pixels.elemSize());
  return b;
}

// Messages, each with the number of progress events the host had seen when it came.
struct ShownMessage {
  std::string type, id, format, text;
  size_t progressEventsBefore;
};
ofxtest::ProgressSuite* g_progress = nullptr;
std::vector<ShownMessage> g_shown;

OfxStatus recordMessage(void*, const char* type, const char* id, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const char* text = va_arg(args, const char*);
  va_end(args);
  g_shown.push_back(
      {type ? type : "", id ? id : "", format ? format : "", text ? text : "", g_progress->events().size()});
  return kOfxStatOK;
}

class AutoAlignTest : public testing::Test {
 protected:
  AutoAlignTest() : instance(h.makeInstance()) {
    g_progress = &h.progress;
    g_shown.clear();
    h.messages.tableV1().message = recordMessage;
  }
  ~AutoAlignTest() override { g_progress = nullptr; }

  void setViews(const cv::Mat& left, const cv::Mat& right, ChannelType type = ChannelType::Byte) {
    ofxtest::HostClip& source = instance.clip(kClipSource);
    source.setImage(buffer(left, type), std::nullopt, 0);
    source.setImage(buffer(right, type), std::nullopt, 1);
  }

  // The instance-changed action for a parameter, at a time.
  OfxStatus changed(const char* name, double time = 0.0) { return h.instanceChanged(instance, name, time); }
  OfxStatus press(double time = 0.0) { return changed(kParamAutoAlignButton, time); }

  HostParam& param(const char* name) { return *h.param(instance, name); }
  double value(const char* name) { return param(name).staticValue().numbers.at(0); }

  std::vector<ofxtest::HostParamSet::EditRecord> editBlocks() {
    return ofxtest::HostParamSet::fromHandle(instance.paramSet)->editBlocks();
  }
  // Exactly one edit block "Auto Align", opened and closed.
  void expectOneClosedEditBlock() {
    const auto blocks = editBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0].begin);
    EXPECT_EQ(blocks[0].label, "Auto Align");
    EXPECT_FALSE(blocks[1].begin);
  }
  // The parameter-suite calls that wrote a value.
  int writes() {
    int n = 0;
    for (const ofxtest::Call& call : h.host.log().calls())
      if (call.op == "paramSetValue" || call.op == "paramSetValueAtTime") ++n;
    return n;
  }
  // Progress went start, updates, end, through the host's own suite.
  void expectProgressStartedAndEnded() {
    const auto events = h.progress.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().function, "start");
    EXPECT_EQ(events.front().suite, "private");
    EXPECT_EQ(events.front().id, "AutoCorrectProgress");
    EXPECT_EQ(events.front().label, "");
    EXPECT_EQ(events.front().flag, 1);
    EXPECT_EQ(events.back().function, "end");
  }

  stereotest::PinnedCalendarClock clock{kClock};
  effecttest::BundleHost h{QV_EFFECT_BUNDLE};
  ofxtest::HostEffectInstance& instance;
  const cv::Mat* left_ = &stereotest::sampleLeft();
  const cv::Mat* right_ = &stereotest::sampleRight();
};

}  // namespace

// Five presses a case, each at another second of the clock (another seed): the medians
// of what they write lie within the bounds of alignment_check.h.
TEST_F(AutoAlignTest, WritesTheSettingsThatUndoAKnownMisalignment) {
  const Settings cases[] = {
      {0, 0, 0, 0},
      {0.02, 0, 0, 0},
      {0, 0, 0, 2.0},
      {0.015, 0.02, 0.01, -1.5},
  };
  for (const Settings& s : cases) {
    SCOPED_TRACE(::testing::Message() << "vertical " << s.vertical << " zoom " << s.zoom << " keystone " << s.keystone
                                      << " rotation " << s.rotation);
    setViews(*left_, stereotest::misalignedRightView(*right_, s));
    std::vector<Settings> runs;
    for (std::time_t second = 0; second < 5; ++second) {
      stereotest::PinnedCalendarClock pinned(kClock + second);
      for (const char* name : kWritten) param(name).setNumbers({0.5});
      param(kParamHorizontal).setNumbers({0.25});
      ASSERT_EQ(press(), kOfxStatReplyDefault);
      ASSERT_TRUE(g_shown.empty());
      runs.push_back({value(kParamVertical), value(kParamZoom), value(kParamKeystone), value(kParamRotation)});
      for (const char* name : kWritten) EXPECT_TRUE(param(name).keys().empty()) << name;
      // Keystone and rotation that are both negligible are written as 0.
      const double k = runs.back().keystone, r = runs.back().rotation;
      if (std::fabs(k) <= 0.001 && std::fabs(r) <= 0.01) {
        EXPECT_TRUE(k == 0.0 && r == 0.0) << k << ", " << r;
      }
      EXPECT_EQ(value(kParamHorizontal), 0.25);
      EXPECT_EQ(h.effects.liveImages(), 0);
    }
    stereotest::expectMediansNear(runs, s);
  }
}

TEST_F(AutoAlignTest, TheOptimiserIsSeededFromTheClock) {
  setViews(*left_, stereotest::misalignedRightView(*right_, {0.01, 0.01, 0, 1.0}));
  std::vector<double> runs[3];
  for (int run = 0; run < 3; ++run) {
    // The same second twice, then the next one.
    stereotest::PinnedCalendarClock pinned(kClock + (run == 2 ? 1 : 0));
    ASSERT_EQ(press(), kOfxStatReplyDefault);
    for (const char* name : kWritten) runs[run].push_back(value(name));
  }
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_NE(runs[2], runs[0]);
}

TEST_F(AutoAlignTest, OnePressIsOneEditBlockWithTheFourWritesInOrder) {
  setViews(*left_, stereotest::misalignedRightView(*right_, {0.01, 0, 0, 1.0}));
  h.host.log().clear();
  EXPECT_EQ(press(3.0), kOfxStatReplyDefault);
  expectOneClosedEditBlock();
  std::vector<std::string> written;
  for (const ofxtest::Call& call : h.host.log().calls())
    if (call.op == "paramSetValue") written.push_back(call.set);
  EXPECT_EQ(written, std::vector<std::string>(kWritten, kWritten + 4));
  expectProgressStartedAndEnded();
  // Both views were fetched at the action's time through the stereoscopic suite.
  const auto fetches = h.effects.imageFetches();
  ASSERT_EQ(fetches.size(), 2u);
  for (int v = 0; v < 2; ++v) {
    EXPECT_EQ(fetches[v].clip, kClipSource);
    EXPECT_EQ(fetches[v].view, v);
    EXPECT_EQ(fetches[v].time, 3.0);
  }
}

TEST_F(AutoAlignTest, FloatViewsAreAlignedLikeEightBitOnes) {
  setViews(*left_, stereotest::misalignedRightView(*right_, {0.02, 0, 0, 0}), ChannelType::Float);
  EXPECT_EQ(press(), kOfxStatReplyDefault);
  // One press: a bound wide enough for a swarm that settles early, narrow enough to
  // tell the offset from none or from one of the other sign.
  EXPECT_NEAR(value(kParamVertical), 0.02, 0.01);
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(AutoAlignTest, RowsRunningDownwardAndBoundsAwayFromTheOriginChangeNothing) {
  // The same pictures, their rows stored top row first (negative row bytes) over
  // bounds that start at (-40, 25): the picture rows, not the addresses, count.
  const cv::Mat right = stereotest::misalignedRightView(*right_, {0.02, 0, 0, 0});
  ofxtest::HostClip& source = instance.clip(kClipSource);
  source.setImage(buffer(*left_, ChannelType::Byte, true, {-40, 25}), std::nullopt, 0);
  source.setImage(buffer(right, ChannelType::Byte, true, {-40, 25}), std::nullopt, 1);
  EXPECT_EQ(press(), kOfxStatReplyDefault);
  EXPECT_NEAR(value(kParamVertical), 0.02, 0.01);
  EXPECT_NEAR(value(kParamZoom), 0.0, 0.025);
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(AutoAlignTest, ViewsTheAnalysisCannotReadAreLeftAlone) {
  struct Case {
    const char* name;
    const char* property;
    const char* text;
  };
  // Alpha views hold one channel a pixel, Short views two bytes a channel: nothing the
  // analysis reads. Progress starts and ends, nothing is written and nothing shown.
  const Case cases[] = {
      {"alpha components", kOfxImageEffectPropComponents, kOfxImageComponentAlpha},
      {"short depth", kOfxImageEffectPropPixelDepth, kOfxBitDepthShort},
  };
  setViews(*left_, *right_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.effects.onImage = [&](ofxtest::HostImage& image) { image.props.defineString(c.property, {c.text}); };
    h.host.log().clear();
    const size_t events = h.progress.events().size();
    EXPECT_EQ(press(), kOfxStatReplyDefault);
    const auto after = h.progress.events();
    ASSERT_EQ(after.size(), events + 2);
    EXPECT_EQ(after[events].function, "start");
    EXPECT_EQ(after[events + 1].function, "end");
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(h.effects.liveImages(), 0);
  }
}

TEST_F(AutoAlignTest, ViewsWhosePixelsCannotBeReachedFailTheAction) {
  struct Case {
    const char* name;
    std::function<void(ofxtest::HostImage&)> spoil;
  };
  const Case cases[] = {
      {"no pixel data", [](ofxtest::HostImage& i) { i.props.definePointer(kOfxImagePropData, {nullptr}); }},
      {"rows shorter than a row", [](ofxtest::HostImage& i) { i.props.defineInt(kOfxImagePropRowBytes, {64}); }},
  };
  setViews(*left_, *right_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.effects.onImage = c.spoil;
    const size_t blocks = editBlocks().size();
    testing::internal::CaptureStdout();
    EXPECT_EQ(press(), kOfxStatFailed);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(h.progress.events().empty());
    EXPECT_EQ(editBlocks().size(), blocks + 2);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(h.effects.liveImages(), 0);
  }
}

TEST_F(AutoAlignTest, AFlatViewShowsTheMessageAfterTheProgressEnds) {
  const cv::Mat flat(left_->size(), CV_8UC4, cv::Scalar(128, 128, 128, 255));
  for (const char* name : kWritten) param(name).setNumbers({0.125});
  setViews(flat, *right_);
  EXPECT_EQ(press(), kOfxStatReplyDefault);
  expectProgressStartedAndEnded();
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].type, kOfxMessageMessage);
  EXPECT_EQ(g_shown[0].id, "CouldNotAutoCorrect");
  EXPECT_EQ(g_shown[0].text, "");
  EXPECT_EQ(g_shown[0].format, "%s");  // the text reaches the host as data
  EXPECT_EQ(g_shown[0].progressEventsBefore, h.progress.events().size());
  for (const char* name : kWritten) EXPECT_EQ(value(name), 0.125);
  expectOneClosedEditBlock();
  EXPECT_EQ(h.effects.liveImages(), 0);
}

TEST_F(AutoAlignTest, AStripShapedViewIsRefusedBeforeTheAnalysisStarts) {
  // 1700 x 100 views would be analysed at 18360 x 1080: the run fails at once, without a
  // progress update, and shows the message after the progress has ended.
  cv::Mat strip(100, 1700, CV_8UC4);
  cv::randu(strip, cv::Scalar::all(0), cv::Scalar::all(256));
  for (const char* name : kWritten) param(name).setNumbers({0.125});
  setViews(strip, strip);
  EXPECT_EQ(press(), kOfxStatReplyDefault);
  const auto events = h.progress.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].function, "start");
  EXPECT_EQ(events[1].function, "end");
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].id, "CouldNotAutoCorrect");
  EXPECT_EQ(g_shown[0].progressEventsBefore, 2u);
  for (const char* name : kWritten) EXPECT_EQ(value(name), 0.125);
  expectOneClosedEditBlock();
  EXPECT_EQ(h.effects.liveImages(), 0);
}

TEST_F(AutoAlignTest, ACancelAtAnyProgressPointWritesAndShowsNothing) {
  setViews(*left_, stereotest::misalignedRightView(*right_, {0.02, 0, 0, 0}));
  // Updates 1 to 4 report the stages at 0.05, 0.1, 0.15 and 0.25; later ones the steps.
  for (const int update : {1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(::testing::Message() << "cancel at update " << update);
    h.host.log().clear();
    h.progress.cancelAtUpdate(update);
    const size_t before = h.progress.events().size();
    const size_t blocksBefore = editBlocks().size();
    EXPECT_EQ(press(), kOfxStatReplyDefault);
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(g_shown.empty());
    const auto events = h.progress.events();
    ASSERT_EQ(events.size(), before + 1 + update + 1);
    EXPECT_EQ(events[before].function, "start");
    EXPECT_EQ(events.back().function, "end");
    EXPECT_EQ(editBlocks().size(), blocksBefore + 2);
    EXPECT_EQ(h.effects.liveImages(), 0);
  }
  for (const char* name : kWritten) EXPECT_EQ(value(name), 0.0);
}

TEST_F(AutoAlignTest, WithoutASecondViewTheEditBlockStaysEmpty) {
  instance.clip(kClipSource).setImage(buffer(*left_), std::nullopt, 0);
  h.host.log().clear();
  EXPECT_EQ(press(), kOfxStatReplyDefault);
  expectOneClosedEditBlock();
  EXPECT_EQ(writes(), 0);
  EXPECT_TRUE(h.progress.events().empty());
  EXPECT_TRUE(g_shown.empty());
  EXPECT_EQ(h.effects.liveImages(), 0);
}

TEST(AutoAlignHost, AHostWithoutTheStereoscopicSuiteGetsAnEmptyEditBlock) {
  effecttest::BundleHost h(QV_EFFECT_BUNDLE);
  h.host.withholdSuite(kOfxZorvaStereoscopicImageEffectSuite, 1);
  ofxtest::HostEffectInstance& instance = h.makeInstance();
  const cv::Mat view = stereotest::leftView();
  instance.clip(kClipSource).setImage(buffer(view), std::nullopt, 0);
  instance.clip(kClipSource).setImage(buffer(view), std::nullopt, 1);
  EXPECT_EQ(h.instanceChanged(instance, kParamAutoAlignButton), kOfxStatReplyDefault);
  const auto blocks = ofxtest::HostParamSet::fromHandle(instance.paramSet)->editBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].label, "Auto Align");
  EXPECT_TRUE(h.effects.imageFetches().empty());
  EXPECT_TRUE(h.progress.events().empty());
}

TEST_F(AutoAlignTest, AnAnimatedParameterGetsAKeyAtTheActionsTime) {
  param(kParamRotation).setKey(0.0, ofxtest::ParamValue{{0.0}, "", nullptr});
  param(kParamRotation).setKey(10.0, ofxtest::ParamValue{{0.0}, "", nullptr});
  setViews(*left_, stereotest::misalignedRightView(*right_, {0.01, 0.01, 0, 2.0}));
  EXPECT_EQ(press(4.0), kOfxStatReplyDefault);
  const auto keys = param(kParamRotation).keys();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].time, 4.0);
  EXPECT_NEAR(keys[1].value.numbers.at(0), 2.0, 1.0);
  EXPECT_EQ(keys[0].value.numbers.at(0), 0.0);
  EXPECT_EQ(keys[2].value.numbers.at(0), 0.0);
  // The others are not animated: a new constant value each.
  for (const char* name : {kParamVertical, kParamZoom, kParamKeystone}) EXPECT_TRUE(param(name).keys().empty()) << name;
  EXPECT_NEAR(value(kParamZoom), 0.01, 0.025);
  EXPECT_NEAR(value(kParamVertical), 0.01, 0.01);
}

TEST_F(AutoAlignTest, FlipsAndAutoCropAreReadAtTheActionsTimeWhenAnimated) {
  param(kParamAutoCrop).setKey(0.0, ofxtest::ParamValue{{1.0}, "", nullptr});
  param(kParamAutoCrop).setKey(8.0, ofxtest::ParamValue{{0.0}, "", nullptr});
  param(kParamFlipHorizontal).setKey(2.0, ofxtest::ParamValue{{0.0}, "", nullptr});
  setViews(*left_, *right_);
  h.host.log().clear();
  EXPECT_EQ(press(6.0), kOfxStatReplyDefault);
  std::vector<std::string> atTime, plain;
  for (const ofxtest::Call& call : h.host.log().calls()) {
    if (call.op == "paramGetValueAtTime") atTime.push_back(call.set + " @ " + call.value.substr(0, 1));
    if (call.op == "paramGetValue") plain.push_back(call.set);
  }
  EXPECT_EQ(atTime, (std::vector<std::string>{std::string(kParamFlipHorizontal) + " @ 6",
                                              std::string(kParamAutoCrop) + " @ 6"}));
  EXPECT_EQ(plain, std::vector<std::string>{kParamFlipVertical});
}

TEST_F(AutoAlignTest, AnExceptionPartWayStillClosesTheBlockAndReleasesBothViews) {
  const cv::Mat misaligned = stereotest::misalignedRightView(*right_, {0.02, 0, 0, 0});
  const cv::Mat flat(left_->size(), CV_8UC4, cv::Scalar::all(90));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    OfxStatus status;
    bool progressRan;
  };
  const Case cases[] = {
      {"the right view's fetch fails",
       [&] { h.effects.control().fail("clipGetStereoscopicImage", kOfxStatErrUnknown, 1); }, kOfxStatErrUnknown, false},
      {"the host refuses the second write",
       [&] {
         h.params.fail("paramSetValue", ofxtest::ParamSuite::Failure{kOfxStatErrValue, 1, false});
       },
       kOfxStatErrValue, true},
      // The failure message cannot be shown: the layer reports the missing function.
      {"the host has no message function",
       [&] {
         setViews(flat, *right_);
         h.messages.tableV1().message = nullptr;
       },
       kOfxStatErrUnsupported, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setViews(*left_, misaligned);
    c.arrange();
    const size_t blocks = editBlocks().size(), events = h.progress.events().size();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(press(), c.status);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(editBlocks().size(), blocks + 2);
    EXPECT_FALSE(editBlocks().back().begin);
    EXPECT_EQ(h.effects.liveImages(), 0);
    const auto after = h.progress.events();
    EXPECT_EQ(after.size() > events, c.progressRan);
    if (c.progressRan) {
      EXPECT_EQ(after.back().function, "end");
    }
    h.effects.control().clearAll();
    h.params.clearFailures();
  }
}

TEST_F(AutoAlignTest, CropIsEnabledExactlyWhileAutoCropIsOff) {
  HostParam& crop = param(kParamCrop);
  for (const bool autoCrop : {true, false, true}) {
    param(kParamAutoCrop).setNumbers({autoCrop ? 1.0 : 0.0});
    EXPECT_EQ(changed(kParamAutoCrop), kOfxStatReplyDefault);
    EXPECT_EQ(crop.props().getInt(kOfxParamPropEnabled), autoCrop ? 0 : 1);
  }
  // Other parameters leave Crop alone and start nothing.
  crop.props().defineInt(kOfxParamPropEnabled, {7});
  for (const char* name : {kParamHorizontal, kParamZoom, kParamFlipHorizontal, kParamCrop}) {
    EXPECT_EQ(changed(name), kOfxStatReplyDefault) << name;
    EXPECT_EQ(crop.props().getInt(kOfxParamPropEnabled), 7) << name;
  }
  EXPECT_TRUE(editBlocks().empty());
  EXPECT_TRUE(h.effects.imageFetches().empty());
}

// A host program without OpenMP of its own gets the OpenMP runtime with the module;
// the runtime's worker threads, parked after the optimiser's steps, must survive the
// module's unloading (tests/effect/unload_host).
TEST(AutoAlignHostProgram, UnloadsTheModuleSafelyAfterAutoAlign) {
  const ofxtest::CommandOutcome program = ofxtest::runCommand(QV_UNLOAD_HOST " 2>&1");
  EXPECT_EQ(program.status, 0) << program.output;
}
