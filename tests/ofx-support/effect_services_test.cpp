// What an effect instance asks of its host: facts about itself, messages (the text
// always as data), the host's help and about views, progress with cancel through
// either progress suite, the time line and OpenCL program building.
#include <string>
#include <vector>

#include "ofx-support/effect_services.h"
#include "ofx-support/exceptions.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// The host's instance is declared before the effect because the effect is built on its handle, and
// members are initialised in the order of declaration.
class EffectServicesTest : public effecttest::EffectLayerTest {
 protected:
  EffectServicesTest() : hostInstance(effects.makeInstance()), effect(hostInstance.handle()) {}
  void* handle() { return hostInstance.handle(); }
  ofxtest::HostEffectInstance& hostInstance;
  effecttest::TestEffect effect;
};

// A line counts only when it matches in full, prefix such as "ERROR : " included.
bool hasLine(const TraceFile& trace, const std::string& text) {
  for (const std::string& line : trace.lines())
    if (line == text) return true;
  return false;
}

// The status of the Exception::Suite that `call` throws, with what it wrote to
// standard error; -1 when it throws nothing.
template <typename Call>
OfxStatus suiteStatusOf(Call call, std::string& stderrText) {
  // The capture spans both the call and the catch, so what is written while the exception is
  // thrown is collected before standard error is given back.
  testing::internal::CaptureStderr();
  OfxStatus status = -1;
  try {
    call();
  } catch (const OFX::Exception::Suite& e) {
    status = e.status();
  }
  stderrText = testing::internal::GetCapturedStderr();
  return status;
}
}  // namespace

TEST_F(EffectServicesTest, TheInstanceReadsWhatTheHostSaysOfIt) {
  ofxtest::PropertySet& p = hostInstance.props();
  // All six numbers differ, so a getter that reads the wrong property or swaps x and y is caught.
  p.defineDouble("OfxImageEffectPropProjectSize", {720.0, 576.0});
  p.defineDouble("OfxImageEffectPropProjectOffset", {8.0, 4.0});
  p.defineDouble("OfxImageEffectPropProjectExtent", {736.0, 580.0});
  EXPECT_EQ(effect.getProjectSize().x, 720.0);
  EXPECT_EQ(effect.getProjectSize().y, 576.0);
  EXPECT_EQ(effect.getProjectOffset().x, 8.0);
  EXPECT_EQ(effect.getProjectOffset().y, 4.0);
  EXPECT_EQ(effect.getProjectExtent().x, 736.0);
  EXPECT_EQ(effect.getProjectExtent().y, 580.0);
  EXPECT_TRUE(effect.isInteractive());
  // The flag is kept in the host's property set as an integer, and the getter reads it back from
  // there.
  effect.setSequentialRender(true);
  EXPECT_EQ(p.getInt("OfxImageEffectInstancePropSequentialRender"), 1);
  EXPECT_TRUE(effect.getSequentialRender());
  effect.setSequentialRender(false);
  EXPECT_FALSE(effect.getSequentialRender());

  const std::vector<std::pair<const char*, OFX::HostContextEnum>> contexts = {
      {"OfxImageEffectPropZorvaContextUnknown", OFX::eHostContextUnknown},
      {"OfxImageEffectPropZorvaContextMedia", OFX::eHostContextMedia},
      {"OfxImageEffectPropZorvaContextTrack", OFX::eHostContextTrack},
      {"OfxImageEffectPropZorvaContextEvent", OFX::eHostContextEvent},
      {"OfxImageEffectPropZorvaContextEventFadeIn", OFX::eHostContextEventFadeIn},
      {"OfxImageEffectPropZorvaContextEventFadeOut", OFX::eHostContextEventFadeOut},
      {"OfxImageEffectPropZorvaContextProject", OFX::eHostContextProject},
      {"OfxImageEffectPropZorvaContextGenerator", OFX::eHostContextGenerator}};
  // The property is redefined on each pass while the effect stays the same, so the context must be
  // read from the host at every call and not remembered.
  for (const auto& c : contexts) {
    p.defineString("OfxImageEffectPropZorvaContext", {c.first});
    EXPECT_EQ(effect.getHostContext(), c.second) << c.first;
  }
  // A name the layer does not know is an error of its own; it is not folded into
  // eHostContextUnknown, which has a name of its own in the list.
  p.defineString("OfxImageEffectPropZorvaContext", {"OfxImageEffectPropZorvaContextTimeline"});
  EXPECT_THROW(effect.getHostContext(), std::invalid_argument);

  EXPECT_FALSE(effect.abort());
  // The same effect gets the new answer, since abort asks the host again each time.
  effects.abortAnswer = 1;
  EXPECT_TRUE(effect.abort());
}

