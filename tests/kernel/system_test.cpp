/*
 * Checks version comparison, system names and colour depth tests against what the platform layer
 * is told to report, and version texts against real files. A test sets a version, an architecture
 * or monitor depths, calls the kernel function and compares; the fixtures reset the reports
 * afterwards. Some answers are kept for the process: a changed display shows only after a forced
 * measurement, and QvIsWin95 keeps its first answer. The files are reached through Windows paths
 * on drive C:.
 */
#include "kernel/system.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/error_codes.h"
#include "platform/display.h"
#include "platform/system_info.h"
#include "tests/kernel/root_drive.h"

namespace {
// TearDown runs after a failed check too, so a reported version does not reach the next test.
struct VersionTest : ::testing::Test {
  void TearDown() override { platform::resetReportedVersion(); }
};
struct DisplayTest : ::testing::Test {
  void TearDown() override { platform::resetDisplay(); }
};
}  // namespace

// Major decides first, then minor, and the service pack only when both are equal: id 9 wants 6.2,
// so 10.0 passes with pack 0 against 5 asked, and 6.1 fails even with pack 3.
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

// The first call fixes the answer, so it must come before the report is changed to a 9x version.
TEST_F(VersionTest, Win95AndSixtyFourBit) {
  EXPECT_FALSE(QvIsWin95());  // this platform reports NT
  platform::setReportedVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0);
  EXPECT_FALSE(QvIsWin95());  // measured once
  EXPECT_TRUE(QvIsOS64Bit());
}

// A text is written even when the answer is FALSE: platform 2, version 6.3 becomes Unknown 2-6.3.
// For 4.10 the service pack text decides, A giving Windows 98 SE and B plain Windows 98.
TEST_F(VersionTest, OperatingSystemNames) {
  const WORD x86 = PROCESSOR_ARCHITECTURE_INTEL, x64 = PROCESSOR_ARCHITECTURE_AMD64, arm = 5;
  const struct {
    DWORD platform, major, minor;
    const WCHAR* servicePack;
    WORD architecture;
    const WCHAR* name;
    BOOL known;
  } cases[] = {
      {2, 6, 1, u"", x64, u"Windows 7 (64-bit)", TRUE},
      {2, 6, 3, u"", x64, u"Unknown 2-6.3", FALSE},
      {2, 6, 0, u"", x86, u"Windows Vista (32-bit)", TRUE},
      {2, 6, 2, u"", arm, u"Windows 8", TRUE},  // other architectures have no suffix
      {2, 5, 0, u"", x86, u"Windows 2000 (32-bit)", TRUE},
      {2, 5, 1, u"", x64, u"Windows XP (64-bit)", TRUE},
      {2, 5, 2, u"", x64, u"Windows XP (64-bit)", TRUE},
      {2, 4, 0, u"", x64, u"Windows NT", TRUE},  // no suffix before 5.0
      {2, 10, 0, u"", x64, u"Unknown 2-10.0", FALSE},
      {1, 4, 10, u" A", x86, u"Windows 98 SE", TRUE},
      {1, 4, 10, u" B", x86, u"Windows 98", TRUE},
      {1, 4, 10, u"", x86, u"Windows 98", TRUE},
      {1, 4, 90, u"", x86, u"Windows Me", TRUE},
      {1, 4, 0, u"", x86, u"Windows 95", TRUE},
      {1, 3, 95, u"", x86, u"Windows 95", TRUE},
      {1, 5, 0, u"", x86, u"Unknown 1-5.0", FALSE},
      {0, 3, 1, u"", x86, u"Unknown 0-3.1", FALSE},
  };
  for (const auto& c : cases) {
    platform::setReportedVersion(c.platform, c.major, c.minor, 0);
    platform::setReportedServicePack(c.servicePack);
    platform::setReportedNativeArchitecture(c.architecture);
    WCHAR name[64] = u"untouched";
    EXPECT_EQ(QvGetOS(name, 64), c.known) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(std::u16string(name), std::u16string(c.name)) << c.platform << " " << c.major << "." << c.minor;
  }
  // Cut to fit, the suffix too; nothing written without room.
  platform::setReportedVersion(2, 6, 1, 0);
  platform::setReportedNativeArchitecture(x64);
  // The cut name takes 11 characters and the terminator the twelfth. Cutting does not change the
  // answer, which tells whether the version is known.
  WCHAR name[12] = u"untouched";
  EXPECT_TRUE(QvGetOS(name, 12));
  EXPECT_EQ(std::u16string(name), u"Windows 7 (");
  EXPECT_TRUE(QvGetOS(name, 0));
  EXPECT_EQ(std::u16string(name), u"Windows 7 (");
  EXPECT_TRUE(QvGetOS(nullptr, 0));
}

