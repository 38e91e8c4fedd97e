// A test host with every suite that the module fetches on load, each made once as an
// extension of the host: what a fixture that stands in for a full host starts from.
//
// Usage (as a base, so that the fixture's members read host, params, effects, ...):
//   struct MyFixture : ofxtest::ModuleSuites { ... };
//   MyFixture f;
//   f.params.makeParamSet("instance");
#pragma once

#include "tests/host/host_effect_suite.h"
#include "tests/host/image_effect_suite.h"
#include "tests/host/keyframe_suite.h"
#include "tests/host/memory_suite.h"
#include "tests/host/message_suite.h"
#include "tests/host/multi_thread_suite.h"
#include "tests/host/param_suite.h"
#include "tests/host/progress_suite.h"
#include "tests/host/test_host.h"
#include "tests/host/time_line_suite.h"

namespace ofxtest {

struct ModuleSuites {
  ModuleSuites()
      : params(host.extension<ParamSuite>()),
        keyframes(host.extension<KeyframeSuite>()),
        effects(host.extension<ImageEffectSuite>()),
        threads(host.extension<MultiThreadSuite>()),
        memory(host.extension<MemorySuite>()),
        messages(host.extension<MessageSuite>()),
        progress(host.extension<ProgressSuite>()),
        timeLine(host.extension<TimeLineSuite>()),
        hostEffect(host.extension<HostEffectSuite>()) {}
  ModuleSuites(const ModuleSuites&) = delete;
  ModuleSuites& operator=(const ModuleSuites&) = delete;

  TestHost host;
  ParamSuite& params;
  KeyframeSuite& keyframes;
  ImageEffectSuite& effects;
  MultiThreadSuite& threads;
  MemorySuite& memory;
  MessageSuite& messages;
  ProgressSuite& progress;
  TimeLineSuite& timeLine;
  HostEffectSuite& hostEffect;
};

}  // namespace ofxtest