TEST_F(EffectServicesTest, TheHostWindowAndDescriptionAreOptional) {
  // The window property has not been defined yet, and its absence gives null here, not an
  // exception.
  EXPECT_EQ(OFX::ImageEffect::getHostWindowHandle(), nullptr);
  int window = 0;
  host.hostProperties().definePointer("OfxPropZorvaHostHWnd", {&window});
  EXPECT_EQ(OFX::ImageEffect::getHostWindowHandle(), &window);

  EXPECT_EQ(OFX::getHostDescription(), nullptr);
  OFX::ImageEffectHostDescription description{};
  OFX::Private::hostDescription = &description;
  EXPECT_EQ(OFX::getHostDescription(), &description);
  // The description is a local of this test, so the global pointer to it must not outlive the
  // test.
  OFX::Private::hostDescription = nullptr;
}

TEST_F(EffectServicesTest, AMessageTextReachesTheHostAsDataNeverAsItsFormat) {
  // Used as a format, this text would make the host look for arguments that were never passed, and
  // "%%" would shrink to one sign. Comparing it unchanged shows that it was not interpreted.
  const std::string text = "100% done: %s %d %n %%";
  EXPECT_EQ(effect.sendMessage(OFX::eMessageMessage, "CouldNotAutoCorrect", text), OFX::eMessageReplyOK);
  EXPECT_EQ(effect.setPersistentMessage(OFX::eMessageError, "Persistent", text), OFX::eMessageReplyOK);
  std::vector<ofxtest::MessageSuite::Message> sent = messages.messages();
  ASSERT_EQ(sent.size(), 2u);
  // Both calls must send the fixed format "%s" with the text as its argument.
  for (const ofxtest::MessageSuite::Message& m : sent) {
    EXPECT_EQ(m.handle, handle());
    EXPECT_EQ(m.format, "%s");
    EXPECT_EQ(m.text, text);
  }
  EXPECT_EQ(sent[0].function, "message");
  EXPECT_EQ(sent[0].type, "OfxMessageMessage");
  EXPECT_EQ(sent[0].id, "CouldNotAutoCorrect");
  EXPECT_EQ(sent[1].function, "setPersistentMessage");
  EXPECT_EQ(sent[1].type, "OfxMessageError");
  // The host keeps the persistent message until it is cleared; the ordinary message sent before it
  // leaves nothing to clear.
  ASSERT_TRUE(messages.persistent().has_value());
  EXPECT_EQ(effect.clearPersistentMessage(), OFX::eMessageReplyOK);
  EXPECT_FALSE(messages.persistent().has_value());

  const std::vector<std::pair<OFX::MessageTypeEnum, const char*>> types = {
      {OFX::eMessageFatal, "OfxMessageFatal"},     {OFX::eMessageError, "OfxMessageError"},
      {OFX::eMessageMessage, "OfxMessageMessage"}, {OFX::eMessageWarning, "OfxMessageWarning"},
      {OFX::eMessageLog, "OfxMessageLog"},         {OFX::eMessageQuestion, "OfxMessageQuestion"}};
  // An empty identifier and an empty text are accepted, so only the type is of interest here.
  for (const auto& t : types) {
    effect.sendMessage(t.first, "", "");
    EXPECT_EQ(messages.messages().back().type, t.second);
  }
}

