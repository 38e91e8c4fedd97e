/*
 * Checks deleting, moving, copying and creating files and folders by their Windows names. The
 * Win32 calls work on C: paths, while the helpers look at the same files through POSIX calls and
 * streams, so both the reported error and the real effect are compared. Many steps use what
 * earlier ones left in the mapped folder, so their order within a test matters.
 */
#include "platform/file_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/file_attributes.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "tests/platform/mapped_drive.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives "-", which keeps it apart from an empty one.
  if (!in) return "-";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link counts as existing even when its target is gone.
  return lstat(path.c_str(), &st) == 0;
}

// The last error is read only after a failure, since a successful call may leave an older code in
// place.
DWORD errorOf(BOOL ok) { return ok ? DWORD(ERROR_SUCCESS) : GetLastError(); }

}  // namespace

TEST_F(MappedDrive, DeletingFilesAndFolders) {
  writeFile("f.txt", "x");
  writeFile("locked.txt", "x");
  // POSIX asks for write permission on the folder, not on the file, before removing a name, so the
  // refusal expected below has to come from the read-only attribute.
  chmod(posix("locked.txt").c_str(), 0444);
  writeFile("full/f.txt", "x");
  makeFolder("empty");
  // In this order: each case sees what the ones before it left.
  struct Case {
    const char* what;
    // Stored as a function so that the call runs when the loop reaches its row, not while the
    // table is built.
    std::function<BOOL()> call;
    DWORD error;
    const char* remaining;  // a name that is still there afterwards, or null
  } cases[] = {
      {"file", [] { return DeleteFileW(u"C:\\f.txt"); }, ERROR_SUCCESS, nullptr},
      {"missing file", [] { return DeleteFileW(u"C:\\f.txt"); }, ERROR_FILE_NOT_FOUND, nullptr},
      {"read-only file", [] { return DeleteFileW(u"C:\\locked.txt"); }, ERROR_ACCESS_DENIED, "locked.txt"},
      {"folder as a file", [] { return DeleteFileW(u"C:\\empty"); }, ERROR_ACCESS_DENIED, "empty"},
      {"full folder", [] { return RemoveDirectoryW(u"C:\\full"); }, ERROR_DIR_NOT_EMPTY, "full/f.txt"},
      {"file as a folder", [] { return RemoveDirectoryW(u"C:\\full\\f.txt"); }, ERROR_DIRECTORY, "full/f.txt"},
      {"empty folder", [] { return RemoveDirectoryW(u"C:\\empty\\"); }, ERROR_SUCCESS, nullptr},
      {"drive root", [] { return RemoveDirectoryW(u"C:\\"); }, ERROR_ACCESS_DENIED, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(c.call()), c.error) << c.what;
    if (c.remaining) {
      // A refused call must leave its target, or the file inside a full folder, in place.
      EXPECT_TRUE(exists(posix(c.remaining))) << c.what;
    }
  }
  EXPECT_FALSE(exists(posix("f.txt")));
  EXPECT_FALSE(exists(posix("empty")));
}

