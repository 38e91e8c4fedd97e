// INI files through real files: reading values, lists and defaults, writing, replacing
// and deleting keys and sections, encodings and line ends kept, and files that cannot be
// written.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "tests/platform/mapped_drive.h"

namespace {

struct Profiles : MappedDrive {
  std::string read(const std::string& relative) const {
    std::ifstream in(posix(relative), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::u16string get(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPCWSTR file, DWORD size = 64, DWORD* n = nullptr) {
    WCHAR buffer[64];
    const DWORD got = GetPrivateProfileStringW(section, key, def, buffer, size, file);
    if (n) *n = got;
    return std::u16string(buffer, got);
  }
};

}  // namespace

TEST_F(Profiles, ValuesListsAndDefaults) {
  writeFile("app.ini",
            "; a comment\n"
            "stray=before any section\n"
            "[Colors]\n"
            "  COLOR_WINDOW =  0x00ffffff  \n"
            "Quoted=\"  kept  \"\n"
            "single='x'\n"
            "first=1\n"
            "FIRST=2\n"
            "no equals here\n"
            "[ other ]\n"
            "k=v\n");
  const LPCWSTR file = u"C:\\app.ini";
  EXPECT_EQ(get(u"colors", u"color_window", u"d", file), u"0x00ffffff");
  EXPECT_EQ(get(u"Colors", u"Quoted", u"", file), u"  kept  ");
  EXPECT_EQ(get(u"Colors", u"single", u"", file), u"x");
  EXPECT_EQ(get(u"Colors", u"first", u"", file), u"1");  // the first of two equal keys
  EXPECT_EQ(get(u"other", u"k", u"", file), u"v");
  EXPECT_EQ(get(u"Colors", u"k", u"fallback  ", file), u"fallback");  // trailing blanks go
  EXPECT_EQ(get(u"Colors", u"missing", nullptr, file), u"");
  EXPECT_EQ(get(u"Nowhere", u"stray", u"d", file), u"d");
  SetLastError(0);
  EXPECT_EQ(get(u"Colors", u"COLOR_WINDOW", u"def", u"C:\\none.ini"), u"def");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  // Cut to the buffer.
  DWORD n = 0;
  SetLastError(0);
  EXPECT_EQ(get(u"Colors", u"COLOR_WINDOW", u"", file, 5, &n), u"0x00");
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
  WCHAR buffer[8];
  EXPECT_EQ(GetPrivateProfileStringW(u"Colors", u"k", u"d", nullptr, 8, file), 0u);
  EXPECT_EQ(GetPrivateProfileStringW(u"Colors", u"k", u"d", buffer, 0, file), 0u);

  // Lists: the sections, and a section's keys.
  EXPECT_EQ(get(nullptr, nullptr, u"", file), std::u16string(u"Colors\0other\0", 13));
  EXPECT_EQ(get(u"COLORS", nullptr, u"", file), std::u16string(u"COLOR_WINDOW\0Quoted\0single\0first\0FIRST\0", 39));
  WCHAR small[6];
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", small, 6, file), 4u);
  EXPECT_EQ(std::u16string(small, 6), std::u16string(u"Colo\0\0", 6));
  EXPECT_EQ(get(u"none", nullptr, u"", file), u"");
}

TEST_F(Profiles, WritesReplaceAddAndDeleteAndKeepTheFilesWay) {
  const LPCWSTR file = u"C:\\new.ini";
  EXPECT_TRUE(WritePrivateProfileStringW(u"colors", u"A", u"1", file));
  EXPECT_TRUE(WritePrivateProfileStringW(u"colors", u"B", u"2", file));
  EXPECT_TRUE(WritePrivateProfileStringW(u"other", u"C", u"3", file));
  EXPECT_TRUE(WritePrivateProfileStringW(u"COLORS", u"a", u"one", file));  // replaced in place
  EXPECT_EQ(read("new.ini"), "[colors]\r\na=one\r\nB=2\r\n[other]\r\nC=3\r\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"colors", u"B", nullptr, file));  // a key deleted
  EXPECT_TRUE(WritePrivateProfileStringW(u"colors", u"gone", nullptr, file));
  EXPECT_TRUE(WritePrivateProfileStringW(u"other", nullptr, nullptr, file));  // a section deleted
  EXPECT_EQ(read("new.ini"), "[colors]\r\na=one\r\n");
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));  // a flush
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", file));
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", nullptr));

  // A file with "\n" line ends and a new key after the section's last key, before the
  // blank line and the next section.
  writeFile("unix.ini", "[s]\nk=1\n\n[t]\nx=y\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"j", u"2", u"C:\\unix.ini"));
  EXPECT_EQ(read("unix.ini"), "[s]\nk=1\nj=2\n\n[t]\nx=y\n");

  // UTF-16 with its mark stays UTF-16; text beyond ASCII survives.
  writeFile("wide.ini", std::string("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22));
  EXPECT_EQ(get(u"s", u"k", u"", u"C:\\wide.ini"), u"\u00E9");
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"e", u"\u20AC", u"C:\\wide.ini"));
  EXPECT_EQ(read("wide.ini"), std::string("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0e\0=\0\xAC\x20\r\0\n\0", 32));
  // Windows-1252 text that is not UTF-8 is read as 1252 and kept so.
  writeFile("ansi.ini", "[s]\r\nk=\xE9\r\n");
  EXPECT_EQ(get(u"s", u"k", u"", u"C:\\ansi.ini"), u"\u00E9");
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"\u00FC", u"C:\\ansi.ini"));
  EXPECT_EQ(read("ansi.ini"), "[s]\r\nk=\xFC\r\n");
  // UTF-8 with its mark keeps the mark.
  writeFile("marked.ini", "\xEF\xBB\xBF[s]\r\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"\u00E9", u"C:\\marked.ini"));
  EXPECT_EQ(read("marked.ini"), "\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\n");
}

TEST_F(Profiles, FilesThatCannotBeWrittenAreRefusedAndLeftAlone) {
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\missing\\folder.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  makeFolder("folder.ini");
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\folder.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(get(u"s", u"k", u"d", u"C:\\folder.ini"), u"d");
  writeFile("locked.ini", "[s]\r\nk=1\r\n");
  chmod(posix("locked.ini").c_str(), 0444);  // read-only
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"2", u"C:\\locked.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(read("locked.ini"), "[s]\r\nk=1\r\n");
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"\\\\server\\share\\x.ini"));
}
