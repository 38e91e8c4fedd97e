// A test host with every suite the layer's effect side uses, installed into the
// layer's suite pointers as a load would leave them (and cleared afterwards), and a
// small effect whose operations record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/suites.h"
#include "tests/host/host_effect_suite.h"
#include "tests/host/image_effect_suite.h"
#include "tests/host/memory_suite.h"
#include "tests/host/message_suite.h"
#include "tests/host/multi_thread_suite.h"
#include "tests/host/param_suite.h"
#include "tests/host/progress_suite.h"
#include "tests/host/test_host.h"
#include "tests/host/time_line_suite.h"

namespace effecttest {

// An effect instance for the layer's tests: the default operations, a render that
// keeps its arguments.
class TestEffect : public OFX::ImageEffect {
 public:
  explicit TestEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}
  void render(const OFX::RenderArguments& args) override { renders.push_back(args); }
  std::vector<OFX::RenderArguments> renders;
};

class EffectLayerTest : public testing::Test {
 protected:
  EffectLayerTest()
      : params(host.extension<ofxtest::ParamSuite>()),
        effects(host.extension<ofxtest::ImageEffectSuite>()),
        threads(host.extension<ofxtest::MultiThreadSuite>()),
        memory(host.extension<ofxtest::MemorySuite>()),
        messages(host.extension<ofxtest::MessageSuite>()),
        progress(host.extension<ofxtest::ProgressSuite>()),
        timeLine(host.extension<ofxtest::TimeLineSuite>()),
        hostEffect(host.extension<ofxtest::HostEffectSuite>()) {
    using namespace OFX::Private;
    propertySuite = ofxtest::propertySuiteV1();
    parameterSuite = &params.table();
    imageEffectSuite = &effects.table();
    stereoscopicSuite = &effects.stereoscopicTable();
    multiThreadSuite = &threads.table();
    memorySuite = &memory.table();
    messageSuite = &messages.tableV1();
    messageSuiteV2 = &messages.tableV2();
    progressSuite = &progress.standardTable();
    hostProgressSuite = &progress.privateTable();
    timeLineSuite = &timeLine.table();
    hostEffectSuite = &hostEffect.table();
    OFX::Private::host = host.ofxHost();
  }
  ~EffectLayerTest() override {
    using namespace OFX::Private;
    propertySuite = nullptr;
    parameterSuite = nullptr;
    imageEffectSuite = nullptr;
    stereoscopicSuite = nullptr;
    multiThreadSuite = nullptr;
    memorySuite = nullptr;
    messageSuite = nullptr;
    messageSuiteV2 = nullptr;
    progressSuite = nullptr;
    hostProgressSuite = nullptr;
    timeLineSuite = nullptr;
    hostEffectSuite = nullptr;
    openCLProgramSuite = nullptr;
    OFX::Private::host = nullptr;
  }

  ofxtest::TestHost host;
  ofxtest::ParamSuite& params;
  ofxtest::ImageEffectSuite& effects;
  ofxtest::MultiThreadSuite& threads;
  ofxtest::MemorySuite& memory;
  ofxtest::MessageSuite& messages;
  ofxtest::ProgressSuite& progress;
  ofxtest::TimeLineSuite& timeLine;
  ofxtest::HostEffectSuite& hostEffect;
};

}  // namespace effecttest
