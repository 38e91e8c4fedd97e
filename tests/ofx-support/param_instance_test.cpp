// Parameter instances: the properties every parameter has, the parent group, keys
// and key interpolation, against the test host's stored properties and keys.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ofx-support/param_set.h"
#include "tests/ofx-support/param_fixture.h"
#include "tests/ofx-support/trace_file.h"

using namespace OFX;

namespace {
// Drives one DoubleParam wrapper and the host parameter behind it side by side, so each call is
// checked from both ends: what the host stored or was asked, and what the wrapper returned or
// raised. The constructor builds the host set, passes its handle to a ParamSet and fetches the
// double from it; zoomHost and zoom are then two views of the same parameter. Failures are forced
// on a property, on the parameter suite through params, or on the keyframe suite through
// keyframes. raisedBy runs the call and gives back the kind, text, status and standard-error
// output to compare.
class ParamInstanceTest : public ParamTest {
 protected:
  // The order matters: a fetch asks the host for the parameter by name, so the host must already
  // have "Zoom" and the set must have its handle before fetchDoubleParam runs. The group is added
  // but not fetched, which lets the parent test count its first fetch.
  ParamInstanceTest() : hostSet(params.makeParamSet("instance", true)) {
    zoomHost = hostSet.add("Zoom", kOfxParamTypeDouble);
    hostSet.add("AdjustmentsGroup", kOfxParamTypeGroup);
    set.setParamSetHandle(hostSet.handle());
    zoom = set.fetchDoubleParam("Zoom");
  }
  // Gives the host's property set by reference, so a test can change a value behind the wrapper's
  // back and see the next read pick it up.
  ofxtest::PropertySet& zoomProps() { return zoomHost->props(); }

  ofxtest::HostParamSet& hostSet;
  ofxtest::HostParam* zoomHost;
  ParamSet set;
  // Borrowed from set, which hands out the same pointer for each fetch of a name; the tests do not
  // delete it.
  DoubleParam* zoom;
};

// Builds a value with a single number, the shape a one-component parameter such as Zoom needs for
// a key.
ofxtest::ParamValue number(double v) {
  ofxtest::ParamValue value;
  value.numbers = {v};
  return value;
}
}  // namespace

