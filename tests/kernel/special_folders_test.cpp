// The application's special folders below the XDG folders (on drive C:, a temporary
// folder), and the maker's shared folders in the machine's registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/error_codes.h"
#include "kernel/folders.h"
#include "platform/shell_folders.h"
#include "tests/kernel/registry_fixture.h"
#include "tests/platform/mapped_drive.h"

namespace {

const char* const kVariables[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_DATA_HOME",     "XDG_CACHE_HOME",
                                  "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"};

// HOME is drive C:'s folder "home"; the XDG variables are unset unless a test sets them.
struct SpecialFolders : MappedDrive {
  // Each variable's name with its former value; a single \x01 stands for not set, which must stay
  // apart from set but empty.
  std::vector<std::pair<std::string, std::string>> saved;
  // The base goes first here and last in TearDown, so drive C: is there as long as HOME names a
  // folder on it.
  void SetUp() override {
    MappedDrive::SetUp();
    for (const char* v : kVariables) {
      const char* value = getenv(v);
      // Copied before unsetenv, which may invalidate the pointer from getenv.
      saved.emplace_back(v, value ? value : std::string("\x01"));
      unsetenv(v);
    }
    setenv("HOME", posix("home").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& s : saved) {
      if (s.second == "\x01")
        unsetenv(s.first.c_str());
      else
        setenv(s.first.c_str(), s.second.c_str(), 1);
    }
    MappedDrive::TearDown();
  }
};

// A visible folder gets application and version directly, a hidden one the maker's folder Quon in
// between. The returned path ends in a backslash. The first two calls create the folders without
// being passed CSIDL_FLAG_CREATE.
TEST_F(SpecialFolders, VisibleFoldersGetTheApplicationAndHiddenOnesTheMaker) {
  WCHAR out[260];
  EXPECT_EQ(S_OK, QvGetSpecialFolderVer(out, 260, CSIDL_PERSONAL, u"Vantrel", 2, 5));
  EXPECT_EQ(u"C:\\home\\Documents\\Vantrel\\2.5\\", std::u16string(out));
  EXPECT_TRUE(std::filesystem::is_directory(posix("home/Documents/Vantrel/2.5")));
  EXPECT_EQ(S_OK, QvGetSpecialFolderVer(out, 260, CSIDL_APPDATA, u"Vantrel", 2, 5));
  EXPECT_EQ(u"C:\\home\\.config\\Quon\\Vantrel\\2.5\\", std::u16string(out));
  EXPECT_TRUE(std::filesystem::is_directory(posix("home/.config/Quon/Vantrel/2.5")));
  EXPECT_EQ(S_OK, QvGetSpecialFolderNoVer(out, 260, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, u"Vantrel"));
  EXPECT_EQ(u"C:\\home\\.local\\share\\Quon\\Vantrel\\", std::u16string(out));
  EXPECT_EQ(S_OK, QvGetSpecialFolderNoVer(out, 260, CSIDL_PROFILE, u"Vantrel"));
  EXPECT_EQ(u"C:\\home\\Vantrel\\", std::u16string(out));

  // The variables are read again at each call, so a change takes effect at once. Of XDG_DATA_DIRS
  // the first entry is used here.
  makeFolder("xdg/config");
  setenv("XDG_CONFIG_HOME", posix("xdg/config").c_str(), 1);
  setenv("XDG_DATA_DIRS", (posix("shared") + ":/usr/share").c_str(), 1);
  EXPECT_EQ(S_OK, QvGetSpecialFolderNoVer(out, 260, CSIDL_APPDATA, u"Vantrel"));
  EXPECT_EQ(u"C:\\xdg\\config\\Quon\\Vantrel\\", std::u16string(out));
  EXPECT_EQ(S_OK, QvGetSpecialFolderNoVer(out, 260, CSIDL_COMMON_MUSIC, u"Vantrel"));
  EXPECT_EQ(u"C:\\shared\\Music\\Vantrel\\", std::u16string(out));
  // A relative path counts as unset, and the default below HOME returns.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(S_OK, QvGetSpecialFolderNoVer(out, 260, CSIDL_APPDATA, u"Vantrel"));
  EXPECT_EQ(u"C:\\home\\.config\\Quon\\Vantrel\\", std::u16string(out));
}

// E_INVALIDARG answers bad arguments, E_FAIL a folder that cannot be found or made. A size of 259
// is refused even though out holds 300.
TEST_F(SpecialFolders, Refusals) {
  WCHAR out[300] = u"junk";
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialFolderVer(out, 259, CSIDL_PERSONAL, u"Vantrel", 1, 0));
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialFolderVer(out, 260, 0x99, u"Vantrel", 1, 0));  // the shell knows no such
  EXPECT_EQ(u"", std::u16string(out));
  const std::u16string longName(250, u'n');
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialFolderNoVer(out, 260, CSIDL_PERSONAL, longName.c_str()));
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialFolderNoVer(nullptr, 260, CSIDL_PERSONAL, u"Vantrel"));
  // Needs that no call before it has made home/Documents; the plain file then keeps the folder
  // from being created.
  writeFile("home/Documents", "a file where the folder would be");
  EXPECT_EQ(E_FAIL, QvGetSpecialFolderNoVer(out, 260, CSIDL_PERSONAL, u"Vantrel"));
  unsetenv("HOME");
  EXPECT_EQ(E_FAIL, QvGetSpecialFolderNoVer(out, 260, CSIDL_PERSONAL, u"Vantrel"));
}

