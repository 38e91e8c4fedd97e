// OFX::PropertySet over the test host's property suite: values, the failure rule per
// call, and the exact error and trace lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>

#include "ofx-support/api/ofx.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/property_set.h"
#include "ofx-support/suites.h"
#include "tests/host/property_store.h"
#include "tests/ofx-support/trace_file.h"

namespace {
class PropertySetTest : public testing::Test {
 protected:
  // The store keeps a pointer to the log and props wraps the store's handle, so the members must
  // stay in the order log, store, props.
  PropertySetTest() : store("args", &log), props(store.handle()) {
    // The suite pointer is global to the layer. Each test installs the test host's suite, and the
    // destructor clears it so that the next test doesn't inherit it.
    OFX::Private::propertySuite = ofxtest::propertySuiteV1();
  }
  ~PropertySetTest() override { OFX::Private::propertySuite = nullptr; }

  ofxtest::CallLog log;
  ofxtest::PropertySet store;
  OFX::PropertySet props;
};

// Uses the %p format so that an address can be compared as text with the one in a trace line.
std::string pointerText(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", p);
  return buffer;
}

enum class Outcome { None, UnknownToHost, BadAlloc, IllegalValue, Suite };

// What a throwing call does with the host's status.
Outcome outcomeOf(const std::function<void()>& call, std::string* what, OfxStatus* status) {
  // Only the output that belongs to the caught type is written: what for the two property
  // exceptions, status for a suite exception. The rest keep the caller's values, and an exception
  // of another type passes through and fails the test.
  try {
    call();
    return Outcome::None;
  } catch (const OFX::Exception::PropertyUnknownToHost& e) {
    *what = e.what();
    return Outcome::UnknownToHost;
  } catch (const std::bad_alloc&) {
    return Outcome::BadAlloc;
  } catch (const OFX::Exception::PropertyValueIllegalToHost& e) {
    *what = e.what();
    return Outcome::IllegalValue;
  } catch (const OFX::Exception::Suite& e) {
    *status = e.status();
    return Outcome::Suite;
  }
}
}  // namespace

TEST_F(PropertySetTest, ValuesTravelToTheHostAndBack) {
  int marker = 0;
  store.defineInt("i").defineDouble("d").defineString("t").definePointer("p");
  props.propSetInt("i", 3, true);
  // The overload with an index writes element 1, which grows the property to two values; the one
  // without an index writes element 0.
  props.propSetInt("i", 4, 1, true);
  props.propSetDouble("d", 0.5, true);
  props.propSetString("t", "text", true);
  props.propSetString("t", "more", 1, true);
  props.propSetPointer("p", &marker, true);
  EXPECT_EQ(store.getInts("i"), (std::vector<int>{3, 4}));
  EXPECT_EQ(props.propGetInt("i", 1, true), 4);
  EXPECT_EQ(props.propGetDouble("d", 0, true), 0.5);
  EXPECT_EQ(props.propGetString("t", true), "text");
  EXPECT_EQ(props.propGetString("t", 1, true), "more");
  EXPECT_EQ(props.propGetPointer("p", 0, true), &marker);
  EXPECT_EQ(props.propGetDimension("t", true), 2);
  // A reset returns the property to the values it was defined with. This one was defined with
  // none, so its dimension drops from 2 to 0.
  props.propReset("t");
  EXPECT_EQ(props.propGetDimension("t", true), 0);
  // A copy refers to the same host property set through the same handle; the values aren't
  // duplicated.
  OFX::PropertySet copy = props;
  EXPECT_EQ(copy.propGetHandle(), store.handle());
  EXPECT_TRUE(OFX::PropertySet::getThrowOnUnsupportedProperties());
}