// Secret, enabled and evaluate-on-change are set to the opposite of their OpenFX defaults, so a
// flag left at its standard default would fail the checks.
TEST_F(ParamInstanceTest, CommonPropertiesTravelToTheHostAndBack) {
  // Only the address is used: it must come back from the host as the same pointer.
  int data = 0;
  zoom->setLabels("Zoom", "Z", "Zoom factor");
  zoom->setIsSecret(true);
  zoom->setHint("Scales both eyes");
  zoom->setEnabled(false);
  zoom->setDataPtr(&data);
  zoom->setEvaluateOnChange(false);
  EXPECT_EQ(zoomProps().getString(kOfxPropShortLabel), "Z");
  EXPECT_EQ(zoomProps().getInt(kOfxParamPropSecret), 1);
  EXPECT_EQ(zoomProps().getString(kOfxParamPropHint), "Scales both eyes");
  EXPECT_EQ(zoomProps().getInt(kOfxParamPropEnabled), 0);
  EXPECT_EQ(zoomProps().getPointer(kOfxParamPropDataPtr), &data);
  EXPECT_EQ(zoomProps().getInt(kOfxParamPropEvaluateOnChange), 0);

  std::string label, shortLabel, longLabel;
  zoom->getLabels(label, shortLabel, longLabel);
  // The bars keep the three labels apart in one comparison, so swapped labels fail as surely as
  // wrong ones.
  EXPECT_EQ(label + "|" + shortLabel + "|" + longLabel, "Zoom|Z|Zoom factor");
  EXPECT_TRUE(zoom->getIsSecret());
  EXPECT_EQ(zoom->getHint(), "Scales both eyes");
  // No setter ran for the script name; it comes from the name the parameter was added under. The
  // persistence and auto-keying flags below are likewise read as the host first gave them.
  EXPECT_EQ(zoom->getScriptName(), "Zoom");
  EXPECT_FALSE(zoom->getIsEnable());
  EXPECT_FALSE(zoom->getEvaluateOnChange());
  EXPECT_TRUE(zoom->getIsPersistant());
  EXPECT_FALSE(zoom->getIsAutoKeying());
  // Flags are true for any value but 0.
  zoomProps().defineInt(kOfxParamPropEnabled, {2});
  // Together 2 and -1 rule out narrower tests of a flag: 2 would fail a comparison with 1, and -1
  // would fail a check for greater than 0.
  zoomProps().defineInt(kOfxParamPropIsAutoKeying, {-1});
  EXPECT_TRUE(zoom->getIsEnable());
  EXPECT_TRUE(zoom->getIsAutoKeying());

  EXPECT_FALSE(zoom->getIsAnimating());
  // The key is added on the host side alone, so the change in getIsAnimating has to come from
  // asking the host, not from anything the wrapper remembers.
  zoomHost->setKey(1.0, number(0.5));
  EXPECT_TRUE(zoom->getIsAnimating());

  // The last row is a text outside the three known ones; it must read as eCacheInvalidateValueAll
  // rather than raise.
  const std::pair<const char*, CacheInvalidationEnum> invalidations[] = {
      {kOfxParamInvalidateValueChange, eCacheInvalidateValueChange},
      {kOfxParamInvalidateValueChangeToEnd, eCacheInvalidateValueChangeToEnd},
      {kOfxParamInvalidateAll, eCacheInvalidateValueAll},
      {"OfxParamInvalidateNothing", eCacheInvalidateValueAll},
  };
  for (const auto& c : invalidations) {
    zoomProps().defineString(kOfxParamPropCacheInvalidation, {c.first});
    EXPECT_EQ(zoom->getCacheInvalidation(), c.second) << c.first;
  }
}

