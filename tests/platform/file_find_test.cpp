/*
 * Checks folder searches, wildcard matching and file attributes as Win32 callers see them. Files,
 * folders and links are made with POSIX names in the mapped folder and then looked up through C:
 * paths. The listing helper runs a search from FindFirstFileW to FindClose and folds names, kinds
 * and errors into one string, so a single comparison also covers the order. The wildcard matcher
 * is tested directly, without files.
 */
#include "platform/file_find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "tests/platform/mapped_drive.h"

namespace {

// Every name a search answers, in order, with "/" after folders and "@" after links;
// or "<error N>".
std::string listing(LPCWSTR pattern) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
  std::string out;
  do {
    // Names are UTF-16; a unit outside ASCII is shown as one '?' to keep the expected strings
    // plain.
    for (const WCHAR* p = data.cFileName; *p; ++p) out += *p < 0x80 ? char(*p) : '?';
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out += '/';
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) out += '@';
    out += ' ';
  } while (FindNextFileW(find, &data));
  // FindNextFileW also returns FALSE on a failure, so this code is what proves the search reached
  // its end. It is read before FindClose can change it.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return out;
}

}  // namespace

TEST(FindPattern, WindowsWildcardsWithoutCase) {
  // A '?' needs exactly one character, so "t?ke" does not match "tke". A pattern ending in "*."
  // matches names without an extension, while "*.*" matches those too. For "*.wav" on "a.b.wav"
  // the star must first try "a" and then widen to "a.b".
  struct Case {
    LPCWSTR pattern, name;
    bool matches;
  } cases[] = {
      {u"*", u"anything", true},      {u"*.*", u"noext", true},       {u"*.wav", u"take1.wav", true},
      {u"*.wav", u"a.b.wav", true},  // backtracking, unlike the library's own match
      {u"*.WAV", u"take1.wav", true}, {u"t?ke*", u"take1.wav", true}, {u"t?ke", u"tke", false},
      {u"*.", u"noext", true},        {u"*.", u"has.ext", false},     {u"abc.", u"abc", true},
      {u"a*b*c", u"aXbYbZc", true},   {u"a*b*c", u"aXbYbZ", false},   {u"\u00e9*", u"\u00c9t\u00e9", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::matchesFindPattern(c.pattern, c.name), c.matches)
        << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
}

TEST_F(MappedDrive, SearchesListAFolderInNameOrder) {
  writeFile("dir/b.wav", "12345");
  writeFile("dir/A.wav", "");
  writeFile("dir/c.txt", "");
  writeFile("dir/.hidden", "");
  makeFolder("dir/sub");
  EXPECT_EQ(listing(u"C:\\dir\\*"), "./ ../ .hidden A.wav b.wav c.txt sub/ ");
  EXPECT_EQ(listing(u"C:\\dir\\*.*"), "./ ../ .hidden A.wav b.wav c.txt sub/ ");
  EXPECT_EQ(listing(u"C:\\dir\\*.wav"), "A.wav b.wav ");
  EXPECT_EQ(listing(u"C:\\dir\\B.WAV"), "b.wav ");
  // A lower-case drive letter, forward slashes and ".." are all resolved before the search starts.
  EXPECT_EQ(listing(u"c:/dir/sub/../*.txt"), "c.txt ");
  EXPECT_EQ(listing(u"C:\\*"), "dir/ ");  // a drive's root has no "." and ".."
  // Error 2 means that the folder exists but nothing in it matches; error 3 means that the folder
  // part is missing or is a file.
  EXPECT_EQ(listing(u"C:\\dir\\*.mp3"), "<error 2>");
  EXPECT_EQ(listing(u"C:\\none\\*"), "<error 3>");
  EXPECT_EQ(listing(u"C:\\dir\\b.wav\\*"), "<error 3>");
  EXPECT_EQ(listing(u"C:\\dir\\"), "<error 2>");
  EXPECT_EQ(listing(u"C:\\dir\\a|b"), "<error 123>");
  EXPECT_EQ(listing(u"\\\\server\\share\\*"), "<error 53>");

  WIN32_FIND_DATAW data;
  // A pattern without wildcards finds the one file of that name, which is a way to read its size.
  HANDLE find = FindFirstFileW(u"C:\\dir\\b.wav", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(data.cAlternateFileName[0], 0);
  // The refused CloseHandle must leave the search open, or the FindClose after it would fail.
  EXPECT_FALSE(CloseHandle(find));  // a search closes with FindClose only
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));
  EXPECT_FALSE(FindNextFileW(find, &data));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(MappedDrive, SearchesNeverPresentALinkAsAFolder) {
  writeFile("target/inside.txt", "");
  makeFolder("tree");
  // This link leads to a real folder, yet it is listed with "@" and no "/", so code that descends
  // into folders does not follow it.
  ASSERT_EQ(symlink(posix("target").c_str(), posix("tree/link").c_str()), 0);
  // The relative target is looked up inside tree, where nothing has that name.
  ASSERT_EQ(symlink("missing", posix("tree/dangling").c_str()), 0);
  EXPECT_EQ(listing(u"C:\\tree\\*"), "./ ../ dangling@ link@ ");
  EXPECT_EQ(GetFileAttributesW(u"C:\\tree\\link"), DWORD(FILE_ATTRIBUTE_REPARSE_POINT));

  // Deleting the link as the file it is shown as leaves what it names.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\tree\\link"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFileW(u"C:\\tree\\link"));
  EXPECT_TRUE(DeleteFileW(u"C:\\tree\\dangling"));
  // The target folder and its file outlive the link.
  EXPECT_EQ(listing(u"C:\\target\\*"), "./ ../ inside.txt ");
}

TEST_F(MappedDrive, NamesTheWindowsFormCannotCarryAreLeftOut) {
  makeFolder("dir");
  // A backslash is an ordinary character in a POSIX name but a separator in a Windows path.
  writeFile("dir/back\\slash", "");  // would read as "back" and "slash"
  writeFile("dir/latin\xE9", "");    // not UTF-8
  writeFile("dir/caf\xC3\xA9", "");
  // The two UTF-8 bytes of the accented letter become one UTF-16 unit, hence a single '?'.
  EXPECT_EQ(listing(u"C:\\dir\\*"), "./ ../ caf? ");
}

TEST_F(MappedDrive, AttributesOfNames) {
  writeFile("plain.txt", "abc");
  writeFile("locked.txt", "");
  // Without write permission bits the file shows as read-only.
  chmod(posix("locked.txt").c_str(), 0444);
  writeFile(".hidden", "");
  makeFolder("dir");
  makeFolder(".git");
  // FILE_ATTRIBUTE_NORMAL stands alone, for a file with no other attribute. A leading dot makes a
  // name hidden. A trailing backslash is accepted after a folder but not after a file.
  struct Case {
    LPCWSTR path;
    DWORD attributes;
  } cases[] = {
      {u"C:\\plain.txt", FILE_ATTRIBUTE_NORMAL},     {u"C:\\locked.txt", FILE_ATTRIBUTE_READONLY},
      {u"C:\\.hidden", FILE_ATTRIBUTE_HIDDEN},       {u"C:\\dir", FILE_ATTRIBUTE_DIRECTORY},
      {u"C:\\dir\\", FILE_ATTRIBUTE_DIRECTORY},      {u"C:\\.git", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {u"C:\\", FILE_ATTRIBUTE_DIRECTORY},  // the drive's folder is not hidden
      {u"C:\\plain.txt\\", INVALID_FILE_ATTRIBUTES}, {u"C:\\missing", INVALID_FILE_ATTRIBUTES},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetFileAttributesW(c.path), c.attributes)
        << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
  // The loop compares only the attributes, so the calls are repeated to read the error: a missing
  // last name and a missing parent folder give different codes.
  GetFileAttributesW(u"C:\\missing");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  GetFileAttributesW(u"C:\\missing\\x");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  unsetenv("QV_DRIVE_C");  // C: is "/": devices show as devices
  EXPECT_EQ(GetFileAttributesW(u"C:\\dev\\null"), DWORD(FILE_ATTRIBUTE_DEVICE));
  // The remaining checks use files in the test folder, so C: must point there again.
  mapDrive('C', root);

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\plain.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 3u);
  EXPECT_FALSE(GetFileAttributesExW(u"C:\\plain.txt", GetFileExInfoStandard, nullptr));

  // Only the read-only attribute can be set; the others change nothing.
  EXPECT_TRUE(SetFileAttributesW(u"C:\\plain.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesW(u"C:\\plain.txt"), DWORD(FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(SetFileAttributesW(u"C:\\plain.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\plain.txt"), DWORD(FILE_ATTRIBUTE_NORMAL));
  // On a folder the call succeeds, but the attributes read back stay the same.
  EXPECT_TRUE(SetFileAttributesW(u"C:\\dir", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\dir"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_FALSE(SetFileAttributesW(u"C:\\missing", FILE_ATTRIBUTE_NORMAL));
}
