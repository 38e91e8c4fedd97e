#include "platform/path_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/hresult.h"
#include "tests/platform/mapped_drive.h"

namespace {

std::string narrowOf(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

std::u16string full(LPCWSTR path) {
  std::u16string out;
  DWORD error = platform::fullWindowsPath(path, out);
  if (!error) return out;
  const std::string text = "<error " + std::to_string(error) + ">";
  return std::u16string(text.begin(), text.end());
}

}  // namespace

TEST(FullWindowsPath, AbsolutePathsResolveByWindowsRules) {
  struct Case {
    LPCWSTR path, full;
  } cases[] = {
      {u"C:\\a\\b\\..\\c", u"C:\\a\\c"},
      {u"c:/a//b/", u"C:\\a\\b\\"},  // "/" and doubled separators; the trailing one stays
      {u"C:\\a\\.\\b", u"C:\\a\\b"},
      {u"C:\\..\\..\\x", u"C:\\x"},  // never above the root
      {u"C:\\a\\..", u"C:\\"},
      {u"C:\\a\\b. .", u"C:\\a\\b"},  // the last name loses trailing dots and blanks
      {u"C:\\a.\\b", u"C:\\a\\b"},    // a name's single trailing dot goes
      {u"C:\\a..\\b", u"C:\\a..\\b"},
      {u"C:\\a\\...\\b", u"C:\\a\\...\\b"},
      {u"C:\\a\\...", u"C:\\a\\"},
      {u"C:\\", u"C:\\"},
      {u"C:\\caf\u00e9\\\u65e5\u672c", u"C:\\caf\u00e9\\\u65e5\u672c"},
      {u"\\\\server\\share\\a\\..\\..\\b", u"\\\\server\\share\\b"},  // not above the share
      {u"\\\\server\\share", u"\\\\server\\share"},
      {u"\\\\?\\C:\\x\\..\\y", u"\\\\?\\C:\\x\\..\\y"},  // verbatim paths pass unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(full(c.path), c.full) << narrowOf(c.path);
  std::u16string out;
  EXPECT_EQ(platform::fullWindowsPath(u"", out), DWORD(ERROR_INVALID_NAME));
  EXPECT_EQ(platform::fullWindowsPath(nullptr, out), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(MappedDrive, RelativePathsStartFromTheWorkingDirectory) {
  makeFolder("work/dir");
  ASSERT_EQ(chdir(posix("work/dir").c_str()), 0);
  mapDrive('D', posix("other"));
  struct Case {
    LPCWSTR path, full;
  } cases[] = {
      {u"x\\y", u"C:\\work\\dir\\x\\y"}, {u"..\\x", u"C:\\work\\x"}, {u".", u"C:\\work\\dir"},
      {u".\\", u"C:\\work\\dir\\"},      {u"\\x", u"C:\\x"},         {u"C:x", u"C:\\work\\dir\\x"},
      {u"C:", u"C:\\work\\dir"},         {u"D:x", u"D:\\x"},  // another drive: from its root
  };
  for (const Case& c : cases) EXPECT_EQ(full(c.path), c.full) << narrowOf(c.path);

  // A working directory that no drive holds leaves relative paths without a meaning.
  ASSERT_EQ(chdir("/"), 0);
  std::u16string out;
  EXPECT_EQ(platform::fullWindowsPath(u"x", out), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(full(u"C:\\x"), u"C:\\x");
}

TEST_F(MappedDrive, DrivesMapToTheirFoldersAndNamesToUtf8) {
  mapDrive('D', posix("d-drive/"));  // a trailing "/" is no part of the folder
  struct Case {
    LPCWSTR path;
    std::string posix;
  } cases[] = {
      {u"C:\\a\\b.txt", posix("a/b.txt")},
      {u"c:\\a\\dir\\", posix("a/dir/")},
      {u"C:\\", root},
      {u"C:\\..\\..\\etc\\passwd", posix("etc/passwd")},  // ".." never leaves the drive
      {u"D:\\x", posix("d-drive/x")},
      {u"C:\\caf\u00e9\\\U0001F600", posix("caf\xC3\xA9/\xF0\x9F\x98\x80")},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(platform::posixPathOf(c.path, out), DWORD(ERROR_SUCCESS)) << narrowOf(c.path);
    EXPECT_EQ(out, c.posix) << narrowOf(c.path);
  }
}

TEST_F(MappedDrive, PathsThatReachNoFolderAnswerWindowsErrors) {
  mapDrive('E', "relative/folder");  // not absolute: E: stays unmapped
  struct Case {
    LPCWSTR path;
    DWORD error;
  } cases[] = {
      {u"D:\\x", ERROR_PATH_NOT_FOUND},
      {u"E:\\x", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {u"\\\\?\\C:\\x", ERROR_BAD_NETPATH},
      {u"\\\\.\\pipe\\x", ERROR_BAD_NETPATH},
      {u"C:\\a?b", ERROR_INVALID_NAME},
      {u"C:\\a*", ERROR_INVALID_NAME},
      {u"C:\\a|b", ERROR_INVALID_NAME},
      {u"C:\\a\"b", ERROR_INVALID_NAME},
      {u"C:\\a<b", ERROR_INVALID_NAME},
      {u"C:\\a:b", ERROR_INVALID_NAME},  // no alternate streams
      {u"C:\\a\tb", ERROR_INVALID_NAME},
      {u"C:\\a\xD800"
       u"b",
       ERROR_INVALID_NAME},  // an unpaired surrogate has no UTF-8 form
      {u"C:\\a\xDC00", ERROR_INVALID_NAME},
      {u"", ERROR_INVALID_NAME},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_EQ(platform::posixPathOf(c.path, out), c.error) << (c.path ? narrowOf(c.path) : "null");
  }
  // C: is the root of the POSIX tree when no variable names its folder.
  unsetenv("QV_DRIVE_C");
  std::string out;
  ASSERT_EQ(platform::posixPathOf(u"C:\\usr\\lib", out), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(out, "/usr/lib");
}

TEST_F(MappedDrive, PosixFoldersTakeTheDriveThatHoldsThemMost) {
  mapDrive('D', posix("sub"));
  mapDrive('F', posix("sub"));  // the same folder: the first letter wins
  mapDrive('E', posix("su"));   // a leading part of a name is no folder of it
  struct Case {
    std::string posix;
    std::u16string windows;
  } cases[] = {
      {posix("a/b"), u"C:\\a\\b"},
      {root, u"C:\\"},
      {posix("sub"), u"D:\\"},
      {posix("sub/x/y"), u"D:\\x\\y"},
      {posix("subway"), u"C:\\subway"},
      {posix("a/./b/../c//"), u"C:\\a\\c"},
      {posix("caf\xC3\xA9"), u"C:\\caf\u00e9"},
  };
  for (const Case& c : cases) {
    std::u16string out;
    EXPECT_EQ(platform::windowsPathOf(c.posix, out), DWORD(ERROR_SUCCESS)) << c.posix;
    EXPECT_EQ(out, c.windows) << c.posix;
  }
  for (const std::string& unreachable : {std::string("/usr/lib"), std::string("relative"), posix("a\\b"),
                                         posix("bad\xFF"
                                               "name"),
                                         std::string()}) {
    std::u16string out = u"unchanged";
    EXPECT_EQ(platform::windowsPathOf(unreachable, out), DWORD(ERROR_PATH_NOT_FOUND)) << unreachable;
    EXPECT_EQ(out, u"unchanged");
  }
  unsetenv("QV_DRIVE_C");
  std::u16string out;
  ASSERT_EQ(platform::windowsPathOf("/usr/lib", out), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(out, u"C:\\usr\\lib");
}

TEST(PathMap, WindowsNameableEntries) {
  EXPECT_TRUE(platform::isWindowsNameable("take1.wav"));
  EXPECT_TRUE(platform::isWindowsNameable("caf\xC3\xA9"));
  EXPECT_FALSE(platform::isWindowsNameable("a\\b"));     // would read as two names
  EXPECT_FALSE(platform::isWindowsNameable("caf\xE9"));  // Latin-1, not UTF-8
  EXPECT_FALSE(platform::isWindowsNameable(""));
}
