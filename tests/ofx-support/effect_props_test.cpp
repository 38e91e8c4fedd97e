// From an effect handle to its property set and its instance.
#include <gtest/gtest.h>

#include "ofx-support/api/ofx.h"
#include "ofx-support/effect_props.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/suites.h"
#include "tests/host/property_store.h"
#include "tests/ofx-support/trace_file.h"

namespace {
// An effect handle of this test: the address of its property set, which the local
// image-effect suite answers (or the status a test sets).
OfxStatus answer = kOfxStatOK;
// The handle is simply cast back to the property set it was made from. When a test sets a failing
// status, props is left untouched, so the layer must look at the status first.
OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* props) {
  if (answer != kOfxStatOK) return answer;
  *props = reinterpret_cast<OfxPropertySetHandle>(h);
  return kOfxStatOK;
}

// Points the layer's global suites at this test's own and clears them afterwards, because the
// suite record dies with the fixture. The answer is reset as well, since it is a variable of the
// file and would carry over from one test to the next.
class EffectPropsTest : public testing::Test {
 protected:
  EffectPropsTest() {
    suite.getPropertySet = getPropertySet;
    OFX::Private::imageEffectSuite = &suite;
    OFX::Private::propertySuite = ofxtest::propertySuiteV1();
    answer = kOfxStatOK;
  }
  ~EffectPropsTest() override {
    OFX::Private::imageEffectSuite = nullptr;
    OFX::Private::propertySuite = nullptr;
  }
  OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(effect.handle()); }

  // Value-initialised, so every function but the one set in the constructor is null.
  OfxImageEffectSuiteV1 suite{};
  ofxtest::PropertySet effect{"effect"};
};
}  // namespace

TEST_F(EffectPropsTest, TheInstanceIsTheHandlesInstanceData) {
  int instance = 0;
  effect.definePointer(kOfxPropInstanceData, {&instance});
  EXPECT_EQ(OFX::Private::fetchEffectProps(handle()).propGetHandle(), effect.handle());
  EXPECT_EQ(static_cast<void*>(OFX::Private::getImageEffectInstance(handle())), &instance);
  EXPECT_EQ(static_cast<void*>(&OFX::Private::requireImageEffectInstance(handle())), &instance);
}

TEST_F(EffectPropsTest, AHandleWithoutAnInstanceIsReportedAndRefusedWhereOneIsNeeded) {
  // The property exists but holds null, which is not the same as a missing property: that case
  // throws even where no instance is required.
  effect.definePointer(kOfxPropInstanceData, {nullptr});
  TraceFile trace;
  EXPECT_EQ(OFX::Private::getImageEffectInstance(handle()), nullptr);
  testing::internal::CaptureStderr();
  try {
    OFX::Private::requireImageEffectInstance(handle());
    ADD_FAILURE() << "no exception";
  } catch (const OFX::Exception::Suite& e) {
    EXPECT_EQ(e.status(), kOfxStatErrBadHandle);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n");
  int errors = 0;
  for (const std::string& line : trace.lines())
    errors += line == "ERROR : Instance data handle in effect instance properties is NULL!";
  // One line from each call: the lenient one logs and returns null, the strict one logs and then
  // throws.
  EXPECT_EQ(errors, 2);
}

// Three stages can fail, each with its own exception: the host refuses the property set, the set
// lacks the instance property, or there is no suite to ask.
TEST_F(EffectPropsTest, HostFailuresAndAMissingSuiteBecomeExceptions) {
  effect.definePointer(kOfxPropInstanceData, {nullptr});
  answer = kOfxStatErrBadHandle;
  // The suite exception writes to standard error; the capture keeps that text out of the test's
  // output.
  testing::internal::CaptureStderr();
  EXPECT_THROW(OFX::Private::fetchEffectProps(handle()), OFX::Exception::Suite);
  testing::internal::GetCapturedStderr();
  // The host must answer again, or the next call would fail on the status before it came to the
  // missing property.
  answer = kOfxStatOK;
  effect.remove(kOfxPropInstanceData);
  EXPECT_THROW(OFX::Private::getImageEffectInstance(handle()), OFX::Exception::PropertyUnknownToHost);
  OFX::Private::imageEffectSuite = nullptr;
  EXPECT_THROW(OFX::Private::getImageEffectInstance(handle()), OFX::Exception::HostInadequate);
}
