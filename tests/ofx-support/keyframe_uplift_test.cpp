// The keyframe uplift's per-key readers, used as an effect uses them: during its
// keyframeUplift, against the action's in-arguments.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "ofx-support/actions.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/param_fixture.h"

namespace {
// Runs the keyframe uplift action on a host instance whose in-arguments the fixture fills by hand,
// then compares what the effect read with what was put in. The fixture's effect is built on the
// instance's handle, so the action reaches its handler, which notes the key count, runs an
// optional hook and then stores one record per key. Tests either inspect those records and the
// host's call log, or use the hook to make a single reading fail inside the handler.
struct Key {
  void* data;
  int length;
  double time;
  OFX::KeyframeInterpolationEnum interpolation;
};

// An effect that reads every key of the uplift it receives.
class UpliftEffect : public effecttest::TestEffect {
 public:
  using effecttest::TestEffect::TestEffect;
  void keyframeUplift(const OFX::KeyframeUpliftArgs& args) override {
    count = args.keyframeCount;
    // The hook runs before the loop, so a hook that throws leaves keys empty and keeps the loop
    // from raising an error of its own on arguments made bad on purpose.
    if (during) during(args);
    for (int i = 0; i < args.keyframeCount; ++i)
      keys.push_back({args.getKeyframeData(i), args.getKeyframeDataLength(i), args.getKeyframeTime(i),
                      args.getKeyframeInterpolation(i)});
  }
  // Starts at -1, which no key count equals, so a handler that never ran differs from an uplift
  // with zero keys.
  int count = -1;
  std::vector<Key> keys;
  std::function<void(const OFX::KeyframeUpliftArgs&)> during;
};

class KeyframeUpliftTest : public effecttest::EffectLayerTest {
 protected:
  KeyframeUpliftTest()
      : hostInstance(effects.makeInstance(kOfxImageEffectContextFilter)),
        effect(hostInstance.handle()),
        in("in", &host.log()) {
    // The same index in each per-key property describes one key: key 1 is &blocks[1], length 8,
    // time 10.0, Smooth.
    in.definePointer(kOfxPropZorvaUpliftKeyframeData, {&blocks[0], &blocks[1], &blocks[2]})
        .defineInt(kOfxPropZorvaUpliftKeyframeDataLength, {4, 8, 12})
        .defineDouble(kOfxPropZorvaUpliftKeyframeTime, {0.0, 10.0, 25.5})
        .defineString(kOfxPropZorvaUpliftKeyframeInterpolation,
                      {"OfxZorvaKeyframeInterpolationLinear", "OfxZorvaKeyframeInterpolationSmooth",
                       "OfxZorvaKeyframeInterpolationHold"})
        .defineString(kOfxImageEffectPropZorvaUpliftGUID, {"{uplift}"});
  }
  // Calls the action function directly, not through the plug-in's main entry, so what the handler
  // throws arrives in the test.
  void uplift() { OFX::Private::keyframeUpliftAction(hostInstance.handle(), OFX::PropertySet(in.handle())); }

  // Must stay declared before effect, whose constructor takes this instance's handle.
  ofxtest::HostEffectInstance& hostInstance;
  UpliftEffect effect;
  ofxtest::PropertySet in;
  // Only the addresses matter. The lengths declared for them, such as 12 for the third, don't
  // match one int, so nothing may read through them by length.
  int blocks[3] = {};
};
}  // namespace

TEST_F(KeyframeUpliftTest, EveryKeyIsReadAtItsOwnIndex) {
  uplift();
  EXPECT_EQ(effect.count, 3);
  // Has to be an ASSERT: the loop below indexes keys and would run past a shorter vector.
  ASSERT_EQ(effect.keys.size(), 3u);
  const OFX::KeyframeInterpolationEnum expected[] = {
      OFX::eKeyframeInterpolationLinear, OFX::eKeyframeInterpolationSmooth, OFX::eKeyframeInterpolationHold};
  const double times[] = {0.0, 10.0, 25.5};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(effect.keys[i].data, &blocks[i]);
    EXPECT_EQ(effect.keys[i].length, 4 * (i + 1));
    EXPECT_EQ(effect.keys[i].time, times[i]);
    EXPECT_EQ(effect.keys[i].interpolation, expected[i]);
  }
  // Pins the enumerator's number too: Hold is third in the list, yet its value is 6.
  EXPECT_EQ(static_cast<int>(effect.keys[2].interpolation), 6);
  // A reader that fetched all three times on every call would log index 2 three times; one entry
  // shows that each call reads just its own element.
  int timeReadsAt2 = 0;
  for (const ofxtest::Call& call : host.log().calls())
    if (call.op == "getDouble" && call.property == kOfxPropZorvaUpliftKeyframeTime && call.index == 2) ++timeReadsAt2;
  EXPECT_EQ(timeReadsAt2, 1);
}

TEST_F(KeyframeUpliftTest, AReaderOutsideTheKeysOrAnUnknownInterpolationRaisesIntoTheEffect) {
  struct Case {
    const char* what;
    std::function<void(const OFX::KeyframeUpliftArgs&)> read;
    Raised::Kind kind;
  };
  // With three keys, 3 is one past the end and -1 is before the start, so the suite refuses both.
  // Index 1 of the interpolations exists but holds an unknown name, hence the different kind.
  const Case cases[] = {
      {"data", [](const OFX::KeyframeUpliftArgs& a) { a.getKeyframeData(3); }, Raised::Suite},
      {"length", [](const OFX::KeyframeUpliftArgs& a) { a.getKeyframeDataLength(-1); }, Raised::Suite},
      {"time", [](const OFX::KeyframeUpliftArgs& a) { a.getKeyframeTime(3); }, Raised::Suite},
      {"interpolation", [](const OFX::KeyframeUpliftArgs& a) { a.getKeyframeInterpolation(1); },
       Raised::InvalidArgument},
  };
  in.defineString(kOfxPropZorvaUpliftKeyframeInterpolation,
                  {"OfxZorvaKeyframeInterpolationLinear", "OfxZorvaKeyframeInterpolationWobbly"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    effect.during = [&](const OFX::KeyframeUpliftArgs& args) {
      // Caught inside the handler, which shows that the error surfaces in the effect's own code
      // and not just in the action's caller.
      Raised r = raisedBy([&] { c.read(args); });
      EXPECT_EQ(r.kind, c.kind);
      if (c.kind == Raised::Suite) {
        EXPECT_EQ(r.status, kOfxStatErrBadIndex);
      }
      throw std::runtime_error("stop");
    };
    // Also proves that the hook ran; otherwise the expectations inside it could be skipped
    // unnoticed.
    EXPECT_THROW(uplift(), std::runtime_error);
  }
}

TEST_F(KeyframeUpliftTest, AKeyPropertyTheHostLacksRaisesAsUnknown) {
  // The handler asks for key 0's data first and its length next, so the error has to name this
  // property.
  in.remove(kOfxPropZorvaUpliftKeyframeDataLength);
  Raised r = raisedBy([&] { uplift(); });
  EXPECT_EQ(r.kind, Raised::UnknownToHost);
  EXPECT_EQ(r.what, kOfxPropZorvaUpliftKeyframeDataLength);
}
