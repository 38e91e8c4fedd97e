// The main entry: the 25 actions in their order with their statuses, the argument
// checks, the exception mapping, and what happens with names, handles and uids that
// lead nowhere.
#include <gtest/gtest.h>

#include <algorithm>

#include "ofx-support/effect_descriptors.h"
#include "ofx-support/log.h"
#include "ofx-support/plugin_factory.h"
#include "tests/ofx-support/layer_fixture.h"
#include "tests/ofx-support/trace_file.h"

using layertest::Effect;
using layertest::LayerTest;
using layertest::stdoutOf;
using testplugin::Throw;

namespace {
// The key under which this plug-in's descriptors are filed: the identifier with "10" joined
// straight onto it.
const std::string kUid = std::string(testplugin::kPluginIdentifier) + "10";

// The actions on an effect instance, in the main entry's order of comparison, with
// which of handle, inArgs and outArgs must be null (N) rather than given (R), the
// operation each reaches, and the status when the effect answers false and true.
struct InstanceAction {
  const char* action;
  // Three letters for handle, inArgs and outArgs in that order. "RNR" means that handle and
  // outArgs must be given and inArgs must be null.
  const char* pattern;
  // The text the script records for the operation, which can carry a detail after a colon, as in
  // "changedParam:gain".
  const char* call;
  // Chosen by script.answer. Operations whose answer does not affect the status have the same
  // value in both columns.
  OfxStatus whenFalse;
  OfxStatus whenTrue;
};
const OfxStatus OK = kOfxStatOK;
const OfxStatus RD = kOfxStatReplyDefault;
// Render must stay the first row, because the exception test takes it as index 0. Load, unload,
// describe, describe in context, create and destroy are not listed, as they do not run on an
// existing instance in this uniform way.
const InstanceAction kInstanceActions[] = {
    {kOfxImageEffectActionRender, "RRN", "render", OK, OK},
    {kOfxImageEffectActionBeginSequenceRender, "RRN", "beginSequenceRender", RD, RD},
    {kOfxImageEffectActionEndSequenceRender, "RRN", "endSequenceRender", RD, RD},
    // Is identity counts only with a clip to show instead, which this effect never names.
    {kOfxImageEffectActionIsIdentity, "RRR", "isIdentity", RD, RD},
    {kOfxImageEffectActionGetRegionOfDefinition, "RRR", "getRegionOfDefinition", RD, OK},
    // These two count only when the effect states something for a clip.
    {kOfxImageEffectActionGetRegionsOfInterest, "RRR", "getRegionsOfInterest", RD, RD},
    {kOfxImageEffectActionGetFramesNeeded, "RRR", "getFramesNeeded", RD, RD},
    {kOfxImageEffectActionGetClipPreferences, "RNR", "getClipPreferences", RD, OK},
    {kOfxActionPurgeCaches, "RNN", "purgeCaches", RD, RD},
    {kOfxActionSyncPrivateData, "RNN", "syncPrivateData", RD, RD},
    {kOfxImageEffectActionGetTimeDomain, "RNR", "getTimeDomain", RD, OK},
    {kOfxActionBeginInstanceChanged, "RRN", "beginChanged", RD, RD},
    {kOfxActionInstanceChanged, "RRN", "changedParam:gain", RD, RD},
    {kOfxActionEndInstanceChanged, "RRN", "endChanged", RD, RD},
    {kOfxActionBeginInstanceEdit, "RNN", "beginEdit", RD, RD},
    {kOfxActionEndInstanceEdit, "RNN", "endEdit", RD, RD},
    {kOfxImageEffectActionZorvaKeyframeUplift, "RRN", "keyframeUplift", RD, RD},
    {kOfxImageEffectActionInvokeHelp, "RNN", "invokeHelp", RD, OK},
    {kOfxImageEffectActionInvokeAbout, "RNN", "invokeAbout", RD, OK},
};

// The whole line must match, with its indentation and tag.
bool hasLine(const TraceFile& trace, const std::string& line) {
  std::vector<std::string> lines = trace.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MainEntryTest : public LayerTest {
 protected:
  // Sends an instance action with the arguments it reads (and an out-arguments set
  // where it takes one).
  OfxStatus sendTo(Effect& instance, const InstanceAction& row) {
    ofxtest::PropertySet& in = host.makePropertySet("inArgs");
    // Filled even for the rows that take no inArgs; the pattern decides below whether the set is
    // passed.
    layertest::defineActionArguments(in, row.action);
    ofxtest::PropertySet& out = host.makePropertySet("outArgs");
    // The actions write properties that the test has not defined beforehand.
    out.setAcceptsNewProperties(true);
    return send(row.action, instance.handle(), row.pattern[1] == 'R' ? &in : nullptr,
                row.pattern[2] == 'R' ? &out : nullptr);
  }
};
}  // namespace

TEST_F(MainEntryTest, EveryActionReachesItsOperationAndAnswersItsFixedStatus) {
  Effect& instance = loadedInstance();
  // One instance serves both passes. The first checks the whenFalse column, the second whenTrue.
  for (bool answer : {false, true}) {
    script.answer = answer;
    for (const InstanceAction& row : kInstanceActions) {
      SCOPED_TRACE(row.action);
      // Emptied for each row, so the comparison below also fails when an action reaches a second
      // operation.
      script.clearCalls();
      EXPECT_EQ(sendTo(instance, row), answer ? row.whenTrue : row.whenFalse);
      EXPECT_EQ(calls(), std::vector<std::string>{row.call});
    }
  }
  // Sent after the loops, since they end the instance and the load that the rows depend on.
  script.clearCalls();
  EXPECT_EQ(send(kOfxActionDestroyInstance, instance.handle()), kOfxStatOK);
  EXPECT_EQ(send(kOfxActionUnload), kOfxStatOK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"destruct", "unload"}));
}

