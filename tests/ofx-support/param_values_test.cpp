// Parameter values by type: reads and writes now and at a time, keys, derivatives and
// integrals, against the test host's stored values and keys; the presence tests of
// the optional functions; and the type-specific properties.
#include <gtest/gtest.h>

#include <functional>

#include "ofx-support/param_set.h"
#include "tests/ofx-support/param_fixture.h"

using namespace OFX;

namespace {
// Each host parameter here is named by its own type string, so one constant such as
// kOfxParamTypeDouble both fetches the layer's object through set and finds the stored side
// through hostParam.
class ParamValuesTest : public ParamTest {
 protected:
  // hostSet is a reference bound in the initialiser list; params comes from the ParamTest base,
  // which is constructed first.
  ParamValuesTest() : hostSet(params.makeParamSet("instance", true)) {
    const char* types[] = {kOfxParamTypeString, kOfxParamTypeInteger,  kOfxParamTypeInteger2D, kOfxParamTypeInteger3D,
                           kOfxParamTypeDouble, kOfxParamTypeDouble2D, kOfxParamTypeDouble3D,  kOfxParamTypeRGB,
                           kOfxParamTypeRGBA,   kOfxParamTypeBoolean,  kOfxParamTypeChoice,    kOfxParamTypeCustom,
                           kOfxParamTypeGroup,  kOfxParamTypeImage};
    for (const char* type : types) hostSet.add(type, type);
    // The layer's set must be bound to the host's handle before a test fetches, since the fetches
    // look the parameters up through it.
    set.setParamSetHandle(hostSet.handle());
  }
  // The result of find is dereferenced unchecked, so type must be one of the strings the
  // constructor added.
  ofxtest::HostParam& hostParam(const char* type) { return *hostSet.find(type); }
  std::vector<double> numbersAt(const char* type, double time) { return hostParam(type).valueAt(time).numbers; }

  ofxtest::HostParamSet& hostSet;
  ParamSet set;
};

// Fills only the numeric part of a host value; the text keeps its default. Used to plant keys on
// the host that the layer's own setters could not write.
ofxtest::ParamValue numbers(std::vector<double> v) {
  ofxtest::ParamValue value;
  value.numbers = std::move(v);
  return value;
}
}  // namespace

TEST_F(ParamValuesTest, IntegerValuesNowAndAtATime) {
  IntParam* i1 = set.fetchIntParam(kOfxParamTypeInteger);
  Int2DParam* i2 = set.fetchInt2DParam(kOfxParamTypeInteger2D);
  Int3DParam* i3 = set.fetchInt3DParam(kOfxParamTypeInteger3D);
  // The values are planted on the host directly, so the getters are tested without leaning on the
  // setters.
  hostParam(kOfxParamTypeInteger).setNumbers({7});
  hostParam(kOfxParamTypeInteger2D).setNumbers({-1, 2});
  hostParam(kOfxParamTypeInteger3D).setNumbers({3, -4, 5});
  int a = 0, b = 0, c = 0;
  i1->getValue(a);
  EXPECT_EQ(a, 7);
  i2->getValue(a, b);
  // Packing the components into one vector checks their order too: swapped outputs would give {2,
  // -1}.
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({-1, 2}));
  i3->getValue(a, b, c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({3, -4, 5}));

  i1->setValue(-9);
  i2->setValue(10, 20);
  i3->setValue(1, 2, 3);
  EXPECT_EQ(hostParam(kOfxParamTypeInteger).staticValue().numbers, std::vector<double>({-9}));
  EXPECT_EQ(hostParam(kOfxParamTypeInteger2D).staticValue().numbers, std::vector<double>({10, 20}));
  EXPECT_EQ(hostParam(kOfxParamTypeInteger3D).staticValue().numbers, std::vector<double>({1, 2, 3}));
  // lastValue shows the arguments of the latest recorded call, here the 3D write, with one
  // argument for each component in order.
  EXPECT_EQ(lastValue("paramSetValue"), "1, 2, 3");

  // Setting at a time makes keys; reads at a time interpolate between them.
  i1->setValueAtTime(0, 0);
  // Keys (0, 0) and (4, 10) make a line rising 2.5 per unit of time, which the reads at 1, at 2
  // and at 4 below rely on.
  i1->setValueAtTime(4, 10);
  i2->setValueAtTime(2, 4, 8);
  i3->setValueAtTime(1, 7, 8, 9);
  EXPECT_EQ(hostParam(kOfxParamTypeInteger).keys().size(), 2u);
  EXPECT_TRUE(i1->getIsAnimating());
  EXPECT_EQ(lastValue("paramSetValueAtTime"), "1, 7, 8, 9");
  i1->getValueAtTime(1, a);
  EXPECT_EQ(a, 3);  // 2.5 rounded away from zero
  i1->getValueAtTime(4, a);
  EXPECT_EQ(a, 10);
  // The only key is at 2, so a read at 9 lies past the last key and gets that key's value
  // unchanged.
  i2->getValueAtTime(9, a, b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({4, 8}));
  i3->getValueAtTime(1, a, b, c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({7, 8, 9}));
  // Without a time the host reads at its current time.
  params.setCurrentTime(2);
  i1->getValue(a);
  // Halfway between the keys at 0 and 4: 10 * 2 / 4 = 5. The plain read therefore follows the
  // animation and no longer sees the -9 written before the keys.
  EXPECT_EQ(a, 5);
}

