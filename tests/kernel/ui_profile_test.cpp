// The UI colours' overrides in INI files, through real files: saved, loaded back,
// defaulted, refused; and the INI value writers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/locale_record.h"
#include "platform/nls.h"
#include "tests/kernel/ui_fixture.h"
#include "tests/platform/mapped_drive.h"

namespace {

struct UiProfile : MappedDrive {
  void SetUp() override {
    MappedDrive::SetUp();
    UiTest::reset();
  }
  void TearDown() override {
    UiTest::reset();
    std::memset(&g_qvInternationals, 0, sizeof(g_qvInternationals));
    platform::setDefaultLocale(0x0409);
    MappedDrive::TearDown();
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(posix(relative), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

}  // namespace

TEST_F(UiProfile, OverridesGoToAFileAndComeBack) {
  EXPECT_TRUE(QvSetUIColor(COLOR_WINDOW, 0x123456));
  EXPECT_TRUE(QvSetUIColor(COLOR_MENUBAR, 0x00FF00));
  ASSERT_EQ(QvSaveUIColors(u"C:\\ui.ini", nullptr, 1), S_OK);
  const std::string saved = read("ui.ini");
  EXPECT_EQ(saved.substr(0, 42), "[colors]\r\nCOLOR_SCROLLBAR=#c8c8c8\r\nCOLOR_B");
  EXPECT_NE(saved.find("\r\nCOLOR_WINDOW=#563412\r\n"), std::string::npos);  // red 0x56, green 0x34, blue 0x12
  EXPECT_NE(saved.find("\r\nCOLOR_INFOBK=#ffffe1\r\nCOLOR_HOTLIGHT=#0066cc\r\n"), std::string::npos);  // no key for 25
  EXPECT_EQ(saved.substr(saved.size() - 25), "\r\nCOLOR_MENUBAR=#00ff00\r\n");
  size_t lines = 0;
  for (char c : saved) lines += c == '\n';
  EXPECT_EQ(lines, 31u);  // the section and 30 colours

  // Back after the overrides were dropped: every colour of the file is an override now,
  // which a change of the system's colours does not touch.
  QvResetUIColorObjects(1);
  EXPECT_EQ(QvGetUIColor(COLOR_WINDOW), 0xFFFFFFu);
  ASSERT_EQ(QvLoadUIColors(u"C:\\ui.ini", nullptr), S_OK);
  EXPECT_EQ(QvGetUIColor(COLOR_WINDOW), 0x123456u);
  EXPECT_EQ(QvGetUIColor(COLOR_MENUBAR), 0x00FF00u);
  UiTest::setSysColor(COLOR_BTNFACE, 0x010101);
  EXPECT_EQ(QvGetUIColor(COLOR_BTNFACE), 0xF0F0F0u);
  EXPECT_EQ(QvGetUIColor(-COLOR_BTNFACE), 0x010101u);

  // Saved again in the other styles, into a section of its own, in the same file.
  ASSERT_EQ(QvSaveUIColors(u"C:\\ui.ini", u"scheme", 0), S_OK);
  ASSERT_EQ(QvSaveUIColors(u"C:\\ui.ini", u"hex", 2), S_OK);
  const std::string both = read("ui.ini");
  EXPECT_NE(both.find("[scheme]\r\nCOLOR_SCROLLBAR=RGB(200,200,200)\r\n"), std::string::npos);
  EXPECT_NE(both.find("[hex]\r\nCOLOR_SCROLLBAR=0x00c8c8c8\r\n"), std::string::npos);
  EXPECT_EQ(both.substr(0, saved.size()), saved);  // the first section is as it was
  QvResetUIColorObjects(1);
  ASSERT_EQ(QvLoadUIColors(u"C:\\ui.ini", u"HEX"), S_OK);
  EXPECT_EQ(QvGetUIColor(COLOR_WINDOW), 0x123456u);
}

TEST_F(UiProfile, KeysThatAreMissingOrNoColourTakeTheSystemsColour) {
  writeFile("partial.ini",
            "[colors]\r\n"
            "COLOR_WINDOW=RGB(1,2,3)\r\n"
            "COLOR_MENU=banana\r\n"
            "COLOR_BTNTEXT=%n%s%d\r\n"
            "COLOR_HIGHLIGHT=0x04000010\r\n");
  EXPECT_TRUE(QvSetUIColor(COLOR_HIGHLIGHT, 0x0000AA));
  ASSERT_EQ(QvLoadUIColors(u"C:\\partial.ini", nullptr), S_OK);
  EXPECT_EQ(QvGetUIColor(COLOR_WINDOW), 0x030201u);
  EXPECT_EQ(QvGetUIColor(COLOR_MENU), 0u);           // a text without digits reads as the number 0
  EXPECT_EQ(QvGetUIColor(COLOR_BTNTEXT), 0u);        // and one that looks like a format is text too
  EXPECT_EQ(QvGetUIColor(COLOR_HIGHLIGHT), 0xAAu);   // a code is refused: the override stays
  EXPECT_EQ(QvGetUIColor(COLOR_INFOBK), 0xE1FFFFu);  // missing: the system's, now an override
  UiTest::setSysColor(COLOR_INFOBK, 0x777777);
  EXPECT_EQ(QvGetUIColor(COLOR_INFOBK), 0xE1FFFFu);

  // A file without the section overrides every colour with its current value.
  writeFile("other.ini", "[elsewhere]\r\nCOLOR_WINDOW=RGB(9,9,9)\r\n");
  QvResetUIColorObjects(1);
  ASSERT_EQ(QvLoadUIColors(u"C:\\other.ini", nullptr), S_OK);
  for (int i : {0, 5, 15, 24, 26, 30}) {
    const COLORREF current = GetSysColor(i);
    UiTest::setSysColor(i, current ^ 0x010101);
    EXPECT_EQ(QvGetUIColor(i), current) << i;
  }
  EXPECT_EQ(QvGetUIColor(25), 0u);  // index 25 has no key: not overridden, the system's
}

TEST_F(UiProfile, FilesThatAreMissingOrCannotBeWritten) {
  EXPECT_EQ(QvLoadUIColors(u"C:\\none.ini", nullptr), QV_E_OPENFAILED);
  EXPECT_EQ(QvLoadUIColors(nullptr, nullptr), QV_E_OPENFAILED);
  makeFolder("folder.ini");
  EXPECT_EQ(QvLoadUIColors(u"C:\\folder.ini", nullptr), QV_E_OPENFAILED);
  writeFile("locked.ini", "[colors]\r\n");
  chmod(posix("locked.ini").c_str(), 0444);
  EXPECT_EQ(QvSaveUIColors(u"C:\\locked.ini", nullptr, 1), QV_E_WRITEFAILED);
  EXPECT_EQ(read("locked.ini"), "[colors]\r\n");
  EXPECT_EQ(QvSaveUIColors(u"C:\\no\\such\\folder.ini", nullptr, 1), E_FAIL);
  EXPECT_EQ(QvSaveUIColors(nullptr, nullptr, 1), E_FAIL);
}

TEST_F(UiProfile, ValueWriters) {
  const LPCWSTR file = u"C:\\values.ini";
  EXPECT_TRUE(QvWritePrivateProfileDWord(u"v", u"dword", 255, file));
  EXPECT_TRUE(QvWritePrivateProfileDWord(u"v", u"zero", 0, file));
  EXPECT_TRUE(QvWritePrivateProfileInt(u"v", u"int", -1234567, file, 0));
  EXPECT_TRUE(QvWritePrivateProfileDouble(u"v", u"double", 3.25, file, 0, nullptr));
  EXPECT_TRUE(QvWritePrivateProfileDouble(u"v", u"format", 3.26, file, 0, u"%.1f units"));
  EXPECT_TRUE(QvWritePrivateProfileColorref(u"v", u"colour", 0x01020304, file, 0));  // above 0xFFFFFF: style 2
  EXPECT_TRUE(QvWritePrivateProfileColorref(u"v", u"rgb", 0x030201, file, 0));
  // The localized forms group digits and use the locale's decimal separator.
  ASSERT_TRUE(platform::setDefaultLocale(0x0407));
  QvInternationals_FillFromLocale();
  EXPECT_TRUE(QvWritePrivateProfileInt(u"v", u"grouped", -1234567, file, 1));
  EXPECT_TRUE(QvWritePrivateProfileDouble(u"v", u"local", 1234.5, file, 1, nullptr));
  EXPECT_EQ(read("values.ini"),
            "[v]\r\ndword=0x000000ff\r\nzero=0x00000000\r\nint=-1234567\r\ndouble=3.250000\r\n"
            "format=3.3 units\r\ncolour=0x01020304\r\nrgb=RGB(1,2,3)\r\ngrouped=-1.234.567\r\n"
            "local=1.234,500000\r\n");
  EXPECT_FALSE(QvWritePrivateProfileInt(u"v", u"k", 1, nullptr, 0));
  EXPECT_FALSE(QvWritePrivateProfileDouble(u"v", u"k", 1, u"C:\\no\\folder.ini", 0, nullptr));

  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"rgb", 7, file), 0x030201u);
  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"dword", 7, file), 0xFFu);
  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"missing", 7, file), 7u);
  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"int", 7, file), 0u);  // no digits first: the number 0
  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"rgb", 7, u"C:\\none.ini"), 7u);
  // Only the first 128 characters are read: a colour that ends at the 128th is read, one
  // that ends a character later is cut and reads as the default.
  writeFile("long.ini",
            "[v]\r\nk=RGB(1,2," + std::string(118, ' ') + "3)\r\nl=RGB(1,2," + std::string(119, ' ') + "3)\r\n");
  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"k", 7, u"C:\\long.ini"), 0x030201u);
  EXPECT_EQ(QvGetPrivateProfileColorref(u"v", u"l", 7, u"C:\\long.ini"), 7u);
}