TEST_F(MainEntryTest, TheLifecycleActionsRunInOrderAndAnswerOK) {
  loadedInstance();
  // The fixture sends load, describe, describe in context and create instance. The last gives two
  // entries, because the effect is constructed inside the factory's createInstance. The 2 is the
  // value of the filter context.
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"load", "describe", "describeInContext:2", "createInstance:2", "construct"}));
  // The describe actions filed their descriptors under the uid, context 0 and filter.
  ASSERT_EQ(OFX::Private::effectDescriptors.count(kUid), 1u);
  // The size is checked before the lookups by context, because a subscript on a map adds a missing
  // key and would change it.
  EXPECT_EQ(OFX::Private::effectDescriptors[kUid].size(), 2u);
  EXPECT_NE(OFX::Private::effectDescriptors[kUid][OFX::eContextNone], nullptr);
  EXPECT_NE(OFX::Private::effectDescriptors[kUid][OFX::eContextFilter], nullptr);
}

TEST_F(MainEntryTest, RenderRegionsAndTimeDomainWriteWhatTheEffectAnswered) {
  Effect& instance = loadedInstance();
  // With false the two actions would answer the default status, as the table states.
  script.answer = true;
  ofxtest::PropertySet& in = host.makePropertySet("inArgs");
  layertest::defineActionArguments(in, kOfxImageEffectActionGetRegionOfDefinition);
  ofxtest::PropertySet& rod = host.makePropertySet("rod");
  rod.setAcceptsNewProperties(true);
  EXPECT_EQ(send(kOfxImageEffectActionGetRegionOfDefinition, instance.handle(), &in, &rod), kOfxStatOK);
  // The rectangle is one property of four doubles, in the order the effect gave them.
  EXPECT_EQ(rod.getDoubles(kOfxImageEffectPropRegionOfDefinition), (std::vector<double>{1, 2, 3, 4}));
  ofxtest::PropertySet& domain = host.makePropertySet("domain");
  domain.setAcceptsNewProperties(true);
  EXPECT_EQ(send(kOfxImageEffectActionGetTimeDomain, instance.handle(), nullptr, &domain), kOfxStatOK);
  EXPECT_EQ(domain.getDoubles(kOfxImageEffectPropFrameRange), (std::vector<double>{5, 6}));
}