TEST_F(EffectServicesTest, MessageRepliesAreMappedAndAnUnknownOneIsReported) {
  const std::vector<std::pair<OfxStatus, OFX::MessageReplyEnum>> replies = {
      {kOfxStatOK, OFX::eMessageReplyOK},
      {kOfxStatReplyYes, OFX::eMessageReplyYes},
      {kOfxStatReplyNo, OFX::eMessageReplyNo},
      {kOfxStatFailed, OFX::eMessageReplyFailed},
      {kOfxStatErrUnknown, OFX::eMessageReplyFailed}};
  // The three message calls share one mapping. A plain failure and an unknown status both come out
  // as Failed, and only the log line tells them apart.
  for (const auto& r : replies) {
    messages.reply = r.first;
    // Made anew on each pass, so a line is looked for in the trace that belongs to this reply.
    TraceFile trace;
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(effect.sendMessage(OFX::eMessageQuestion, "Q", "Go on?"), r.second) << r.first;
    EXPECT_EQ(effect.setPersistentMessage(OFX::eMessageWarning, "W", "Careful"), r.second) << r.first;
    EXPECT_EQ(effect.clearPersistentMessage(), r.second) << r.first;
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "") << "a host status is never thrown";
    // The number in the log line is the status itself; kOfxStatErrUnknown is 3.
    bool unknown = r.first == kOfxStatErrUnknown;
    EXPECT_EQ(hasLine(trace, "ERROR : Unknown message reply status enum '3'"), unknown);
  }
}

TEST_F(EffectServicesTest, AHostWithoutAMessageFunctionFailsWithTheFunctionsName) {
  std::string err;
  // Persistent messages need the second version of the suite and sendMessage the first, so the two
  // pointers are cleared one after the other and each function is tried without its own suite.
  OFX::Private::messageSuiteV2 = nullptr;
  EXPECT_EQ(suiteStatusOf([&] { effect.setPersistentMessage(OFX::eMessageError, "id", "x"); }, err),
            kOfxStatErrUnsupported);
  EXPECT_EQ(err, "Threw suite exception! Host missing 'setPersistentMessage' suite.\n");
  EXPECT_EQ(suiteStatusOf([&] { effect.clearPersistentMessage(); }, err), kOfxStatErrUnsupported);
  EXPECT_EQ(err, "Threw suite exception! Host missing 'clearPersistentMessage' suite.\n");
  OFX::Private::messageSuite = nullptr;
  EXPECT_EQ(suiteStatusOf([&] { effect.sendMessage(OFX::eMessageError, "id", "x"); }, err), kOfxStatErrUnsupported);
  EXPECT_EQ(err, "Threw suite exception! Host missing 'message' suite.\n");
  // The failing calls must stop in the layer before anything gets to the host.
  EXPECT_TRUE(messages.messages().empty());

  // A suite record whose function is missing counts as a missing suite too.
  OfxMessageSuiteV2 partial = messages.tableV2();
  // Changed in a copy of the table, so that the host's own table keeps its function.
  partial.clearPersistentMessage = nullptr;
  OFX::Private::messageSuiteV2 = &partial;
  EXPECT_EQ(suiteStatusOf([&] { effect.clearPersistentMessage(); }, err), kOfxStatErrUnsupported);
  EXPECT_EQ(err, "Threw suite exception! Host missing 'clearPersistentMessage' suite.\n");
}

TEST_F(EffectServicesTest, HelpAndAboutAreTheHostsEffectActions) {
  effect.showHostHelp();
  effect.showHostAbout();
  // callHostEffectAction hands the host's status back to its caller, whereas the help and about
  // calls drop it.
  hostEffect.reply = kOfxStatErrUnknown;
  EXPECT_EQ(effect.callHostEffectAction("OfxZorvaActionSomethingElse"), kOfxStatErrUnknown);
  effect.showHostHelp();  // the answer is ignored
  std::vector<std::pair<void*, std::string>> requests = hostEffect.requests();
  // Help, about, the custom action and the second help call: the unknown status did not keep the
  // last one from being sent.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0], (std::pair<void*, std::string>{handle(), "OfxZorvaActionShowEffectHelp"}));
  EXPECT_EQ(requests[1].second, "OfxZorvaActionShowEffectAbout");
  EXPECT_EQ(requests[2].second, "OfxZorvaActionSomethingElse");

  OFX::Private::hostEffectSuite = nullptr;
  std::string err;
  EXPECT_EQ(suiteStatusOf([&] { effect.showHostAbout(); }, err), kOfxStatErrUnsupported);
  EXPECT_EQ(err, "Threw suite exception! Host missing 'ZorvaEffect' suite.\n");
}

