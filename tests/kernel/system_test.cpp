#include "kernel/system.h"

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/system_info.h"

namespace {
struct VersionTest : ::testing::Test {
  void TearDown() override { platform::resetReportedVersion(); }
};
struct DisplayTest : ::testing::Test {
  void TearDown() override { platform::resetDisplay(); }
};
}  // namespace

TEST_F(VersionTest, VersionTable) {
  struct Case {
    DWORD platform, major, minor;
    WORD pack;
    DWORD id;
    WORD asked;
    BOOL ok;
  } cases[] = {
      {2, 6, 2, 0, 9, 0, TRUE},   {2, 6, 2, 0, 9, 1, FALSE},  // service pack below the asked one
      {2, 6, 1, 3, 9, 0, FALSE},  {2, 10, 0, 0, 9, 5, TRUE},  // a later major wins whatever the pack
      {2, 6, 1, 0, 8, 0, TRUE},   {2, 5, 1, 2, 6, 2, TRUE},  {2, 5, 0, 9, 6, 0, FALSE},
      {1, 4, 1, 0, 2, 0, FALSE},  {1, 4, 1, 1, 2, 0, TRUE},  // id 2 always asks for service pack 1
      {1, 4, 1, 0, 1, 0, TRUE},   {1, 4, 0, 0, 1, 0, FALSE}, {1, 0, 0, 0, 3, 0, TRUE},
      {1, 0, 0, 0, 42, 0, TRUE},                              // ids above 9 act as 3
      {2, 6, 2, 0, 42, 0, FALSE},                             // ... which is a 9x row
      {2, 6, 2, 0, 4, 0, TRUE},   {1, 4, 0, 0, 4, 0, FALSE},  // the platform must match
  };
  for (const Case& c : cases) {
    platform::setReportedVersion(c.platform, c.major, c.minor, c.pack);
    EXPECT_EQ(QvOSVersionOK(c.id, c.asked), c.ok)
        << c.platform << " " << c.major << "." << c.minor << " sp" << c.pack << " id " << c.id << " asked " << c.asked;
  }
}

TEST_F(VersionTest, Win95AndSixtyFourBit) {
  EXPECT_FALSE(QvIsWin95());  // this platform reports NT
  platform::setReportedVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0);
  EXPECT_FALSE(QvIsWin95());  // measured once
  EXPECT_TRUE(QvIsOS64Bit());
}

TEST_F(DisplayTest, HighColorTestsAreCachedUntilForced) {
  EXPECT_TRUE(QvIsHighColor());
  EXPECT_TRUE(QvIsAllMonitorsHighColor());
  const int depths[] = {32, 8, 24};
  platform::setMonitorDepths(depths, 3);
  EXPECT_TRUE(QvIsAllMonitorsHighColor());  // cached
  EXPECT_FALSE(QvIsAllMonitorsHighColorForced(TRUE));
  EXPECT_FALSE(QvIsAllMonitorsHighColor());
  EXPECT_TRUE(QvIsHighColorForced(TRUE));  // the screen is the first monitor
  const int lowFirst[] = {8};
  platform::setMonitorDepths(lowFirst, 1);
  EXPECT_TRUE(QvIsHighColor());
  EXPECT_FALSE(QvIsHighColorForced(TRUE));
  EXPECT_EQ(platform::openDeviceContexts(), 0);  // every DC was released
}

TEST_F(DisplayTest, MonitorsWithoutADeviceContextAreSkipped) {
  const int depths[] = {8, 32};
  platform::setMonitorDepths(depths, 2);
  platform::failCreateDC(1);  // the 8-bit monitor cannot be measured
  EXPECT_TRUE(QvIsAllMonitorsHighColorForced(TRUE));
  EXPECT_FALSE(QvIsAllMonitorsHighColorForced(TRUE));
  EXPECT_EQ(platform::openDeviceContexts(), 0);
}