TEST_F(MainEntryTest, ARequiredArgumentThatIsNullFailsTheActionBeforeTheEffect) {
  Effect& instance = loadedInstance();
  // One pattern for each argument, indexed by which. The action's name replaces the %s further
  // down, and the result must match the trace exactly, quote marks included.
  const char* names[3] = {"'Handle passed to '%s' is null.", "'inArgs' handle passed to '%s' is null.",
                          "'outArgs' handle passed to '%s' is null."};
  for (const InstanceAction& row : kInstanceActions) {
    for (int which = 0; which < 3; ++which) {
      // Only required arguments are tried: "RRN" gives rounds for handle and inArgs and skips
      // outArgs.
      if (row.pattern[which] != 'R') continue;
      SCOPED_TRACE(std::string(row.action) + " argument " + std::to_string(which));
      ofxtest::PropertySet& in = host.makePropertySet("inArgs");
      layertest::defineActionArguments(in, row.action);
      ofxtest::PropertySet& out = host.makePropertySet("outArgs");
      // Just one required argument is null in each round, and those the pattern wants null stay
      // null. The traced error can therefore only be about the argument under test.
      const void* handle = which == 0 ? nullptr : instance.handle();
      OfxPropertySetHandle inArgs = which == 1 || row.pattern[1] == 'N' ? nullptr : in.handle();
      OfxPropertySetHandle outArgs = which == 2 || row.pattern[2] == 'N' ? nullptr : out.handle();
      script.clearCalls();
      TraceFile trace;
      testing::internal::CaptureStderr();
      OfxStatus status = 0;
      // The status leaves through the captured variable, because stdoutOf returns the printed
      // text.
      std::string printed = stdoutOf([&] { status = plugin()->mainEntry(row.action, handle, inArgs, outArgs); });
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n");
      EXPECT_EQ(status, kOfxStatErrBadHandle);
      EXPECT_EQ(printed, "Caught OFX::Exception::Suite\n");
      // The check comes before the effect is called, so no operation may be recorded.
      EXPECT_TRUE(calls().empty());
      char line[256];
      // snprintf cuts a text that is too long instead of writing past the buffer; such a line
      // would then fail the comparison.
      std::snprintf(line, sizeof line, names[which], row.action);
      EXPECT_TRUE(hasLine(trace, std::string("    ERROR : ") + line)) << trace.text();
    }
  }
}

TEST_F(MainEntryTest, AnArgumentThatShouldBeNullOnlyWarns) {
  Effect& instance = loadedInstance();
  ofxtest::PropertySet& extra = host.makePropertySet("extra");
  TraceFile trace;
  // This action wants both sets null. Given ones are ignored apart from a warning for each, and
  // the operation still runs with its usual status.
  EXPECT_EQ(send(kOfxActionPurgeCaches, instance.handle(), &extra, &extra), kOfxStatReplyDefault);
  EXPECT_EQ(calls().back(), "purgeCaches");
  EXPECT_TRUE(hasLine(trace, "    WARNING : 'inArgs' Handle passed to 'OfxActionPurgeCaches' is not null."));
  EXPECT_TRUE(hasLine(trace, "    WARNING : 'outArgs' Handle passed to 'OfxActionPurgeCaches' is not null."));
  // Unload with a handle still unloads.
  EXPECT_EQ(send(kOfxActionUnload, instance.handle()), kOfxStatOK);
  EXPECT_EQ(calls().back(), "unload");
  EXPECT_TRUE(hasLine(trace, "    WARNING : Handle passed to 'OfxActionUnload' is not null."));
  // The unload emptied the descriptors in spite of the extra handle.
  EXPECT_EQ(OFX::Private::effectDescriptors[kUid].size(), 0u);
}

