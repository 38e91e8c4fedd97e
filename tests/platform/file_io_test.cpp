/*
 * Checks opening, reading, writing, positioning, sharing and closing files through Win32 handles.
 * Most tests prepare a file in the mapped folder, open it by its C: path with the open helper, and
 * compare the bytes on disk with the contents helper, which reads past the calls under test.
 * Rights, position and share mode belong to a handle, so the order in which handles are opened and
 * closed decides many results. The last test has no mapped folder and maps a drive of its own.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "tests/platform/mapped_drive.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A missing file gives an empty string here, just like an empty file, so callers that must tell
  // them apart check for the file first.
  s << in.rdbuf();
  return s.str();
}

// Opens, answering the handle, or INVALID_HANDLE_VALUE with *error set.
HANDLE open(LPCWSTR path, DWORD access, DWORD share, DWORD disposition, DWORD* error, DWORD flags = 0) {
  // A marker value: a successful open must replace it with ERROR_SUCCESS, so a last error left
  // untouched shows up in the comparison.
  SetLastError(0xDEAD);
  HANDLE h = CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
  *error = GetLastError();
  return h;
}

}  // namespace

TEST_F(MappedDrive, CreationDispositionsOnExistingAndMissingFiles) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    // CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS even though they succeed; that is
    // how a caller learns whether the file was there before.
    DWORD error;          // the last error afterwards
    std::string content;  // the file afterwards ("-" for none)
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    // Each row starts without the file, whatever the row before left behind; on the first round
    // there is nothing to remove.
    unlink(posix("f.txt").c_str());
    if (c.exists) writeFile("f.txt", "old");
    DWORD error;
    HANDLE h = open(u"C:\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, c.disposition, &error);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " " << c.exists;
    EXPECT_EQ(error, c.error) << c.disposition << " " << c.exists;
    if (h != INVALID_HANDLE_VALUE) {
      // The handle was opened with share mode 0, so it has to be closed before the next row opens
      // the file.
      EXPECT_TRUE(CloseHandle(h));
    }
    struct stat st;
    // The stat call separates a missing file, "-", from an empty one.
    EXPECT_EQ(stat(posix("f.txt").c_str(), &st) == 0 ? contents(posix("f.txt")) : "-", c.content);
  }
  DWORD error;
  // The last row left an existing, empty f.txt, so these two refusals come from the arguments and
  // not from a missing file.
  EXPECT_EQ(open(u"C:\\f.txt", GENERIC_READ, 0, TRUNCATE_EXISTING, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_INVALID_PARAMETER));  // truncation needs write access
  EXPECT_EQ(open(u"C:\\f.txt", GENERIC_READ, 0, 0, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(open(u"C:\\missing\\f.txt", GENERIC_READ, 0, OPEN_EXISTING, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
  // Creating a file does not create the folder above it.
  EXPECT_EQ(open(u"C:\\missing\\f.txt", GENERIC_WRITE, 0, CREATE_NEW, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
  // This test maps no D:, and an unmapped drive counts as a missing path.
  EXPECT_EQ(open(u"D:\\f.txt", GENERIC_READ, 0, OPEN_EXISTING, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(open(u"\\\\server\\share\\f.txt", GENERIC_READ, 0, OPEN_EXISTING, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_BAD_NETPATH));
}

TEST_F(MappedDrive, ReadWritePositionsAndSizes) {
  DWORD error;
  HANDLE h = open(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, &error);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 11);
  // Starts at a nonzero value to show that the high half is really written.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);

  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 5u);  // up to the end
  EXPECT_EQ(std::string(buffer, 5), "world");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u);  // at the end: success with nothing read
  // The length is 11, so five back from the end is 6; one back from there is 5.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 5u);

  // Before the start: a failure that leaves the position; past the end is allowed.
  SetLastError(0);
  // 5 - 6 would be -1.
  EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER move, now;
  move.QuadPart = 0;
  // Moving by zero from the current position reports it without changing it.
  ASSERT_TRUE(SetFilePointerEx(h, move, &now, FILE_CURRENT));
  EXPECT_EQ(now.QuadPart, 5);
  LONG distanceHigh = 1;  // 4 GiB: the high part travels through distanceHigh
  // The return value is only the low half of the position: 4 GiB is high 1 and low 0. The file
  // itself has just 11 bytes.
  EXPECT_EQ(SetFilePointer(h, 0, &distanceHigh, FILE_BEGIN), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));  // 0 with no error is a position
  EXPECT_EQ(distanceHigh, 1);
  EXPECT_TRUE(CloseHandle(h));

  // Each handle keeps its own position.
  HANDLE a = open(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error);
  HANDLE b = open(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ReadFile(a, buffer, 6, &done, nullptr));
  // The first handle has already moved on by 6 bytes, yet this read still starts at offset 0.
  ASSERT_TRUE(ReadFile(b, buffer, 5, &done, nullptr));
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
}

TEST_F(MappedDrive, TheEndOfAFileMovesToThePosition) {
  DWORD error, done = 0;
  HANDLE h = open(u"C:\\end.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, &error);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  EXPECT_TRUE(SetEndOfFile(h));  // shorter
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  // Moving past the end does not lengthen the file; the SetEndOfFile call that follows does.
  EXPECT_EQ(SetFilePointer(h, 8, nullptr, FILE_BEGIN), 8u);
  EXPECT_TRUE(SetEndOfFile(h));  // longer, with zeros
  EXPECT_TRUE(CloseHandle(h));
  // Cut to "hello", then extended to 8 bytes. The explicit length keeps the three zeros in the
  // expected string, which would otherwise stop at the first one.
  EXPECT_EQ(contents(posix("end.bin")), std::string("hello\0\0\0", 8));
  h = open(u"C:\\end.bin", GENERIC_READ, 0, OPEN_EXISTING, &error);
  SetLastError(0);
  // Changing the length needs write access, even when the position already fits.
  EXPECT_FALSE(SetEndOfFile(h));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(SetEndOfFile(h));
}

TEST_F(MappedDrive, AccessRightsAreKeptPerHandle) {
  writeFile("f.txt", "abc");
  // Starts at 9 so that the 0 checked below proves that a refused write resets the count.
  DWORD error, done = 9;
  char buffer[4];
  HANDLE reader = open(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error);
  SetLastError(0);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(done, 0u);
  // Flushing needs write access as well.
  EXPECT_FALSE(FlushFileBuffers(reader));
  EXPECT_FALSE(ReadFile(reader, buffer, 1, nullptr, nullptr));  // no count address
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(reader));

  // An access of 0 still allows the size to be read, but not the data.
  HANDLE query = open(u"C:\\f.txt", 0, 0, OPEN_EXISTING, &error);  // attributes only
  ASSERT_NE(query, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(query, &size));
  EXPECT_EQ(size.QuadPart, 3);
  EXPECT_FALSE(ReadFile(query, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(query));

  // With append access alone the bytes go to the end of the file, although this handle was never
  // moved there.
  HANDLE appender = open(u"C:\\f.txt", FILE_APPEND_DATA, 0, OPEN_EXISTING, &error);
  ASSERT_NE(appender, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(appender, "de", 2, &done, nullptr));
  EXPECT_TRUE(CloseHandle(appender));
  EXPECT_EQ(contents(posix("f.txt")), "abcde");

  // A read-only file refuses writers even to a process that may write anything.
  chmod(posix("f.txt").c_str(), 0444);
  EXPECT_EQ(open(u"C:\\f.txt", GENERIC_WRITE, 0, OPEN_EXISTING, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
  // Only reading is requested, but CREATE_ALWAYS would empty the file, so the read-only attribute
  // refuses it too.
  EXPECT_EQ(open(u"C:\\f.txt", GENERIC_READ, 0, CREATE_ALWAYS, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
  HANDLE h = open(u"C:\\f.txt", GENERIC_READ, 0, OPEN_EXISTING, &error);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(contents(posix("f.txt")), "abcde");

  // The attribute applies to the new file and limits later opens, not the handle that creates it.
  h = open(u"C:\\new.txt", GENERIC_WRITE, 0, CREATE_NEW, &error, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(h, "x", 1, &done, nullptr));  // the creating handle may write
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(stat(posix("new.txt").c_str(), &st), 0);
  // The mask covers the write bits of owner, group and others.
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(MappedDrive, ShareModesOfOpenHandlesAreHonoured) {
  writeFile("f.txt", "abc");
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Two handles can coexist when each one's share mode covers the access of the other, so both
  // directions are checked. A reader that shares only reading blocks a later writer, and a writer
  // that shares everything still blocks a reader that does not share writing.
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool opens;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, all, false},  // the first does not share writing
      {GENERIC_READ, all, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_WRITE, all, GENERIC_READ, FILE_SHARE_READ, false},  // the second does not share it
      {GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_WRITE, true},
      {GENERIC_READ, 0, GENERIC_READ, all, false},  // exclusive
      {GENERIC_READ, 0, 0, 0, true},                // attributes only never conflict
      {0, 0, GENERIC_READ | GENERIC_WRITE, 0, true},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, DELETE, all, false},  // deletion not shared
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, DELETE, all, true},
  };
  for (const Case& c : cases) {
    DWORD error;
    HANDLE first = open(u"C:\\f.txt", c.firstAccess, c.firstShare, OPEN_EXISTING, &error);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = open(u"C:\\f.txt", c.secondAccess, c.secondShare, OPEN_EXISTING, &error);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens)
        << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
    if (!c.opens) {
      EXPECT_EQ(error, DWORD(ERROR_SHARING_VIOLATION));
    }
    // Both handles are closed before the next row, which would otherwise also be judged against
    // their share modes.
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    CloseHandle(first);
  }
  // A refused truncation leaves the file whole; closing the holder frees the file.
  DWORD error;
  HANDLE holder = open(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error);
  // Sharing has to be checked before the file is emptied; the "abc" read below would be gone if
  // truncation came first.
  EXPECT_EQ(open(u"C:\\f.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(contents(posix("f.txt")), "abc");
  CloseHandle(holder);
  // Now even an exclusive open succeeds, and this time the file is emptied.
  HANDLE writer = open(u"C:\\f.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, &error);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_EQ(contents(posix("f.txt")), "");
}

TEST_F(MappedDrive, FoldersDevicesAndTimes) {
  makeFolder("dir");
  DWORD error, done;
  char buffer[4];
  // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, as below.
  EXPECT_EQ(open(u"C:\\dir", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
  HANDLE dir = open(u"C:\\dir", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(dir, INVALID_HANDLE_VALUE);
  // A folder handle has no bytes to read, and its size is reported as 0.
  EXPECT_FALSE(ReadFile(dir, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(dir, &size));
  EXPECT_EQ(size.QuadPart, 0);
  CloseHandle(dir);
  // The flag does not make a folder writable.
  EXPECT_EQ(open(u"C:\\dir", GENERIC_WRITE, 0, OPEN_EXISTING, &error, FILE_FLAG_BACKUP_SEMANTICS),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));

  // Opening a FIFO that no one writes does not block.
  ASSERT_EQ(mkfifo(posix("fifo").c_str(), 0666), 0);
  // A blocking POSIX open for reading would wait here until a writer came, and the test would
  // hang.
  HANDLE fifo = open(u"C:\\fifo", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &error);
  EXPECT_NE(fifo, INVALID_HANDLE_VALUE);
  CloseHandle(fifo);

  // Times: 2001-02-03 04:05:06.5 UTC as the last write time.
  writeFile("dated.txt", "x");
  // The first entry is the access time and the second the write time, half a second later.
  struct timespec times[2] = {{981173106, 0}, {981173106, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, posix("dated.txt").c_str(), times, 0), 0);
  HANDLE h = open(u"C:\\dated.txt", 0, FILE_SHARE_READ, OPEN_EXISTING, &error);
  FILETIME creation, access, write;
  ASSERT_TRUE(GetFileTime(h, &creation, &access, &write));
  // FILETIME counts units of 100 ns from 1601, and 11644473600 seconds lie between 1601 and 1970.
  // Half a second is 5000000 units, so the result is 126256467065000000.
  const ULONGLONG expected = (981173106ULL + 11644473600ULL) * 10000000ULL + 5000000ULL;
  // The high half is widened before the shift, because a 32-bit value cannot be shifted by 32.
  EXPECT_EQ((ULONGLONG(write.dwHighDateTime) << 32) | write.dwLowDateTime, expected);
  EXPECT_EQ((ULONGLONG(access.dwHighDateTime) << 32) | access.dwLowDateTime, expected - 5000000ULL);
  // Every output pointer is optional.
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, nullptr));
  CloseHandle(h);
}

TEST(FileHandles, ClosedAndForeignHandlesAreRefused) {
  char buffer[4];
  DWORD done = 5;
  HANDLE bogus = reinterpret_cast<HANDLE>(0x12345);
  // A made-up value, the failure value of CreateFileW and null must be refused alike by every
  // call.
  for (HANDLE h : {bogus, INVALID_HANDLE_VALUE, HANDLE(nullptr)}) {
    SetLastError(0);
    EXPECT_FALSE(ReadFile(h, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // The count began at 5, so the first round shows that a refused read clears it.
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_FALSE(DeviceIoControl(h, 0, nullptr, 0, nullptr, 0, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  }
  // Later counts are compared with this one and not with zero, so handles already open elsewhere
  // in the process do not matter.
  const size_t before = platform::openHandleCount();
  char path[] = "/tmp/qv-handle-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the uniquely named file is needed; the test opens it again through a Q: path.
  close(fd);
  setenv("QV_DRIVE_Q", "/tmp", 1);
  // Drops the five characters of "/tmp/" and keeps the file name.
  const std::string name = std::string(path).substr(5);
  // Copying byte by byte into UTF-16 is enough because the name is plain ASCII.
  const std::u16string windows = u"Q:\\" + std::u16string(name.begin(), name.end());
  HANDLE h = CreateFileW(windows.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::openHandleCount(), before + 1);
  // The handle is valid here, so the error is about the request and no longer about the handle.
  EXPECT_FALSE(DeviceIoControl(h, 0x90000, nullptr, 0, nullptr, 0, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // closed once only
  EXPECT_FALSE(ReadFile(h, buffer, 1, &done, nullptr));
  // The second, refused CloseHandle must not lower the count again.
  EXPECT_EQ(platform::openHandleCount(), before);
  // A new handle never takes the value of a closed one.
  HANDLE again = CreateFileW(windows.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // If the value were reused, code still holding the closed handle would reach the new file.
  EXPECT_NE(again, h);
  CloseHandle(again);
  // The environment belongs to the whole process, so the mapping would otherwise last beyond this
  // test.
  unsetenv("QV_DRIVE_Q");
  unlink(path);
}
