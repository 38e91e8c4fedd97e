/*
 * Isolates each test from the layer's process-wide state and drives the plug-in through the record
 * that OfxGetPlugin returns. State is reset both before and after a test, and loadedInstance()
 * sends the actions in the order an effect goes through them, on top of load() and send().
 */
#include "tests/ofx-support/layer_fixture.h"

#include "ofx-support/effect_descriptors.h"
#include "ofx-support/host_description.h"
#include "ofx-support/image_effect_descriptor.h"
#include "ofx-support/load_actions.h"
#include "ofx-support/log.h"
#include "ofx-support/suites.h"

namespace layertest {

void resetLayerState() {
  using namespace OFX::Private;
  host = nullptr;
  resetSuites(SuiteReset::All);
  loadCount = 0;
  suitesFetched = false;
  // Deleting null does nothing, so two resets in a row, one test's destructor and the next one's
  // constructor, are fine.
  delete hostDescription;
  hostDescription = nullptr;
  hostDescriptionMade = false;
  // The nested maps hold raw pointers, so the descriptors are deleted before clear() drops them.
  for (auto& uid : effectDescriptors)
    for (auto& filed : uid.second) delete filed.second;
  effectDescriptors.clear();
  OFX::Log::setFolder("");
}

LayerTest::LayerTest() : layer(host.extension<LayerHost>()) {
  resetLayerState();
  // The registry is built once per process; whichever test comes first builds it.
  OfxGetPlugin(0);
  // Building the registry may record calls in whichever test runs first; clearing them lets every
  // test start from an empty list.
  script.clearCalls();
}

LayerTest::~LayerTest() { resetLayerState(); }

OfxPlugin* LayerTest::plugin() { return OfxGetPlugin(0); }

OfxStatus LayerTest::send(const char* action, const void* handle, ofxtest::PropertySet* inArgs,
                          ofxtest::PropertySet* outArgs) {
  return plugin()->mainEntry(action, handle, inArgs ? inArgs->handle() : nullptr,
                             outArgs ? outArgs->handle() : nullptr);
}

OfxStatus LayerTest::load() {
  plugin()->setHost(host.ofxHost());
  return send(kOfxActionLoad);
}

Effect& LayerTest::loadedInstance() {
  // A failed EXPECT doesn't stop the sequence, and ASSERT can't be used in a function that returns
  // a value, so later steps still run after a failure.
  EXPECT_EQ(load(), kOfxStatOK);
  EXPECT_EQ(send(kOfxActionDescribe, layer.makeDescriptor().handle()), kOfxStatOK);
  ofxtest::PropertySet& in = host.makePropertySet("inArgs");
  defineActionArguments(in, kOfxImageEffectActionDescribeInContext);
  EXPECT_EQ(send(kOfxImageEffectActionDescribeInContext, layer.makeDescriptor().handle(), &in), kOfxStatOK);
  Effect& instance = layer.makeInstance();
  EXPECT_EQ(send(kOfxActionCreateInstance, instance.handle()), kOfxStatOK);
  return instance;
}

}  // namespace layertest
