// Registry helpers, COM registration, self-registration and GUID text.
#include "kernel/registration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "platform/error_mode.h"
#include "tests/kernel/registry_fixture.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A POSIX path in Windows form on drive C:, which is "/" for these tests.
std::u16string windowsPath(const std::string& posix) {
  std::u16string out = u"C:";
  // The cast through unsigned char keeps bytes above 0x7F from being sign-extended. A path
  // "/a/b.so" becomes "C:\a\b.so".
  for (char c : posix) out += c == '/' ? u'\\' : char16_t(static_cast<unsigned char>(c));
  return out;
}

// Registry text comes back as raw bytes, low byte first, so 41 00 is 'A'. A stored terminator
// stays in the result, which is why the expected strings below count it; an odd last byte is
// dropped.
std::u16string textOf(const std::vector<BYTE>& data) {
  std::u16string s;
  for (size_t i = 0; i + 1 < data.size(); i += 2) s += char16_t(data[i] | data[i + 1] << 8);
  return s;
}

// The bytes all differ, so a swapped field or byte order shows up in the text. kClassKey has to
// spell the same value; change them together.
const CLSID kClass = {0x1A2B3C4D, 0x5E6F, 0x7081, {0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x09}};
const WCHAR kClassKey[] = u"Software\\Classes\\CLSID\\{1A2B3C4D-5E6F-7081-92A3-B4C5D6E7F809}";

// windowsPath relies on C: being "/", so QV_DRIVE_C is removed for each test and put back
// afterwards. The flag keeps a variable that was set but empty apart from one that was not set.
struct Registration : RegistryTest {
  std::string savedDrive;
  bool hadDrive = false;
  void SetUp() override {
    RegistryTest::SetUp();
    const char* drive = getenv("QV_DRIVE_C");
    hadDrive = drive != nullptr;
    // The value is copied before unsetenv, since the pointer from getenv may not outlive a change
    // to the environment.
    if (drive) savedDrive = drive;
    unsetenv("QV_DRIVE_C");
  }
  void TearDown() override {
    if (hadDrive) setenv("QV_DRIVE_C", savedDrive.c_str(), 1);
    RegistryTest::TearDown();
  }
};

}  // namespace

TEST_F(Registration, DeletingKeyTrees) {
  for (LPCWSTR path : {u"Software\\Tree\\a\\b\\c", u"Software\\Tree\\a\\d", u"Software\\Tree\\e", u"Software\\Kept"})
    createKey(HKEY_CURRENT_USER, path);
  // A key with sub-keys cannot be removed in one step by the plain registry call, so this checks
  // that the whole tree goes and that its sibling, Kept, stays.
  EXPECT_TRUE(QvRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Tree"));
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Tree"));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Kept"));
  EXPECT_TRUE(QvRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Tree"));  // gone already: still true
  EXPECT_TRUE(QvRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Never\\There"));

  // Through an open key, and the key itself with an empty sub-key.
  createKey(HKEY_CURRENT_USER, u"Software\\Open\\x\\y");
  HKEY open = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Open", 0, KEY_READ, &open), ERROR_SUCCESS);
  // With an empty sub-key the handle itself names the key to delete. That is allowed for an opened
  // key, in contrast to the root handles below.
  EXPECT_TRUE(QvRegDeleteKey(open, u""));
  RegCloseKey(open);
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Open"));

  // A null or empty sub-key of a root would name the whole root: refused, nothing goes.
  EXPECT_FALSE(QvRegDeleteKey(HKEY_CURRENT_USER, nullptr));
  EXPECT_FALSE(QvRegDeleteKey(HKEY_CURRENT_USER, u""));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Kept"));

  // The machine's keys stay without administrator rights.
  administrator(true);
  createKey(HKEY_LOCAL_MACHINE, u"Software\\Machine\\Tree\\Leaf");
  // The tree is built with administrator rights, which are then dropped so that the deletion is
  // refused. Checking the leaf rather than the top key shows that nothing was removed from the
  // bottom up before the refusal.
  administrator(false);
  EXPECT_FALSE(QvRegDeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Machine"));
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"Software\\Machine\\Tree\\Leaf"));
  administrator(true);
  EXPECT_TRUE(QvRegDeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Machine"));
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, u"Software\\Machine"));
}

