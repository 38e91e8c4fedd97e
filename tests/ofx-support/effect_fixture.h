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
#include "tests/host/module_suites.h"

namespace effecttest {

// An effect instance for the layer's tests: the default operations, a render that
// keeps its arguments.
class TestEffect : public OFX::ImageEffect {
 public:
  explicit TestEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}
  void render(const OFX::RenderArguments& args) override { renders.push_back(args); }
  std::vector<OFX::RenderArguments> renders;
};

class EffectLayerTest : public testing::Test, protected ofxtest::ModuleSuites {
 protected:
  EffectLayerTest() {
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
    OFX::Private::resetSuites(OFX::Private::SuiteReset::All);
    OFX::Private::host = nullptr;
  }
};

}  // namespace effecttest