// A flag bit does not change the answer. Hidden is also the answer for 0x99, a number that
// Refusals expects to be turned down.
TEST(SpecialFolderKinds, HiddenByDefault) {
  for (int visible : {5, 12, 16, 25, 40, 46, 53, 54, 55}) {
    EXPECT_FALSE(QvIsHiddenFolderByDefault(visible)) << visible;
    EXPECT_FALSE(QvIsHiddenFolderByDefault(visible | CSIDL_FLAG_CREATE)) << visible;
  }
  for (int hidden : {0, 26, 28, 35, 13, 0x99}) EXPECT_TRUE(QvIsHiddenFolderByDefault(hidden)) << hidden;
}

struct SharedFolders : RegistryTest {
  const WCHAR* key = u"Software\\Quonmark\\Shared Information";
};

// Writing needs administrator rights and reading does not, so they are switched off again before
// the read. The stored text has no closing backslash; the read adds it.
TEST_F(SharedFolders, WrittenByAnAdministratorAndReadWithTheirBackslash) {
  EXPECT_EQ(QV_E_NEEDADMIN, QvSetSpecialQuonFolder(u"C:\\Themes", 0));
  administrator(true);
  EXPECT_EQ(S_OK, QvSetSpecialQuonFolder(u"C:\\Themes", 0));
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(getRaw(HKEY_LOCAL_MACHINE, key, u"MelodrinThemesFolder", &type, &data));
  EXPECT_EQ(DWORD(REG_SZ), type);
  EXPECT_EQ(bytesOf(std::u16string(u"C:\\Themes") + u'\0'), data);  // with its terminator
  administrator(false);
  WCHAR out[260];
  EXPECT_EQ(S_OK, QvGetSpecialQuonFolder(out, 260, 0));
  EXPECT_EQ(u"C:\\Themes\\", std::u16string(out));
  EXPECT_EQ(E_FAIL, QvGetSpecialQuonFolder(out, 10, 0));  // does not fit
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialQuonFolder(out, 260, 2));
  EXPECT_EQ(E_INVALIDARG, QvSetSpecialQuonFolder(u"C:\\x", -1));
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialQuonFolder(out, 0, 0));
}

TEST_F(SharedFolders, DefaultsBelowTheSharedComponentsFolder) {
  WCHAR out[260];
  EXPECT_EQ(E_FAIL, QvGetSharedComponentsFolder(out, 260));  // no key
  EXPECT_EQ(E_FAIL, QvGetSpecialQuonFolder(out, 260, 1));
  administrator(true);  // the value is written as an installer would
  ASSERT_EQ(ERROR_SUCCESS, setRaw(HKEY_LOCAL_MACHINE, key, u"SharedComponentsFolder", REG_SZ,
                                  bytesOf(std::u16string(u"D:\\Shared\\") + u'\0')));
  EXPECT_EQ(S_OK, QvGetSharedComponentsFolder(out, 260));
  EXPECT_EQ(u"D:\\Shared\\", std::u16string(out));
  EXPECT_EQ(S_OK, QvGetSpecialQuonFolder(out, 260, 1));
  EXPECT_EQ(u"D:\\Shared\\Audio Transitions\\", std::u16string(out));
  EXPECT_EQ(S_OK, QvGetSpecialQuonFolder(out, 260, 0));
  EXPECT_EQ(u"D:\\Shared\\Melodrin Themes\\", std::u16string(out));
  ASSERT_EQ(ERROR_SUCCESS, setRaw(HKEY_LOCAL_MACHINE, key, u"SharedComponentsFolder", REG_SZ, bytesOf(u"")));
  administrator(false);
  EXPECT_EQ(E_FAIL, QvGetSharedComponentsFolder(out, 260));  // an empty value names nothing
  EXPECT_EQ(E_INVALIDARG, QvGetSharedComponentsFolder(nullptr, 260));
}

// Names are cut to fit, while a path that does not fit is refused: 6 characters hold Audio and the
// terminator, still with S_OK. Size 0 succeeds and leaves the buffer alone.
TEST(SharedFolderNames, Defaults) {
  WCHAR out[32] = u"unchanged";
  EXPECT_EQ(S_OK, QvGetSpecialQuonDefaultFolderName(out, 0, 0));
  EXPECT_EQ(u"unchanged", std::u16string(out));
  EXPECT_EQ(S_OK, QvGetSpecialQuonDefaultFolderName(out, 32, 0));
  EXPECT_EQ(u"Melodrin Themes", std::u16string(out));
  EXPECT_EQ(S_OK, QvGetSpecialQuonDefaultFolderName(out, 6, 1));
  EXPECT_EQ(u"Audio", std::u16string(out));
  EXPECT_EQ(E_INVALIDARG, QvGetSpecialQuonDefaultFolderName(out, 32, 2));
}

}  // namespace
