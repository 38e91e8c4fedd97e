// The path functions over real files: C: is a temporary folder (tests/platform/mapped_drive.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/error_codes.h"
#include "kernel/paths.h"
#include "platform/file_io.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "tests/platform/mapped_drive.h"
#include "tests/platform/time_zone.h"

namespace {

// Checks the path functions against real files in a temporary folder that plays drive C:. The
// tests create files under POSIX names and then ask for them by Windows names, comparing the
// return value and also what a refused call leaves in its output arguments. Small helpers build
// what the fixture does not: write times, bytes shaped like an executable, a fixed time zone and
// an in-memory stream. Several tests change the working folder, an environment variable or the
// drive mapping halfway, so their later checks depend on the order of the steps.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A failed ASSERT leaves only this helper, not the calling test, which then runs on with the
// file's old time.
void setWriteTime(const std::string& path, time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A file that starts "MZ" and holds a PE header at `offset`, of `size` bytes in all.
std::string executable(DWORD offset, size_t size, WORD machine = 0x8664, WORD characteristics = 0x2022,
                       bool signature = true) {
  // Zero filling gives a defined value to whatever is not set below. The two writes that follow
  // need a size of at least 2.
  std::string bytes(size, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The header offset goes into bytes 60 to 63, lowest byte first: 5000 is 0x1388 and becomes 88
  // 13 00 00. The size test lets a 63-byte file hold just three of the four.
  for (int i = 0; i < 4 && 60 + i < int(size); ++i) bytes[60 + i] = char(offset >> (8 * i));
  // Bytes that would land past the end are dropped, which is how a header gets cut: with offset
  // 180 and size 200 the characteristics belong at 202 and are lost.
  auto put = [&](size_t at, const std::string& what) {
    for (size_t i = 0; i < what.size() && at + i < size; ++i) bytes[at + i] = what[i];
  };
  // The explicit length 4 keeps the two zero bytes, where a plain literal would end at the first
  // one.
  if (signature) put(offset, std::string("PE\0\0", 4));
  put(size_t(offset) + 4, std::string{char(machine & 0xFF), char(machine >> 8)});
  // The characteristics sit 22 bytes after the start of the signature and take two bytes, so a
  // whole header needs 24 bytes from its offset.
  put(size_t(offset) + 22, std::string{char(characteristics & 0xFF), char(characteristics >> 8)});
  return bytes;
}

// C: a temporary folder, and the local time five hours behind UTC (no daylight saving).
struct TimeZoneDrive : MappedDrive {
  // POSIX zone strings count hours west of Greenwich as positive, hence the 5 for a zone behind
  // UTC. Without a second zone name there is no summer time.
  ScopedTimeZone zone{"EST5"};
};

// A forward-only stream over a string, where Read is the one operation that does any work. The
// reference count is a constant and Release deletes nothing, so the object can live on the stack
// of the test.
class TestStream : public IStream {
 public:
  explicit TestStream(std::string data) : data_(std::move(data)) {}
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
    // at_ never passes the end, because n is at most what remains, so the subtraction cannot wrap.
    // Over "abcdef" two reads of 4 give 4 bytes and then 2.
    const ULONG n = ULONG(std::min<size_t>(size, data_.size() - at_));
    std::memcpy(buffer, data_.data() + at_, n);
    at_ += n;
    if (read) *read = n;
    // A short read is still a success code, and the caller has to look at the count to learn how
    // much arrived.
    return n < size ? S_FALSE : S_OK;
  }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::string data_;
  size_t at_ = 0;
};

}  // namespace

TEST_F(MappedDrive, WhichNamesAreFilesAndWhichMayBeWritten) {
  writeFile("take.wav", "x");
  writeFile(".hidden.wav", "x");
  writeFile("locked.wav", "x");
  chmod(posix("locked.wav").c_str(), 0444);
  makeFolder("dir");
  // The link has an answer of its own in the table: it counts as the file it points to.
  ASSERT_EQ(symlink(posix("take.wav").c_str(), posix("link.wav").c_str()), 0);
  // The name on disk is UTF-8 while the table below spells it in UTF-16, so this case passes only
  // if the path is converted between the two.
  writeFile("m\xC3\xBAsica/\xE6\x97\xA5\xE6\x9C\xAC.wav", "x");
  struct Case {
    const char16_t* path;
    BOOL exists, existsNotHidden, writable, directory;
  } cases[] = {
      {u"C:\\take.wav", TRUE, TRUE, TRUE, FALSE},
      {u"c:/dir/../take.wav", TRUE, TRUE, TRUE, FALSE},
      {u"C:\\.hidden.wav", TRUE, FALSE, TRUE, FALSE},
      {u"C:\\locked.wav", TRUE, TRUE, FALSE, FALSE},
      {u"C:\\dir", FALSE, FALSE, FALSE, TRUE},
      {u"C:\\dir\\", FALSE, FALSE, FALSE, TRUE},
      {u"C:\\link.wav", TRUE, TRUE, TRUE, FALSE},
      {u"C:\\m\u00fasica\\\u65e5\u672c.wav", TRUE, TRUE, TRUE, FALSE},
      {u"C:\\missing.wav", FALSE, FALSE, FALSE, FALSE},
      {u"C:\\take.wav\\", FALSE, FALSE, FALSE, FALSE},
      {u"D:\\take.wav", FALSE, FALSE, FALSE, FALSE},  // no such drive
      {u"\\\\server\\share\\take.wav", FALSE, FALSE, FALSE, FALSE},
      {u"", FALSE, FALSE, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    // Narrowing each character to a byte garbles the non-ASCII names, which matters little because
    // the text appears only in failure messages.
    const std::string what(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    EXPECT_EQ(QvDoesFileExist(c.path, FALSE), c.exists) << what;
    EXPECT_EQ(QvDoesFileExist(c.path, TRUE), c.existsNotHidden) << what;
    EXPECT_EQ(QvIsFileWritable(c.path), c.writable) << what;
    EXPECT_EQ(QvIsDirectory(c.path), c.directory) << what;
  }
  EXPECT_FALSE(QvDoesFileExist(nullptr, FALSE));
  EXPECT_FALSE(QvIsFileWritable(nullptr));
  EXPECT_FALSE(QvIsDirectory(nullptr));

  // A file that another handle holds without sharing writes opens for no writer.
  HANDLE holder = CreateFileW(u"C:\\take.wav", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(QvIsFileWritable(u"C:\\take.wav"));
  CloseHandle(holder);
  // The answer changes back once the handle is closed, so it was the share mode that refused the
  // writer and not the file's permissions.
  EXPECT_TRUE(QvIsFileWritable(u"C:\\take.wav"));

  // From here on C: no longer leads to the files made above, so this step has to stay last.
  unsetenv("QV_DRIVE_C");  // C: is "/": a device is no file
  EXPECT_FALSE(QvDoesFileExist(u"C:\\dev\\null", FALSE));
}

TEST_F(TimeZoneDrive, DosDatesOfTheLastWrite) {
  writeFile("dated.wav", "x");
  setWriteTime(posix("dated.wav"), 981173107);  // 2001-02-03 04:05:07 UTC
  // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below; a
  // time holds hours from bit 11, minutes from bit 5 and seconds halved. So 2001 gives 21 and 7
  // seconds give 3. The result carries the time in its high word and the date in its low word.
  const DWORD utcDate = (21 << 9) | (2 << 5) | 3, utcTime = (4 << 11) | (5 << 5) | 3;
  EXPECT_EQ(QvDosGetDateTimeUTC(u"C:\\dated.wav"), (utcTime << 16) | utcDate);
  // Five hours back from 04:05 crosses midnight, so the day changes along with the hour.
  const DWORD localDate = (21 << 9) | (2 << 5) | 2, localTime = (23 << 11) | (5 << 5) | 3;  // 2001-02-02 23:05
  EXPECT_EQ(QvDosGetDateTime(u"C:\\dated.wav"), (localTime << 16) | localDate);

  writeFile("old.wav", "x");
  setWriteTime(posix("old.wav"), 0);  // 1970: before DOS dates begin
  makeFolder("dir");
  // Too old, missing, a folder and an unknown drive all answer 0, so a caller cannot tell these
  // reasons apart.
  for (const char16_t* path : {u"C:\\old.wav", u"C:\\missing.wav", u"C:\\dir", u"D:\\x"}) {
    EXPECT_EQ(QvDosGetDateTime(path), 0u);
    EXPECT_EQ(QvDosGetDateTimeUTC(path), 0u);
  }
  EXPECT_EQ(QvDosGetDateTime(nullptr), 0u);
  // A file that cannot be opened for reading has no date either.
  HANDLE holder = CreateFileW(u"C:\\dated.wav", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The holder shares nothing, so a second open for reading is refused while it exists.
  EXPECT_EQ(QvDosGetDateTimeUTC(u"C:\\dated.wav"), 0u);
  CloseHandle(holder);

  // The packed time can be compared only if both clock readings fall in the same second. An
  // attempt that straddles a change is thrown away, up to five times.
  for (int attempt = 0; attempt < 5; ++attempt) {
    SYSTEMTIME before, after;
    DWORD packed[2] = {0, 0};
    GetLocalTime(&before);
    ASSERT_EQ(QvGetDateTime(packed), S_OK);
    GetLocalTime(&after);
    if (before.wSecond != after.wSecond) continue;  // read all three within one second
    // Month, day and year from the top: 3 February 2001 packs to 0x020307D1.
    EXPECT_EQ(packed[0], (DWORD(before.wMonth) << 24) | (DWORD(before.wDay) << 16) | before.wYear);
    // The second word holds hour, minute, second and hundredths, one byte each: 23:05:07.89 is
    // 0x17050759, and the shift drops the hundredths.
    EXPECT_EQ(packed[1] >> 8, (DWORD(before.wHour) << 16) | (DWORD(before.wMinute) << 8) | before.wSecond);
    // The hundredths may move on between the calls, so they are only held between the two
    // readings.
    EXPECT_GE(packed[1] & 0xFF, DWORD(before.wMilliseconds / 10));
    EXPECT_LE(packed[1] & 0xFF, DWORD(after.wMilliseconds / 10));
    EXPECT_EQ(QvGetDateTime(nullptr), E_INVALIDARG);
    // Returning after one good attempt is what keeps the failure below the loop from being
    // reported.
    return;
  }
  ADD_FAILURE() << "the clock kept crossing seconds";
}

TEST_F(MappedDrive, FileSizesByName) {
  writeFile("five.bin", "12345");
  writeFile("empty.bin", "");
  writeFile("big.bin", "");
  // The low 32 bits alone would read 0x23456789, so a size that lost its upper half shows up here.
  ASSERT_EQ(truncate(posix("big.bin").c_str(), 0x123456789LL), 0);  // sparse, beyond 32 bits
  makeFolder("dir");
  struct Case {
    const char16_t* path;
    HRESULT hr;
    ULONGLONG size;
  } cases[] = {
      {u"C:\\five.bin", S_OK, 5},
      {u"C:\\empty.bin", S_OK, 0},
      {u"C:\\big.bin", S_OK, 0x123456789ULL},
      {u"C:\\missing.bin", QV_E_OPENFAILED, 0},
      {u"C:\\dir", QV_E_OPENFAILED, 0},
      {u"C:\\five.bin\\x", QV_E_OPENFAILED, 0},
  };
  for (const Case& c : cases) {
    // The 99 shows that a failed call writes 0 instead of leaving the argument alone.
    ULONGLONG size = 99;
    EXPECT_EQ(QvGetFileSizeByName(c.path, &size), c.hr);
    EXPECT_EQ(size, c.size);
  }
  EXPECT_EQ(QvGetFileSizeByName(u"C:\\five.bin", nullptr), E_INVALIDARG);
  ULONGLONG size = 99;
  EXPECT_EQ(QvGetFileSizeByName(nullptr, &size), E_INVALIDARG);
  // Even a null name clears the size before the call is refused.
  EXPECT_EQ(size, 0u);

  HANDLE h = CreateFileW(u"C:\\big.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(QvGetFileSize64(h), 0x123456789ULL);
  CloseHandle(h);
  // A handle that is no longer valid gives 0, which is also the size of an empty file.
  EXPECT_EQ(QvGetFileSize64(h), 0u);  // closed
}

// The limit is the 24 bytes from the signature to the end of the characteristics: 176 + 24 is
// exactly 200 and passes, 180 + 24 is 204 and fails. Offset 0xFFFFFFF0 plus 24 would wrap to 8 in
// 32 bits and seem to fit. The signature written over its own offset yields 0x4550, or 17744, far
// past the 200 bytes.
TEST_F(MappedDrive, ExecutablesAreRecognisedWithinTheBytesRead) {
  struct Case {
    const char* what;
    std::string bytes;
    BOOL executable;
  } cases[] = {
      {"header in the first read", executable(64, 200), TRUE},
      {"header past the first 4096 bytes", executable(5000, 5100), TRUE},
      {"header at the end of the file", executable(176, 200), TRUE},
      {"header cut by the end of the file", executable(180, 200), FALSE},
      {"header cut, past the first read", executable(5090, 5100), FALSE},
      {"offset far past the end", executable(0x7FFFFFF0u, 200), FALSE},
      {"offset that wraps 32 bits", executable(0xFFFFFFF0u, 200), FALSE},
      {"a signature over its own offset", executable(60, 200), FALSE},  // which then reads 0x4550
      {"no PE signature", executable(64, 200, 0x8664, 0x2022, false), FALSE},
      {"63 bytes", executable(32, 63), FALSE},
      {"not MZ", std::string(200, 'x'), FALSE},
      {"empty", std::string(), FALSE},
  };
  for (const Case& c : cases) {
    writeFile("probe.exe", c.bytes);
    HANDLE h = CreateFileW(u"C:\\probe.exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.what;
    // Starting away from 0 shows that the function seeks to the header itself and does not read
    // from where the handle stands.
    SetFilePointer(h, 7, nullptr, FILE_BEGIN);
    // These values cannot come from the probe file, so a refused file that leaves machine
    // untouched can be recognised below.
    DWORD machine = 0xDEAD;
    WORD characteristics = 0xBEEF;
    EXPECT_EQ(QvIsFileExecutable(h, &machine, &characteristics), c.executable) << c.what;
    if (c.executable) {
      EXPECT_EQ(machine, 0x8664u) << c.what;
      EXPECT_EQ(characteristics, 0x2022) << c.what;
    } else {
      EXPECT_EQ(machine, 0xDEADu) << c.what;
    }
    // The old position 7 is not restored, whatever the answer, so callers must seek again before
    // they read on.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 0u) << c.what;  // left at 0
    // Both outputs may be null when only the answer is wanted.
    EXPECT_EQ(QvIsFileExecutable(h, nullptr, nullptr), c.executable) << c.what;
    CloseHandle(h);
    // By name, a file that opens but is no executable gets a code of its own, distinct from the
    // errors for a file that cannot be opened.
    EXPECT_EQ(QvGetFileExecutableInfo(u"C:\\probe.exe", &machine, &characteristics),
              c.executable ? S_OK : HRESULT(0x8004E00B))
        << c.what;
  }
  EXPECT_FALSE(QvIsFileExecutable(INVALID_HANDLE_VALUE, nullptr, nullptr));
  DWORD machine;
  WORD characteristics;
  EXPECT_EQ(QvGetFileExecutableInfo(u"C:\\missing.exe", &machine, &characteristics),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // A missing folder on the way is reported differently from a missing file in an existing folder.
  EXPECT_EQ(QvGetFileExecutableInfo(u"C:\\none\\missing.exe", &machine, &characteristics),
            HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(QvGetFileExecutableInfo(nullptr, &machine, &characteristics), E_INVALIDARG);
}

TEST_F(MappedDrive, FullLongAndQualifiedPaths) {
  writeFile("dir/file.txt", "");
  // The relative cases below resolve against this folder, which belongs to the whole process and
  // not just to this test.
  ASSERT_EQ(chdir(posix("dir").c_str()), 0);
  WCHAR out[300];
  WCHAR* part = nullptr;
  struct Case {
    const char16_t *path, *full;
    long part;  // offset of the file part in out
  } cases[] = {
      {u"C:\\dir\\sub\\..\\file.txt", u"C:\\dir\\file.txt", 7},
      {u"file.txt", u"C:\\dir\\file.txt", 7},
      {u"..\\dir\\.\\file.txt", u"C:\\dir\\file.txt", 7},
      {u"C:\\dir\\\\", u"C:\\dir\\", 7},  // a trailing separator stays; the file part is empty
      {u"C:\\dir\\new.txt. ", u"C:\\dir\\new.txt", 7},
  };
  for (const Case& c : cases) {
    const std::string what(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    // On success the result is the length without the terminator, 15 for "C:\dir\file.txt"; when
    // the buffer is too small it is the size with the terminator, 16.
    EXPECT_EQ(QvGetFullPathName(c.path, 300, out, &part), std::char_traits<char16_t>::length(c.full)) << what;
    EXPECT_EQ(std::u16string(out), c.full) << what;
    // part points into out itself, so its distance from the start is the length of the folder, 7
    // for "C:\dir\".
    EXPECT_EQ(part - out, c.part) << what;
    EXPECT_TRUE(QvQualifyPath(c.path, out, 300)) << what;
    EXPECT_EQ(std::u16string(out), c.full) << what;
  }
  // Too small: the size needed, nothing usable in out.
  EXPECT_EQ(QvGetFullPathName(u"C:\\dir\\file.txt", 10, out, &part), 16u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(part, nullptr);
  // The text has 15 characters, so a capacity of 15 fails for want of the terminator and 16 just
  // suffices.
  EXPECT_FALSE(QvQualifyPath(u"C:\\dir\\file.txt", out, 15));
  EXPECT_TRUE(QvQualifyPath(u"C:\\dir\\file.txt", out, 16));
  EXPECT_EQ(QvGetFullPathName(u"", 300, out, &part), 0u);
  EXPECT_FALSE(QvQualifyPath(nullptr, out, 300));

  EXPECT_EQ(QvGetLongPathName(u"C:\\dir\\file.txt", out, 300), 15u);
  EXPECT_EQ(std::u16string(out), u"C:\\dir\\file.txt");
  // Without a long form the path is copied as it is, cut to the capacity.
  EXPECT_EQ(QvGetLongPathName(u"C:\\dir\\missing.txt", out, 300), 0u);
  // The copy is made although the call returned 0, so a filled buffer does not mean that a long
  // form was found.
  EXPECT_EQ(std::u16string(out), u"C:\\dir\\missing.txt");
  // The return value is the size needed, 16, while out still receives the 7 characters and
  // terminator that fit in 8.
  EXPECT_EQ(QvGetLongPathName(u"C:\\dir\\file.txt", out, 8), 16u);
  EXPECT_EQ(std::u16string(out), u"C:\\dir\\");

  // Paths longer than 260 characters reach their files; buffers of 260 refuse them.
  const std::string deep = "dir/" + std::string(130, 'a') + "/" + std::string(130, 'b') + "/c.txt";
  // Each folder name has 130 characters, below the usual limit of 255 bytes for one name, so only
  // the path as a whole is long: 274 characters in its Windows form.
  writeFile(deep, "12345");
  std::u16string windows = u"C:\\" + wide(deep);
  for (char16_t& ch : windows)
    if (ch == u'/') ch = u'\\';
  ASSERT_GT(windows.size(), 260u);
  EXPECT_TRUE(QvDoesFileExist(windows.c_str(), TRUE));
  ULONGLONG size = 0;
  EXPECT_EQ(QvGetFileSizeByName(windows.c_str(), &size), S_OK);
  EXPECT_EQ(size, 5u);
  WCHAR buffer[260];
  EXPECT_EQ(QvGetFullPathName(windows.c_str(), 260, buffer, &part), DWORD(windows.size() + 1));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(QvQualifyPath(windows.c_str(), buffer, 260));
  // The folder part alone has 269 characters, so it does not fit either.
  EXPECT_EQ(QvGetPathNameFromFilePath(windows.c_str(), buffer, 260), 0u);
}

TEST_F(MappedDrive, TemporaryFolderAndModulePaths) {
  makeFolder("t\xC3\xA9mp");
  setenv("TMPDIR", posix("t\xC3\xA9mp").c_str(), 1);
  WCHAR out[300];
  // The length is 8 because the accented letter is one UTF-16 unit, although it takes two bytes in
  // TMPDIR. The closing backslash is added and counted.
  EXPECT_EQ(QvGetTempPath(300, out), 8u);
  EXPECT_EQ(std::u16string(out), u"C:\\t\u00e9mp\\");
  // A capacity of 8 leaves no room for the terminator, and the text is refused as a whole instead
  // of being cut.
  EXPECT_EQ(QvGetTempPath(8, out), 0u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvGetTempPath(0, out), 0u);

  // A module copied below the drive, under a non-ASCII name.
  makeFolder(
      "m\xC3\xB3"
      "dulo");
  // The literal is split because a hex escape takes every hex digit that follows, and the "d" of
  // "dulo" would be read as part of it.
  const std::string copy = posix(
      "m\xC3\xB3"
      "dulo/probe.so");
  // The copy lies inside the folder that is C:, so the loaded module has a name with a drive
  // letter.
  std::filesystem::copy_file(QV_PROBE_MODULE, copy);
  HMODULE module = LoadLibraryW(u"C:\\m\u00f3dulo\\probe.so");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(QvGetModuleFileName(module, out, 300), 18u);
  EXPECT_EQ(std::u16string(out), u"C:\\m\u00f3dulo\\probe.so");
  EXPECT_EQ(QvGetModulePath(module, out, 300), 10u);
  EXPECT_EQ(std::u16string(out), u"C:\\m\u00f3dulo\\");
  // The return value is the length of the cut text, not the size needed, so a result of capacity
  // minus one may mean a cut name.
  EXPECT_EQ(QvGetModuleFileName(module, out, 6), 5u);  // cut to the capacity
  EXPECT_EQ(std::u16string(out), u"C:\\m\u00f3");
  EXPECT_EQ(QvGetModulePath(module, out, 6), 0u);  // a folder part that does not fit is none
  FreeLibrary(module);

  // A module whose name does not fit 260 characters has none, rather than a cut one.
  const std::string deep = std::string(130, 'd') + "/" + std::string(130, 'e');
  makeFolder(deep);
  std::filesystem::copy_file(QV_PROBE_MODULE, posix(deep + "/probe.so"));
  HMODULE deepModule = LoadLibraryW(
      (u"C:\\" + wide(std::string(130, 'd')) + u"\\" + wide(std::string(130, 'e')) + u"\\probe.so").c_str());
  ASSERT_NE(deepModule, nullptr);
  // The mark shows that a refused call still empties out. The 300 characters would hold the name
  // of 273, so the refusal comes from the 260 limit and not from the buffer.
  out[0] = u'#';
  EXPECT_EQ(QvGetModuleFileName(deepModule, out, 300), 0u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvGetModulePath(deepModule, out, 300), 0u);
  FreeLibrary(deepModule);

  // The program itself: no drive holds it while C: is the test's folder.
  EXPECT_EQ(QvGetModuleFileName(nullptr, out, 300), 0u);
  // Every POSIX path lies below "/", so with D: mapped there the program gets a name wherever it
  // was built.
  mapDrive('D', "/");
  // More than 3 characters means that something follows "D:\". ASSERT stops the test here, before
  // an empty text could reach the checks below.
  ASSERT_GT(QvGetModuleFileName(nullptr, out, 300), 3u);
  EXPECT_EQ(std::u16string(out).substr(0, 3), u"D:\\");
  EXPECT_GT(QvGetModulePath(nullptr, out, 300), 3u);
  EXPECT_EQ(std::u16string(out).back(), u'\\');
}

TEST(FilePassThroughs, StreamsLogicalOrderErrorsAndCase) {
  TestStream stream("abcdef");
  char buffer[8] = {};
  ULONG read = 99;
  EXPECT_EQ(QvReadIStream(&stream, buffer, 4, &read), S_OK);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(QvReadIStream(&stream, buffer, 4, &read), S_FALSE);
  EXPECT_EQ(read, 2u);
  // A null stream is refused, yet the count is cleared, so no stale 2 from the last read remains.
  EXPECT_EQ(QvReadIStream(nullptr, buffer, 4, &read), E_INVALIDARG);
  EXPECT_EQ(read, 0u);

  // Runs of digits compare as numbers, 2 before 10, where plain text order would put "take10"
  // first because "1" sorts before "2".
  EXPECT_EQ(QvFilenameLogicalCompare(u"take2.wav", u"take10.wav"), -1);
  EXPECT_EQ(QvFilenameLogicalCompare(u"Take10.wav", u"take10.wav"), 0);
  EXPECT_EQ(QvFilenameLogicalCompare(u"b", u"a10"), 1);

  // Zero and negative values pass through unchanged, as they already are results. A positive error
  // keeps its low 16 bits under 0x8007, so 0x12345 loses its leading 1 and becomes 0x80072345.
  struct Case {
    LONG error;
    HRESULT hr;
  } cases[] = {{0, S_OK},
               {-5, -5},
               {ERROR_FILE_NOT_FOUND, HRESULT(0x80070002)},
               {ERROR_SHARING_VIOLATION, HRESULT(0x80070020)},
               {0x12345, HRESULT(0x80072345)},
               {LONG(0x80004005), HRESULT(0x80004005)}};
  for (const Case& c : cases) EXPECT_EQ(QvHResultFromWin32(c.error), c.hr) << c.error;

  // The text must be a writable array, since it is changed in place and the same pointer comes
  // back.
  WCHAR text[] = u"caf\u00e9 b1";
  EXPECT_EQ(QvStrUpperW(text), text);
  EXPECT_EQ(std::u16string(text), u"CAF\u00c9 B1");
  EXPECT_EQ(QvStrUpperW(nullptr), nullptr);

  DWORD returned = 9;
  EXPECT_FALSE(QvDeviceIoControl(INVALID_HANDLE_VALUE, 0, nullptr, 0, nullptr, 0, &returned, nullptr));
  // The error is read straight after the failing call, before another call can replace it.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(QvReadFile(INVALID_HANDLE_VALUE, buffer, 1, &returned, nullptr));
}
