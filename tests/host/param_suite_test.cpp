// The test host's parameter and keyframe suites through their raw function tables:
// definition, instances made from descriptions, the value and key model, failure
// injection and bad handles.
#include <gtest/gtest.h>

#include "ofx-support/api/ofx.h"
#include "tests/host/keyframe_suite.h"
#include "tests/host/param_suite.h"

using namespace ofxtest;

namespace {
// Each test reaches the suite from two sides: `suite` is the raw function table as a plug-in gets
// it, while `params` and `described` are the host-side objects whose state those calls read and
// change.
class HostParamSuiteTest : public testing::Test {
 protected:
  // `host` has to stay the first member: members are built in declaration order, and the other
  // three are references obtained from it.
  HostParamSuiteTest()
      : params(host.extension<ParamSuite>()),
        suite(*static_cast<const OfxParameterSuiteV1*>(host.providedSuite(kOfxParameterSuite, 1))),
        described(params.makeParamSet("descriptors")) {}

  // Checks the status and returns whatever the call left in `props`, which starts as null.
  OfxPropertySetHandle define(const char* type, const char* name, OfxStatus expected = kOfxStatOK) {
    OfxPropertySetHandle props = nullptr;
    EXPECT_EQ(suite.paramDefine(described.handle(), type, name, &props), expected) << name;
    return props;
  }

  TestHost host;
  ParamSuite& params;
  const OfxParameterSuiteV1& suite;
  HostParamSet& described;
};
}  // namespace

TEST_F(HostParamSuiteTest, DefinitionsGiveEachTypeItsPropertiesAndInstancesCopyThem) {
  // The host hands out the suite's own table, not a copy, so later edits to the table show through
  // `suite` as well.
  EXPECT_EQ(&suite, &params.table());
  OfxPropertySetHandle props = define(kOfxParamTypeDouble2D, "Offset");
  PropertySet* p = PropertySet::fromHandle(props);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getString(kOfxParamPropType), kOfxParamTypeDouble2D);
  EXPECT_EQ(p->getString(kOfxPropType), kOfxTypeParameter);
  EXPECT_EQ(p->getStrings(kOfxParamPropDimensionLabel), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(p->getDoubles(kOfxParamPropDefault), (std::vector<double>{0, 0}));
  // A repeated name and an unknown type are refused with different statuses. Neither adds a
  // parameter, which the final count of two (Offset and Flip) relies on.
  define(kOfxParamTypeDouble2D, "Offset", kOfxStatErrExists);
  define("OfxParamTypeNothing", "Other", kOfxStatErrUnknown);
  define(kOfxParamTypeChoice, "Flip");

  // Defaults are fixed in size; lists grow.
  const OfxPropertySuiteV1& ps = *propertySuiteV1();
  // A 2D double has defaults at indices 0 and 1 only, so index 2 is refused, whereas the choice
  // options below grow one by one.
  EXPECT_EQ(ps.propSetDouble(props, kOfxParamPropDefault, 2, 1.0), kOfxStatErrBadIndex);
  EXPECT_EQ(ps.propSetDouble(props, kOfxParamPropDefault, 1, 0.5), kOfxStatOK);
  OfxPropertySetHandle flip = described.find("Flip")->props().handle();
  EXPECT_EQ(ps.propSetString(flip, kOfxParamPropChoiceOption, 0, "none"), kOfxStatOK);
  EXPECT_EQ(ps.propSetString(flip, kOfxParamPropChoiceOption, 1, "left"), kOfxStatOK);

  // Instantiating comes after the property edits because the instance takes its properties and
  // defaults from the descriptions as they stand at this moment.
  HostParamSet& instance = params.instantiate(described, "instance");
  HostParam* offset = instance.find("Offset");
  ASSERT_NE(offset, nullptr);
  EXPECT_NE(offset, described.find("Offset"));
  // The copy is not verbatim: the type property changes from parameter to parameter instance.
  EXPECT_EQ(offset->props().getString(kOfxPropType), kOfxTypeParameterInstance);
  // No value was ever set on this parameter; 0.5 comes from the default written at index 1 above.
  EXPECT_EQ(offset->staticValue().numbers, (std::vector<double>{0, 0.5}));
  EXPECT_EQ(instance.find("Flip")->props().getStrings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"none", "left"}));
  EXPECT_EQ(instance.params().size(), 2u);
}

