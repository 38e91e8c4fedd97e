// The load and unload actions: the suites in their order, mandatory and optional,
// the host description, the load count, and what unload forgets.
#include <gtest/gtest.h>

#include <algorithm>

#include "ofx-support/effect_descriptors.h"
#include "ofx-support/host_description.h"
#include "ofx-support/log.h"
#include "ofx-support/plugin_registry.h"
#include "ofx-support/suites.h"
#include "tests/ofx-support/layer_fixture.h"
#include "tests/ofx-support/record_checks.h"
#include "tests/ofx-support/trace_file.h"

using layertest::LayerTest;
using layertest::stdoutOf;
namespace P = OFX::Private;

namespace {
// The key the tests use for both the filed descriptors and the registry entries: the plug-in
// identifier with "10" joined straight onto it. A lookup with any other spelling finds nothing.
const std::string kUid = std::string(testplugin::kPluginIdentifier) + "10";

// Turns the host's fetch log into "name version" texts, so that one vector comparison checks
// names, versions, order and number together. A fetch the host refused is in the log as well.
std::vector<std::string> fetchNames(const ofxtest::TestHost& host) {
  std::vector<std::string> out;
  for (const auto& f : host.fetches()) out.push_back(f.name + " " + std::to_string(f.version));
  return out;
}

// Gives 16 entries without the interact suite (13 and then 3) and 17 with it, where it stands at
// index 13.
std::vector<std::string> expectedOrder(bool withInteract) {
  std::vector<std::string> out;
  for (const auto& s : layertest::kLoadOrder) out.push_back(std::string(s.name) + " " + std::to_string(s.version));
  if (withInteract) out.push_back("OfxInteractSuite 1");
  for (const auto& s : layertest::kLoadOrderTail) out.push_back(std::string(s.name) + " " + std::to_string(s.version));
  return out;
}

// The seventeen suite pointers, in the order of their declaration.
std::vector<const void*> suitePointers() {
  // The vector holds copies of the pointers at the time of the call, so take a new one after each
  // load or unload. Tests address it by index: 0 to 5 are the mandatory suites, 6 and up the
  // optional ones, and 13 is the interact suite. A pointer inserted here shifts those loops.
  return {P::imageEffectSuite,  P::propertySuite, P::parameterSuite,    P::memorySuite,
          P::multiThreadSuite,  P::messageSuite,  P::messageSuiteV2,    P::progressSuite,
          P::hostProgressSuite, P::timeLineSuite, P::stereoscopicSuite, P::keyframeSuite,
          P::hostEffectSuite,   P::interactSuite, P::hwndInteractSuite, P::hwndOverlayInteractSuite,
          P::openCLProgramSuite};
}

// Compares whole lines, so the indentation, the tag and the final full stop must match too. Where
// the line stands in the trace does not matter.
bool hasLine(const TraceFile& trace, const std::string& line) {
  std::vector<std::string> lines = trace.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

TEST_F(LayerTest, TheFirstLoadFetchesEverySuiteInOrder) {
  ASSERT_EQ(load(), kOfxStatOK);
  // Refused fetches are logged too, so this equality shows that the interact suite was not even
  // asked for.
  EXPECT_EQ(fetchNames(host), expectedOrder(false));
  std::vector<const void*> pointers = suitePointers();
  for (std::size_t i = 0; i < pointers.size(); ++i) {
    // Index 13 is interactSuite; the host offers neither feature here, so its pointer keeps its
    // null.
    if (i == 13) {
      EXPECT_EQ(pointers[i], nullptr) << "no overlays, no custom interacts: no interact suite";
    } else {
      EXPECT_NE(pointers[i], nullptr) << i;
    }
  }
  // Comparing addresses catches two suites stored in each other's pointers, which the null checks
  // above would let pass.
  EXPECT_EQ(P::imageEffectSuite, &layer.imageEffect);
  EXPECT_EQ(P::propertySuite, ofxtest::propertySuiteV1());
  EXPECT_EQ(P::loadCount, 1);
}

TEST_F(LayerTest, OverlaysOrCustomInteractsMakeTheInteractSuiteMandatory) {
  for (const char* feature : {kOfxImageEffectPropSupportsOverlays, kOfxParamHostPropSupportsCustomInteract}) {
    SCOPED_TRACE(feature);
    // The layer's state is global. Without the reset the second round's load would only raise the
    // count and fetch nothing.
    layertest::resetLayerState();
    host.clearFetches();
    // Both features go back to 0 before one is set to 1. Otherwise the overlays flag of the first
    // round would still be set in the second and hide whether custom interacts alone are enough.
    host.hostProperties().defineInt(kOfxImageEffectPropSupportsOverlays, {0});
    host.hostProperties().defineInt(kOfxParamHostPropSupportsCustomInteract, {0});
    host.hostProperties().defineInt(feature, {1});
    host.provideSuite(kOfxInteractSuite, 1, &layer.interact);
    ASSERT_EQ(load(), kOfxStatOK);
    EXPECT_EQ(fetchNames(host), expectedOrder(true));
    EXPECT_EQ(P::interactSuite, &layer.interact);
    for (const void* p : suitePointers()) EXPECT_NE(p, nullptr);

    // The load count must be back at its start, or the next load would not fetch at all and the
    // withheld suite would go unnoticed.
    layertest::resetLayerState();
    host.withholdSuite(kOfxInteractSuite, 1);
    EXPECT_EQ(load(), kOfxStatErrMissingHostFeature);
  }
}

TEST_F(LayerTest, AMissingMandatorySuiteFailsTheLoadWhereItStands) {
  // The first six entries of kLoadOrder are the mandatory suites. Each round withholds exactly
  // one, so the suites before it must succeed and those after it must not be asked for.
  for (int missing = 0; missing < 6; ++missing) {
    const layertest::SuiteId& suite = layertest::kLoadOrder[missing];
    SCOPED_TRACE(suite.name);
    layertest::resetLayerState();
    host.clearFetches();
    // Keeps the table so that the end of the round can give it back; the next round needs this
    // suite to be present.
    const void* table = host.providedSuite(suite.name, suite.version);
    host.withholdSuite(suite.name, suite.version);
    TraceFile trace;
    OfxStatus status = 0;
    std::string printed = stdoutOf([&] { status = load(); });
    EXPECT_EQ(status, kOfxStatErrMissingHostFeature);
    EXPECT_EQ(printed, "Caught OFX::Exception::HostInadequate\n");
    EXPECT_TRUE(
        hasLine(trace, std::string("    ERROR : Could not fetch the mandatory suite '") + suite.name + "' version 1."));
    // The failing fetch is the last one: with missing at 2 the host saw indices 0, 1 and 2, which
    // makes 3.
    EXPECT_EQ(host.fetches().size(), static_cast<std::size_t>(missing + 1));
    std::vector<const void*> pointers = suitePointers();
    // A failed load takes nothing back: the suites it obtained before the failure stay set, and
    // the load count below stays raised.
    for (int i = 0; i < missing; ++i) EXPECT_NE(pointers[i], nullptr);
    EXPECT_FALSE(P::hostDescriptionMade);
    EXPECT_EQ(P::loadCount, 1);
    // The factory's own load is not reached when a suite is missing.
    EXPECT_TRUE(calls().empty());
    host.provideSuite(suite.name, suite.version, table);
  }
}

TEST_F(LayerTest, MissingOptionalSuitesAreWarnedAndLeftNull) {
  // Withholds ten suites: indices 6 to 12 here and the three of the tail in the next loop.
  for (int i = 6; i < 13; ++i) host.withholdSuite(layertest::kLoadOrder[i].name, layertest::kLoadOrder[i].version);
  for (const auto& s : layertest::kLoadOrderTail) host.withholdSuite(s.name, s.version);
  TraceFile trace;
  ASSERT_EQ(load(), kOfxStatOK);
  for (int i = 6; i < 13; ++i) {
    const auto& s = layertest::kLoadOrder[i];
    EXPECT_TRUE(hasLine(trace, std::string("    WARNING : Could not fetch the optional suite '") + s.name +
                                   "' version " + std::to_string(s.version) + "."));
  }
  std::vector<const void*> pointers = suitePointers();
  // Eleven pointers are null: the ten withheld suites and the interact suite, which this host's
  // features do not call for.
  for (std::size_t i = 6; i < pointers.size(); ++i) EXPECT_EQ(pointers[i], nullptr) << i;
  ASSERT_NE(P::hostDescription, nullptr);
  // These flags follow from whether the suite was obtained, not from a host property.
  EXPECT_FALSE(P::hostDescription->supportsProgressSuite);
  EXPECT_FALSE(P::hostDescription->supportsTimeLineSuite);
  EXPECT_FALSE(P::hostDescription->supportsMessageSuiteV2);
}

TEST_F(LayerTest, EitherProgressSuiteGivesProgressSupport) {
  struct Case {
    // The first two say which progress suites the host provides, and expected is their logical or.
    // Here host is a flag of the case, not the fixture's host.
    bool standard, host, expected;
  } cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {false, false, false}};
  for (const Case& c : cases) {
    layertest::resetLayerState();
    // Withholding lasts beyond a round, so both suites are provided again first. The second case
    // takes the standard suite away, and the third needs it back.
    host.provideSuite(kOfxProgressSuite, 1, &layer.progress);
    host.provideSuite(kOfxZorvaProgressSuite, 2, &layer.hostProgress);
    if (!c.standard) host.withholdSuite(kOfxProgressSuite, 1);
    if (!c.host) host.withholdSuite(kOfxZorvaProgressSuite, 2);
    ASSERT_EQ(load(), kOfxStatOK);
    EXPECT_EQ(P::hostDescription->supportsProgressSuite, c.expected);
    EXPECT_TRUE(P::hostDescription->supportsTimeLineSuite);
    EXPECT_TRUE(P::hostDescription->supportsMessageSuiteV2);
  }
}

TEST_F(LayerTest, TheHostDescriptionReadsEveryHostProperty) {
  ofxtest::PropertySet& p = host.hostProperties();
  // The order must match the array of fields read back below, because both are compared by index.
  // Index 10 is the custom interact flag, the one left at 0.
  const char* flags[] = {
      kOfxImageEffectHostPropIsBackground,         kOfxImageEffectPropSupportsOverlays,
      kOfxImageEffectPropSupportsMultiResolution,  kOfxImageEffectPropSupportsTiles,
      kOfxImageEffectPropTemporalClipAccess,       kOfxImageEffectPropMultipleClipDepths,
      kOfxImageEffectPropSupportsMultipleClipPARs, kOfxImageEffectPropSetableFrameRate,
      kOfxImageEffectPropSetableFielding,          kOfxParamHostPropSupportsStringAnimation,
      kOfxParamHostPropSupportsCustomInteract,     kOfxParamHostPropSupportsChoiceAnimation,
      kOfxParamHostPropSupportsBooleanAnimation,   kOfxParamHostPropSupportsCustomAnimation,
  };
  // Every flag but the fourth from last set, with a value other than 1 for "not 0".
  for (std::size_t i = 0; i < 14; ++i) p.defineInt(flags[i], {i == 10 ? 0 : 2});
  p.defineString(kOfxPropName, {"Zorva Studio"});
  // The numbers all differ, so a value read into the wrong field would show.
  p.defineInt(kOfxParamHostPropMaxParameters, {300});
  p.defineInt(kOfxParamHostPropMaxPages, {7});
  // One property with two values: index 0 gives the rows (12) and index 1 the columns (3).
  p.defineInt(kOfxParamHostPropPageRowColumnCount, {12, 3});
  // YUVA has no value of its own in the result and comes back as custom, as the half depth does
  // further down. A context text that is not known is treated differently and fails the load.
  p.defineString(kOfxImageEffectPropSupportedComponents,
                 {kOfxImageComponentAlpha, kOfxImageComponentRGBA, kOfxImageComponentNone, kOfxImageComponentYUVA});
  p.defineString(kOfxImageEffectPropSupportedContexts,
                 {kOfxImageEffectContextGeneral, kOfxImageEffectContextRetimer, kOfxImageEffectContextFilter});
  p.defineString(kOfxImageEffectPropSupportedPixelDepths, {kOfxBitDepthFloatBGR, kOfxBitDepthHalf, kOfxBitDepthByte});
  // The overlays flag is 2, which counts as set, so the load would fail without this suite.
  host.provideSuite(kOfxInteractSuite, 1, &layer.interact);
  ASSERT_EQ(load(), kOfxStatOK);
  const OFX::ImageEffectHostDescription& d = *P::hostDescription;
  EXPECT_EQ(d.hostName, "Zorva Studio");
  const bool read[] = {
      d.hostIsBackground,         d.supportsOverlays,           d.supportsMultiResolution,  d.supportsTiles,
      d.temporalClipAccess,       d.supportsMultipleClipDepths, d.supportsMultipleClipPARs, d.supportsSetableFrameRate,
      d.supportsSetableFielding,  d.supportsStringAnimation,    d.supportsCustomInteract,   d.supportsChoiceAnimation,
      d.supportsBooleanAnimation, d.supportsCustomAnimation};
  // Any value other than 0 reads as true, so the 2s give true and only index 10 gives false.
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(read[i], i != 10) << flags[i];
  EXPECT_EQ(d.maxParameters, 300);
  EXPECT_EQ(d.maxPages, 7);
  EXPECT_EQ(d.pageRowCount, 12);
  EXPECT_EQ(d.pageColumnCount, 3);
  // The lists keep the host's order and length; nothing is sorted or dropped.
  EXPECT_EQ(d.supportedComponents,
            (std::vector<OFX::PixelComponentEnum>{OFX::ePixelComponentAlpha, OFX::ePixelComponentRGBA,
                                                  OFX::ePixelComponentNone, OFX::ePixelComponentCustom}));
  EXPECT_EQ(d.supportedContexts,
            (std::vector<OFX::ContextEnum>{OFX::eContextGeneral, OFX::eContextRetimer, OFX::eContextFilter}));
  EXPECT_EQ(d.supportedPixelDepths,
            (std::vector<OFX::BitDepthEnum>{OFX::eBitDepthFloatBGR, OFX::eBitDepthCustom, OFX::eBitDepthByte}));
}

TEST_F(LayerTest, AHostPropertyTheHostLacksOrAContextItCannotNameFailsTheLoad) {
  host.hostProperties().remove(kOfxParamHostPropMaxPages);
  // The description needs this property, so its absence ends the load with an exception that the
  // main entry turns into a status and a printed line.
  std::string printed = stdoutOf([&] { EXPECT_EQ(load(), kOfxStatErrMissingHostFeature); });
  EXPECT_EQ(printed, "Caught OFX::Exception::PropertyUnknownToHost\n");
  // The description is filled in place, so a failed load leaves a partly filled one behind.
  // Contexts come after the missing property and are still empty.
  ASSERT_NE(P::hostDescription, nullptr);
  EXPECT_EQ(P::hostDescription->maxParameters, -1);  // read before the failure
  EXPECT_TRUE(P::hostDescription->supportedContexts.empty());

  layertest::resetLayerState();
  // Defined again so that the load gets past this read and reaches the contexts.
  host.hostProperties().defineInt(kOfxParamHostPropMaxPages, {0});
  host.hostProperties().defineString(kOfxImageEffectPropSupportedContexts, {"OfxImageEffectContextFancy"});
  // The unknown context raises an exception that is none of the kinds with a status of their own,
  // hence the general failure.
  printed = stdoutOf([&] { EXPECT_EQ(load(), kOfxStatFailed); });
  EXPECT_EQ(printed, "Caught Unknown exception\n");
}

TEST_F(LayerTest, TheHostsAppDataFolderBecomesTheTraceFolderWhenItIsGiven) {
  ASSERT_EQ(load(), kOfxStatOK);
  EXPECT_EQ(OFX::Log::folder(), "");
  // The description is made once and kept, so each folder value needs a fresh layer state to be
  // read.
  layertest::resetLayerState();
  host.hostProperties().defineString(kOfxPropZorvaHostAppDataDirectory, {""});
  ASSERT_EQ(load(), kOfxStatOK);
  EXPECT_EQ(OFX::Log::folder(), "");
  layertest::resetLayerState();
  host.hostProperties().defineString(kOfxPropZorvaHostAppDataDirectory, {"/home/user/.zorva"});
  ASSERT_EQ(load(), kOfxStatOK);
  EXPECT_EQ(OFX::Log::folder(), "/home/user/.zorva");
}

TEST_F(LayerTest, LoadLoadUnloadFetchesOnceAndDeletesTheDescriptorsAndRecord) {
  ASSERT_EQ(load(), kOfxStatOK);
  std::size_t firstFetches = host.fetches().size();
  ASSERT_EQ(send(kOfxActionDescribe, layer.makeDescriptor().handle()), kOfxStatOK);
  ASSERT_EQ(send(kOfxActionLoad), kOfxStatOK);
  // The second load only raises the count; the suites are already there.
  EXPECT_EQ(host.fetches().size(), firstFetches);
  EXPECT_EQ(P::loadCount, 2);
  // Copied by value, because the unload deletes the record and a pointer to it would dangle.
  const OfxPlugin before = *plugin();
  ASSERT_EQ(send(kOfxActionUnload), kOfxStatOK);
  EXPECT_EQ(P::loadCount, 1);
  std::vector<const void*> pointers = suitePointers();
  for (std::size_t i = 0; i < pointers.size(); ++i) {
    // The count went from 2 to 1, so the suites stay. The descriptors and the record go at this
    // unload all the same.
    if (i != 13) {
      EXPECT_NE(pointers[i], nullptr) << i;
    }
  }
  EXPECT_TRUE(P::effectDescriptors[kUid].empty());
  EXPECT_EQ(P::pluginRegistry->records[0], nullptr);
  // The entry outlives its record, which is what lets the next query find the plug-in and build
  // the record anew.
  EXPECT_EQ(P::pluginRegistry->entries.count(kUid), 1u);
  // The next query makes the record again, with the same contents, and the plug-in
  // is still found by its uid.
  OfxPlugin* again = plugin();
  ASSERT_NE(again, nullptr);
  layertest::expectSameRecord(*again, before);
  EXPECT_EQ(P::pluginRegistry->entries[kUid].plugin, again);
  // A null handle is refused inside the main entry, so this status shows that the new record leads
  // there.
  EXPECT_EQ(send(kOfxActionPurgeCaches, nullptr), kOfxStatErrBadHandle);
  EXPECT_EQ(send(kOfxActionUnload), kOfxStatOK);
}

TEST_F(LayerTest, LoadUnloadLoadFetchesAgainAndKeepsTheFirstDescription) {
  ASSERT_EQ(load(), kOfxStatOK);
  ASSERT_EQ(send(kOfxActionUnload), kOfxStatOK);
  // The suites are forgotten only now that the count has reached 0.
  EXPECT_EQ(P::loadCount, 0);
  // Five suites outlive the unload; the other twelve are forgotten.
  EXPECT_NE(P::progressSuite, nullptr);
  EXPECT_NE(P::hostProgressSuite, nullptr);
  EXPECT_NE(P::timeLineSuite, nullptr);
  EXPECT_NE(P::keyframeSuite, nullptr);
  EXPECT_NE(P::hostEffectSuite, nullptr);
  for (const void* p : std::vector<const void*>{P::imageEffectSuite, P::propertySuite, P::parameterSuite,
                                                P::memorySuite, P::multiThreadSuite, P::messageSuite, P::messageSuiteV2,
                                                P::stereoscopicSuite, P::interactSuite, P::hwndInteractSuite,
                                                P::hwndOverlayInteractSuite, P::openCLProgramSuite})
    EXPECT_EQ(p, nullptr);
  EXPECT_NE(P::hostDescription, nullptr);

  host.clearFetches();
  // A changed name makes it visible which description is in use after the second load.
  host.hostProperties().defineString(kOfxPropName, {"renamed host"});
  TraceFile trace;
  ASSERT_EQ(load(), kOfxStatOK);
  EXPECT_EQ(fetchNames(host), expectedOrder(false));
  // The second attempt is reported in the trace only. The load still succeeds and the first
  // description, with its old name, stays.
  EXPECT_TRUE(hasLine(trace, "    ERROR : Tried to create host description when we already have one."));
  EXPECT_EQ(P::hostDescription->hostName, "ofxtest.host");
  EXPECT_NE(P::imageEffectSuite, nullptr);
}

TEST_F(LayerTest, UnloadDeletesTheRecordOnceWithOrWithoutDescriptors) {
  ASSERT_EQ(load(), kOfxStatOK);
  plugin();
  ASSERT_EQ(send(kOfxActionUnload), kOfxStatOK);
  EXPECT_EQ(P::pluginRegistry->records[0], nullptr);
  // A second unload through the entry (the host kept the record's main entry).
  EXPECT_EQ(mainEntry(kOfxActionUnload, nullptr, nullptr, nullptr, kUid.c_str()), kOfxStatOK);
  EXPECT_EQ(P::pluginRegistry->records[0], nullptr);
  // The count is not held at 0: the second unload takes it to -1.
  EXPECT_EQ(P::loadCount, -1);
}

TEST_F(LayerTest, ALoadWithoutAHostFailsAndALaterLoadStillFetchesTheSuites) {
  OfxPlugin* record = plugin();
  record->setHost(nullptr);
  TraceFile trace;
  std::string printed = stdoutOf([&] { EXPECT_EQ(send(kOfxActionLoad), kOfxStatErrBadHandle); });
  EXPECT_EQ(printed, "Caught OFX::Exception::Suite\n");
  EXPECT_TRUE(hasLine(trace, "    ERROR : Host pointer has not been set."));
  // The count goes up before the host pointer is checked, so a failed load counts too.
  EXPECT_EQ(P::loadCount, 1);
  EXPECT_TRUE(host.fetches().empty());
  // The host sets itself and loads again: the count is 2 now, and the suites are
  // still fetched.
  ASSERT_EQ(load(), kOfxStatOK);
  // Only one of the two loads obtained anything, so the count alone cannot tell whether the suites
  // are there.
  EXPECT_EQ(P::loadCount, 2);
  EXPECT_EQ(fetchNames(host), expectedOrder(false));
  EXPECT_NE(P::imageEffectSuite, nullptr);
  // One entry only: the load without a host ended before the factory.
  EXPECT_EQ(calls(), std::vector<std::string>{"load"});
}

TEST_F(LayerTest, ALoadAfterAFailedSuiteFetchFetchesAgain) {
  host.withholdSuite(kOfxMultiThreadSuite, 1);
  stdoutOf([&] { EXPECT_EQ(load(), kOfxStatErrMissingHostFeature); });
  host.provideSuite(kOfxMultiThreadSuite, 1, &layer.multiThread);
  // Drops the fetches of the failed load, so that the comparison sees the second load's alone.
  // That load starts over from the first suite and does not resume at the one that was missing.
  host.clearFetches();
  ASSERT_EQ(load(), kOfxStatOK);
  EXPECT_EQ(fetchNames(host), expectedOrder(false));
  EXPECT_EQ(P::multiThreadSuite, &layer.multiThread);
  // The failed load stopped before making a description, so this one comes from the second load.
  EXPECT_EQ(P::hostDescription->hostName, "ofxtest.host");
}

TEST_F(LayerTest, ActionsAfterAFailedLoadUseNoSuiteTheLoadDidNotObtain) {
  host.withholdSuite(kOfxImageEffectSuite, 1);
  stdoutOf([&] { EXPECT_EQ(load(), kOfxStatErrMissingHostFeature); });
  ASSERT_EQ(P::imageEffectSuite, nullptr);
  TraceFile trace;
  // The handles are valid ones of this host; it is the missing suite that gets each action
  // refused, before the factory or an effect is called.
  for (const char* action : {kOfxActionDescribe, kOfxActionCreateInstance, kOfxActionPurgeCaches}) {
    SCOPED_TRACE(action);
    std::string printed =
        stdoutOf([&] { EXPECT_EQ(send(action, layer.makeDescriptor().handle()), kOfxStatErrMissingHostFeature); });
    EXPECT_EQ(printed, "Caught OFX::Exception::HostInadequate\n");
  }
  EXPECT_TRUE(
      hasLine(trace, "    ERROR : The host's 'OfxImageEffectSuite' suite was not obtained by a successful load."));
  EXPECT_TRUE(calls().empty());
}