TEST_F(MainEntryTest, EachExceptionKindMapsToItsStatusAndLine) {
  struct Case {
    // Suite passes on the status it carries, here the one handed to throwFrom; the other kinds
    // have fixed statuses. BadAlloc is the one that prints nothing, and the last five share the
    // general failure.
    Throw kind;
    OfxStatus status;
    const char* printed;
  } cases[] = {
      {Throw::Suite, kOfxStatErrFormat, "Caught OFX::Exception::Suite\n"},
      {Throw::HostInadequate, kOfxStatErrMissingHostFeature, "Caught OFX::Exception::HostInadequate\n"},
      {Throw::PropertyUnknownToHost, kOfxStatErrMissingHostFeature, "Caught OFX::Exception::PropertyUnknownToHost\n"},
      {Throw::BadAlloc, kOfxStatErrMemory, ""},
      {Throw::PropertyValueIllegalToHost, kOfxStatFailed, "Caught Unknown exception\n"},
      {Throw::TypeRequest, kOfxStatFailed, "Caught Unknown exception\n"},
      {Throw::InvalidArgument, kOfxStatFailed, "Caught Unknown exception\n"},
      {Throw::RuntimeError, kOfxStatFailed, "Caught Unknown exception\n"},
      {Throw::Number, kOfxStatFailed, "Caught Unknown exception\n"},
  };
  Effect& instance = loadedInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Set anew for each case, always on render, the operation that row 0 reaches.
    script.throwFrom("render", c.kind, kOfxStatErrFormat);
    // Compared again after the call: the main entry must undo its indentation on the exception
    // path too, or each failed action would push later lines further right.
    int level = OFX::Log::indentLevel();
    OfxStatus status = 0;
    std::string printed = stdoutOf([&] { status = sendTo(instance, kInstanceActions[0]); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(OFX::Log::indentLevel(), level);
  }
}

TEST_F(MainEntryTest, TheTraceFramesEveryAction) {
  Effect& instance = loadedInstance();
  TraceFile trace;
  // The action is made to throw, so the test shows that the closing lines are written when an
  // exception ends the action as well.
  script.throwFrom("purgeCaches", Throw::Number);
  stdoutOf([&] { send(kOfxActionPurgeCaches, instance.handle()); });
  std::vector<std::string> lines = trace.lines();
  // Must stop the test when it fails, since size() - 2 below would wrap around on a shorter list.
  // The four are the line of stars, START, STOP and the empty line.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(80, '*'));
  EXPECT_EQ(lines[1], "START mainEntry (OfxActionPurgeCaches)");
  EXPECT_EQ(lines[lines.size() - 2], "STOP mainEntry (OfxActionPurgeCaches)");
  EXPECT_EQ(lines.back(), "");
  // Covers what lies between START and STOP, which is indented by at least one level. Adding 2 to
  // i instead of subtracting from the size avoids unsigned wrap-around.
  for (std::size_t i = 2; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 4), "    ") << lines[i];
}

TEST_F(MainEntryTest, UnknownAndNullActionNamesChangeNothing) {
  Effect& instance = loadedInstance();
  script.clearCalls();
  TraceFile trace;
  // Names are compared in full and with their case: this one lacks its last letter, the next is in
  // lower case. Neither is an error for the host, which gets the default reply, while the trace
  // does report it.
  EXPECT_EQ(send("OfxActionPurgeCache", instance.handle()), kOfxStatReplyDefault);
  EXPECT_EQ(send("ofxactionpurgecaches", instance.handle()), kOfxStatReplyDefault);
  EXPECT_EQ(send(nullptr, instance.handle()), kOfxStatReplyDefault);
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(hasLine(trace, "    ERROR : Unknown action 'OfxActionPurgeCache'."));
  EXPECT_TRUE(hasLine(trace, "    ERROR : Requested action was a null pointer."));
  // The first line of the frame is written for a null name too, with "(null)" in its place.
  EXPECT_TRUE(hasLine(trace, "START mainEntry ((null))"));
}

TEST_F(MainEntryTest, AUidWithoutAPluginFailsTheActionInsideTheEntry) {
  loadedInstance();
  TraceFile trace;
  // The cast gives the list a single element type; a bare nullptr would keep the compiler from
  // deducing it.
  for (const char* uid : {"net.ofxtest:LayerProbe11", "", static_cast<const char*>(nullptr)}) {
    OfxStatus status = 0;
    // The uid is looked up inside the entry's exception handling, so the failure comes back as a
    // status rather than as an exception in the host.
    std::string printed = stdoutOf([&] { status = mainEntry(kOfxActionLoad, nullptr, nullptr, nullptr, uid); });
    EXPECT_EQ(status, kOfxStatErrBadHandle);
    EXPECT_EQ(printed, "Caught OFX::Exception::Suite\n");
  }
  EXPECT_TRUE(hasLine(trace, "    ERROR : No plug-in is registered under the uid 'net.ofxtest:LayerProbe11'."));
  EXPECT_EQ(calls().back(), "construct");  // nothing reached the factory
}

