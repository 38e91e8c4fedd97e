// The parameters the effect declares, through the test host's parameter suite: every
// definition and property write of the table, in order, and what a refusing host
// stops.
#include <gtest/gtest.h>

#include "effect/stereoscopic3d_adjust_params.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/suites.h"
#include "tests/effect/expected_description.h"
#include "tests/host/param_suite.h"
#include "tests/host/test_host.h"

namespace {

class ParamDescription : public testing::Test {
 protected:
  ParamDescription() : params(host.extension<ofxtest::ParamSuite>()), set(params.makeParamSet("descriptor")) {
    OFX::Private::propertySuite = ofxtest::propertySuiteV1();
    OFX::Private::parameterSuite = &params.table();
    desc.setParamSetHandle(set.handle());
    host.log().clear();
  }
  ~ParamDescription() override {
    OFX::Private::propertySuite = nullptr;
    OFX::Private::parameterSuite = nullptr;
  }

  ofxtest::TestHost host;
  ofxtest::ParamSuite& params;
  ofxtest::HostParamSet& set;
  OFX::ParamSetDescriptor desc;
};

}  // namespace

TEST_F(ParamDescription, TheTableInOrder) {
  describeStereoscopic3DAdjustParams(desc);
  const std::vector<Write> expected = expectedParamWrites("descriptor"), actual = writesOf(host.log().calls());
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "write " << i;

  // The host's own view: fifteen parameters, the vertical offset only under its exact
  // name with the two blanks.
  ASSERT_EQ(set.params().size(), 15u);
  EXPECT_NE(set.find("\xE5\x9E\x82\xE7\x9B\xB4  "), nullptr);
  EXPECT_EQ(set.find("\xE5\x9E\x82\xE7\x9B\xB4"), nullptr);
  EXPECT_EQ(set.find("\xE5\x9E\x82\xE7\x9B\xB4 "), nullptr);
}

TEST_F(ParamDescription, AHostFailureEndsTheDescriptionAtThatCall) {
  // The fifth definition (Keystone) fails: nothing after it is declared.
  params.fail("paramDefine", ofxtest::ParamSuite::Failure{kOfxStatFailed, 4, false});
  EXPECT_THROW(describeStereoscopic3DAdjustParams(desc), OFX::Exception::Suite);
  const std::vector<Write> actual = writesOf(host.log().calls());
  ASSERT_FALSE(actual.empty());
  EXPECT_EQ(actual.back().set, "Zoom");
  EXPECT_EQ(set.params().size(), 4u);
}