TEST_F(ParamValuesTest, DoubleValuesNowAndAtATime) {
  DoubleParam* d1 = set.fetchDoubleParam(kOfxParamTypeDouble);
  Double2DParam* d2 = set.fetchDouble2DParam(kOfxParamTypeDouble2D);
  Double3DParam* d3 = set.fetchDouble3DParam(kOfxParamTypeDouble3D);
  RGBParam* rgb = set.fetchRGBParam(kOfxParamTypeRGB);
  RGBAParam* rgba = set.fetchRGBAParam(kOfxParamTypeRGBA);

  // 0.1 has no exact binary form, so the exact comparisons below hold only if the same double
  // comes back, without a trip through float.
  d1->setValue(0.1);
  d2->setValue(0.25, -0.5);
  // 1e-300 would become 0 in a float, so it shows that the components travel at full double width.
  d3->setValue(1e-300, 2.5, -3);
  rgb->setValue(0.125, 0.25, 0.375);
  rgba->setValue(0.5, 0.625, 0.75, 1);
  EXPECT_EQ(hostParam(kOfxParamTypeDouble).staticValue().numbers, std::vector<double>({0.1}));
  EXPECT_EQ(hostParam(kOfxParamTypeDouble2D).staticValue().numbers, std::vector<double>({0.25, -0.5}));
  EXPECT_EQ(hostParam(kOfxParamTypeDouble3D).staticValue().numbers, std::vector<double>({1e-300, 2.5, -3}));
  EXPECT_EQ(hostParam(kOfxParamTypeRGB).staticValue().numbers, std::vector<double>({0.125, 0.25, 0.375}));
  EXPECT_EQ(hostParam(kOfxParamTypeRGBA).staticValue().numbers, std::vector<double>({0.5, 0.625, 0.75, 1}));

  double x = 0, y = 0, z = 0, w = 0;
  d1->getValue(x);
  EXPECT_EQ(x, 0.1);
  d3->getValue(x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1e-300, 2.5, -3}));
  rgba->getValue(x, y, z, w);
  EXPECT_EQ(std::vector<double>({x, y, z, w}), std::vector<double>({0.5, 0.625, 0.75, 1}));

  d1->setValueAtTime(0, 0);
  d1->setValueAtTime(4, 1);
  d2->setValueAtTime(0, 0, 8);
  d2->setValueAtTime(8, 4, 0);
  // A single key at 3; the read at 0 further down lies before it and still gets {1, 2, 3}.
  d3->setValueAtTime(3, 1, 2, 3);
  rgb->setValueAtTime(0, 0, 0, 0);
  rgb->setValueAtTime(2, 1, 0.5, 0.25);
  rgba->setValueAtTime(5, 0.25, 0.25, 0.25, 0.5);
  // The time goes first and the four colour components follow as separate arguments.
  EXPECT_EQ(lastValue("paramSetValueAtTime"), "5, 0.25, 0.25, 0.25, 0.5");
  // A quarter of the way from (0, 0) to (4, 1) gives 0.25.
  d1->getValueAtTime(1, x);
  EXPECT_EQ(x, 0.25);
  // This overload returns the value instead of filling a reference; 3 / 4 = 0.75.
  EXPECT_EQ(d1->getValueAtTime(3), 0.75);
  // Before the first key the curve is held at that key's value, not extended down its slope, which
  // would give -0.5.
  EXPECT_EQ(d1->getValueAtTime(-2), 0.0);
  // Time 2 is a quarter of the span 0 to 8, and each component moves on its own: 0 + 4 / 4 = 1 and
  // 8 - 8 / 4 = 6.
  d2->getValueAtTime(2, x, y);
  EXPECT_EQ(std::vector<double>({x, y}), std::vector<double>({1, 6}));
  d3->getValueAtTime(0, x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1, 2, 3}));
  // Halfway between {0, 0, 0} and {1, 0.5, 0.25}, so each channel is half its value at the second
  // key.
  rgb->getValueAtTime(1, x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0.5, 0.25, 0.125}));
  rgba->getValueAtTime(5, x, y, z, w);
  EXPECT_EQ(std::vector<double>({x, y, z, w}), std::vector<double>({0.25, 0.25, 0.25, 0.5}));
  // Read from the host's side, to confirm the second key was stored as given and not merely echoed
  // by the layer.
  EXPECT_EQ(numbersAt(kOfxParamTypeRGB, 2), std::vector<double>({1, 0.5, 0.25}));

  // A plain write to an animated parameter sets the key at the host's current time.
  params.setCurrentTime(4);
  d1->setValue(2);
  EXPECT_EQ(hostParam(kOfxParamTypeDouble).keys().back().value.numbers, std::vector<double>({2}));
  // A key already stood at time 4, so its value 1 was replaced by 2 and the count stays at two
  // instead of growing to three.
  EXPECT_EQ(hostParam(kOfxParamTypeDouble).keys().size(), 2u);
}

