// The test host's OfxHost: suite registry, withheld suites, fetch log, description.
#include <gtest/gtest.h>

#include "ofx-support/api/ofx.h"
#include "tests/host/test_host.h"

using ofxtest::TestHost;

TEST(TestHost, FetchSuiteAnswersFromTheRegistryAndRecordsEveryFetch) {
  TestHost host;
  // The registry never looks inside a table, so the address of any static object can serve as one.
  static const int table = 0;
  host.provideSuite("Table", 2, &table);
  OfxHost* ofx = host.ofxHost();
  EXPECT_EQ(ofx->fetchSuite(ofx->host, kOfxPropertySuite, 1), ofxtest::propertySuiteV1());
  EXPECT_EQ(ofx->fetchSuite(ofx->host, "Table", 2), &table);
  EXPECT_EQ(ofx->fetchSuite(ofx->host, "Table", 1), nullptr);
  host.withholdSuite("Table", 2);
  EXPECT_EQ(ofx->fetchSuite(ofx->host, "Table", 2), nullptr);
  host.provideSuite("Table", 2, &table);
  EXPECT_EQ(ofx->fetchSuite(ofx->host, "Table", 2), &table);
  // Misses count too. Index 2 is the request for version 1, which was never provided, and index 4
  // is the one made after the suite was provided again.
  ASSERT_EQ(host.fetches().size(), 5u);
  EXPECT_EQ(host.fetches()[2].name, "Table");
  EXPECT_EQ(host.fetches()[2].version, 1);
  EXPECT_FALSE(host.fetches()[2].answered);
  EXPECT_TRUE(host.fetches()[4].answered);
}

TEST(TestHost, TheHostPropertySetDescribesAPlainEditingHost) {
  TestHost host;
  ofxtest::PropertySet& p = host.hostProperties();
  EXPECT_EQ(host.ofxHost()->host, p.handle());
  EXPECT_EQ(p.getString(kOfxPropName), "ofxtest.host");
  EXPECT_EQ(p.getInt(kOfxImageEffectPropSupportsOverlays), 0);
  EXPECT_EQ(p.getInts(kOfxParamHostPropPageRowColumnCount), (std::vector<int>{0, 0}));
  EXPECT_EQ(p.getStrings(kOfxImageEffectPropSupportedContexts),
            (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
  // A property that the description does not define is absent from the set, which differs from
  // being present with an empty value.
  EXPECT_FALSE(p.has(kOfxPropZorvaHostAppDataDirectory));
}

namespace {
// Counts its constructions across all hosts, so that a second construction by extension() would be
// noticed.
struct Counter : TestHost::Extension {
  explicit Counter(TestHost& host) : host(host) { ++made; }
  TestHost& host;
  static int made;
};
int Counter::made = 0;
}  // namespace

TEST(TestHost, ExtensionsAreMadeOncePerHostAndCurrentIsTheNewestHost) {
  TestHost first;
  EXPECT_EQ(TestHost::current(), &first);
  {
    TestHost second;
    EXPECT_EQ(TestHost::current(), &second);
    // The counter is shared by the whole process, so it is reset before the two requests that
    // should construct one object.
    Counter::made = 0;
    Counter& a = second.extension<Counter>();
    Counter& b = second.extension<Counter>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(&a.host, &second);
    EXPECT_EQ(Counter::made, 1);
  }
  // The inner host left the list when its scope ended, which makes the older one current again.
  EXPECT_EQ(TestHost::current(), &first);
  ofxtest::PropertySet& made = first.makePropertySet("made");
  int v = 0;
  made.defineInt("x", {3});
  // The C function receives only a handle, yet the read appears in the log of the host that made
  // the set, since the set was given that log when it was made.
  EXPECT_EQ(ofxtest::propertySuiteV1()->propGetInt(made.handle(), "x", 0, &v), kOfxStatOK);
  EXPECT_EQ(first.log().count("getInt", "x"), 1);
}