TEST_F(MainEntryTest, NoActionLetsAnExceptionOutWhateverTheHandleOrArguments) {
  Effect& instance = loadedInstance();
  Effect& orphan = layer.makeInstance();  // never created: no instance recorded in it
  Effect& descriptor = layer.makeDescriptor();
  // Its address serves as a handle that this host never made.
  int foreign = 0;
  ofxtest::PropertySet& empty = host.makePropertySet("empty");
  // The handles run from none at all, through a foreign one, an instance without data and a
  // descriptor, to a working instance.
  const void* handles[] = {nullptr, &foreign, orphan.handle(), descriptor.handle(), instance.handle()};
  std::vector<const char*> actions;
  for (const InstanceAction& row : kInstanceActions) actions.push_back(row.action);
  actions.push_back(kOfxActionDescribe);
  actions.push_back(kOfxImageEffectActionDescribeInContext);
  // Create instance comes last, so the orphan still has no instance while the instance actions are
  // tried on it.
  actions.push_back(kOfxActionCreateInstance);
  // 22 actions on 5 handles, each with and without arguments, make 220 calls. The chief check is
  // that each of them returns, since an exception that got out would fail the test. The status is
  // checked only where the handle settles it.
  for (const char* action : actions) {
    for (const void* handle : handles) {
      for (OfxPropertySetHandle args : {static_cast<OfxPropertySetHandle>(nullptr), empty.handle()}) {
        SCOPED_TRACE(std::string(action) + (handle ? " with a handle" : " without a handle"));
        OfxStatus status = kOfxStatOK;
        // Each capture must end before the next begins, as the test library allows one on stderr
        // at a time.
        testing::internal::CaptureStderr();
        // The same set serves as inArgs and outArgs, whatever the action wants, so both missing
        // properties and unwanted arguments occur.
        stdoutOf([&] { status = plugin()->mainEntry(action, handle, args, args); });
        testing::internal::GetCapturedStderr();
        if (handle == nullptr || handle == &foreign) {
          EXPECT_EQ(status, kOfxStatErrBadHandle);
        }
        // An instance action on a handle that leads to no instance is refused.
        if (handle == orphan.handle() && args && std::string(action) != kOfxActionCreateInstance &&
            std::string(action) != kOfxActionDescribe &&
            std::string(action) != kOfxImageEffectActionDescribeInContext) {
          EXPECT_EQ(status, kOfxStatErrBadHandle);
        }
      }
    }
  }
}