TEST_F(ParamValuesTest, BooleansTravelAsIntsAndChoicesAsOptionIndices) {
  BooleanParam* flag = set.fetchBooleanParam(kOfxParamTypeBoolean);
  ChoiceParam* choice = set.fetchChoiceParam(kOfxParamTypeChoice);
  ofxtest::HostParam& hostFlag = hostParam(kOfxParamTypeBoolean);

  // A host may hold any int for a boolean. 2 is used because comparing with 1 would wrongly read
  // it as false.
  hostFlag.setNumbers({2});
  bool value = false;
  flag->getValue(value);
  EXPECT_TRUE(value);
  // The overload without an argument must apply the same rule as the one that fills a reference.
  EXPECT_TRUE(flag->getValue());
  hostFlag.setNumbers({0});
  EXPECT_FALSE(flag->getValue());

  flag->setValue(true);
  // The bool is passed to the host as the int 1, and false below as 0.
  EXPECT_EQ(lastValue("paramSetValue"), "1");
  EXPECT_EQ(hostFlag.staticValue().numbers, std::vector<double>({1}));
  flag->setValue(false);
  EXPECT_EQ(lastValue("paramSetValue"), "0");
  flag->setValueAtTime(3, true);
  EXPECT_EQ(lastValue("paramSetValueAtTime"), "3, 1");
  flag->setValueAtTime(6, false);
  // Booleans step: the earlier key holds.
  EXPECT_TRUE(flag->getValueAtTime(5.5));
  // At exactly 6 the new key already counts, while 5.5 still belongs to the key at 3.
  flag->getValueAtTime(6, value);
  EXPECT_FALSE(value);
  // flag's setters pass only 0 or 1, so this key is planted on the host; a negative number must
  // also read as true.
  hostFlag.setKey(7, numbers({-5}));
  EXPECT_TRUE(flag->getValueAtTime(7));

  hostParam(kOfxParamTypeChoice).setNumbers({3});
  // The start value differs from the expected index, so an output left unwritten would be noticed.
  int option = -1;
  choice->getValue(option);
  EXPECT_EQ(option, 3);
  choice->setValue(1);
  EXPECT_EQ(hostParam(kOfxParamTypeChoice).staticValue().numbers, std::vector<double>({1}));
  // Option indices must not be blended: a line from 2 to 0 would give 0.1 at time 9.5, but the
  // earlier key holds and the answer is 2.
  choice->setValueAtTime(0, 2);
  choice->setValueAtTime(10, 0);
  choice->getValueAtTime(9.5, option);
  EXPECT_EQ(option, 2);
  choice->getValueAtTime(10, option);
  EXPECT_EQ(option, 0);
}

TEST_F(ParamValuesTest, TextsAreCopiedAndPassedAsTheyAre) {
  StringParam* str = set.fetchStringParam(kOfxParamTypeString);
  CustomParam* custom = set.fetchCustomParam(kOfxParamTypeCustom);
  // Bytes outside ASCII and two trailing spaces, so that any conversion, trimming or cut in the
  // layer would change the comparison below.
  const std::string vertical = "\xe5\x9e\x82\xe7\x9b\xb4  ";

  str->setValue(vertical);
  EXPECT_EQ(hostParam(kOfxParamTypeString).staticValue().text, vertical);
  // Starts with other text to show that the read replaces the caller's string rather than adding
  // to it.
  std::string value = "before";
  str->getValue(value);
  EXPECT_EQ(value, vertical);
  str->setValueAtTime(1, "one");
  str->setValueAtTime(2, "two");
  // Texts step like booleans: between the keys at 1 and 2 the earlier one holds.
  str->getValueAtTime(1.5, value);
  EXPECT_EQ(value, "one");
  EXPECT_EQ(hostParam(kOfxParamTypeString).keys()[1].value.text, "two");

  // Custom parameters take both a std::string and a C string. This call uses the first form, the
  // next write the second.
  custom->setValue(std::string("a b"));
  EXPECT_EQ(hostParam(kOfxParamTypeCustom).staticValue().text, "a b");
  custom->setValue(" raw text ");
  // The leading and trailing spaces reach the host untouched.
  EXPECT_EQ(lastValue("paramSetValue"), " raw text ");
  custom->getValue(value);
  EXPECT_EQ(value, " raw text ");
  custom->setValueAtTime(4, "keyed");
  // Time 5 is past the only key, at 4, so that key's text holds.
  custom->getValueAtTime(5, value);
  EXPECT_EQ(value, "keyed");
  // A null text is the host's to refuse.
  Raised r = raisedBy([&] { custom->setValue(static_cast<const char*>(nullptr)); });
  // The layer hands the null pointer on instead of turning it into an empty text, and the host's
  // kOfxStatErrValue comes back inside a Suite exception.
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrValue);
}