TEST_F(HostParamSuiteTest, KeysInterpolateHoldAndCopy) {
  HostParam& d = *described.add("D", kOfxParamTypeDouble);
  HostParam& i = *described.add("I", kOfxParamTypeInteger);
  HostParam& s = *described.add("S", kOfxParamTypeString);
  // The double and the integer get the same keys, 0 at time 0 and 10 at time 4, a slope of 2.5 per
  // unit. At time 1 the double therefore reads 2.5 and the integer rounds that to 3.
  for (HostParam* p : {&d, &i}) {
    ParamValue zero, ten;
    zero.numbers = {0};
    ten.numbers = {10};
    p->setKey(0, zero);
    p->setKey(4, ten);
  }
  EXPECT_EQ(d.valueAt(1).numbers, (std::vector<double>{2.5}));
  EXPECT_EQ(i.valueAt(1).numbers, (std::vector<double>{3}));
  EXPECT_EQ(d.valueAt(-1).numbers, (std::vector<double>{0}));
  EXPECT_EQ(d.valueAt(5).numbers, (std::vector<double>{10}));
  EXPECT_TRUE(d.setKeyInterpolation(0, kOfxZorvaKeyframeInterpolationHold));
  // There is no key at time 1, and setting an interpolation reports that instead of making one.
  EXPECT_FALSE(d.setKeyInterpolation(1, kOfxZorvaKeyframeInterpolationHold));
  // Linear interpolation would give 8.75 here; the held key keeps 0 right up to time 4.
  EXPECT_EQ(d.valueAt(3.5).numbers, (std::vector<double>{0}));
  // The held segment from 0 to 4 adds nothing, and the last key's 10 extends over the two units
  // from 4 to 6, giving 20.
  EXPECT_EQ(d.integral(0, 6), (std::vector<double>{20}));
  EXPECT_EQ(d.props().getInt(kOfxParamPropIsAnimating), 1);

  ParamValue a, b;
  a.text = "a";
  b.text = "b";
  s.setKey(1, a);
  s.setKey(2, b);
  // Texts step, so 1.9 still reads the key at 1. Time 0 lies before the first key and takes that
  // key's text too.
  EXPECT_EQ(s.valueAt(1.9).text, "a");
  EXPECT_EQ(s.valueAt(0).text, "a");

  HostParam& copy = *described.add("Copy", kOfxParamTypeDouble);
  OfxRangeD range{3, 5};
  // The range selects by source time and the offset is added afterwards: of the keys at 0 and 4
  // only 4 lies in 3..5, and it lands at 4 + 10 = 14.
  EXPECT_EQ(suite.paramCopy(copy.handle(), d.handle(), 10, &range), kOfxStatOK);
  ASSERT_EQ(copy.keys().size(), 1u);
  EXPECT_EQ(copy.keys()[0].time, 14);
  // A double cannot be copied into a string parameter, so the kinds must match.
  EXPECT_EQ(suite.paramCopy(s.handle(), d.handle(), 0, nullptr), kOfxStatErrValue);
  EXPECT_EQ(suite.paramDeleteAllKeys(d.handle()), kOfxStatOK);
  EXPECT_EQ(d.props().getInt(kOfxParamPropIsAnimating), 0);
}