TEST_F(MainEntryTest, DestroyingClearsTheInstanceDataAndAMissingInstanceIsNoError) {
  Effect& instance = loadedInstance();
  // The instance's pointer is kept in this property of the handle, and the instance actions depend
  // on finding it there.
  ASSERT_NE(instance.props.getPointer(kOfxPropInstanceData), nullptr);
  script.clearCalls();
  EXPECT_EQ(send(kOfxActionDestroyInstance, instance.handle()), kOfxStatOK);
  EXPECT_EQ(instance.props.getPointer(kOfxPropInstanceData), nullptr);
  EXPECT_EQ(calls(), std::vector<std::string>{"destruct"});
  // The property is null by now, so there is nothing to destroy. The action still answers OK, and
  // the unchanged call list shows that no second destruct ran.
  EXPECT_EQ(send(kOfxActionDestroyInstance, instance.handle()), kOfxStatOK);
  EXPECT_EQ(calls(), std::vector<std::string>{"destruct"});
  // An instance action on the destroyed handle is refused, not run through null.
  testing::internal::CaptureStderr();
  std::string printed =
      stdoutOf([&] { EXPECT_EQ(send(kOfxActionPurgeCaches, instance.handle()), kOfxStatErrBadHandle); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "Caught OFX::Exception::Suite\n");
}

TEST_F(MainEntryTest, ACreateInstanceThatGetsNoInstanceFailsWithExhaustedMemory) {
  ASSERT_EQ(load(), kOfxStatOK);
  Effect& instance = layer.makeInstance();
  // The factory now hands back no instance, which is answered like exhausted memory, with nothing
  // printed.
  script.createFails = true;
  std::string printed =
      stdoutOf([&] { EXPECT_EQ(send(kOfxActionCreateInstance, instance.handle()), kOfxStatErrMemory); });
  EXPECT_EQ(printed, "");
  // The failed attempt leaves the property null, so the same handle can be used again below.
  EXPECT_EQ(instance.props.getPointer(kOfxPropInstanceData), nullptr);
  script.createFails = false;
  EXPECT_EQ(send(kOfxActionCreateInstance, instance.handle()), kOfxStatOK);
  EXPECT_NE(instance.props.getPointer(kOfxPropInstanceData), nullptr);
}

TEST_F(MainEntryTest, DescribeActionsFileTheirDescriptorOnlyWhenTheFactoryReturns) {
  ASSERT_EQ(load(), kOfxStatOK);
  ofxtest::PropertySet& in = host.makePropertySet("inArgs");
  layertest::defineActionArguments(in, kOfxImageEffectActionDescribeInContext);
  // A reference into the layer's own map, so the checks below see each later filing.
  auto& filed = OFX::Private::effectDescriptors[kUid];
  EXPECT_EQ(send(kOfxImageEffectActionDescribeInContext, layer.makeDescriptor().handle(), &in), kOfxStatOK);
  // Kept for comparing addresses only; do not read through it once the second describe has
  // replaced the descriptor.
  OFX::ImageEffectDescriptor* first = filed[OFX::eContextFilter];
  EXPECT_EQ(send(kOfxImageEffectActionDescribeInContext, layer.makeDescriptor().handle(), &in), kOfxStatOK);
  EXPECT_NE(filed[OFX::eContextFilter], first);
  EXPECT_NE(filed[OFX::eContextFilter], nullptr);
  OFX::ImageEffectDescriptor* second = filed[OFX::eContextFilter];
  // From here on the factory throws for this context, and the exception's own status is what the
  // host gets.
  script.throwFrom("describeInContext:2", Throw::Suite, kOfxStatErrValue);
  stdoutOf([&] {
    testing::internal::CaptureStderr();
    EXPECT_EQ(send(kOfxImageEffectActionDescribeInContext, layer.makeDescriptor().handle(), &in), kOfxStatErrValue);
    testing::internal::GetCapturedStderr();
  });
  // The failed describe left the filed descriptor in place: a new one takes over only after the
  // factory has returned.
  EXPECT_EQ(filed[OFX::eContextFilter], second);
  // Asked with count, because a subscript would add the very key that must be absent.
  EXPECT_EQ(filed.count(OFX::eContextNone), 0u);
  // A context text the layer does not know fails the describe.
  in.defineString(kOfxImageEffectPropContext, {"OfxImageEffectContextFilter "});
  stdoutOf([&] {
    // The text differs from the filter context only by a space at its end, and that is enough to
    // be unknown.
    EXPECT_EQ(send(kOfxImageEffectActionDescribeInContext, layer.makeDescriptor().handle(), &in), kOfxStatFailed);
  });
}

TEST_F(MainEntryTest, TheFactorysLoadRunsOnlyAfterASuccessfulLoad) {
  host.withholdSuite(kOfxParameterSuite, 1);
  std::string printed = stdoutOf([&] { EXPECT_EQ(load(), kOfxStatErrMissingHostFeature); });
  EXPECT_EQ(printed, "Caught OFX::Exception::HostInadequate\n");
  EXPECT_TRUE(calls().empty());
  // The first load never reached the factory, so the exception is still to come when the second
  // load gets there.
  script.throwFrom("load", Throw::BadAlloc);
  host.provideSuite(kOfxParameterSuite, 1, &layer.parameter);
  EXPECT_EQ(load(), kOfxStatErrMemory);
  // The call is recorded before the exception is thrown. The single entry belongs to the second
  // load.
  EXPECT_EQ(calls(), std::vector<std::string>{"load"});
}