TEST_F(Registration, SubKeyCountsAndTheLongestName) {
  for (LPCWSTR path : {u"Software\\Count\\a", u"Software\\Count\\longest", u"Software\\Count\\bc\\deep\\er"})
    createKey(HKEY_CURRENT_USER, path);
  DWORD longest = 0;
  // Only direct children count: a, longest and bc, not the deep and er below bc. The length
  // includes the terminator, so "longest" gives 7 + 1 = 8.
  EXPECT_EQ(QvRegGetSubKeyCount(HKEY_CURRENT_USER, u"Software\\Count", &longest), 3u);
  EXPECT_EQ(longest, 8u);
  EXPECT_EQ(QvRegGetSubKeyCount(HKEY_CURRENT_USER, u"Software\\Count\\a", &longest), 0u);
  // With no sub-keys the answer is 1, room for the terminator alone, so a buffer sized from it is
  // never empty.
  EXPECT_EQ(longest, 1u);
  // The 99 proves that the length is written even when the key does not exist.
  longest = 99;
  EXPECT_EQ(QvRegGetSubKeyCount(HKEY_CURRENT_USER, u"Software\\Missing", &longest), 0u);
  EXPECT_EQ(longest, 1u);
  EXPECT_EQ(QvRegGetSubKeyCount(HKEY_CURRENT_USER, u"Software\\Count", nullptr), 3u);
  // The address of a local variable is no registry handle; the call has to answer zero for it.
  EXPECT_EQ(QvRegGetSubKeyCount(reinterpret_cast<HKEY>(&longest), nullptr, &longest), 0u);
}

TEST_F(Registration, MachineWideSettingsNeedAnAdministrator) {
  const WCHAR kTestKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\~QvTestLoginPrivilege";
  EXPECT_FALSE(QvIsPowerUser());
  // The refused call may not leave a half-made key behind, which the next check confirms.
  EXPECT_EQ(QvSetLocale(0x0407), E_FAIL);
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, u"Software\\Quonmark"));
  administrator(true);
  EXPECT_TRUE(QvIsPowerUser());
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kTestKey));  // the test key is gone again
  EXPECT_EQ(QvSetLocale(0x0407), S_OK);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(getRaw(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\Shared Information", u"Locale", &type, &data));
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(data, dword(0x0407));
  EXPECT_EQ(QvGetLocale(), 0u);  // not read back
}

TEST_F(Registration, ExplorerHidesExtensionsUnlessTheSettingIsANumberZero) {
  const WCHAR kKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
  EXPECT_TRUE(QvIsExplorerFileExtHidden());  // no key
  createKey(HKEY_CURRENT_USER, kKey);
  EXPECT_TRUE(QvIsExplorerFileExtHidden());  // no value
  struct Case {
    DWORD type;
    std::vector<BYTE> data;
    BOOL hidden;
  };
  // Only a REG_DWORD of four zero bytes shows the extensions. The other cases change one thing at
  // a time: the number, the length, or the type, with zero data that still does not count because
  // the type is wrong.
  const Case cases[] = {
      {REG_DWORD, dword(0), FALSE},     {REG_DWORD, dword(1), TRUE},   {REG_DWORD, {0, 0}, TRUE},
      {REG_BINARY, {0, 0, 0, 0}, TRUE}, {REG_SZ, bytesOf(u"0"), TRUE}, {REG_QWORD, std::vector<BYTE>(8, 0), TRUE},
  };
  for (const Case& c : cases) {
    // Each round overwrites the same value, so the cases have to run one after another under the
    // key created above.
    ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"HideFileExt", c.type, c.data), ERROR_SUCCESS);
    EXPECT_EQ(QvIsExplorerFileExtHidden(), c.hidden) << c.type << " of " << c.data.size() << " bytes";
  }
}

