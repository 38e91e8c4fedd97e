// The factory in process: its identity, the factory list, and an instance that cannot
// be allocated.
#include <gtest/gtest.h>

#include "effect/stereoscopic3d_adjust_factory.h"
#include "ofx-support/log.h"
#include "platform/windows.h"

TEST(Stereoscopic3DAdjustFactory, IdentityAndTheFactoryList) {
  OFX::PluginFactoryList list;
  registerPluginFactories(list);
  registerPluginFactories(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], list[1]);  // one factory, appended by every call
  OFX::PluginFactory& f = *list[0];
  EXPECT_EQ(f.getID(), "com.quonmark:Vantrel.Stereoscopic3DAdjust");
  EXPECT_EQ(f.getUID(), "com.quonmark:Vantrel.Stereoscopic3DAdjust10");
  EXPECT_EQ(f.getMajorVersion(), 1u);
  EXPECT_EQ(f.getMinorVersion(), 0u);
  EXPECT_NE(f.getMainEntry(), nullptr);
  EXPECT_EQ(OFX::Log::fileName(), "stereoscopic3dadjust");
}

TEST(Stereoscopic3DAdjustFactory, AnInstanceThatCannotBeAllocatedIsNull) {
  OFX::PluginFactoryList list;
  registerPluginFactories(list);
  int handle = 0;  // never reached: nothing is constructed
  platform::failGlobalAllocAfter(0);
  OFX::ImageEffect* instance =
      list[0]->createInstance(reinterpret_cast<OfxImageEffectHandle>(&handle), OFX::eContextFilter);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(instance, nullptr);
}
