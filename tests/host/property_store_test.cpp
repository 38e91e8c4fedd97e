// The test host's property store and its property suite.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/property_store.h"

using ofxtest::CallLog;
using ofxtest::PropertySet;

namespace {
// Going through the table makes the tests take the same route as a plug-in, including the handle
// check.
const OfxPropertySuiteV1& suite() { return *ofxtest::propertySuiteV1(); }
}  // namespace

TEST(PropertyStore, ListPropertiesGrowOnAWriteAtTheDimensionOnly) {
  PropertySet set("s");
  set.defineString("list");
  OfxPropertySetHandle h = set.handle();
  EXPECT_EQ(suite().propSetString(h, "list", 0, "a"), kOfxStatOK);
  EXPECT_EQ(suite().propSetString(h, "list", 1, "b"), kOfxStatOK);
  // The list holds two values here, so index 2 would append but index 3 would leave a gap.
  EXPECT_EQ(suite().propSetString(h, "list", 3, "d"), kOfxStatErrBadIndex);
  // Index 0 already exists, so this replaces "a" and the dimension stays 2.
  EXPECT_EQ(suite().propSetString(h, "list", 0, "A"), kOfxStatOK);
  EXPECT_EQ(set.getStrings("list"), (std::vector<std::string>{"A", "b"}));
  int count = -1;
  EXPECT_EQ(suite().propGetDimension(h, "list", &count), kOfxStatOK);
  EXPECT_EQ(count, 2);

  set.defineInt("pair", {1, 2}).fixDimension("pair");
  // Index 2 equals the dimension, which would append if the dimension were not fixed.
  EXPECT_EQ(suite().propSetInt(h, "pair", 2, 3), kOfxStatErrBadIndex);
  EXPECT_EQ(suite().propSetInt(h, "pair", 1, 7), kOfxStatOK);
  EXPECT_EQ(set.getInts("pair"), (std::vector<int>{1, 7}));
}

TEST(PropertyStore, ReadsAnswerTheValueOrTheFailureAndLeaveTheOutputAlone) {
  PropertySet set("s");
  int marker = 0;
  set.defineInt("i", {5}).defineDouble("d", {0.25}).definePointer("p", {&marker}).defineString("t", {"x"});
  OfxPropertySetHandle h = set.handle();
  int i = -1;
  double d = -1;
  void* p = nullptr;
  char* t = nullptr;
  EXPECT_EQ(suite().propGetInt(h, "i", 0, &i), kOfxStatOK);
  EXPECT_EQ(suite().propGetDouble(h, "d", 0, &d), kOfxStatOK);
  EXPECT_EQ(suite().propGetPointer(h, "p", 0, &p), kOfxStatOK);
  EXPECT_EQ(suite().propGetString(h, "t", 0, &t), kOfxStatOK);
  EXPECT_EQ(i, 5);
  // 0.25 has an exact binary form and is only copied, so comparing for equality is sound.
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(p, &marker);
  EXPECT_STREQ(t, "x");

  struct Case {
    const char* name;
    int index;
    OfxStatus expected;
  } cases[] = {
      {"i", 1, kOfxStatErrBadIndex},    // past the values
      {"i", -1, kOfxStatErrBadIndex},   // negative
      {"d", 0, kOfxStatErrUnknown},     // a double read as an int
      {"none", 0, kOfxStatErrUnknown},  // not in the set
  };
  for (const Case& c : cases) {
    // 99 is stored in none of the properties, so finding it afterwards shows that the failed read
    // did not write to the output.
    int out = 99;
    EXPECT_EQ(suite().propGetInt(h, c.name, c.index, &out), c.expected) << c.name;
    EXPECT_EQ(out, 99) << c.name;
  }
  EXPECT_EQ(suite().propSetInt(h, "none", 0, 1), kOfxStatErrUnknown);
  // The address of an int is not a registered set, so the lookup rejects it without reading what
  // it points to.
  EXPECT_EQ(suite().propGetInt(reinterpret_cast<OfxPropertySetHandle>(&marker), "i", 0, &i), kOfxStatErrBadHandle);
  EXPECT_EQ(suite().propGetInt(nullptr, "i", 0, &i), kOfxStatErrBadHandle);
}

TEST(PropertyStore, StringsHandedOutStayValidAfterTheValueChanges) {
  PropertySet set("s");
  set.defineString("t", {"first"});
  char* first = nullptr;
  ASSERT_EQ(suite().propGetString(set.handle(), "t", 0, &first), kOfxStatOK);
  // The set stores a new text while the first pointer is still in use. That pointer refers to the
  // interned copy of "first", which this write does not touch.
  ASSERT_EQ(suite().propSetString(set.handle(), "t", 0, "second, a longer text than the first"), kOfxStatOK);
  char* second = nullptr;
  ASSERT_EQ(suite().propGetString(set.handle(), "t", 0, &second), kOfxStatOK);
  EXPECT_STREQ(first, "first");
  EXPECT_STREQ(second, "second, a longer text than the first");
}