TEST_F(ParamValuesTest, AnImageParameterKeepsTheHandleTheHostAnswered) {
  ImageParam* image = set.fetchImageParam(kOfxParamTypeImage);
  ofxtest::PropertySet& imageProps = host.makePropertySet("image");
  imageProps.defineInt(kOfxImagePropRegionOfDefinition, {0, 0, 1920, 1080});
  // The bounds differ from the region of definition in all four numbers, negative ones included,
  // so mixing up the two properties would show.
  imageProps.defineInt(kOfxImagePropBounds, {-8, -4, 16, 12});
  hostParam(kOfxParamTypeImage).setImage(imageProps.handle());

  // getValue returns nothing here: it fetches the image's handle into the parameter object, and
  // the two rectangle getters then read from that handle. It has to come first.
  image->getValue();
  OfxRectI rod = image->getRegionOfDefinition();
  OfxRectI bounds = image->getBounds();
  EXPECT_EQ(std::vector<int>({rod.x1, rod.y1, rod.x2, rod.y2}), std::vector<int>({0, 0, 1920, 1080}));
  EXPECT_EQ(std::vector<int>({bounds.x1, bounds.y1, bounds.x2, bounds.y2}), std::vector<int>({-8, -4, 16, 12}));

  // A failing read still keeps what the host answered.
  ofxtest::PropertySet& other = host.makePropertySet("other image");
  // This second set defines only the bounds, so a read of its region of definition must fail. That
  // also tells it apart from the first set.
  other.defineInt(kOfxImagePropBounds, {1, 2, 3, 4});
  hostParam(kOfxParamTypeImage).setImage(other.handle());
  params.fail("paramGetValueAtTime", ofxtest::ParamSuite::Failure{kOfxStatFailed, 0, true});
  Raised r = raisedBy([&] { image->getValueAtTime(3); });
  EXPECT_EQ(r.kind, Raised::Suite);
  // The numbers belong to the second set, so the new handle was taken over although the call ended
  // in an exception.
  bounds = image->getBounds();
  EXPECT_EQ(std::vector<int>({bounds.x1, bounds.y1, bounds.x2, bounds.y2}), std::vector<int>({1, 2, 3, 4}));
  // The property is missing from the kept handle. The exception names it, and the first image's
  // region is not served in its place.
  r = raisedBy([&] { image->getRegionOfDefinition(); });
  EXPECT_EQ(r.kind, Raised::UnknownToHost);
  EXPECT_EQ(r.what, kOfxImagePropRegionOfDefinition);
}

TEST_F(ParamValuesTest, DerivativesAndIntegralsAreTheHosts) {
  DoubleParam* d1 = set.fetchDoubleParam(kOfxParamTypeDouble);
  Double2DParam* d2 = set.fetchDouble2DParam(kOfxParamTypeDouble2D);
  Double3DParam* d3 = set.fetchDouble3DParam(kOfxParamTypeDouble3D);
  // Starting at -1 makes an expected 0 meaningful, since an output left unwritten would still hold
  // -1.
  double x = -1, y = -1, z = -1;

  // Without keys: no change, and the value times the interval.
  hostParam(kOfxParamTypeDouble).setNumbers({0.5});
  d1->differentiate(2, x);
  EXPECT_EQ(x, 0.0);
  // A constant 0.5 over the interval 1 to 3 gives 0.5 * 2 = 1.
  d1->integrate(1, 3, x);
  EXPECT_EQ(x, 1.0);

  // Keys (0, 0), (4, 1), (8, 1): slope 1/4, then flat.
  d1->setValueAtTime(0, 0);
  d1->setValueAtTime(4, 1);
  d1->setValueAtTime(8, 1);
  // The integral is the area under the curve. From 1 to 4 the value runs from 0.25 to 1, so the
  // area is 0.625 * 3 = 1.875. From 2 to 6 it is 0.75 * 2 on the slope plus 1 * 2 on the flat,
  // 3.5; with the ends swapped the sign turns. Before the first key the held value is 0, and after
  // the last it is 1, so 9 to 11 gives 2. At time 0, on a key, the derivative is that of the
  // segment to its right.
  struct Case {
    double t1, t2, derivativeAtT1, integral;
  } cases[] = {{1, 4, 0.25, 1.875}, {0, 4, 0.25, 2}, {2, 6, 0.25, 3.5}, {6, 2, 0, -3.5}, {-2, 0, 0, 0}, {9, 11, 0, 2}};
  for (const Case& c : cases) {
    d1->differentiate(c.t1, x);
    EXPECT_EQ(x, c.derivativeAtT1) << c.t1;
    d1->integrate(c.t1, c.t2, x);
    EXPECT_EQ(x, c.integral) << c.t1 << " to " << c.t2;
  }
  // The record shows both ends of the interval followed by the result the host wrote, so the layer
  // passed the times in order.
  EXPECT_EQ(lastValue("paramGetIntegral"), "9, 11, 2");

  // Over two units x rises from 0 to 1 and y falls from 4 to 0, giving slopes 0.5 and -2, and
  // areas 0.5 * 2 = 1 and 2 * 2 = 4.
  d2->setValueAtTime(0, 0, 4);
  d2->setValueAtTime(2, 1, 0);
  d2->differentiate(1, x, y);
  EXPECT_EQ(std::vector<double>({x, y}), std::vector<double>({0.5, -2}));
  d2->integrate(0, 2, x, y);
  EXPECT_EQ(std::vector<double>({x, y}), std::vector<double>({1, 4}));

  // Still without keys, so each component is its value times the interval of 0.5.
  hostParam(kOfxParamTypeDouble3D).setNumbers({1, 2, 3});
  d3->integrate(0, 0.5, x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0.5, 1, 1.5}));
  d3->setValueAtTime(0, 0, 0, 0);
  d3->setValueAtTime(1, 1, 2, 4);
  // With the first key set to hold, the value does not move until the next key, so the slope at
  // 0.5 is 0; with linear keys it would be {1, 2, 4}.
  hostParam(kOfxParamTypeDouble3D).setKeyInterpolation(0, kOfxZorvaKeyframeInterpolationHold);
  d3->differentiate(0.5, x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0, 0, 0}));
}

