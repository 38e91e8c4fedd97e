// The locale record as kernel start-up leaves it, for the tests of the text functions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/locale_record.h"
#include "platform/nls.h"

// Every test starts before start-up (an empty locale record) and leaves it so.
struct LocaleTest : ::testing::Test {
  void SetUp() override { std::memset(&g_qvInternationals, 0, sizeof(g_qvInternationals)); }
  void TearDown() override {
    std::memset(&g_qvInternationals, 0, sizeof(g_qvInternationals));
    platform::setDefaultLocale(0x0409);
  }
  // The record filled as start-up fills it, for English (United States) or German.
  static void startUp(LCID lcid = 0x0409) {
    ASSERT_TRUE(platform::setDefaultLocale(lcid));
    QvInternationals_FillFromLocale();
  }
};

inline std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? (char)c : '?');
  return out;
}