// Refuses one property at a time with kOfxStatErrUnknown and checks which of the two answers
// follows. A throwing row must raise the unknown-to-host exception with the property's name as its
// text; in the other rows the call must return normally.
TEST_F(ParamInstanceTest, EachCommonPropertyThrowsOrOnlyTracesAHostRefusal) {
  struct Row {
    const char* what;
    const char* property;
    bool throws;
    std::function<std::string(DoubleParam&)> run;  // a read's result as text
  };
  // The outputs start as "-" so that a label left untouched can be told from one set to "". With
  // the short label refused, the expected "Zoom||Zoom" proves that it was overwritten with an
  // empty text.
  auto labelsOf = [](DoubleParam& p) {
    std::string a = "-", b = "-", c = "-";
    p.getLabels(a, b, c);
    return a + "|" + b + "|" + c;
  };
  // setLabels and getLabels have three rows each, because one call handles three properties and
  // they differ: a refusal of kOfxPropLabel raises, while one of the short or long label does not.
  const Row rows[] = {
      {"setLabels", kOfxPropLabel, true,
       [](DoubleParam& p) {
         p.setLabels("a", "b", "c");
         return "";
       }},
      {"setLabels", kOfxPropShortLabel, false,
       [](DoubleParam& p) {
         p.setLabels("a", "b", "c");
         return "";
       }},
      {"setLabels", kOfxPropLongLabel, false,
       [](DoubleParam& p) {
         p.setLabels("a", "b", "c");
         return "";
       }},
      {"getLabels", kOfxPropLabel, true, labelsOf},
      {"getLabels", kOfxPropShortLabel, false, labelsOf},
      {"getLabels", kOfxPropLongLabel, false, labelsOf},
      {"setIsSecret", kOfxParamPropSecret, true,
       [](DoubleParam& p) {
         p.setIsSecret(true);
         return "";
       }},
      {"getIsSecret", kOfxParamPropSecret, true, [](DoubleParam& p) { return std::to_string(p.getIsSecret()); }},
      {"setHint", kOfxParamPropHint, false,
       [](DoubleParam& p) {
         p.setHint("h");
         return "";
       }},
      {"getHint", kOfxParamPropHint, false, [](DoubleParam& p) { return "[" + p.getHint() + "]"; }},
      {"getScriptName", kOfxParamPropScriptName, false, [](DoubleParam& p) { return "[" + p.getScriptName() + "]"; }},
      {"setEnabled", kOfxParamPropEnabled, true,
       [](DoubleParam& p) {
         p.setEnabled(true);
         return "";
       }},
      {"getIsEnable", kOfxParamPropEnabled, true, [](DoubleParam& p) { return std::to_string(p.getIsEnable()); }},
      {"setDataPtr", kOfxParamPropDataPtr, true,
       [](DoubleParam& p) {
         p.setDataPtr(nullptr);
         return "";
       }},
      {"getParent", kOfxParamPropParent, true, [](DoubleParam& p) { return p.getParent() ? "group" : "none"; }},
      {"setEvaluateOnChange", kOfxParamPropEvaluateOnChange, true,
       [](DoubleParam& p) {
         p.setEvaluateOnChange(true);
         return "";
       }},
      {"getEvaluateOnChange", kOfxParamPropEvaluateOnChange, true,
       [](DoubleParam& p) { return std::to_string(p.getEvaluateOnChange()); }},
      {"getIsAnimating", kOfxParamPropIsAnimating, true,
       [](DoubleParam& p) { return std::to_string(p.getIsAnimating()); }},
      {"getIsAutoKeying", kOfxParamPropIsAutoKeying, true,
       [](DoubleParam& p) { return std::to_string(p.getIsAutoKeying()); }},
      {"getIsPersistant", kOfxParamPropPersistant, true,
       [](DoubleParam& p) { return std::to_string(p.getIsPersistant()); }},
      {"getCacheInvalidation", kOfxParamPropCacheInvalidation, true,
       [](DoubleParam& p) { return std::to_string(p.getCacheInvalidation()); }},
  };
  // What a logged read gives: the failed property reads as "".
  const std::map<std::string, std::string> loggedReads = {
      {std::string("getLabels") + kOfxPropShortLabel, "Zoom||Zoom"},
      {std::string("getLabels") + kOfxPropLongLabel, "Zoom|Zoom|"},
      {"getHint" + std::string(kOfxParamPropHint), "[]"},
      {"getScriptName" + std::string(kOfxParamPropScriptName), "[]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + " refused on " + row.property);
    // The setLabels rows can overwrite the labels with "a", "b" and "c", so they are put back in
    // each round for the getLabels rows, which expect "Zoom".
    for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel})
      zoomProps().defineString(label, {"Zoom"});
    zoomProps().injectStatus(row.property, kOfxStatErrUnknown);
    // Stays empty if run throws; it is compared only in rows that must not throw.
    std::string result;
    Raised r = raisedBy([&] { result = row.run(*zoom); });
    // Lifted straight after the call, so the refusal cannot leak into the next row.
    zoomProps().clearInjectedStatus(row.property);
    if (row.throws) {
      EXPECT_EQ(r.kind, Raised::UnknownToHost);
      EXPECT_EQ(r.what, row.property);
    } else {
      EXPECT_EQ(r.kind, Raised::Nothing);
      // The key is the method name followed by the property name. Setters have no entry, so for
      // them the absence of an exception is the whole check.
      auto read = loggedReads.find(std::string(row.what) + row.property);
      if (read != loggedReads.end()) {
        EXPECT_EQ(result, read->second);
      }
    }
  }
}