TEST_F(EffectServicesTest, ProgressGoesToTheHostsPrivateSuiteAndItsCancelStopsTheRun) {
  // The third update is answered with a cancel, and so is the one after it: 0.0 and 0.25 return
  // true, 0.5 and 0.75 return false.
  progress.cancelAtUpdate(3);
  effect.progressStart("AutoCorrectProgress", "", true);
  std::vector<bool> answers;
  for (double t : {0.0, 0.25, 0.5, 0.75}) answers.push_back(effect.progressUpdate(t));
  effect.progressEnd();
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false}));

  std::vector<ofxtest::ProgressSuite::Event> events = progress.events();
  // One start, four updates and one end. The update at 0.75 still goes to the host after the
  // cancel, as the layer leaves stopping to its caller.
  ASSERT_EQ(events.size(), 6u);
  for (const auto& e : events) {
    EXPECT_EQ(e.suite, "private");
    EXPECT_EQ(e.handle, handle());
  }
  // The label and the identifier change places on the way to the host.
  EXPECT_EQ(events[0].function, "start");
  EXPECT_EQ(events[0].label, "");
  EXPECT_EQ(events[0].id, "AutoCorrectProgress");
  EXPECT_EQ(events[0].flag, 1);
  // Event 0 is the start and event 1 the update at 0.0, so the value 0.25 belongs to event 2.
  EXPECT_EQ(events[2].progress, 0.25);
  EXPECT_EQ(events[5].function, "end");

  // The flag stays set after the end: a later update still reaches the host.
  progress.cancelAtUpdate(0);
  EXPECT_TRUE(effect.progressUpdate(1.0));
  EXPECT_EQ(progress.events().back().function, "update");

  // Only ReplyNo is a cancel.
  progress.control().fail("privateUpdate", kOfxStatFailed);
  EXPECT_TRUE(effect.progressUpdate(1.0));
  progress.control().fail("privateUpdate", kOfxStatReplyNo);
  EXPECT_FALSE(effect.progressUpdate(1.0));
}

TEST_F(EffectServicesTest, AProgressTheHostRefusedCallsNothingMore) {
  // The refused start leaves the started flag unset. Updates then return true and the end does
  // nothing, both without calling the host, so the start stays the single event.
  progress.control().fail("privateStart", kOfxStatFailed);
  effect.progressStart("AutoCorrectProgress", "Aligning", false);
  EXPECT_TRUE(effect.progressUpdate(0.5));
  effect.progressEnd();
  std::vector<ofxtest::ProgressSuite::Event> events = progress.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].label, "Aligning");
  EXPECT_EQ(events[0].flag, 0);
}

TEST_F(EffectServicesTest, WithoutThePrivateSuiteProgressUsesTheStandardOneOrNothing) {
  // The choice of suite is made at each call: the host's private suite if there is one, else the
  // standard one, else none.
  OFX::Private::hostProgressSuite = nullptr;
  effect.progressStart("AutoCorrectProgress", "Aligning", true);
  EXPECT_TRUE(effect.progressUpdate(0.5));
  effect.progressEnd();
  std::vector<ofxtest::ProgressSuite::Event> events = progress.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].suite, "standard");
  // The standard suite receives the label here too, not the identifier that was passed as the
  // first argument.
  EXPECT_EQ(events[0].label, "Aligning");
  EXPECT_EQ(events[1].progress, 0.5);
  EXPECT_EQ(events[2].function, "end");

  // Without either suite nothing is called and the started flag is kept.
  OFX::Private::progressSuite = nullptr;
  effect.progressStart("AutoCorrectProgress", "Aligning", true);
  EXPECT_TRUE(effect.progressUpdate(0.75));
  EXPECT_EQ(progress.events().size(), 3u);
  OFX::Private::progressSuite = &progress.standardTable();
  // No new start is made after the suite is back, yet this update reaches the host as event 4. The
  // start without a suite must therefore have set the flag.
  EXPECT_TRUE(effect.progressUpdate(0.75));
  EXPECT_EQ(progress.events().size(), 4u);
}

TEST_F(EffectServicesTest, TheLabelOnlyProgressStartUsesTheStandardSuite) {
  // This overload goes to the standard suite even though the private one is present, and it still
  // marks progress as started for the update that follows.
  effect.progressStart("Rendering");
  effect.progressUpdate(0.1);
  std::vector<ofxtest::ProgressSuite::Event> events = progress.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].suite, "standard");
  EXPECT_EQ(events[0].label, "Rendering");
  // The update prefers the host's suite once progress has started.
  EXPECT_EQ(events[1].suite, "private");
}