TEST_F(ParamValuesTest, OnlyTheKeyedWriteDerivativeAndIntegralAreTestedForPresence) {
  DoubleParam* d1 = set.fetchDoubleParam(kOfxParamTypeDouble);
  Double2DParam* d2 = set.fetchDouble2DParam(kOfxParamTypeDouble2D);
  Double3DParam* d3 = set.fetchDouble3DParam(kOfxParamTypeDouble3D);
  double x, y, z;
  // Each row pairs a suite function with one layer call that depends on it. The calls are wrapped
  // in lambdas because they must run after the functions are removed below.
  const std::pair<const char*, std::function<void()>> rows[] = {
      {"paramSetValueAtTime", [&] { d1->setValueAtTime(1, 0.5); }},
      {"paramSetValueAtTime", [&] { set.fetchIntParam(kOfxParamTypeInteger)->setValueAtTime(1, 2); }},
      {"paramSetValueAtTime", [&] { set.fetchInt2DParam(kOfxParamTypeInteger2D)->setValueAtTime(1, 2, 3); }},
      {"paramSetValueAtTime", [&] { set.fetchInt3DParam(kOfxParamTypeInteger3D)->setValueAtTime(1, 2, 3, 4); }},
      {"paramSetValueAtTime", [&] { d2->setValueAtTime(1, 2, 3); }},
      {"paramSetValueAtTime", [&] { d3->setValueAtTime(1, 2, 3, 4); }},
      {"paramSetValueAtTime", [&] { set.fetchRGBParam(kOfxParamTypeRGB)->setValueAtTime(1, 0, 0, 0); }},
      {"paramSetValueAtTime", [&] { set.fetchRGBAParam(kOfxParamTypeRGBA)->setValueAtTime(1, 0, 0, 0, 0); }},
      {"paramSetValueAtTime", [&] { set.fetchBooleanParam(kOfxParamTypeBoolean)->setValueAtTime(1, true); }},
      {"paramSetValueAtTime", [&] { set.fetchChoiceParam(kOfxParamTypeChoice)->setValueAtTime(1, 1); }},
      {"paramSetValueAtTime", [&] { set.fetchStringParam(kOfxParamTypeString)->setValueAtTime(1, "s"); }},
      {"paramSetValueAtTime", [&] { set.fetchCustomParam(kOfxParamTypeCustom)->setValueAtTime(1, "c"); }},
      {"paramGetDerivative", [&] { d1->differentiate(1, x); }},
      {"paramGetDerivative", [&] { d2->differentiate(1, x, y); }},
      {"paramGetDerivative", [&] { d3->differentiate(1, x, y, z); }},
      {"paramGetIntegral", [&] { d1->integrate(0, 1, x); }},
      {"paramGetIntegral", [&] { d2->integrate(0, 1, x, y); }},
      {"paramGetIntegral", [&] { d3->integrate(0, 1, x, y, z); }},
  };
  // Removed only now, after d1, d2 and d3 were fetched. The rows that fetch inside their lambda do
  // so after the removal, so fetching itself must not need these functions.
  params.removeFunction("paramSetValueAtTime");
  params.removeFunction("paramGetDerivative");
  params.removeFunction("paramGetIntegral");
  for (const auto& row : rows) {
    Raised r = raisedBy(row.second);
    EXPECT_EQ(r.kind, Raised::Suite) << row.first;
    // The host was never asked, so this status comes from the layer, which also prints a line
    // naming the missing function.
    EXPECT_EQ(r.status, kOfxStatErrUnsupported);
    EXPECT_EQ(r.stderrText, missingLine(row.first));
  }
  // The same host still reads and writes plainly.
  d1->setValue(0.75);
  // With no keys stored, a read at any time gives the plain value, through functions that were
  // left in place.
  EXPECT_EQ(d1->getValueAtTime(9), 0.75);
  // None of the refused keyed writes left a key behind.
  EXPECT_TRUE(hostParam(kOfxParamTypeDouble).keys().empty());
}