// Counts paramGetHandle calls to tell a host fetch from a lookup. An unset parent costs none, the
// first getParent with a group name costs one, and the second is answered from what the set has
// filed.
TEST_F(ParamInstanceTest, TheParentIsTheGroupOfTheOwningSet) {
  int handles = countOf("paramGetHandle");
  EXPECT_EQ(zoom->getParent(), nullptr);
  EXPECT_EQ(countOf("paramGetHandle"), handles);  // nothing fetched

  zoomProps().defineString(kOfxParamPropParent, {"AdjustmentsGroup"});
  GroupParam* group = zoom->getParent();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getName(), "AdjustmentsGroup");
  // getParent files the group in the set that owns zoom, so a lookup by name finds the same
  // object.
  EXPECT_EQ(set.findPreviouslyFetchedParam("AdjustmentsGroup"), group);
  EXPECT_EQ(zoom->getParent(), group);
  EXPECT_EQ(countOf("paramGetHandle"), handles + 1);

  hostSet.add("Horizontal", kOfxParamTypeDouble);
  // The name now belongs to a double. The host knows it, but it cannot be handed out as a group,
  // so the type check raises instead of returning null.
  zoomProps().defineString(kOfxParamPropParent, {"Horizontal"});
  Raised r = raisedBy([&] { zoom->getParent(); });
  EXPECT_EQ(r.kind, Raised::TypeRequest);
  EXPECT_EQ(r.what, "Parameter exists but is of the wrong type");
}

TEST_F(ParamInstanceTest, KeysAreTheHostsKeys) {
  for (double t : {1.0, 3.0, 5.0}) zoomHost->setKey(t, number(t / 10));
  EXPECT_EQ(zoom->getNumKeys(), 3);
  EXPECT_EQ(zoom->getKeyTime(0), 1.0);
  EXPECT_EQ(zoom->getKeyTime(2), 5.0);
  // With three keys the valid indexes are 0 to 2, so 3 and -1 lie just outside at either end. Both
  // raise the wrapper's own range error and print nothing, unlike the suite exception that a
  // kOfxStatErrBadIndex gives in the test below.
  for (int index : {3, -1}) {
    Raised r = raisedBy([&] { zoom->getKeyTime(index); });
    EXPECT_EQ(r.kind, Raised::OutOfRange);
    EXPECT_EQ(r.what, "ValueParam::getKeyTime key index out of range");
    EXPECT_EQ(r.stderrText, "");
  }

  // The keys lie at 1, 3 and 5 with indexes 0, 1 and 2, and -1 means no key was found. A near
  // search goes out as direction 0 and matches exactly here: time 2 finds nothing although keys
  // lie on both sides. The other directions skip a key at the given time, so backwards from 3
  // gives index 0 and forwards from 3 gives index 2.
  struct Search {
    double time;
    // Kept as an int so that the rows can also pass 3 and 7, which are sent to the host as
    // direction 1, forwards.
    int search;
    int index;
    const char* sent;  // time and direction as the host received them
  } searches[] = {
      {3, eKeySearchNear, 1, "3, 0"},
      {2, eKeySearchNear, -1, "2, 0"},
      {3, eKeySearchBackwards, 0, "3, -1"},
      {1, eKeySearchBackwards, -1, "1, -1"},
      {3, eKeySearchForwards, 2, "3, 1"},
      {5, eKeySearchForwards, -1, "5, 1"},
      {0, 3, 0, "0, 1"},
      {4, 7, 2, "4, 1"},
  };
  for (const Search& s : searches) {
    EXPECT_EQ(zoom->getKeyIndex(s.time, static_cast<KeySearchEnum>(s.search)), s.index) << s.sent;
    // Only the start of the recorded text is compared, as long as sent is, so further recorded
    // arguments would not matter.
    EXPECT_EQ(lastValue("paramGetKeyIndex").substr(0, std::string(s.sent).size()), s.sent);
  }

  zoom->deleteKeyAtTime(3.0);
  ASSERT_EQ(zoomHost->keys().size(), 2u);
  // With the middle key gone, the key at 5 moves from index 2 to index 1.
  EXPECT_EQ(zoomHost->keys()[1].time, 5.0);
  Raised r = raisedBy([&] { zoom->deleteKeyAtTime(4.0); });  // no key there: the host's kOfxStatFailed
  EXPECT_EQ(r.kind, Raised::Nothing);
  EXPECT_EQ(r.stderrText, "");
  // Shows that the host was asked and did refuse, so the silence above is a tolerated failure and
  // not a call that was skipped.
  EXPECT_EQ(callsOf("paramDeleteKey").back().status, kOfxStatFailed);
  zoom->deleteAllKeys();
  EXPECT_EQ(zoom->getNumKeys(), 0);
  EXPECT_FALSE(zoom->getIsAnimating());
}

