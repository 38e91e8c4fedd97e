// The test plug-in as a built binary, loaded through the test host's dlopen driver:
// its exports, its registry, actions through its records, and its teardown when it
// is unloaded or the process exits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/host/command_output.h"
#include "tests/host/plugin_binary.h"
#include "tests/host/test_host.h"
#include "tests/ofx-support/layer_host.h"
#include "tests/ofx-support/plugin/test_plugin_script.h"
#include "tests/ofx-support/record_checks.h"

using ofxtest::PluginBinary;

namespace {
// Loads the binary, hands it the host and loads plug-in 0.
class BinaryTest : public testing::Test {
 protected:
  // Members are built in declaration order, so by the time the binary is opened the script already
  // exists and its address is already in the environment.
  BinaryTest() : binary(OFXTEST_PLUGIN_BINARY), layer(host.extension<layertest::LayerHost>()) {}
  void loadPlugin() {
    // An ASSERT returns from this function only, so a caller carries on after a failure here. The
    // host is handed over before the load action because the load fetches the host's suites.
    ASSERT_TRUE(binary.loaded()) << binary.error();
    binary.setHost(0, host.ofxHost());
    ASSERT_EQ(binary.action(0, kOfxActionLoad), kOfxStatOK);
  }
  // Load, describe, describe in the filter context and create an instance.
  layertest::Effect& instance() {
    loadPlugin();
    // Each describe action gets a descriptor of its own, as an OpenFX host gives a plug-in one for
    // the plain describe and another for each context.
    EXPECT_EQ(binary.action(0, kOfxActionDescribe, layer.makeDescriptor().handle()), kOfxStatOK);
    ofxtest::PropertySet& in = host.makePropertySet("inArgs");
    layertest::defineActionArguments(in, kOfxImageEffectActionDescribeInContext);
    EXPECT_EQ(binary.action(0, kOfxImageEffectActionDescribeInContext, layer.makeDescriptor().handle(), in.handle()),
              kOfxStatOK);
    layertest::Effect& effect = layer.makeInstance();
    EXPECT_EQ(binary.action(0, kOfxActionCreateInstance, effect.handle()), kOfxStatOK);
    return effect;
  }

  // The order of these members matters: destruction runs backwards, so the binary goes while the
  // script and its variable are still in place, and plug-in code that runs at that point can still
  // record its calls.
  testplugin::Script script;
  testplugin::ScriptScope scope{script};
  PluginBinary binary;
  ofxtest::TestHost host;
  layertest::LayerHost& layer;
};
}  // namespace