TEST_F(PropertySetTest, EachHostStatusMeetsTheFailureRule) {
  // Success and the three replies don't throw. Unknown and unsupported share one exception, memory
  // and value errors have their own, and the rest become a suite exception that carries the status
  // and prints a line. The last two rows, -1 and 15, show that codes without a name follow the
  // same rule as the other failures.
  struct Case {
    OfxStatus status;
    Outcome outcome;
    bool linePrinted;
  } cases[] = {
      {kOfxStatOK, Outcome::None, false},
      {kOfxStatReplyYes, Outcome::None, false},
      {kOfxStatReplyNo, Outcome::None, false},
      {kOfxStatReplyDefault, Outcome::None, false},
      {kOfxStatErrUnknown, Outcome::UnknownToHost, false},
      {kOfxStatErrUnsupported, Outcome::UnknownToHost, false},
      {kOfxStatErrMemory, Outcome::BadAlloc, false},
      {kOfxStatErrValue, Outcome::IllegalValue, false},
      {kOfxStatFailed, Outcome::Suite, true},
      {kOfxStatErrFatal, Outcome::Suite, true},
      {kOfxStatErrMissingHostFeature, Outcome::Suite, true},
      {kOfxStatErrExists, Outcome::Suite, true},
      {kOfxStatErrFormat, Outcome::Suite, true},
      {kOfxStatErrBadHandle, Outcome::Suite, true},
      {kOfxStatErrBadIndex, Outcome::Suite, true},
      {kOfxStatErrImageFormat, Outcome::Suite, true},
      {-1, Outcome::Suite, true},
      {15, Outcome::Suite, true},
  };
  store.defineInt("OfxPropTestInt", {0});
  // One call of each kind, so that set, get, dimension and reset are all held to the same rule.
  // All of them ask for an exception or, like propReset, have no flag to decline it.
  const std::function<void()> calls[] = {
      [&] { props.propSetInt("OfxPropTestInt", 1, true); },
      [&] { props.propGetInt("OfxPropTestInt", 0, true); },
      [&] { props.propGetDimension("OfxPropTestInt", true); },
      [&] { props.propReset("OfxPropTestInt"); },
  };
  for (const Case& c : cases) {
    // The injected status stays in force for all four calls of the inner loop, until the next case
    // replaces it.
    store.injectStatus("OfxPropTestInt", c.status);
    for (const auto& call : calls) {
      std::string what;
      OfxStatus status = 0;
      // Capturing around a single call ties the printed line, or its absence, to that call.
      testing::internal::CaptureStderr();
      Outcome outcome = outcomeOf(call, &what, &status);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(outcome, c.outcome) << c.status;
      if (outcome == Outcome::UnknownToHost || outcome == Outcome::IllegalValue) {
        EXPECT_EQ(what, "OfxPropTestInt");
      }
      if (outcome == Outcome::Suite) {
        EXPECT_EQ(status, c.status);
      }
      EXPECT_EQ(err, c.linePrinted ? "Threw suite exception!\n" : "") << c.status;
    }
  }
}

TEST_F(PropertySetTest, ACallThatDoesNotThrowReturnsTheValueBeforeTheCall) {
  // The stored values all differ from zero, empty and null, so a getter that let the host's value
  // through in spite of the failure would be noticed.
  store.defineInt("i", {7}).defineDouble("d", {2.5}).defineString("t", {"x"}).definePointer("p", {&store});
  for (const char* name : {"i", "d", "t", "p"}) store.injectStatus(name, kOfxStatFailed);
  testing::internal::CaptureStderr();
  EXPECT_EQ(props.propGetInt("i", 0, false), 0);
  EXPECT_EQ(props.propGetDouble("d", 0, false), 0.0);
  EXPECT_EQ(props.propGetString("t", false), "");
  EXPECT_EQ(props.propGetPointer("p", 0, false), nullptr);
  EXPECT_EQ(props.propGetDimension("i", false), 0);
  EXPECT_NO_THROW(props.propSetInt("i", 1, false));
  // This property was never defined, so here the failure comes from the store itself and not from
  // an injected status.
  EXPECT_EQ(props.propGetString("missing", 3, false), "");
  // The line on stderr belongs to the throwing path, so calls that don't throw leave stderr empty.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Read from the store directly, which shows that the refused set left the old value in place.
  EXPECT_EQ(store.getInt("i"), 7);
}

TEST_F(PropertySetTest, AFailureWritesTheErrorLineThenTheTraceLine) {
  store.defineInt("OfxPropTestInt", {5});
  store.injectStatus("OfxPropTestInt", kOfxStatErrUnsupported);
  TraceFile trace;
  // A call that doesn't throw goes on after the error line and also writes its ordinary line, with
  // the fallback value 0 and not the stored 5.
  EXPECT_EQ(props.propGetInt("OfxPropTestInt", 0, false), 0);
  try {
    // The exception leaves the call before its ordinary line is written, so this call adds only
    // the error line.
    props.propGetInt("OfxPropTestInt", 0, true);
    ADD_FAILURE() << "no exception";
  } catch (const OFX::Exception::PropertyUnknownToHost& e) {
    EXPECT_STREQ(e.what(), "OfxPropTestInt");
  }
  // A reply status is logged as an error because it isn't kOfxStatOK, yet it doesn't throw. The
  // set therefore writes both lines, which makes five in all: two, one and two.
  store.injectStatus("OfxPropTestInt", kOfxStatReplyDefault);
  EXPECT_NO_THROW(props.propSetInt("OfxPropTestInt", 2, 1, true));
  EXPECT_EQ(
      trace.lines(),
      (std::vector<std::string>{
          "ERROR : Failed on getting int property OfxPropTestInt[0], host returned status kOfxStatErrUnsupported;",
          "Retrieved int property OfxPropTestInt[0], was given 0.",
          "ERROR : Failed on getting int property OfxPropTestInt[0], host returned status kOfxStatErrUnsupported;",
          "ERROR : Failed on setting int property OfxPropTestInt[1] to 2, host returned status "
          "kOfxStatReplyDefault (14);",
          "Set int property OfxPropTestInt[1] to be 2.",
      }));
}