// kOfxStatErrMemory becomes a bad_alloc, kOfxStatReplyNo passes quietly, and the other statuses
// raise a suite exception that keeps the status. kOfxStatFailed raises from deleteAllKeys,
// although deleteKeyAtTime tolerates it in the test above.
TEST_F(ParamInstanceTest, KeyOperationsPassOtherHostFailuresThroughTheStatusRule) {
  // A key at time 1 gives each call something to work on, which leaves the forced status as the
  // reason for a failure.
  zoomHost->setKey(1.0, number(1));
  struct Row {
    const char* function;
    OfxStatus status;
    Raised::Kind kind;
    std::function<void()> call;
  } rows[] = {
      {"paramGetNumKeys", kOfxStatErrBadHandle, Raised::Suite, [&] { zoom->getNumKeys(); }},
      {"paramGetKeyTime", kOfxStatErrBadIndex, Raised::Suite, [&] { zoom->getKeyTime(0); }},
      {"paramGetKeyIndex", kOfxStatErrMemory, Raised::BadAlloc, [&] { zoom->getKeyIndex(1, eKeySearchNear); }},
      {"paramDeleteKey", kOfxStatErrValue, Raised::Suite, [&] { zoom->deleteKeyAtTime(1); }},
      {"paramDeleteAllKeys", kOfxStatFailed, Raised::Suite, [&] { zoom->deleteAllKeys(); }},
      {"paramDeleteAllKeys", kOfxStatReplyNo, Raised::Nothing, [&] { zoom->deleteAllKeys(); }},
  };
  for (const Row& row : rows) {
    params.fail(row.function, row.status);
    Raised r = raisedBy(row.call);
    // Cleared before the next row, so that each row runs with its own failure alone.
    params.clearFailures();
    EXPECT_EQ(r.kind, row.kind) << row.function;
    if (row.kind == Raised::Suite) {
      EXPECT_EQ(r.status, row.status) << row.function;
      EXPECT_EQ(r.stderrText, "Threw suite exception!\n");
    }
  }
}

// Takes one function at a time out of the suite. The call must stop before it reaches the host,
// raise kOfxStatErrUnsupported and print a line that names the absent function.
TEST_F(ParamInstanceTest, AHostWithoutAKeyFunctionIsReportedByItsName) {
  const std::pair<const char*, std::function<void()>> rows[] = {
      {"paramGetNumKeys", [&] { zoom->getNumKeys(); }},
      {"paramGetKeyTime", [&] { zoom->getKeyTime(0); }},
      {"paramGetKeyIndex", [&] { zoom->getKeyIndex(0, eKeySearchNear); }},
      {"paramDeleteKey", [&] { zoom->deleteKeyAtTime(0); }},
      {"paramDeleteAllKeys", [&] { zoom->deleteAllKeys(); }},
  };
  for (const auto& row : rows) {
    params.removeFunction(row.first);
    Raised r = raisedBy(row.second);
    // Restored in each round, so the next row lacks only its own function.
    params.restoreFunctions();
    EXPECT_EQ(r.kind, Raised::Suite) << row.first;
    EXPECT_EQ(r.status, kOfxStatErrUnsupported);
    EXPECT_EQ(r.stderrText, missingLine(row.first));
    EXPECT_EQ(countOf(row.first), 0);
  }
}

