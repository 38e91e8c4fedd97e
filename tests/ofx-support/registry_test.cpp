// The plug-in registry and the factory bases, in process.
#include <gtest/gtest.h>

#include "ofx-support/plugin_factory.h"
#include "ofx-support/plugin_registry.h"
#include "ofx-support/suites.h"
#include "tests/ofx-support/layer_fixture.h"
#include "tests/ofx-support/record_checks.h"
#include "tests/ofx-support/trace_file.h"

namespace P = OFX::Private;

namespace {
// Factories of three classes: two share an identifier and versions that run
// together, the third has the effect's identity.
template <class Self>
class BareFactory : public OFX::PluginFactoryHelper<Self> {
 public:
  // Self gives each factory class its own instantiation of the helper, and so its own static main
  // entry.
  BareFactory(const char* id, unsigned major, unsigned minor) : OFX::PluginFactoryHelper<Self>(id, major, minor) {}
  void describe(OFX::ImageEffectDescriptor&) override {}
  void describeInContext(OFX::ImageEffectDescriptor&, OFX::ContextEnum) override {}
  OFX::ImageEffect* createInstance(OfxImageEffectHandle, OFX::ContextEnum) override { return nullptr; }
};
// Version 1.10 gives the digits 1 and 10, and version 11.0 gives 11 and 0. Both run together as
// 110, so the two classes end up with equal uids.
struct OneTen : BareFactory<OneTen> {
  OneTen() : BareFactory("org.example:Twin", 1, 10) {}
};
struct ElevenZero : BareFactory<ElevenZero> {
  ElevenZero() : BareFactory("org.example:Twin", 11, 0) {}
};
struct Effect : BareFactory<Effect> {
  Effect() : BareFactory("com.quonmark:Vantrel.Stereoscopic3DAdjust", 1, 0) {}
};
}  // namespace

TEST(PluginFactoryHelper, TheUidIsTheIdentifierFollowedByBothVersionsInDecimal) {
  OneTen a;
  ElevenZero b;
  Effect effect;
  EXPECT_EQ(a.getUID(), "org.example:Twin110");
  EXPECT_EQ(b.getUID(), "org.example:Twin110");
  EXPECT_EQ(effect.getUID(), "com.quonmark:Vantrel.Stereoscopic3DAdjust10");
  // The static form needs no object, but it is asked here after the effect above has been
  // constructed.
  EXPECT_EQ(OFX::FactoryMainEntryHelper<Effect>::getUID(), "com.quonmark:Vantrel.Stereoscopic3DAdjust10");
  EXPECT_EQ(effect.getID(), "com.quonmark:Vantrel.Stereoscopic3DAdjust");
  EXPECT_EQ(a.getMajorVersion(), 1u);
  EXPECT_EQ(a.getMinorVersion(), 10u);
  OFX::PluginFactory& asFactory = b;
  EXPECT_EQ(asFactory.getMajorVersion(), 11u);
  EXPECT_EQ(asFactory.getMinorVersion(), 0u);
  EXPECT_NE(asFactory.getMainEntry(), nullptr);
  // The uids are equal, but the entry functions belong to the classes and stay distinct.
  EXPECT_NE(a.getMainEntry(), b.getMainEntry());
}

TEST(PluginFactoryHelper, TheStaticMainEntryPassesTheClassesUid) {
  Effect effect;
  // No registry files this uid, so the entry reports it by name.
  TraceFile trace;
  testing::internal::CaptureStdout();
  EXPECT_EQ(effect.getMainEntry()(kOfxActionLoad, nullptr, nullptr, nullptr), kOfxStatErrBadHandle);
  testing::internal::GetCapturedStdout();
  bool found = false;
  // The wanted line is indented by four spaces and other lines may surround it, so the whole trace
  // is searched for an exact match.
  for (const std::string& line : trace.lines())
    found |=
        line == "    ERROR : No plug-in is registered under the uid 'com.quonmark:Vantrel.Stereoscopic3DAdjust10'.";
  EXPECT_TRUE(found) << trace.text();
}

TEST(PluginRegistry, TheRecordCarriesTheFactorysIdentityAndTheLayersFunctions) {
  OfxPlugin* record = OfxGetPlugin(0);
  ASSERT_NE(record, nullptr);
  layertest::expectTestPluginRecord(*record);
  EXPECT_EQ(record->setHost, &P::setHost);
  ASSERT_EQ(P::pluginRegistry->factories.size(), 1u);
  OFX::PluginFactory& factory = *P::pluginRegistry->factories[0];
  EXPECT_EQ(record->mainEntry, factory.getMainEntry());
  // Comparing const char pointers with EXPECT_EQ compares addresses, so equal text in another
  // buffer would fail. The record borrows the factory's string, which must therefore outlive it.
  EXPECT_EQ(record->pluginIdentifier, factory.getID().c_str());  // the factory's own characters
  EXPECT_EQ(OfxGetPlugin(0), record);
  EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
  EXPECT_EQ(OfxGetPlugin(0), record);
  // Entries are filed under the uid: the identifier followed by major 1 and minor 0, hence the
  // suffix 10.
  EXPECT_EQ(P::pluginRegistry->entries.count(std::string(testplugin::kPluginIdentifier) + "10"), 1u);
  EXPECT_TRUE(P::registryBuilt);
}

TEST(PluginRegistry, AnIndexOutsideThePluginsGivesNoRecord) {
  TraceFile trace;
  EXPECT_EQ(OfxGetPlugin(1), nullptr);
  EXPECT_EQ(OfxGetPlugin(-1), nullptr);
  EXPECT_EQ(OfxGetPlugin(7), nullptr);
  // Three refusals give only two lines, because the negative index returns null without a trace
  // line. The highest index that may be asked for is the count less one, here 0.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               "ERROR : Host attempted to get plugin 1, when there is only 1 plugin(s), so it should "
                               "have asked for 0.",
                               "ERROR : Host attempted to get plugin 7, when there is only 1 plugin(s), so it should "
                               "have asked for 0.",
                           }));
}

TEST(PluginRegistry, TheSetHostFunctionStoresWhateverItIsGiven) {
  OfxHost first{}, second{};
  OfxPlugin* record = OfxGetPlugin(0);
  record->setHost(&first);
  EXPECT_EQ(P::host, &first);
  record->setHost(&second);
  EXPECT_EQ(P::host, &second);
  // Null is stored like any other value. Ending on it also means that the global doesn't keep the
  // address of a local variable after the test returns.
  record->setHost(nullptr);
  EXPECT_EQ(P::host, nullptr);
}