TEST_F(Registration, AServerRegistersForTheUserWithoutAdministratorRights) {
  WCHAR file[MAX_PATH];
  // A null module stands for the running program, so its own path is what registering with a null
  // module has to store under InProcServer32.
  ASSERT_NE(QvGetModuleFileName(nullptr, file, MAX_PATH), 0u);
  const std::u16string server = std::u16string(kClassKey) + u"\\InProcServer32";
  EXPECT_EQ(QvRegisterServer(nullptr, kClass, u"Test class", TRUE), S_OK);
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kClassKey));
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, kClassKey, nullptr, &type, &data));
  EXPECT_EQ(type, DWORD(REG_SZ));
  // The explicit length 11 takes in the terminator after the ten characters, because the stored
  // data includes it. The same holds for "Both" with 5.
  EXPECT_EQ(textOf(data), std::u16string(u"Test class", 11));
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, server.c_str(), nullptr, &type, &data));
  EXPECT_EQ(textOf(data), std::u16string(file) + u'\0');
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, server.c_str(), u"ThreadingModel", &type, &data));
  EXPECT_EQ(textOf(data), std::u16string(u"Both", 5));

  // An administrator registers for the machine; a null description is an empty one.
  administrator(true);
  // The user's entry from the first registration is still present, so both roots now hold the
  // class and the unregistration below has two to clear.
  EXPECT_EQ(QvRegisterServer(nullptr, kClass, nullptr, TRUE), S_OK);
  ASSERT_TRUE(getRaw(HKEY_LOCAL_MACHINE, kClassKey, nullptr, &type, &data));
  EXPECT_EQ(textOf(data), std::u16string(1, u'\0'));
  ASSERT_TRUE(getRaw(HKEY_LOCAL_MACHINE, server.c_str(), u"ThreadingModel", &type, &data));

  // Unregistering clears both roots and answers S_FALSE.
  EXPECT_EQ(QvRegisterServer(nullptr, kClass, nullptr, FALSE), S_FALSE);
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kClassKey));
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kClassKey));
  // Only the class's own key goes; the CLSID key above it, shared with other classes, has to
  // survive.
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID"));

  // A module that is not loaded has no file name to register.
  int notAModule = 0;
  EXPECT_EQ(QvRegisterServer(reinterpret_cast<HMODULE>(&notAModule), kClass, nullptr, TRUE),
            HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
  // The module's file name is looked up before anything is kept in the registry, so the failure
  // leaves no class key.
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kClassKey));
}