TEST_F(MappedDrive, AnOpenFileIsDeletedOrRenamedOnlyWhenItsHandlesShareDeletion) {
  writeFile("f.txt", "x");
  HANDLE h = CreateFileW(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(errorOf(DeleteFileW(u"C:\\f.txt")), DWORD(ERROR_SHARING_VIOLATION));
  // Renaming is held to the same sharing rule as deleting; POSIX itself would allow both while the
  // file is open.
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\f.txt", u"C:\\g.txt", 0)), DWORD(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  h = CreateFileW(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  // The handle stays open through the move and the deletion that follows, and permission to delete
  // still holds under the new name.
  EXPECT_TRUE(MoveFileExW(u"C:\\f.txt", u"C:\\g.txt", 0));
  EXPECT_TRUE(DeleteFileW(u"C:\\g.txt"));
  CloseHandle(h);
}

TEST_F(MappedDrive, MovingReplacesOnlyWhenAsked) {
  writeFile("a.txt", "A");
  writeFile("b.txt", "B");
  writeFile("locked.txt", "L");
  chmod(posix("locked.txt").c_str(), 0444);
  makeFolder("dir");
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", 0)), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(contents(posix("b.txt")), "B");
  // Asking for replacement does not override a read-only target, and below it does not let a file
  // replace a folder.
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\a.txt", u"C:\\locked.txt", MOVEFILE_REPLACE_EXISTING)),
            DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\a.txt", u"C:\\dir", MOVEFILE_REPLACE_EXISTING)), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(contents(posix("b.txt")), "A");
  EXPECT_FALSE(exists(posix("a.txt")));
  EXPECT_TRUE(MoveFileExW(u"C:\\dir", u"C:\\moved", 0));  // folders move too
  EXPECT_TRUE(exists(posix("moved")));
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\missing", u"C:\\x", 0)), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\b.txt", u"C:\\x", 4)), DWORD(ERROR_INVALID_PARAMETER));  // at reboot
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\b.txt", nullptr, 0)), DWORD(ERROR_INVALID_PARAMETER));

  // Across file systems a file moves only when copying is allowed.
  if (!exists("/dev/shm")) GTEST_SKIP() << "no second file system at /dev/shm";
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char other[] = "/dev/shm/qv-move-XXXXXX";
  ASSERT_NE(mkdtemp(other), nullptr);
  mapDrive('D', other);
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\b.txt", u"D:\\b.txt", 0)), DWORD(ERROR_NOT_SAME_DEVICE));
  // Copying is a fallback for files alone; a folder still cannot change file systems.
  EXPECT_EQ(errorOf(MoveFileExW(u"C:\\moved", u"D:\\moved", MOVEFILE_COPY_ALLOWED)), DWORD(ERROR_NOT_SAME_DEVICE));
  // The move becomes a copy followed by removing the source, so both ends are checked.
  EXPECT_TRUE(MoveFileExW(u"C:\\b.txt", u"D:\\b.txt", MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(contents(std::string(other) + "/b.txt"), "A");
  EXPECT_FALSE(exists(posix("b.txt")));
  // This folder lies outside the one mapped as C:, so the test removes it itself.
  std::filesystem::remove_all(other);
}

TEST_F(MappedDrive, CopiesKeepBytesTimeAndReadOnly) {
  // The file has 200003 bytes and a distinct tail, so a copy that is cut short or loses its last
  // part is noticed.
  writeFile("src.bin", std::string(200000, 'q') + "end");
  struct timespec times[2] = {{981173106, 0}, {981173106, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, posix("src.bin").c_str(), times, 0), 0);
  chmod(posix("src.bin").c_str(), 0444);
  // TRUE refuses an existing target; there is none yet.
  ASSERT_TRUE(CopyFileW(u"C:\\src.bin", u"C:\\copy.bin", TRUE));
  EXPECT_EQ(contents(posix("copy.bin")), std::string(200000, 'q') + "end");
  struct stat st;
  ASSERT_EQ(stat(posix("copy.bin").c_str(), &st), 0);
  // The copy carries the source's time from 2001, not the moment of copying.
  EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
  EXPECT_EQ(GetFileAttributesW(u"C:\\copy.bin"), DWORD(FILE_ATTRIBUTE_READONLY));

  writeFile("other.txt", "other");
  // FALSE allows overwriting, but copy.bin took over the read-only attribute of src.bin.
  EXPECT_EQ(errorOf(CopyFileW(u"C:\\other.txt", u"C:\\copy.bin", FALSE)), DWORD(ERROR_ACCESS_DENIED));
  writeFile("plain.txt", "plain");
  EXPECT_EQ(errorOf(CopyFileW(u"C:\\other.txt", u"C:\\plain.txt", TRUE)), DWORD(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileW(u"C:\\other.txt", u"C:\\plain.txt", FALSE));
  EXPECT_EQ(contents(posix("plain.txt")), "other");
  // Opening the target for writing first would empty the source, so the same file is refused
  // before anything is written.
  EXPECT_EQ(errorOf(CopyFileW(u"C:\\plain.txt", u"C:\\plain.txt", FALSE)), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(contents(posix("plain.txt")), "other");  // copying onto itself loses nothing
  makeFolder("dir");
  EXPECT_EQ(errorOf(CopyFileW(u"C:\\dir", u"C:\\dir2", FALSE)), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(errorOf(CopyFileW(u"C:\\missing", u"C:\\x", FALSE)), DWORD(ERROR_FILE_NOT_FOUND));
  // A copy that fails for lack of a source must not leave an empty target behind.
  EXPECT_FALSE(exists(posix("x")));
}

TEST_F(MappedDrive, CreatingFolders) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\new", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"C:\\new"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(errorOf(CreateDirectoryW(u"C:\\new", nullptr)), DWORD(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is created; "a" does not exist, so "b" cannot be made.
  EXPECT_EQ(errorOf(CreateDirectoryW(u"C:\\a\\b", nullptr)), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(errorOf(CreateDirectoryW(u"D:\\new", nullptr)), DWORD(ERROR_PATH_NOT_FOUND));
  // The trailing backslash is ignored. Each of the two characters becomes three UTF-8 bytes,
  // giving the six-byte name checked below.
  EXPECT_TRUE(CreateDirectoryW(u"C:\\new\\\u65e5\u672c\\", nullptr));
  EXPECT_TRUE(exists(posix("new/\xE6\x97\xA5\xE6\x9C\xAC")));
}