TEST_F(ParamInstanceTest, KeyInterpolationGoesThroughTheHostsKeyframeSuite) {
  zoomHost->setKey(2.0, number(1));
  // Written on the host and read through the wrapper first; the lines after it go the other way,
  // so both mappings are checked against the host's text and not only against each other.
  zoomHost->setKeyInterpolation(2.0, kOfxZorvaKeyframeInterpolationHold);
  EXPECT_EQ(zoom->getKeyInterpolation(2.0), eKeyframeInterpolationHold);
  zoom->setKeyInterpolation(2.0, eKeyframeInterpolationSmooth);
  EXPECT_EQ(zoomHost->keys()[0].interpolation, kOfxZorvaKeyframeInterpolationSmooth);
  EXPECT_EQ(lastValue("paramSetKeyInterpolation"), "2, OfxZorvaKeyframeInterpolationSmooth");
  EXPECT_EQ(zoom->getKeyInterpolation(2.0), eKeyframeInterpolationSmooth);

  // No key at that time: the host's failure through the status rule.
  Raised r = raisedBy([&] { zoom->getKeyInterpolation(7.0); });
  EXPECT_EQ(r.kind, Raised::Suite);
  EXPECT_EQ(r.status, kOfxStatFailed);
  // The interpolation functions belong to the keyframe suite, so their failures are set on
  // keyframes and not on params.
  keyframes.fail("paramSetKeyInterpolation", kOfxStatErrMemory);
  r = raisedBy([&] { zoom->setKeyInterpolation(2.0, eKeyframeInterpolationLinear); });
  EXPECT_EQ(r.kind, Raised::BadAlloc);
  keyframes.clearFailures();

  // Opened before the two bad values below, since their error lines are looked for in it at the
  // end.
  TraceFile trace;
  // The host stores this text as given, so it is the wrapper's read that has to reject it, with
  // the text itself as the message.
  zoomHost->setKeyInterpolation(2.0, "Bezier");
  r = raisedBy([&] { zoom->getKeyInterpolation(2.0); });
  EXPECT_EQ(r.kind, Raised::InvalidArgument);
  EXPECT_EQ(r.what, "Bezier");
  // A value outside the enumeration reaches no host.
  int sets = countOf("paramSetKeyInterpolation");
  r = raisedBy([&] { zoom->setKeyInterpolation(2.0, static_cast<KeyframeInterpolationEnum>(9)); });
  EXPECT_EQ(r.kind, Raised::InvalidArgument);
  EXPECT_EQ(r.what, "9");
  EXPECT_EQ(countOf("paramSetKeyInterpolation"), sets);
  // Still the text set on the host above, so the refused call changed nothing.
  EXPECT_EQ(zoomHost->keys()[0].interpolation, "Bezier");
  std::string traced = trace.text();
  EXPECT_NE(traced.find("ERROR : Unknown keyframe Interpolation 'Bezier'\n"), std::string::npos);
  EXPECT_NE(traced.find("ERROR : Unknown interpolation type enum '9'\n"), std::string::npos);
}

TEST_F(ParamInstanceTest, WithoutTheKeyframeSuiteBothInterpolationOperationsReportIt) {
  // The key exists, so a missing key cannot be what makes the two calls fail.
  zoomHost->setKey(2.0, number(1));
  // The wrapper reaches the host's keyframe functions through this global pointer; with it null,
  // the report names the suite instead of a single function.
  OFX::Private::keyframeSuite = nullptr;
  const std::function<void()> calls[] = {
      [&] { zoom->getKeyInterpolation(2.0); },
      [&] { zoom->setKeyInterpolation(2.0, eKeyframeInterpolationLinear); },
  };
  for (const auto& call : calls) {
    Raised r = raisedBy(call);
    EXPECT_EQ(r.kind, Raised::Suite);
    EXPECT_EQ(r.status, kOfxStatErrUnsupported);
    EXPECT_EQ(r.stderrText, missingLine("zorvaKeyframeSuite"));
  }
  EXPECT_EQ(countOf("paramGetKeyInterpolation") + countOf("paramSetKeyInterpolation"), 0);
}
