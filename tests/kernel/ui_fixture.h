// Tests of the UI colours, fonts and drawing start and end with the start-up colour
// tables, no cached objects, the system's standard colours and settings, one 32-bit
// monitor and the reported Windows version.
#pragma once

#include <gtest/gtest.h>

#include "kernel/globals.h"
#include "kernel/ui_colours.h"
#include "platform/display.h"
#include "platform/system_colors.h"
#include "platform/system_info.h"
#include "platform/system_parameters.h"

struct UiTest : ::testing::Test {
  static void reset() {
    QvResetUIColorObjects(0);
    QvResetUIColorObjects(1);
    platform::resetSystemColors();
    platform::resetSystemParameters();
    platform::resetDisplay();
    platform::resetReportedVersion();
    g_qvKernelFlags = 0;
  }
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void setSysColor(int index, COLORREF colour) { SetSysColors(1, &index, &colour); }
};
