/*
 * Checks that POSIX files, folders and loaded modules are reported as Windows paths with drive
 * letters. The MappedDrive tests work below a fixture folder that appears as C:, while the module
 * tests steer drive C: through the QV_DRIVE_C environment variable. The full, long and temporary
 * path calls answer the length without the terminator on success and the size needed with it when
 * the buffer is short; module names are cut instead. Where an error code is checked, the last
 * error is cleared first, so that an old code cannot pass.
 */
#include "platform/file_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "tests/platform/mapped_drive.h"

TEST_F(MappedDrive, FullPathLengthsAndFilePart) {
  WCHAR buffer[32];
  LPWSTR part = nullptr;
  EXPECT_EQ(GetFullPathNameW(u"C:\\a\\..\\b\\c.txt", 32, buffer, &part), 10u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\b\\c.txt");
  EXPECT_EQ(part, buffer + 5);
  EXPECT_EQ(GetFullPathNameW(u"C:\\b\\", 32, buffer, &part), 5u);
  EXPECT_EQ(part, nullptr);  // no name after the last separator
  // Too small: the size needed with the terminator, nothing written.
  buffer[0] = u'#';
  EXPECT_EQ(GetFullPathNameW(u"C:\\b\\c.txt", 10, buffer, &part), 11u);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(GetFullPathNameW(u"C:\\b\\c.txt", 0, nullptr, nullptr), 11u);
  EXPECT_EQ(GetFullPathNameW(u"C:\\b\\c.txt", 11, buffer, nullptr), 10u);
  SetLastError(0);
  EXPECT_EQ(GetFullPathNameW(u"", 32, buffer, &part), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
  ASSERT_EQ(chdir(root.c_str()), 0);
  EXPECT_EQ(GetFullPathNameW(u"x\\y", 32, buffer, &part), 6u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\x\\y");
}

TEST_F(MappedDrive, LongPathsExistAsGiven) {
  writeFile("Dir/File.txt", "");
  WCHAR buffer[64] = u"C:\\Dir\\File.txt";
  // Source and destination are one buffer, so the function must be done reading the path before it
  // overwrites it.
  EXPECT_EQ(GetLongPathNameW(buffer, buffer, 64), 15u);  // in place
  EXPECT_EQ(std::u16string(buffer), u"C:\\Dir\\File.txt");
  WCHAR small[8] = u"#";
  EXPECT_EQ(GetLongPathNameW(u"C:\\Dir\\File.txt", small, 8), 16u);
  EXPECT_EQ(small[0], u'#');
  EXPECT_EQ(GetLongPathNameW(u"C:\\Dir\\", buffer, 64), 7u);
  // The error tells what is missing: in the first row C:\Dir exists and only the file is absent,
  // whereas in the second a folder on the way is.
  struct Case {
    LPCWSTR path;
    DWORD error;
  } cases[] = {
      {u"C:\\Dir\\missing.txt", ERROR_FILE_NOT_FOUND},
      {u"C:\\nowhere\\x", ERROR_PATH_NOT_FOUND},
      {u"D:\\x", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetLongPathNameW(c.path, buffer, 64), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(MappedDrive, TemporaryFolderInWindowsForm) {
  makeFolder("temp");
  setenv("TMPDIR", posix("temp").c_str(), 1);
  WCHAR buffer[64];
  EXPECT_EQ(GetTempPathW(64, buffer), 8u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\temp\\");
  EXPECT_EQ(GetTempPathW(8, buffer), 9u);
  // A slash already at the end must not become a second separator: the answer stays at 8
  // characters.
  setenv("TMPDIR", (posix("temp") + "/").c_str(), 1);
  EXPECT_EQ(GetTempPathW(64, buffer), 8u);
  setenv("TMPDIR", "relative", 1);  // not a folder: /tmp is taken
  SetLastError(0);
  EXPECT_EQ(GetTempPathW(64, buffer), 0u);  // and no drive holds /tmp here
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  mapDrive('T', "/tmp");
  EXPECT_EQ(GetTempPathW(64, buffer), 3u);
  EXPECT_EQ(std::u16string(buffer), u"T:\\");
}

TEST(ModuleFileName, ProgramAndLibrariesInWindowsForm) {
  unsetenv("QV_DRIVE_C");  // C: is "/"
  char exe[4096];
  // readlink writes no terminator, so one byte is held back for the zero stored at exe[n].
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  std::u16string expected = u"C:";
  // The cast through unsigned char keeps bytes above 0x7F from being sign-extended into wrong
  // 16-bit units.
  for (const char* p = exe; *p; ++p) expected += *p == '/' ? u'\\' : char16_t(static_cast<unsigned char>(*p));
  WCHAR buffer[4096];
  ASSERT_EQ(GetModuleFileNameW(nullptr, buffer, 4096), DWORD(expected.size()));
  EXPECT_EQ(std::u16string(buffer), expected);

  // Cut to the size given, terminated, answering the size.
  WCHAR small[6];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 6), 6u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), expected.substr(0, 5));

  HMODULE libm = LoadLibraryW(u"libm.so.6");
  ASSERT_NE(libm, nullptr);
  ASSERT_GT(GetModuleFileNameW(libm, buffer, 4096), 0u);
  const std::u16string name(buffer);
  EXPECT_EQ(name.substr(0, 3), u"C:\\");
  EXPECT_NE(name.find(u"libm"), std::u16string::npos);
  // The Windows form loads the same module again.
  HMODULE again = LoadLibraryW(buffer);
  EXPECT_EQ(again, libm);
  // Both loads gave one handle, yet each load needs its own FreeLibrary.
  FreeLibrary(again);
  FreeLibrary(libm);

  // A handle that names no loaded module is refused, not read.
  int local = 0;
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&local), buffer, 4096), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

  // Earlier calls succeeded with C: as "/", so the failure below shows that the mapping is looked
  // up again and not kept from its first use.
  setenv("QV_DRIVE_C", "/nowhere-else", 1);  // no drive holds the program now
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 4096), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // run later.
  unsetenv("QV_DRIVE_C");
}

TEST(ModuleFileName, ResourceImagesLoadByTheirWindowsForm) {
  unsetenv("QV_DRIVE_C");
  std::u16string windows = u"C:";
  for (const char* p = QV_TEST_DATAFILE; *p; ++p) windows += *p == '/' ? u'\\' : char16_t(*p);
  HMODULE data = LoadLibraryExW(windows.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  WCHAR buffer[64];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(data, buffer, 64), 0u);  // a data module is no loaded module
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_EQ(LoadLibraryExW(u"D:\\datafile.res", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);  // no drive D:
}