TEST_F(EffectServicesTest, TheTimeLineIsReadAndMovedWhenTheHostHasOne) {
  // Three different values, so a getter that returns the wrong one is caught.
  timeLine.time = 12.5;
  timeLine.firstTime = -2.0;
  timeLine.lastTime = 250.0;
  EXPECT_EQ(effect.timeLineGetTime(), 12.5);
  effect.timeLineGotoTime(40.0);
  EXPECT_EQ(timeLine.time, 40.0);
  // Set to values the host does not hold, so both must be overwritten for the checks to pass.
  double t1 = 1.0, t2 = 1.0;
  effect.timeLineGetBounds(t1, t2);
  EXPECT_EQ(t1, -2.0);
  EXPECT_EQ(t2, 250.0);
  // The read, the move and the bounds query each name the effect's own handle to the host.
  EXPECT_EQ(timeLine.callers(), (std::vector<void*>{handle(), handle(), handle()}));

  // A failing host and a missing suite look the same to the effect: the time reads as 0.
  timeLine.control().fail("getTime", kOfxStatFailed);
  EXPECT_EQ(effect.timeLineGetTime(), 0.0);
  OFX::Private::timeLineSuite = nullptr;
  EXPECT_EQ(effect.timeLineGetTime(), 0.0);
  effect.timeLineGotoTime(1.0);
  // Without a suite the bounds are set to 0 and not left alone, which the start value of 9 brings
  // to light.
  t1 = t2 = 9.0;
  effect.timeLineGetBounds(t1, t2);
  EXPECT_EQ(t1, 0.0);
  EXPECT_EQ(t2, 0.0);
  // The move to 1.0 made without a suite had no effect, so the time of the earlier move stands.
  EXPECT_EQ(timeLine.time, 40.0);
}

namespace {
// A program suite that records its arguments and answers with a chosen status. The members are
// static because the suite table takes a plain function pointer, which can carry no object.
struct ProgramSuiteRecord {
  static OfxStatus answer;
  static const char* source;
  static int flag;
  static OfxStatus build(const char* text, int buildFlag, struct _cl_program** program) {
    source = text;
    flag = buildFlag;
    // The address is only compared, never followed. On a failing answer the output is not written.
    if (answer == kOfxStatOK) *program = reinterpret_cast<struct _cl_program*>(0x1234);
    return answer;
  }
};
OfxStatus ProgramSuiteRecord::answer = kOfxStatOK;
const char* ProgramSuiteRecord::source = nullptr;
int ProgramSuiteRecord::flag = -1;
}  // namespace

TEST_F(EffectServicesTest, OpenCLProgramsAreBuiltByTheHostWhenItOffersTo) {
  struct _cl_program* program = nullptr;
  // No program suite has been installed in this test yet, so the query says no and a build fails
  // without a call.
  EXPECT_FALSE(OFX::isOpenCLProgramSuiteAvailable());
  EXPECT_FALSE(OFX::buildOpenCLProgram("kernel void k() {}", 1, &program));
  // Still null, so nothing was called. This relies on no earlier build in the process, as the
  // static members keep their values between tests.
  EXPECT_EQ(ProgramSuiteRecord::source, nullptr);

  OfxOpenCLProgramSuiteV1 programs{&ProgramSuiteRecord::build};
  OFX::Private::openCLProgramSuite = &programs;
  EXPECT_TRUE(OFX::isOpenCLProgramSuiteAvailable());
  // Kept in a variable because the check below compares pointers: the host must receive the very
  // text the caller passed, not a copy.
  const char* text = "kernel void k() {}";
  EXPECT_TRUE(OFX::buildOpenCLProgram(text, 1, &program));
  EXPECT_EQ(ProgramSuiteRecord::source, text);
  EXPECT_EQ(ProgramSuiteRecord::flag, 1);
  EXPECT_EQ(program, reinterpret_cast<struct _cl_program*>(0x1234));
  ProgramSuiteRecord::answer = kOfxStatFailed;
  EXPECT_FALSE(OFX::buildOpenCLProgram(text, 0, &program));
  // The flag changed from 1 to 0, so the host was asked again and the false came from its status.
  EXPECT_EQ(ProgramSuiteRecord::flag, 0);
}