TEST_F(ParamValuesTest, ValueCallsFollowTheStatusRuleAndRepliesLeaveUnwrittenOutputsAlone) {
  DoubleParam* d1 = set.fetchDoubleParam(kOfxParamTypeDouble);
  BooleanParam* flag = set.fetchBooleanParam(kOfxParamTypeBoolean);
  StringParam* str = set.fetchStringParam(kOfxParamTypeString);
  ChoiceParam* choice = set.fetchChoiceParam(kOfxParamTypeChoice);
  // A known start value; the loop's writes try to store 0, so a refused write that took effect
  // anyway would be seen after it.
  hostParam(kOfxParamTypeDouble).setNumbers({0.5});

  // The expected mapping: kOfxStatErrMemory becomes std::bad_alloc, and the other failures listed
  // become a Suite exception carrying the same status.
  struct Case {
    const char* function;
    OfxStatus status;
    Raised::Kind kind;
  } cases[] = {
      {"paramGetValue", kOfxStatFailed, Raised::Suite},
      {"paramGetValue", kOfxStatErrMemory, Raised::BadAlloc},
      {"paramGetValueAtTime", kOfxStatErrBadHandle, Raised::Suite},
      {"paramSetValue", kOfxStatErrValue, Raised::Suite},
      {"paramSetValueAtTime", kOfxStatErrFatal, Raised::Suite},
      {"paramSetValue", kOfxStatErrMemory, Raised::BadAlloc},
  };
  for (const Case& c : cases) {
    params.fail(c.function, c.status);
    Raised r = raisedBy([&] {
      double v = 0;
      if (std::string(c.function) == "paramGetValue") d1->getValue(v);
      if (std::string(c.function) == "paramGetValueAtTime") d1->getValueAtTime(1, v);
      if (std::string(c.function) == "paramSetValue") d1->setValue(v);
      if (std::string(c.function) == "paramSetValueAtTime") d1->setValueAtTime(1, v);
    });
    // Cleared before the checks, so that the next case starts with only its own failure in force.
    params.clearFailures();
    EXPECT_EQ(r.kind, c.kind) << c.function;
    // Only the Suite exception carries a status to compare and has this line expected on stderr.
    if (c.kind == Raised::Suite) {
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.stderrText, "Threw suite exception!\n");
    }
  }
  EXPECT_EQ(hostParam(kOfxParamTypeDouble).staticValue().numbers, std::vector<double>({0.5}));

  // A passing reply without outputs: each output keeps what the caller had.
  for (OfxStatus reply : {kOfxStatReplyDefault, kOfxStatReplyYes, kOfxStatReplyNo}) {
    // The failure hook is used here with statuses that are not errors: the call must not throw,
    // yet the host writes no output.
    params.fail("paramGetValue", reply);
    params.fail("paramGetValueAtTime", reply);
    // Differs from the stored 0.5, so a value that did come from the host would be noticed.
    double v = 0.25;
    d1->getValue(v);
    EXPECT_EQ(v, 0.25);
    bool b = true;
    flag->getValueAtTime(2, b);
    EXPECT_TRUE(b);
    // The returning overload has no caller's value to keep, so an unwritten output gives false,
    // although the reference form just above kept true.
    EXPECT_FALSE(flag->getValue());
    std::string s = "mine";
    str->getValue(s);
    EXPECT_EQ(s, "mine");
    int option = 3;
    choice->getValueAtTime(1, option);
    EXPECT_EQ(option, 3);
    // Likewise 0.0, not the stored 0.5, comes from the overload that returns its result.
    EXPECT_EQ(d1->getValueAtTime(1), 0.0);
    params.clearFailures();
  }
}

