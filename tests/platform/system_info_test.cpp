/*
 * Checks the answers about the machine and the Windows version, and the last-error value they
 * report failures through. The version can be replaced for the whole process by a test, which must
 * then reset it for the others.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/hresult.h"
#include "platform/last_error.h"

TEST(GetSystemInfo, ReportsThisMachine) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwNumberOfProcessors, (DWORD)sysconf(_SC_NPROCESSORS_ONLN));
#if defined(__x86_64__)
  EXPECT_EQ(info.dwProcessorType, (DWORD)PROCESSOR_AMD_X8664);
  EXPECT_EQ(info.u.s.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#endif
  EXPECT_EQ(info.dwPageSize, (DWORD)sysconf(_SC_PAGESIZE));
}

// The caller states the record's size before the call, and that size tells which of the two
// layouts is to be filled.
TEST(GetVersionExW, DefaultAnswerAndBothRecordLayouts) {
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 2u);
  EXPECT_EQ(ex.dwBuildNumber, 9200u);
  EXPECT_EQ(ex.wServicePackMajor, 0);

  OSVERSIONINFOW plain = {};
  plain.dwOSVersionInfoSize = sizeof(plain);
  EXPECT_TRUE(GetVersionExW(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 6u);
}

TEST(GetVersionExW, RefusesAWrongRecordSize) {
  OSVERSIONINFOW info = {};
  // 12 bytes match neither layout. The last error is cleared first, so the code checked comes from
  // this call.
  info.dwOSVersionInfoSize = 12;
  SetLastError(0);
  EXPECT_FALSE(GetVersionExW(&info));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(GetVersionExW(nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(GetVersionExW, ReportsTheVersionATestSets) {
  platform::setReportedVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1);
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  // The record is already filled, so the default answer can return before the checks.
  platform::resetReportedVersion();
  EXPECT_EQ(ex.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(ex.dwMajorVersion, 4u);
  EXPECT_EQ(ex.dwMinorVersion, 10u);
  EXPECT_EQ(ex.wServicePackMajor, 1);
}

TEST(LastError, IsPerThread) {
  SetLastError(1234);
  // The 99 shows that the other thread wrote its own value, which starts at 0, while 1234 stays
  // here.
  DWORD seenByOther = 99;
  std::thread([&] { seenByOther = GetLastError(); }).join();
  EXPECT_EQ(seenByOther, 0u);
  EXPECT_EQ(GetLastError(), 1234u);
}
