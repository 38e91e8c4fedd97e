// The fixture of the in-process tests of the entry points, load and dispatch: a
// fresh layer state (as a newly loaded module has it), the layer's test host, the
// test plug-in's script, and helpers to send actions through the plug-in's record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/test_host.h"
#include "tests/ofx-support/layer_host.h"
#include "tests/ofx-support/plugin/test_plugin_script.h"

namespace layertest {

// Puts the layer's process-wide state back to what a newly loaded module has (the
// registry, built once per process, stays; unload actions empty its record slots).
void resetLayerState();

class LayerTest : public testing::Test {
 protected:
  LayerTest();
  ~LayerTest() override;

  OfxPlugin* plugin();
  OfxStatus send(const char* action, const void* handle = nullptr, ofxtest::PropertySet* inArgs = nullptr,
                 ofxtest::PropertySet* outArgs = nullptr);
  // setHost, then the load action.
  OfxStatus load();
  // Load, describe, describe in the filter context and create an instance.
  Effect& loadedInstance();
  std::vector<std::string> calls() const { return script.recorded(); }

  ofxtest::TestHost host;
  LayerHost& layer;
  testplugin::Script script;
  testplugin::ScriptScope scope{script};
};

// What the main entry prints on standard output while `run` runs.
template <typename Run>
std::string stdoutOf(Run run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

}  // namespace layertest