TEST_F(ParamValuesTest, TypeSpecificPropertiesReadAndWriteTheInstance) {
  IntParam* i1 = set.fetchIntParam(kOfxParamTypeInteger);
  Int2DParam* i2 = set.fetchInt2DParam(kOfxParamTypeInteger2D);
  Int3DParam* i3 = set.fetchInt3DParam(kOfxParamTypeInteger3D);
  DoubleParam* d1 = set.fetchDoubleParam(kOfxParamTypeDouble);
  Double2DParam* d2 = set.fetchDouble2DParam(kOfxParamTypeDouble2D);
  Double3DParam* d3 = set.fetchDouble3DParam(kOfxParamTypeDouble3D);
  // The host's own property set for the 2D integer, so that the layer's writes can be checked
  // where they land.
  ofxtest::PropertySet& p2 = hostParam(kOfxParamTypeInteger2D).props();

  // Int2D ranges: minX, minY from Min[0], Min[1]; maxX, maxY from Max[0], Max[1].
  p2.defineInt(kOfxParamPropMin, {1, 2}).defineInt(kOfxParamPropMax, {30, 40});
  int a, b, c, d, e, f;
  i2->getRange(a, b, c, d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, 2, 30, 40}));
  // The arguments are both minima, then both maxima. (-1, -2, 3, 4) therefore splits into
  // DisplayMin {-1, -2} and DisplayMax {3, 4}, not into pairs by axis.
  i2->setDisplayRange(-1, -2, 3, 4);
  EXPECT_EQ(p2.getInts(kOfxParamPropDisplayMin), std::vector<int>({-1, -2}));
  EXPECT_EQ(p2.getInts(kOfxParamPropDisplayMax), std::vector<int>({3, 4}));
  i2->getDisplayRange(a, b, c, d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({-1, -2, 3, 4}));
  i2->setDefault(5, 6);
  i2->getDefault(a, b);
  EXPECT_EQ(std::vector<int>({a, b}), std::vector<int>({5, 6}));

  i1->setDefault(3);
  i1->setRange(-10, 10);
  i1->setDisplayRange(-5, 5);
  i1->getDefault(a);
  i1->getRange(b, c);
  i1->getDisplayRange(d, e);
  // All five numbers differ, so a getter that read the wrong property or swapped its ends would be
  // caught.
  EXPECT_EQ(std::vector<int>({a, b, c, d, e}), std::vector<int>({3, -10, 10, -5, 5}));

  // Three minima followed by three maxima; the host's Max must end up as {4, 5, 6}.
  i3->setRange(1, 2, 3, 4, 5, 6);
  i3->getRange(a, b, c, d, e, f);
  EXPECT_EQ(std::vector<int>({a, b, c, d, e, f}), std::vector<int>({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(hostParam(kOfxParamTypeInteger3D).props().getInts(kOfxParamPropMax), std::vector<int>({4, 5, 6}));
  i3->setDisplayRange(0, 0, 0, 9, 9, 9);
  i3->getDisplayRange(a, b, c, d, e, f);
  EXPECT_EQ(std::vector<int>({a, b, c, d, e, f}), std::vector<int>({0, 0, 0, 9, 9, 9}));
  i3->setDefault(7, 8, 9);
  i3->getDefault(a, b, c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({7, 8, 9}));

  double x, y, z, u, v, w;
  d1->setDefault(0.5);
  d1->setRange(-0.5, 0.5);
  d1->setDisplayRange(-0.1, 0.1);
  // Increment and digits are separate properties: the first is a double, the second an int, and
  // neither is derived from the other.
  d1->setIncrement(0.0001);
  d1->setDigits(4);
  d1->getDefault(x);
  d1->getRange(y, z);
  d1->getDisplayRange(u, v);
  d1->getIncrement(w);
  d1->getDigits(a);
  EXPECT_EQ(std::vector<double>({x, y, z, u, v, w}), std::vector<double>({0.5, -0.5, 0.5, -0.1, 0.1, 0.0001}));
  EXPECT_EQ(a, 4);
  d2->setRange(-1, -2, 1, 2);
  d2->getRange(x, y, u, v);
  EXPECT_EQ(std::vector<double>({x, y, u, v}), std::vector<double>({-1, -2, 1, 2}));
  d2->setDisplayRange(-0.5, -0.25, 0.5, 0.25);
  d2->getDisplayRange(x, y, u, v);
  EXPECT_EQ(std::vector<double>({x, y, u, v}), std::vector<double>({-0.5, -0.25, 0.5, 0.25}));
  d2->setDefault(0.125, 0.875);
  d2->getDefault(x, y);
  EXPECT_EQ(std::vector<double>({x, y}), std::vector<double>({0.125, 0.875}));
  d3->setDefault(1, 2, 3);
  d3->getDefault(x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1, 2, 3}));
  d3->setRange(-1, -2, -3, 1, 2, 3);
  d3->getRange(x, y, z, u, v, w);
  EXPECT_EQ(std::vector<double>({x, y, z, u, v, w}), std::vector<double>({-1, -2, -3, 1, 2, 3}));
  d3->setDisplayRange(-4, -5, -6, 4, 5, 6);
  d3->getDisplayRange(x, y, z, u, v, w);
  EXPECT_EQ(std::vector<double>({x, y, z, u, v, w}), std::vector<double>({-4, -5, -6, 4, 5, 6}));

  // Only the published double types read back; the host's own read as Plain.
  DoubleTypeEnum type = eDoubleTypeAngle;
  // The order of the rows matters, as type keeps its value between rounds: after the Angle row,
  // the next one passes only if the getter really writes Plain.
  const std::pair<const char*, DoubleTypeEnum> types[] = {{kOfxParamDoubleTypeNormalisedX, eDoubleTypeNormalisedX},
                                                          {kOfxParamDoubleTypeAngle, eDoubleTypeAngle},
                                                          {kOfxParamDoubleTypeChrominance, eDoubleTypePlain},
                                                          {kOfxParamDoubleTypePolar, eDoubleTypePlain}};
  for (const auto& t : types) {
    // Defined on the host's set directly, replacing the string of the round before.
    hostParam(kOfxParamTypeDouble3D).props().defineString(kOfxParamPropDoubleType, {t.first});
    d3->getDoubleType(type);
    EXPECT_EQ(type, t.second) << t.first;
  }

  RGBParam* rgb = set.fetchRGBParam(kOfxParamTypeRGB);
  RGBAParam* rgba = set.fetchRGBAParam(kOfxParamTypeRGBA);
  rgb->setDefault(0.25, 0.5, 0.75);
  rgb->getDefault(x, y, z);
  EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0.25, 0.5, 0.75}));
  rgba->setDefault(0.125, 0.25, 0.5, 1);
  rgba->getDefault(x, y, z, w);
  EXPECT_EQ(std::vector<double>({x, y, z, w}), std::vector<double>({0.125, 0.25, 0.5, 1}));

  BooleanParam* flag = set.fetchBooleanParam(kOfxParamTypeBoolean);
  bool on = false;
  // Defaults follow the same rule as values: any int other than 0 reads as true.
  hostParam(kOfxParamTypeBoolean).props().defineInt(kOfxParamPropDefault, {2});
  flag->getDefault(on);
  EXPECT_TRUE(on);
  flag->setDefault(false);
  EXPECT_EQ(hostParam(kOfxParamTypeBoolean).props().getInt(kOfxParamPropDefault), 0);

  std::string s;
  StringParam* str = set.fetchStringParam(kOfxParamTypeString);
  str->setDefault("default text");
  str->getDefault(s);
  EXPECT_EQ(s, "default text");
  CustomParam* custom = set.fetchCustomParam(kOfxParamTypeCustom);
  custom->setDefault("custom default");
  custom->getDefault(s);
  EXPECT_EQ(s, "custom default");

  // Checked on the host's property, where a closed group is the int 0.
  set.fetchGroupParam(kOfxParamTypeGroup)->setOpen(false);
  EXPECT_EQ(hostParam(kOfxParamTypeGroup).props().getInt(kOfxParamPropGroupOpen), 0);
}

