// The custom-parameter interpolation entry on its failure paths: the host calls it
// outside the main entry, so it maps every failure to a status itself.
#include <gtest/gtest.h>

#include "ofx-support/custom_param_interpolation.h"
#include "ofx-support/suites.h"
#include "tests/host/property_store.h"
#include "tests/ofx-support/layer_fixture.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// An image-effect suite whose effect handles are their own property sets.
OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props) {
  *props = reinterpret_cast<OfxPropertySetHandle>(effect);
  return kOfxStatOK;
}

// Sets the layer's shared suite pointers by hand instead of loading an effect. The image-effect
// suite is left to each test, so that its absence can be tested as well.
class CustomInterpolationTest : public testing::Test {
 protected:
  CustomInterpolationTest() : effect("effect", &log), in("in", &log), out("out", &log) {
    suite.getPropertySet = &getPropertySet;
    OFX::Private::propertySuite = ofxtest::propertySuiteV1();
    // A null instance pointer is what makes the handle one without an instance.
    effect.definePointer(kOfxPropInstanceData, {nullptr});
    in.defineDouble(kOfxPropTime, {1}).defineString(kOfxParamPropCustomValue, {"a", "b"});
    out.defineString(kOfxParamPropCustomValue, {""});
  }
  ~CustomInterpolationTest() override {
    // These pointers outlive the fixture, while `suite` is one of its members; left set, they
    // would point to a destroyed object in the next test.
    OFX::Private::propertySuite = nullptr;
    OFX::Private::imageEffectSuite = nullptr;
  }
  OfxStatus call(std::string& printed) {
    testing::internal::CaptureStdout();
    OfxStatus status =
        customParamIterpolationV1Entry(reinterpret_cast<OfxParamSetHandle>(effect.handle()), in.handle(), out.handle());
    printed = testing::internal::GetCapturedStdout();
    return status;
  }

  OfxImageEffectSuiteV1 suite{};
  // Declared before the property sets, which keep its address, so that it is built first and
  // destroyed last.
  ofxtest::CallLog log;
  ofxtest::PropertySet effect, in, out;
};
}  // namespace

TEST_F(CustomInterpolationTest, AHandleWithoutAnInstanceFailsAsABadHandle) {
  OFX::Private::imageEffectSuite = &suite;
  // Opened before the call, so the entry's opening lines are in it.
  TraceFile trace;
  std::string printed;
  EXPECT_EQ(call(printed), kOfxStatErrBadHandle);
  EXPECT_EQ(printed, "Caught OFX::Exception::Suite\n");
  EXPECT_EQ(out.getString(kOfxParamPropCustomValue), "");
  std::vector<std::string> lines = trace.lines();
  // Guards the indexing below, which does not check its range.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), std::string(80, '*'));
  EXPECT_EQ(lines[1], "START customParamIterpolationV1Entry");
  const std::string stop = "STOP customParamIterpolationV1Entry\n\n", text = trace.text();
  // With a shorter text the unsigned subtraction below would wrap to a huge position and `substr`
  // would throw.
  ASSERT_GE(text.size(), stop.size());
  EXPECT_EQ(text.substr(text.size() - stop.size()), stop);
}

TEST_F(CustomInterpolationTest, AHostWithoutTheImageEffectSuiteLacksAFeature) {
  std::string printed;
  EXPECT_EQ(call(printed), kOfxStatErrMissingHostFeature);
  EXPECT_EQ(printed, "Caught OFX::Exception::HostInadequate\n");
}

namespace {
// The entry against a real effect instance made through the main entry; the test
// effect keeps the default interpolation, which answers the first value.
class CustomInterpolationOfAnInstance : public layertest::LayerTest {
 protected:
  CustomInterpolationOfAnInstance()
      : instance(loadedInstance()), in(host.makePropertySet("in")), out(host.makePropertySet("out")) {
    in.defineDouble(kOfxPropTime, {1.5})
        .defineString(kOfxParamPropCustomValue, {"first", "second"})
        .defineDouble(kOfxParamPropInterpolationTime, {1, 2})
        .defineDouble(kOfxParamPropInterpolationAmount, {0.5})
        .defineString(kOfxPropName, {"curve"});
    out.defineString(kOfxParamPropCustomValue, {""});
  }
  OfxStatus call(std::string& printed) {
    OfxStatus status = 0;
    // The status leaves the lambda through the captured reference, as the helper's own result is
    // the printed text.
    printed = layertest::stdoutOf([&] {
      status = customParamIterpolationV1Entry(reinterpret_cast<OfxParamSetHandle>(instance.handle()), in.handle(),
                                              out.handle());
    });
    return status;
  }

  layertest::Effect& instance;
  ofxtest::PropertySet &in, &out;
};
}  // namespace

TEST_F(CustomInterpolationOfAnInstance, TheDefaultWritesTheFirstValueAndAnswersReplyDefault) {
  std::string printed;
  EXPECT_EQ(call(printed), kOfxStatReplyDefault);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(out.getString(kOfxParamPropCustomValue), "first");
}

// A failing read maps to the status and the line the main entry gives the same
// exception, and nothing is written to the out-arguments.
TEST_F(CustomInterpolationOfAnInstance, AFailingReadMapsAsTheMainEntryMapsIt) {
  struct Case {
    // `injected` is what the host's property read returns, and `status` what the entry must
    // answer. An unknown property turns into a missing host feature, and a bad value into a plain
    // failure through the catch-all. Memory and bad index keep their own status, memory without
    // printing a line.
    OfxStatus injected;
    OfxStatus status;
    const char* printed;
  } cases[] = {
      {kOfxStatErrUnknown, kOfxStatErrMissingHostFeature, "Caught OFX::Exception::PropertyUnknownToHost\n"},
      {kOfxStatErrMemory, kOfxStatErrMemory, ""},
      {kOfxStatErrValue, kOfxStatFailed, "Caught Unknown exception\n"},
      {kOfxStatErrBadIndex, kOfxStatErrBadIndex, "Caught OFX::Exception::Suite\n"},
  };
  for (const Case& c : cases) {
    // Names the injected status in any failure message, since all rows share the same checks.
    SCOPED_TRACE(c.injected);
    in.injectStatus(kOfxParamPropInterpolationAmount, c.injected);
    std::string printed;
    testing::internal::CaptureStderr();
    EXPECT_EQ(call(printed), c.status);
    // Ends the capture started above and drops its text; only standard output is compared here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, c.printed);
    // `out` is not reset between rows, so a write in one row would also show in the later ones.
    EXPECT_EQ(out.getString(kOfxParamPropCustomValue), "");
  }
}
