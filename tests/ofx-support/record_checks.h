// Checks of the test plug-in's OpenFX record.
#pragma once

#include <gtest/gtest.h>

#include "ofx-support/api/ofx_core.h"
#include "tests/ofx-support/plugin/test_plugin_script.h"

namespace layertest {

// The record describes the test plug-in.
inline void expectTestPluginRecord(const OfxPlugin& record) {
  EXPECT_STREQ(record.pluginApi, "OfxImageEffectPluginAPI");
  EXPECT_EQ(record.apiVersion, 1);
  EXPECT_STREQ(record.pluginIdentifier, testplugin::kPluginIdentifier);
  EXPECT_EQ(record.pluginVersionMajor, 1u);
  EXPECT_EQ(record.pluginVersionMinor, 0u);
  EXPECT_NE(record.setHost, nullptr);
  EXPECT_NE(record.mainEntry, nullptr);
}

// A record made again holds what the first one held.
inline void expectSameRecord(const OfxPlugin& again, const OfxPlugin& before) {
  EXPECT_EQ(again.pluginApi, before.pluginApi);
  EXPECT_EQ(again.apiVersion, before.apiVersion);
  EXPECT_EQ(again.pluginIdentifier, before.pluginIdentifier);
  EXPECT_EQ(again.pluginVersionMajor, before.pluginVersionMajor);
  EXPECT_EQ(again.pluginVersionMinor, before.pluginVersionMinor);
  EXPECT_EQ(again.setHost, before.setHost);
  EXPECT_EQ(again.mainEntry, before.mainEntry);
}

}  // namespace layertest
