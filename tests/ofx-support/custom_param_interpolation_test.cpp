// The custom-parameter interpolation entry on its failure paths: the host calls it
// outside the main entry, so it maps every failure to a status itself.
#include <gtest/gtest.h>

#include "ofx-support/custom_param_interpolation.h"
#include "ofx-support/suites.h"
#include "tests/host/property_store.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// An image-effect suite whose effect handles are their own property sets.
OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle *props) {
  *props = reinterpret_cast<OfxPropertySetHandle>(effect);
  return kOfxStatOK;
}

class CustomInterpolationTest : public testing::Test {
 protected:
  CustomInterpolationTest() : effect("effect", &log), in("in", &log), out("out", &log) {
    suite.getPropertySet = &getPropertySet;
    OFX::Private::propertySuite = ofxtest::propertySuiteV1();
    effect.definePointer(kOfxPropInstanceData, {nullptr});
    in.defineDouble(kOfxPropTime, {1}).defineString(kOfxParamPropCustomValue, {"a", "b"});
    out.defineString(kOfxParamPropCustomValue, {""});
  }
  ~CustomInterpolationTest() override {
    OFX::Private::propertySuite = nullptr;
    OFX::Private::imageEffectSuite = nullptr;
  }
  OfxStatus call(std::string &printed) {
    testing::internal::CaptureStdout();
    OfxStatus status = customParamIterpolationV1Entry(reinterpret_cast<OfxParamSetHandle>(effect.handle()),
                                                      in.handle(), out.handle());
    printed = testing::internal::GetCapturedStdout();
    return status;
  }

  OfxImageEffectSuiteV1 suite{};
  ofxtest::CallLog log;
  ofxtest::PropertySet effect, in, out;
};
}  // namespace

TEST_F(CustomInterpolationTest, AHandleWithoutAnInstanceFailsAsABadHandle) {
  OFX::Private::imageEffectSuite = &suite;
  TraceFile trace;
  std::string printed;
  EXPECT_EQ(call(printed), kOfxStatErrBadHandle);
  EXPECT_EQ(printed, "Caught OFX::Exception::Suite\n");
  EXPECT_EQ(out.getString(kOfxParamPropCustomValue), "");
  std::vector<std::string> lines = trace.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), std::string(80, '*'));
  EXPECT_EQ(lines[1], "START customParamIterpolationV1Entry");
  const std::string stop = "STOP customParamIterpolationV1Entry\n\n", text = trace.text();
  ASSERT_GE(text.size(), stop.size());
  EXPECT_EQ(text.substr(text.size() - stop.size()), stop);
}

TEST_F(CustomInterpolationTest, AHostWithoutTheImageEffectSuiteLacksAFeature) {
  std::string printed;
  EXPECT_EQ(call(printed), kOfxStatErrMissingHostFeature);
  EXPECT_EQ(printed, "Caught OFX::Exception::HostInadequate\n");
}
