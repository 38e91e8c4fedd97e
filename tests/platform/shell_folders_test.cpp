// The special folders of the shell over the XDG variables, in their Windows form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/hresult.h"
#include "platform/shell_folders.h"
#include "tests/platform/mapped_drive.h"

namespace {

// Makes the folder "u" on the mapped drive the home and removes XDG_CONFIG_HOME, so results do not
// depend on who runs the tests. The base is set up first and torn down last, around the changes
// made here.
struct ShellFolders : MappedDrive {
  std::string home, config;
  bool hadHome = false, hadConfig = false;
  void SetUp() override {
    MappedDrive::SetUp();
    // The text is copied because a later setenv may invalidate getenv's pointer. The flag keeps an
    // unset variable apart from an empty one, so it is unset again at the end.
    if (const char* h = getenv("HOME")) home = h, hadHome = true;
    if (const char* c = getenv("XDG_CONFIG_HOME")) config = c, hadConfig = true;
    setenv("HOME", posix("u").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    hadHome ? (void)setenv("HOME", home.c_str(), 1) : (void)unsetenv("HOME");
    hadConfig ? (void)setenv("XDG_CONFIG_HOME", config.c_str(), 1) : (void)unsetenv("XDG_CONFIG_HOME");
    MappedDrive::TearDown();
  }
};

TEST_F(ShellFolders, FoldersInTheirWindowsForm) {
  WCHAR path[MAX_PATH];
  EXPECT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path));
  EXPECT_EQ(u"C:\\u\\.config", std::u16string(path));
  EXPECT_FALSE(std::filesystem::exists(posix("u/.config")));  // named, not made
  EXPECT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path));
  EXPECT_TRUE(std::filesystem::is_directory(posix("u/.config")));
  // This folder is not created, and its trailing slash must not appear in the result. The profile
  // and documents below still follow HOME.
  setenv("XDG_CONFIG_HOME", posix("cfg/").c_str(), 1);
  EXPECT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path));
  EXPECT_EQ(u"C:\\cfg", std::u16string(path));
  EXPECT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, path));
  EXPECT_EQ(u"C:\\u", std::u16string(path));
  EXPECT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_MYDOCUMENTS, nullptr, 0, path));
  EXPECT_EQ(u"C:\\u\\Documents", std::u16string(path));
}

TEST_F(ShellFolders, Refusals) {
  WCHAR path[MAX_PATH];
  EXPECT_EQ(E_INVALIDARG, SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path));
  EXPECT_EQ(E_INVALIDARG, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, nullptr));
  EXPECT_EQ(E_INVALIDARG, SHGetFolderPathW(nullptr, CSIDL_APPDATA, reinterpret_cast<HANDLE>(1), 0, path));
  // A plain file where the cache folder should be makes the creation fail, and the call must
  // report that.
  writeFile("u/.cache", "a file");
  EXPECT_TRUE(FAILED(SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE | CSIDL_FLAG_CREATE, nullptr, 0, path)));
  // Without HOME there is nothing to build the profile from: E_FAIL, not the E_INVALIDARG of a bad
  // argument.
  unsetenv("HOME");
  EXPECT_EQ(E_FAIL, SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, path));
  setenv("HOME", "/nowhere-on-a-drive", 1);
  unsetenv("QV_DRIVE_C");
  mapDrive('C', root);
  EXPECT_EQ(E_FAIL, SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, path));  // no drive holds it
}

}  // namespace
