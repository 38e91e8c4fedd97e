// GetDiskFreeSpaceExW against statvfs of the same folder.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/disk_space.h"
#include "platform/last_error.h"
#include "tests/platform/mapped_drive.h"

namespace {

// Deriving from MappedDrive brings in the mapped C: folder, and the new name gives these tests a
// suite of their own.
struct DiskSpace : MappedDrive {};

TEST_F(DiskSpace, ReportsTheVolumeOfTheFolder) {
  struct statvfs fs;
  ASSERT_EQ(0, statvfs(root.c_str(), &fs));
  ULARGE_INTEGER forCaller, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &forCaller, &total, &free));
  // f_blocks counts units of f_frsize bytes; the cast makes the multiplication 64-bit.
  EXPECT_EQ(ULONGLONG(fs.f_blocks) * fs.f_frsize, total.QuadPart);  // the total does not move
  // Blocks reserved for root count as free but not as available to the caller.
  EXPECT_LE(forCaller.QuadPart, free.QuadPart);
  EXPECT_TRUE(GetDiskFreeSpaceExW(u"C:\\", nullptr, nullptr, nullptr));
  // From here the answers are the set sizes: 7 bytes for the caller, 9 in total.
  platform::setVolumeSizes(7, 9);
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &forCaller, &total, &free));
  EXPECT_EQ(7u, forCaller.QuadPart);
  EXPECT_EQ(9u, total.QuadPart);
  // Otherwise the set sizes would outlive this test.
  platform::clearVolumeSizes();
}

TEST_F(DiskSpace, MissingFoldersAndDrives) {
  ULARGE_INTEGER forCaller;
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\missing\\", &forCaller, nullptr, nullptr));
  EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"Q:\\", &forCaller, nullptr, nullptr));
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\\\server\\share\\", &forCaller, nullptr, nullptr));
  EXPECT_EQ(DWORD(ERROR_BAD_NETPATH), GetLastError());
}

}  // namespace