TEST_F(Registration, SelfRegistrationRunsTheModulesOwnExports) {
  // The three modules come from the build and differ in their version information, which decides
  // the answer: offered, present without the offer, or absent.
  const std::u16string module = windowsPath(QV_SELF_REGISTER_MODULE);
  const std::u16string plain = windowsPath(QV_PLAIN_VERSION);
  const std::u16string none = windowsPath(QV_PROBE_MODULE);
  EXPECT_EQ(QvSelfRegister_IsSupported(module.c_str()), S_OK);
  EXPECT_EQ(QvSelfRegister_IsSupported(plain.c_str()), E_NOTIMPL);  // version information without the offer
  EXPECT_EQ(QvSelfRegister_IsSupported(none.c_str()), E_FAIL);      // no version information
  EXPECT_EQ(QvSelfRegister_IsSupported(u"C:\\no\\such\\module.so"), E_FAIL);
  EXPECT_EQ(QvSelfRegister_IsSupported(nullptr), E_FAIL);

  // The error mode belongs to the whole process. It is cleared here so that the flags seen after
  // registering must come from that call, and the old mode is put back at the end.
  const UINT mode = SetErrorMode(0);
  // The codes 0x201 for FALSE and 0x202 for TRUE have severity 0, so they are successes. They show
  // which of the module's exports ran and that its own result is handed back rather than turned
  // into S_OK.
  EXPECT_EQ(QvSelfRegister_Register(module.c_str(), FALSE), MAKE_HRESULT(0, FACILITY_ITF, 0x201));
  EXPECT_EQ(GetErrorMode(), UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
  EXPECT_EQ(QvSelfRegister_Register(module.c_str(), TRUE), MAKE_HRESULT(0, FACILITY_ITF, 0x202));
  EXPECT_EQ(QvSelfRegister_Register(plain.c_str(), FALSE), E_NOTIMPL);
  EXPECT_EQ(QvSelfRegister_Register(none.c_str(), FALSE), E_FAIL);
  EXPECT_EQ(QvSelfRegister_Register(nullptr, FALSE), E_FAIL);

  // A name relative to the current folder is the file there, both when checked and when
  // loaded (never a library of that name elsewhere on the system's search path).
  char saved[4096];
  // The current folder is shared by the whole process, so it is saved here and restored before the
  // test ends.
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  const std::string path = QV_SELF_REGISTER_MODULE, folder = path.substr(0, path.rfind('/'));
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // Only the part after the last slash is passed, so the module can be found solely through the
  // folder just entered.
  const std::u16string name = wide(path.substr(path.rfind('/') + 1));
  EXPECT_EQ(QvSelfRegister_Register(name.c_str(), FALSE), MAKE_HRESULT(0, FACILITY_ITF, 0x201));
  ASSERT_EQ(chdir(saved), 0);
  SetErrorMode(mode);
}

TEST(GuidText, BothWays) {
  const GUID spy = {0x00000034, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  WCHAR text[40];
  EXPECT_EQ(QvGuidToString(spy, text, 40), S_OK);
  // Each field is padded with zeros to its full width, and the hexadecimal letters are in lower
  // case without braces, unlike the registry key's spelling.
  EXPECT_EQ(std::u16string(text), u"00000034-0000-0000-c000-000000000046");
  // The text has 32 digits and 4 dashes, so 37 is the smallest size that holds it with its
  // terminator.
  EXPECT_EQ(QvGuidToString(kClass, text, 37), S_OK);
  EXPECT_EQ(std::u16string(text), u"1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f809");
  GUID back = {};
  EXPECT_EQ(QvGuidFromString(text, &back), S_OK);
  EXPECT_TRUE(IsEqualGUID(back, kClass));
  EXPECT_EQ(back.Data4[0], 0x92);  // the fourth field, high byte first
  EXPECT_EQ(back.Data4[1], 0xA3);

  // A text cut short is no success, and stays terminated.
  std::vector<WCHAR> small(36, u'#');
  // One element fewer loses the last digit: 35 characters are written and the terminator takes
  // index 35.
  EXPECT_EQ(QvGuidToString(kClass, small.data(), 36), QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(std::u16string(small.data()), u"1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f80");
  EXPECT_EQ(QvGuidToString(kClass, small.data(), 0), QV_E_BUFFERTOOSMALL);
  // The zero is the one written by the call before; with size 0 the buffer is not touched.
  EXPECT_EQ(small[35], 0);
  EXPECT_EQ(QvGuidToString(kClass, nullptr, 40), E_INVALIDARG);

  struct Case {
    const WCHAR* text;
    HRESULT result;
  };
  const Case cases[] = {
      {u"1A2B3C4D-5E6F-7081-92A3-B4C5D6E7F809", S_OK},      // upper case
      {u" 1a2b3c4d- 5e6f-7081-92a3-b4c5d6e7f809", S_OK},    // white space before a field
      {u"1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f809}", S_OK},     // what follows is not read
      {u"{1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f809}", E_FAIL},  // braces
      {u"1a2b3c4d-5e6f-7081-92a3-b4c5d6e7f8", E_FAIL},      // a field short
      {u"1a2b3c4d-5e6f-7081-92a3", E_FAIL},
      {u"1a2b3c4d 5e6f-7081-92a3-b4c5d6e7f809", E_FAIL},  // no dash
      {u"", E_FAIL},
  };
  for (const Case& c : cases) {
    // The target starts with another valid GUID in every round, so a failed parse that had already
    // stored some fields would be noticed.
    GUID g = spy;
    EXPECT_EQ(QvGuidFromString(c.text, &g), c.result) << std::string(c.text, c.text + 10);
    EXPECT_TRUE(IsEqualGUID(g, c.result == S_OK ? kClass : spy));
  }
  EXPECT_EQ(QvGuidFromString(nullptr, &back), E_INVALIDARG);
  EXPECT_EQ(QvGuidFromString(text, nullptr), E_INVALIDARG);
}
