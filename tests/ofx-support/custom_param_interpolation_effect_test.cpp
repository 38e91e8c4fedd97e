// The custom-parameter interpolation entry against an effect that interpolates: the
// record and the name it receives, and its own answer in the out-arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx-support/custom_param_interpolation.h"
#include "tests/ofx-support/effect_fixture.h"

namespace {
// An effect that keeps what its interpolation receives, and can answer its own text.
class InterpolatingEffect : public effecttest::TestEffect {
 public:
  using effecttest::TestEffect::TestEffect;
  // Keeps copies of what it was given, so the test can look at them after the entry has returned.
  // While `answer` is empty the base class answers, which gives the first value; otherwise
  // `answer` wins.
  std::string interpolateCustomParam(const OFX::InterpolateCustomArgs& args, const std::string& name) override {
    received.push_back(args);
    names.push_back(name);
    return answer.empty() ? OFX::ImageEffect::interpolateCustomParam(args, name) : answer;
  }
  std::string answer;
  std::vector<OFX::InterpolateCustomArgs> received;
  std::vector<std::string> names;
};

// The entry has to find `effect` from a bare handle, so the effect is built on the host instance
// whose handle `call` passes, cast to a parameter-set handle.
class CustomInterpolationEffectTest : public effecttest::EffectLayerTest {
 protected:
  CustomInterpolationEffectTest()
      : hostInstance(effects.makeInstance(kOfxImageEffectContextFilter)),
        effect(hostInstance.handle()),
        in("in", &host.log()),
        out("out", &host.log()) {
    // Two-element properties fill the paired fields in order: "from" and "to" become `value1` and
    // `value2`, 10.0 and 20.0 the two key times. The amount agrees with them: (12.25 - 10) / (20 -
    // 10) = 0.225.
    in.defineDouble(kOfxPropTime, {12.25})
        .defineString(kOfxParamPropCustomValue, {"from", "to"})
        .defineDouble(kOfxParamPropInterpolationTime, {10.0, 20.0})
        .defineDouble(kOfxParamPropInterpolationAmount, {0.225})
        .defineString(kOfxPropName, {"Curve"});
    // A marker that neither answer equals, so a missing write shows.
    out.defineString(kOfxParamPropCustomValue, {"untouched"});
  }
  OfxStatus call(std::string& printed) {
    testing::internal::CaptureStdout();
    OfxStatus status = customParamIterpolationV1Entry(reinterpret_cast<OfxParamSetHandle>(hostInstance.handle()),
                                                      in.handle(), out.handle());
    printed = testing::internal::GetCapturedStdout();
    return status;
  }

  ofxtest::HostEffectInstance& hostInstance;
  InterpolatingEffect effect;
  ofxtest::PropertySet in, out;
};
}  // namespace

TEST_F(CustomInterpolationEffectTest, TheEffectReceivesEveryValueInItsFieldAndItsAnswerIsWritten) {
  std::string printed;
  EXPECT_EQ(call(printed), kOfxStatReplyDefault);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(out.getStrings(kOfxParamPropCustomValue), std::vector<std::string>{"from"});
  ASSERT_EQ(effect.received.size(), 1u);
  // Refers into a vector that the second call extends, so it must not be used after that call.
  const OFX::InterpolateCustomArgs& args = effect.received[0];
  EXPECT_EQ(args.time, 12.25);
  EXPECT_EQ(args.value1, "from");
  EXPECT_EQ(args.value2, "to");
  EXPECT_EQ(args.keyTime1, 10.0);
  EXPECT_EQ(args.keyTime2, 20.0);
  EXPECT_EQ(args.amount, 0.225);
  EXPECT_EQ(effect.names, std::vector<std::string>{"Curve"});

  effect.answer = "between";
  EXPECT_EQ(call(printed), kOfxStatReplyDefault);
  EXPECT_EQ(out.getStrings(kOfxParamPropCustomValue), std::vector<std::string>{"between"});
}