TEST_F(ParamValuesTest, ChoiceOptionsByIndexAndAppended) {
  ChoiceParam* choice = set.fetchChoiceParam(kOfxParamTypeChoice);
  ofxtest::PropertySet& props = hostParam(kOfxParamTypeChoice).props();
  // Two options to begin with, so the appended ones take the indices 2 and 3.
  props.defineString(kOfxParamPropChoiceOption, {"neither", "left"});
  choice->appendOption("right");
  choice->appendOption("both");
  // Overwrites the entry at index 1 in place; the count and the other entries stay as they are.
  choice->setOption(1, "left eye");
  EXPECT_EQ(props.getStrings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"neither", "left eye", "right", "both"}));
  std::string label;
  choice->getOption(3, label);
  EXPECT_EQ(label, "both");
  // The default is an option's index, not its label, so 2 stands for "right".
  choice->setDefault(2);
  int option = 0;
  choice->getDefault(option);
  EXPECT_EQ(option, 2);

  // Past the host's count: the exception of the host's answer.
  Raised r = raisedBy([&] { choice->getOption(4, label); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrBadIndex);
  // The failed read left the caller's label as it was.
  EXPECT_EQ(label, "both");
  // Four options exist, at 0 to 3, so writing at 6 would leave a gap; the host refuses the index.
  r = raisedBy([&] { choice->setOption(6, "far"); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatErrBadIndex);
}

TEST_F(ParamValuesTest, EveryTypeSpecificPropertyOperationThrowsOnARefusal) {
  IntParam* i1 = set.fetchIntParam(kOfxParamTypeInteger);
  DoubleParam* d1 = set.fetchDoubleParam(kOfxParamTypeDouble);
  ChoiceParam* choice = set.fetchChoiceParam(kOfxParamTypeChoice);
  BooleanParam* flag = set.fetchBooleanParam(kOfxParamTypeBoolean);
  StringParam* str = set.fetchStringParam(kOfxParamTypeString);
  GroupParam* group = set.fetchGroupParam(kOfxParamTypeGroup);
  // These outputs stay uninitialised because each call is expected to throw, and they are not read
  // afterwards.
  int a, b;
  double x, y;
  bool on;
  std::string s;
  DoubleTypeEnum type;
  // property is the one the host is made to refuse. It must be one that call touches; for a range,
  // refusing just one of its two ends has to be enough.
  struct Row {
    const char* param;
    const char* property;
    std::function<void()> call;
  } rows[] = {
      {kOfxParamTypeInteger, kOfxParamPropDefault, [&] { i1->getDefault(a); }},
      {kOfxParamTypeInteger, kOfxParamPropMax, [&] { i1->getRange(a, b); }},
      {kOfxParamTypeInteger, kOfxParamPropDisplayMin, [&] { i1->setDisplayRange(1, 2); }},
      {kOfxParamTypeDouble, kOfxParamPropIncrement, [&] { d1->getIncrement(x); }},
      {kOfxParamTypeDouble, kOfxParamPropDigits, [&] { d1->setDigits(3); }},
      {kOfxParamTypeDouble, kOfxParamPropDoubleType, [&] { d1->getDoubleType(type); }},
      {kOfxParamTypeDouble, kOfxParamPropDisplayMax, [&] { d1->getDisplayRange(x, y); }},
      {kOfxParamTypeChoice, kOfxParamPropChoiceOption, [&] { choice->appendOption("x"); }},
      {kOfxParamTypeChoice, kOfxParamPropChoiceOption, [&] { choice->getOption(0, s); }},
      {kOfxParamTypeBoolean, kOfxParamPropDefault, [&] { flag->getDefault(on); }},
      {kOfxParamTypeString, kOfxParamPropDefault, [&] { str->setDefault("s"); }},
      {kOfxParamTypeGroup, kOfxParamPropGroupOpen, [&] { group->setOpen(true); }},
  };
  for (const Row& row : rows) {
    ofxtest::PropertySet& props = hostParam(row.param).props();
    // On a property, kOfxStatErrUnsupported becomes the exception that names the property. The
    // same status from a parameter function gives a Suite exception instead.
    props.injectStatus(row.property, kOfxStatErrUnsupported);
    Raised r = raisedBy(row.call);
    // Some rows share a parameter and a property, such as the two choice rows, so the refusal is
    // lifted before the next round.
    props.clearInjectedStatus(row.property);
    EXPECT_EQ(r.kind, Raised::UnknownToHost) << row.param << " " << row.property;
    EXPECT_EQ(r.what, row.property);
  }
}
