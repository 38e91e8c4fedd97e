/*
 * Checks that setting the error mode returns the mode it replaces, and ends by restoring the mode
 * found at the start.
 */
#include "platform/error_mode.h"

#include <gtest/gtest.h>

TEST(ErrorMode, SetAnswersThePreviousModeAndGetTheCurrentOne) {
  const UINT before = GetErrorMode();
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX), before);
  EXPECT_EQ(GetErrorMode(), UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
  EXPECT_EQ(SetErrorMode(before), UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
  EXPECT_EQ(GetErrorMode(), before);
}