TEST_F(PropertySetTest, EveryCallWritesItsTraceLine) {
  int marker = 0;
  store.defineInt("i", {9}).defineDouble("d", {0.25}).defineString("t", {"abc"}).definePointer("p", {&marker});
  TraceFile trace;
  // A null pointer prints as (nil) with this platform's C library, and the expected text relies on
  // that.
  props.propSetPointer("p", nullptr, 0, true);
  props.propSetPointer("p", &marker, true);
  props.propSetString("t", "xyz", true);
  // Doubles are written with six decimals, so 1.5 appears as 1.500000.
  props.propSetDouble("d", 1.5, true);
  props.propSetInt("i", -4, true);
  props.propGetPointer("p", 0, true);
  props.propGetString("t", 0, true);
  props.propGetDouble("d", 0, true);
  props.propGetInt("i", 0, true);
  props.propGetDimension("t", true);
  props.propReset("t");
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               "Set pointer property p[0] to be (nil).",
                               "Set pointer property p[0] to be " + pointerText(&marker) + ".",
                               "Set string property t[0] to be xyz.",
                               "Set double property d[0] to be 1.500000.",
                               "Set int property i[0] to be -4.",
                               "Retrieved pointer property p[0], was given " + pointerText(&marker) + ".",
                               "Retrieved string property t[0], was given xyz.",
                               "Retrieved double property d[0], was given 1.500000.",
                               "Retrieved int property i[0], was given -4.",
                               "Fetched dimension of property t, returned 1.",
                               "Reset property t.",
                           }));
}

TEST_F(PropertySetTest, TheErrorLinesOfEveryCall) {
  // None of these names is defined in the store; the injected status is what each call gets back.
  for (const char* name : {"i", "d", "t", "p"}) store.injectStatus(name, kOfxStatErrBadIndex);
  TraceFile trace;
  props.propSetPointer("p", nullptr, 2, false);
  props.propSetString("t", "v", 2, false);
  props.propSetDouble("d", 0.125, 2, false);
  props.propGetPointer("p", 2, false);
  props.propGetString("t", 2, false);
  props.propGetDouble("d", 2, false);
  props.propGetDimension("d", false);
  // propReset has no flag to suppress the exception, so the line it prints to stderr is captured
  // to keep it out of the test output.
  testing::internal::CaptureStderr();
  EXPECT_THROW(props.propReset("i"), OFX::Exception::Suite);
  testing::internal::GetCapturedStderr();
  std::vector<std::string> errors;
  // The calls that don't throw also write their ordinary lines. Searching backwards from position
  // 0 can match only at the start of a line, so this keeps just the error lines.
  for (const std::string& line : trace.lines())
    if (line.rfind("ERROR : ", 0) == 0) errors.push_back(line);
  // The texts are compared whole, down to the last character: the calls with an index end in a
  // semicolon, the dimension and reset calls in a full stop.
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "ERROR : Failed on setting pointer property p[2] to (nil), host returned status kOfxStatErrBadIndex;",
                "ERROR : Failed on setting string property t[2] to v, host returned status kOfxStatErrBadIndex;",
                "ERROR : Failed on setting double property d[2] to 0.125000, host returned status kOfxStatErrBadIndex;",
                "ERROR : Failed on getting pointer property p[2], host returned status kOfxStatErrBadIndex;",
                "ERROR : Failed on getting string property t[2], host returned status kOfxStatErrBadIndex;",
                "ERROR : Failed on getting double property d[2], host returned status kOfxStatErrBadIndex;",
                "ERROR : Failed on fetching dimension for property d, host returned status kOfxStatErrBadIndex.",
                "ERROR : Failed on reseting property i to its defaults, host returned status kOfxStatErrBadIndex.",
            }));
}

TEST_F(PropertySetTest, WithoutAPropertySuiteCallsFailAsAMissingHostFeature) {
  // The fixture's destructor sets the pointer to null again, so nothing has to be restored here.
  OFX::Private::propertySuite = nullptr;
  TraceFile trace;
  // Without a suite, the call that doesn't throw acts as if the host had answered with a missing
  // feature: it logs the error and returns 0.
  EXPECT_EQ(props.propGetInt("i", 0, false), 0);
  // A missing suite throws HostInadequate and logs a line that names the suite. The same status
  // coming from the host itself becomes a suite exception, as the status table above shows.
  EXPECT_THROW(props.propGetInt("i", 0, true), OFX::Exception::HostInadequate);
  EXPECT_THROW(props.propReset("i"), OFX::Exception::HostInadequate);
  EXPECT_EQ(trace.lines(),
            (std::vector<std::string>{
                "ERROR : Failed on getting int property i[0], host returned status kOfxStatErrMissingHostFeature;",
                "Retrieved int property i[0], was given 0.",
                "ERROR : The host's 'OfxPropertySuite' suite was not obtained by a successful load.",
                "ERROR : The host's 'OfxPropertySuite' suite was not obtained by a successful load.",
            }));
}