TEST(PluginBinaryExports, OnlyTheTwoEntryPointsLeaveTheBinary) {
  const std::string symbols =
      ofxtest::runCommand(std::string(OFXTEST_NM) + " -D --defined-only " + OFXTEST_PLUGIN_BINARY).output;
  std::set<std::string> names;
  std::size_t start = 0;
  while (start < symbols.size()) {
    std::size_t end = symbols.find('\n', start);
    // With no newline left, end is npos and the oversized length makes substr take the rest of the
    // text. A line such as "0001 T OfxGetPlugin" yields what follows its last space, and a line
    // without a space is skipped.
    std::string line = symbols.substr(start, end - start);
    start = end == std::string::npos ? symbols.size() : end + 1;
    std::size_t space = line.rfind(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
  }
  EXPECT_EQ(names, (std::set<std::string>{"OfxGetNumberOfPlugins", "OfxGetPlugin"})) << symbols;
  const std::string demangled =
      ofxtest::runCommand(std::string(OFXTEST_NM) + " -D -C --defined-only " + OFXTEST_PLUGIN_BINARY).output;
  // The mangled prefixes stand for the forms of operator new and delete, and catch names that the
  // demangler left as they were.
  for (const char* banned : {"operator new", "operator delete", "cv::", "_Znw", "_Zna", "_Zdl", "_Zda"})
    EXPECT_EQ(demangled.find(banned), std::string::npos) << banned;
}

TEST_F(BinaryTest, TheFirstQueryBuildsTheRegistryOnce) {
  ASSERT_TRUE(binary.loaded()) << binary.error();
  OfxPlugin* record = binary.plugin(0);
  ASSERT_NE(record, nullptr);
  layertest::expectTestPluginRecord(*record);
  EXPECT_EQ(binary.numberOfPlugins(), 1);
  // The same address must come back, since a host may keep the pointer from its first query.
  EXPECT_EQ(binary.plugin(0), record);
  EXPECT_EQ(binary.numberOfPlugins(), 1);
  EXPECT_EQ(binary.plugin(1), nullptr);
  EXPECT_EQ(binary.plugin(-1), nullptr);
  EXPECT_EQ(script.recorded(), std::vector<std::string>{"registerPluginFactories"});
}

TEST_F(BinaryTest, ActionsTravelThroughTheRecordsMainEntry) {
  layertest::Effect& effect = instance();
  ofxtest::PropertySet& in = host.makePropertySet("inArgs");
  layertest::defineActionArguments(in, kOfxImageEffectActionRender);
  EXPECT_EQ(binary.action(0, kOfxImageEffectActionRender, effect.handle(), in.handle()), kOfxStatOK);
  // The operation records itself before it throws, so this second render still appears in the
  // record below. An int matches no typed handler and ends as the unknown exception with a failed
  // status.
  script.throwFrom("render", testplugin::Throw::Number);
  testing::internal::CaptureStdout();
  EXPECT_EQ(binary.action(0, kOfxImageEffectActionRender, effect.handle(), in.handle()), kOfxStatFailed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Caught Unknown exception\n");
  EXPECT_EQ(binary.action(0, kOfxActionDestroyInstance, effect.handle()), kOfxStatOK);
  EXPECT_EQ(binary.action(0, kOfxActionUnload), kOfxStatOK);
  EXPECT_EQ(script.recorded(),
            (std::vector<std::string>{"registerPluginFactories", "load", "describe", "describeInContext:2",
                                      "createInstance:2", "construct", "render", "render", "destruct", "unload"}));
  EXPECT_EQ(effect.props.getPointer(kOfxPropInstanceData), nullptr);
}

TEST_F(BinaryTest, AnUnloadedPluginsRecordIsMadeAgainAndStillDispatches) {
  loadPlugin();
  // This is a copy, because the record may be rebuilt in the same storage, and a pointer would
  // then compare the record with itself.
  const OfxPlugin before = *binary.plugin(0);
  ASSERT_EQ(binary.action(0, kOfxActionUnload), kOfxStatOK);
  OfxPlugin* again = binary.plugin(0);
  ASSERT_NE(again, nullptr);
  layertest::expectSameRecord(*again, before);
  host.clearFetches();
  EXPECT_EQ(binary.action(0, kOfxActionLoad), kOfxStatOK);
  EXPECT_EQ(host.fetches().size(), 16u);  // a load after the count went back to 0 fetches again
  EXPECT_EQ(binary.numberOfPlugins(), 1);
}

TEST_F(BinaryTest, UnloadingTheModuleTearsItDownAndALaterLoadStartsAfresh) {
  instance();  // descriptors filed, an instance alive, the host described
  // The module is closed with neither a destroy nor an unload action sent, so its own teardown has
  // to deal with what is left.
  binary.close();
  PluginBinary fresh(OFXTEST_PLUGIN_BINARY);
  ASSERT_TRUE(fresh.loaded()) << fresh.error();
  // Clearing here leaves only the fresh module's calls. Had the old module stayed in memory with
  // its registry, registerPluginFactories would be absent from the list below.
  script.clearCalls();
  EXPECT_EQ(fresh.numberOfPlugins(), 1);
  fresh.setHost(0, host.ofxHost());
  host.clearFetches();
  EXPECT_EQ(fresh.action(0, kOfxActionLoad), kOfxStatOK);
  EXPECT_EQ(host.fetches().size(), 16u);
  EXPECT_EQ(script.recorded(), (std::vector<std::string>{"registerPluginFactories", "load"}));
}

namespace {
// Whether a descriptor of this process refers to the file at `path`.
bool openInThisProcess(const std::filesystem::path& path) {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The links in this directory hold resolved absolute paths, so the caller must pass a
    // canonical one. A descriptor that can't be read gives an empty path, which doesn't match.
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}
}  // namespace

// The teardown belongs to the module: the unload runs it there and then (the module's
// trace log is closed before dlclose returns), not at process exit when the module's
// code is gone.
TEST_F(BinaryTest, UnloadingTheModuleRunsItsTeardownBeforeTheUnloadReturns) {
  const std::string path = testing::TempDir() + "binary_trace_" + std::to_string(getpid()) + ".log";
  std::snprintf(script.tracePath, sizeof script.tracePath, "%s", path.c_str());
  loadPlugin();
  // canonical needs an existing file, so it has to follow the load that opens the log.
  const std::filesystem::path trace = std::filesystem::canonical(path);
  // Without this check, the one after the close would also pass if the log had never been opened.
  EXPECT_TRUE(openInThisProcess(trace));
  binary.close();
  EXPECT_FALSE(openInThisProcess(trace));
  std::remove(path.c_str());
}

TEST_F(BinaryTest, TheProcessExitsCleanlyWithTheModuleStillLoaded) {
  // In this style the child process runs the test program again from its start, so the fixture and
  // the module are set up afresh there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit runs the exit handlers and static destructors but not the fixture's destructor, so
  // the module is still loaded with a live instance at that point. A crash during the teardown
  // ends in a signal instead of code 0 and fails the test.
  EXPECT_EXIT(
      {
        instance();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