TEST_F(HostParamSuiteTest, FailuresRemovalsCallbacksAndBadHandles) {
  HostParam& d = *described.add("D", kOfxParamTypeDouble);
  d.setNumbers({0.5});
  double v = 0;
  // Two calls pass before the status is answered, so the third is the first to fail.
  params.fail("paramGetValue", ParamSuite::Failure{kOfxStatErrFatal, 2, false});
  EXPECT_EQ(suite.paramGetValue(d.handle(), &v), kOfxStatOK);
  EXPECT_EQ(suite.paramGetValue(d.handle(), &v), kOfxStatOK);
  // Reset so that the check after the failing call can tell an untouched output from an earlier
  // 0.5.
  v = 0;
  EXPECT_EQ(suite.paramGetValue(d.handle(), &v), kOfxStatErrFatal);
  EXPECT_EQ(v, 0);
  // With `stillActs` the value is written before the status is answered; `v` is still 0 from the
  // previous check, so reading 0.5 proves the write.
  params.fail("paramGetValue", ParamSuite::Failure{kOfxStatReplyNo, 0, true});
  EXPECT_EQ(suite.paramGetValue(d.handle(), &v), kOfxStatReplyNo);
  EXPECT_EQ(v, 0.5);
  params.clearFailures();

  int called = 0;
  // The callback is used up by the first call, so two calls leave the count at 1.
  params.afterNextCall("paramSetValue", [&] { ++called; });
  EXPECT_EQ(suite.paramSetValue(d.handle(), 0.25), kOfxStatOK);
  EXPECT_EQ(suite.paramSetValue(d.handle(), 0.75), kOfxStatOK);
  EXPECT_EQ(called, 1);

  params.removeFunction("paramGetIntegral");
  EXPECT_EQ(params.table().paramGetIntegral, nullptr);
  // A misspelt function name throws, so a test cannot silently remove nothing.
  EXPECT_THROW(params.removeFunction("paramNothing"), std::invalid_argument);
  params.restoreFunctions();
  EXPECT_NE(params.table().paramGetIntegral, nullptr);

  // A non-null address that belongs to no parameter or set: a plain null check would not catch it.
  int dummy = 0;
  auto* bad = reinterpret_cast<OfxParamHandle>(&dummy);
  EXPECT_EQ(suite.paramGetValue(bad, &v), kOfxStatErrBadHandle);
  // The output pointer is null as well, yet the answer is about the handle.
  EXPECT_EQ(suite.paramGetNumKeys(bad, nullptr), kOfxStatErrBadHandle);
  EXPECT_EQ(suite.paramEditBegin(reinterpret_cast<OfxParamSetHandle>(&dummy), "x"), kOfxStatErrBadHandle);
  // A group carries no value, so there is nothing to set even though its handle is good.
  EXPECT_EQ(suite.paramSetValue(described.add("G", kOfxParamTypeGroup)->handle(), 1), kOfxStatErrUnsupported);

  std::vector<Call> calls = host.log().calls();
  ASSERT_FALSE(calls.empty());
  // The refused call on the group is the last entry, which shows that failing calls are logged
  // too.
  EXPECT_EQ(calls.back().op, "paramSetValue");
  EXPECT_EQ(calls.back().set, "G");
}

TEST_F(HostParamSuiteTest, TheKeyframeSuiteReadsAndSetsKeyInterpolations) {
  const OfxZorvaKeyframeSuiteV1& keys = *host.extension<KeyframeSuite>().table();
  EXPECT_EQ(host.providedSuite(kOfxZorvaKeyframeSuite, 1), &keys);
  HostParam& d = *described.add("D", kOfxParamTypeDouble);
  ParamValue one;
  one.numbers = {1};
  d.setKey(2, one);
  char* text = nullptr;
  // The key was made without naming an interpolation, so this reads the Linear that new keys start
  // with.
  EXPECT_EQ(keys.paramGetKeyInterpolation(d.handle(), 2, &text), kOfxStatOK);
  EXPECT_STREQ(text, kOfxZorvaKeyframeInterpolationLinear);
  EXPECT_EQ(keys.paramGetKeyInterpolation(d.handle(), 3, &text), kOfxStatFailed);
  // Only the full interpolation texts are accepted. A bad text answers kOfxStatErrValue, while a
  // good text at a time without a key answers kOfxStatFailed.
  EXPECT_EQ(keys.paramSetKeyInterpolation(d.handle(), 2, "Hold"), kOfxStatErrValue);
  EXPECT_EQ(keys.paramSetKeyInterpolation(d.handle(), 2, nullptr), kOfxStatErrValue);
  EXPECT_EQ(keys.paramSetKeyInterpolation(d.handle(), 3, kOfxZorvaKeyframeInterpolationHold), kOfxStatFailed);
  EXPECT_EQ(keys.paramSetKeyInterpolation(d.handle(), 2, kOfxZorvaKeyframeInterpolationSplit), kOfxStatOK);
  EXPECT_EQ(d.keys()[0].interpolation, kOfxZorvaKeyframeInterpolationSplit);
  EXPECT_EQ(keys.reserved1(), kOfxStatErrUnsupported);
  // The same read succeeded above, so the new status can only come from the injected failure.
  host.extension<KeyframeSuite>().fail("paramGetKeyInterpolation", kOfxStatErrMemory);
  EXPECT_EQ(keys.paramGetKeyInterpolation(d.handle(), 2, &text), kOfxStatErrMemory);
}