struct VersionStrings : RootDriveTest {};

TEST_F(VersionStrings, TextsOfTheFirstTranslation) {
  // Works only while drive C: is /, as the fixture arranges, since an absolute POSIX path follows
  // the drive letter.
  const std::u16string file = windowsPath(QV_PLAIN_VERSION);
  WCHAR text[32] = {};
  EXPECT_EQ(QvVersion_GetString(file.c_str(), u"CompanyName", text, 32), S_OK);
  EXPECT_EQ(std::u16string(text), u"Quonmark");
  EXPECT_EQ(QvVersion_GetString(file.c_str(), u"FileVersion", text, 32), S_OK);
  EXPECT_EQ(std::u16string(text), u"2.5.0.7");
  // Room for three characters and the terminator: the text is cut and the call still succeeds.
  EXPECT_EQ(QvVersion_GetString(file.c_str(), u"FileVersion", text, 4), S_OK);
  EXPECT_EQ(std::u16string(text), u"2.5");
  // Every failure leaves the buffer as it was.
  const std::u16string noVersion = windowsPath(QV_LANGUAGE_MODULE);  // its version block is malformed
  const std::u16string longName(200, u'N');
  for (const auto& c : {std::make_pair(file, std::u16string(u"ProductName")), std::make_pair(file, longName),
                        std::make_pair(noVersion, std::u16string(u"CompanyName")),
                        std::make_pair(std::u16string(u"C:\\no\\such\\file.dll"), std::u16string(u"CompanyName"))}) {
    WCHAR kept[8] = u"kept";
    EXPECT_EQ(QvVersion_GetString(c.first.c_str(), c.second.c_str(), kept, 8), QV_E_NOTFOUND);
    EXPECT_EQ(std::u16string(kept), u"kept");
  }
  WCHAR kept[8] = u"kept";
  EXPECT_EQ(QvVersion_GetString(nullptr, u"CompanyName", kept, 8), QV_E_NOTFOUND);
  EXPECT_EQ(QvVersion_GetString(file.c_str(), nullptr, kept, 8), QV_E_NOTFOUND);
  // No room is not a failure when the text exists: S_OK, with nothing written.
  EXPECT_EQ(QvVersion_GetString(file.c_str(), u"CompanyName", kept, 0), S_OK);
  EXPECT_EQ(std::u16string(kept), u"kept");
}

// The plain calls return the last measured answer, and a forced call replaces it. The first checks
// therefore need answers that are unmeasured or TRUE; MonitorsWithoutADeviceContextAreSkipped
// leaves FALSE behind for all monitors.
TEST_F(DisplayTest, HighColorTestsAreCachedUntilForced) {
  EXPECT_TRUE(QvIsHighColor());
  EXPECT_TRUE(QvIsAllMonitorsHighColor());
  const int depths[] = {32, 8, 24};
  platform::setMonitorDepths(depths, 3);
  EXPECT_TRUE(QvIsAllMonitorsHighColor());  // cached
  EXPECT_FALSE(QvIsAllMonitorsHighColorForced(TRUE));
  EXPECT_FALSE(QvIsAllMonitorsHighColor());
  // The two answers are kept apart: depths 32, 8, 24 fail for all monitors, while the screen
  // alone, at 32, passes.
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
  // The first forced call uses up this failure, so it sees only the 32-bit monitor and answers
  // TRUE; the second measures both and finds the 8 bits.
  platform::failCreateDC(1);  // the 8-bit monitor cannot be measured
  EXPECT_TRUE(QvIsAllMonitorsHighColorForced(TRUE));
  EXPECT_FALSE(QvIsAllMonitorsHighColorForced(TRUE));
  EXPECT_EQ(platform::openDeviceContexts(), 0);
}
