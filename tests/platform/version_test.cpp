// A module's resources and version information read from its file, without running it.
#include "platform/version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/resources.h"
#include "tests/tools/temp_folder.h"

namespace {

// Widens byte by byte, which gives correct UTF-16 for ASCII text only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
const std::u16string kModule = wide(QV_RESOURCE_MODULE);

std::vector<BYTE> versionBlock(const std::u16string& file) {
  // Starts at a value other than 0, so the check below proves that the call wrote to it.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  // A size of 0 means there is no version information; the caller then gets an empty block.
  if (size) {
    EXPECT_TRUE(GetFileVersionInfoW(file.c_str(), handle, size, block.data()));
  }
  return block;
}

std::u16string textAt(const std::vector<BYTE>& block, LPCWSTR path) {
  void* value = nullptr;
  UINT length = 0;
  // The marker keeps a failed lookup apart from a value that exists but is empty.
  if (!VerQueryValueW(block.data(), path, &value, &length)) return u"<none>";
  // A text's length counts its terminator.
  return length ? std::u16string(static_cast<const WCHAR*>(value), length - 1) : std::u16string();
}

std::vector<BYTE> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ModuleFile, ItsResourcesReadAsDataWithoutRunningIt) {
  // The module sets this variable when its code runs. Environment changes outlast a test, so a
  // value left by another test in this process must go first.
  unsetenv("QV_RESOURCE_MODULE_RAN");
  HMODULE data = LoadLibraryExW(kModule.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr) << GetLastError();
  HRSRC r = FindResourceW(data, MAKEINTRESOURCEW(5), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(SizeofResource(data, r), 4u);
  // The data contains a zero byte, so it is compared by length and not as a string.
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(data, r)), "\x51\x56\x00\xFF", 4), 0);
  EXPECT_EQ(GetProcAddress(data, "qvResourceModule"), nullptr);  // nothing of it can be called
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_EQ(std::getenv("QV_RESOURCE_MODULE_RAN"), nullptr);

  // A module without resources loads as data with none; a damaged section does not load.
  toolstest::TempFolder folder("qv-module-file");
  std::filesystem::create_directories(folder.path);
  std::vector<BYTE> bytes = readFile(QV_RESOURCE_MODULE);
  // The section's header: the mark, then (16 bytes on) the image's empty first entry.
  const std::string mark("QVRES1\0\0", 8), firstEntry("\0\0\0\0\x20\0\0\0", 8);
  auto at = bytes.begin();
  // The mark may also occur elsewhere in the file, so a match without the expected entry behind it
  // is skipped. The step forward keeps the search from finding the same place again.
  for (;; ++at) {
    at = std::search(at, bytes.end(), mark.begin(), mark.end());
    ASSERT_NE(at, bytes.end());
    // The remaining length is tested first, so the comparison of bytes 16 to 23 cannot run past
    // the end.
    if (bytes.end() - at >= 24 && std::equal(firstEntry.begin(), firstEntry.end(), at + 16)) break;
  }
  // Little-endian, these four bytes read 0x7FFFFFFF.
  at[8] = 0xFF, at[9] = 0xFF, at[10] = 0xFF, at[11] = 0x7F;  // an image larger than its section
  const std::string damaged = folder.file("damaged.so");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  SetLastError(0);
  EXPECT_EQ(LoadLibraryExW(wide(damaged).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
  EXPECT_EQ(GetFileVersionInfoSizeW(wide(damaged).c_str(), nullptr), 0u);

  // On Linux this path leads to the executable of the running process.
  HMODULE plain = LoadLibraryExW(u"/proc/self/exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(plain, nullptr);  // this program's image sits in its file too
  FreeLibrary(plain);
}

TEST(VersionInfo, FixedInfoTranslationAndTextsByPath) {
  const std::vector<BYTE> block = versionBlock(kModule);
  // The exact size matters to the next test too, which patches the block at a fixed offset.
  ASSERT_EQ(block.size(), 320u);
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  // The value points into the block, so the block has to outlive it.
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, DWORD(VS_FFI_SIGNATURE));
  // Each half holds two 16-bit numbers: 2 and 5 here, 0 and 7 below, matching the text 2.5.0.7.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000007u);
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  // Two little-endian words, 0x0409 and 0x04B0, which joined give the key 040904b0 used in the
  // paths below.
  EXPECT_EQ(std::memcmp(value, "\x09\x04\xB0\x04", 4), 0);

  struct Case {
    LPCWSTR path;
    std::u16string text;
  };
  const Case cases[] = {
      {u"\\StringFileInfo\\040904b0\\CompanyName", u"Quonmark"},
      {u"\\STRINGFILEINFO\\040904B0\\companyname", u"Quonmark"},  // keys compare without case
      {u"\\StringFileInfo\\040904b0\\FileVersion", u"2.5.0.7"},
      {u"\\StringFileInfo\\040904b0\\OLESelfRegister", u"<none>"},
      {u"\\StringFileInfo\\040704b0\\CompanyName", u"<none>"},
      {u"\\StringFileInfo\\040904b0\\Company", u"<none>"},
      {u"\\StringFileInfo\\040904b0", u""},  // a node without a value of its own
  };
  for (const Case& c : cases) EXPECT_EQ(textAt(block, c.path), c.text);
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", nullptr, &length));
  EXPECT_FALSE(VerQueryValueW(nullptr, u"\\", &value, &length));
}

TEST(VersionInfo, DamagedBlocksAndFilesWithoutVersion) {
  std::vector<BYTE> block = versionBlock(kModule);
  ASSERT_EQ(block.size(), 320u);
  // "StringFileInfo" claims more bytes than its parent holds.
  const size_t stringFileInfo = 6 + 32 + 2 + 52;
  // The offset adds the root's 6-byte header, its key of 16 two-byte characters, 2 bytes of
  // padding and the 52-byte fixed information: 92. This check confirms that a length starts there
  // before it is overwritten.
  ASSERT_EQ(block[stringFileInfo], 0xA0);
  block[stringFileInfo] = 0xFF;
  // The length now reads 0x01FF, or 511, more than the whole block of 320 bytes.
  block[stringFileInfo + 1] = 0x01;
  EXPECT_EQ(textAt(block, u"\\StringFileInfo\\040904b0\\CompanyName"), u"<none>");
  EXPECT_EQ(textAt(block, u"\\VarFileInfo\\Translation"), u"<none>");  // the walk stops at the damage

  std::vector<BYTE> small(100);
  SetLastError(0);
  // 100 bytes cannot hold the 320 of this block, so the call fails and does not hand out a part.
  EXPECT_FALSE(GetFileVersionInfoW(kModule.c_str(), 0, DWORD(small.size()), small.data()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSizeW(wide(QV_TEST_DATAFILE).c_str(), nullptr), 0u);  // resources, no version
  // A readable file without version information and a file that does not exist are told apart by
  // their error codes.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSizeW(u"/no/such/file.dll", nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileVersionInfoSizeW(nullptr, nullptr), 0u);
}

TEST(Library, AlteredSearchPathNeedsAPath) {
  unsetenv("QV_RESOURCE_MODULE_RAN");
  HMODULE module = LoadLibraryExW(kModule.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "qvResourceModule"), nullptr);
  // The counterpart to loading as data: an ordinary load runs the module's code and makes its
  // function available.
  EXPECT_STREQ(std::getenv("QV_RESOURCE_MODULE_RAN"), "1");
  EXPECT_TRUE(FreeLibrary(module));
  const std::u16string bare = kModule.substr(kModule.rfind(u'/') + 1);
  // The same file name without its folder is refused under this flag.
  EXPECT_EQ(LoadLibraryExW(bare.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr);
}