TEST(PropertyStore, InjectedStatusesAnswerTheChosenAccessesOnly) {
  PropertySet set("s");
  set.defineInt("i", {1});
  set.injectStatus("i", kOfxStatErrValue, ofxtest::kSet);
  // No property called "absent" is defined. The read below still answers the injected status,
  // because that is looked up before the property.
  set.injectStatus("absent", kOfxStatReplyDefault, ofxtest::kGet);
  OfxPropertySetHandle h = set.handle();
  int out = 0;
  EXPECT_EQ(suite().propSetInt(h, "i", 0, 2), kOfxStatErrValue);
  EXPECT_EQ(suite().propGetInt(h, "i", 0, &out), kOfxStatOK);
  EXPECT_EQ(out, 1);  // the refused write changed nothing
  EXPECT_EQ(suite().propGetInt(h, "absent", 0, &out), kOfxStatReplyDefault);
  int dim = 0;
  // Only kGet was injected for this name, so asking for the dimension reaches the ordinary lookup
  // and finds nothing.
  EXPECT_EQ(suite().propGetDimension(h, "absent", &dim), kOfxStatErrUnknown);
  set.clearInjectedStatus("i");
  EXPECT_EQ(suite().propSetInt(h, "i", 0, 2), kOfxStatOK);
  EXPECT_EQ(set.getInt("i"), 2);
}

TEST(PropertyStore, ResetReturnsToTheDefinedValues) {
  PropertySet set("s");
  set.defineString("list", {"a"});
  // Appends to the values only; the defaults still hold just "a", which is what the reset brings
  // back.
  suite().propSetString(set.handle(), "list", 1, "b");
  EXPECT_EQ(suite().propReset(set.handle(), "list"), kOfxStatOK);
  EXPECT_EQ(set.getStrings("list"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(suite().propReset(set.handle(), "none"), kOfxStatErrUnknown);
}

TEST(PropertyStore, NewPropertiesAreCreatedByWritesOnlyWhenTheSetAcceptsThem) {
  PropertySet set("s");
  EXPECT_EQ(suite().propSetDouble(set.handle(), "d", 0, 1.5), kOfxStatErrUnknown);
  set.setAcceptsNewProperties(true);
  EXPECT_EQ(suite().propSetDouble(set.handle(), "d", 0, 1.5), kOfxStatOK);
  // The new property starts with dimension 0, so only index 0 could append. The answer is
  // therefore a bad index and not an unknown property.
  EXPECT_EQ(suite().propSetDouble(set.handle(), "e", 1, 1.5), kOfxStatErrBadIndex);
  EXPECT_EQ(set.type("d"), ofxtest::PropType::Double);
  EXPECT_EQ(set.getDoubles("d"), (std::vector<double>{1.5}));
}

TEST(PropertyStore, TheNFormsWorkElementByElement) {
  PropertySet set("s");
  // Starts without values, so the three writes at 0, 1 and 2 each append one.
  set.defineInt("v");
  const int in[3] = {4, 5, 6};
  EXPECT_EQ(suite().propSetIntN(set.handle(), "v", 3, in), kOfxStatOK);
  int out[3] = {0, 0, 0};
  EXPECT_EQ(suite().propGetIntN(set.handle(), "v", 3, out), kOfxStatOK);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  int more[4];
  // Indices 0 to 2 succeed and index 3 equals the dimension, so the read stops there with its
  // status.
  EXPECT_EQ(suite().propGetIntN(set.handle(), "v", 4, more), kOfxStatErrBadIndex);
}

TEST(PropertyStore, TheCallLogKeepsEveryCallInOrder) {
  CallLog log;
  PropertySet set("args", &log);
  // Definitions do not go through the suite and add nothing to the log, which leaves exactly the
  // six calls below.
  set.defineDouble("d", {0.0}).defineString("t");
  int marker = 0;
  set.definePointer("p", {nullptr});
  OfxPropertySetHandle h = set.handle();
  suite().propSetDouble(h, "d", 0, 0.1);
  suite().propSetString(h, "t", 0, "x");
  suite().propSetPointer(h, "p", 0, &marker);
  int dim;
  suite().propGetDimension(h, "t", &dim);
  double d;
  // The property has one value, so index 1 fails; the log entry then has an empty value.
  suite().propGetDouble(h, "d", 1, &d);
  suite().propReset(h, "t");
  std::vector<ofxtest::Call> calls = log.calls();
  // Stops the test on a mismatch, since the loop below uses the size of calls to index expected,
  // which has six entries.
  ASSERT_EQ(calls.size(), 6u);
  struct Expected {
    const char* op;
    const char* property;
    int index;
    std::string value;
    OfxStatus status;
  } expected[] = {
      {"setDouble", "d", 0, "0.1", kOfxStatOK},
      {"setString", "t", 0, "x", kOfxStatOK},
      {"setPointer", "p", 0, ofxtest::valueText(&marker), kOfxStatOK},
      {"getDimension", "t", -1, "1", kOfxStatOK},
      {"getDouble", "d", 1, "", kOfxStatErrBadIndex},
      {"reset", "t", -1, "", kOfxStatOK},
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].set, "args");
    EXPECT_EQ(calls[i].op, expected[i].op) << i;
    EXPECT_EQ(calls[i].property, expected[i].property) << i;
    EXPECT_EQ(calls[i].index, expected[i].index) << i;
    EXPECT_EQ(calls[i].value, expected[i].value) << i;
    EXPECT_EQ(calls[i].status, expected[i].status) << i;
  }
  EXPECT_EQ(log.count("setString", "t"), 1);
}
