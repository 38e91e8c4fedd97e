// Registry helpers: key trees, sub-key counts, the machine-settings test and the two
// system settings the library reads or keeps.
#include "kernel/printf.h"
#include "kernel/registration.h"
#include "kernel/system.h"

namespace {
const WCHAR kSharedInformation[] = u"Software\\Quonmark\\Shared Information";
const WCHAR kExplorerAdvanced[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

bool isRoot(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS;
}
}  // namespace

// Tries the plain delete first, which is enough for a key without sub-keys. When that fails, the
// sub-keys are deleted by recursion and the delete is tried again: for A\B\C the calls go down to
// C, then B and A go as each becomes empty.
BOOL QvRegDeleteKey(HKEY root, const WCHAR* subKey) {
  if (!subKey || (!*subKey && isRoot(root))) return FALSE;
  if (RegDeleteKeyW(root, subKey) == ERROR_SUCCESS) return TRUE;
  HKEY key = nullptr;
  const LSTATUS e = RegOpenKeyExW(root, subKey, 0, KEY_READ, &key);
  if (e == ERROR_FILE_NOT_FOUND) return TRUE;
  if (e != ERROR_SUCCESS) return FALSE;
  // Index 0 is asked for each time because a deletion moves the remaining sub-keys down; counting
  // up would skip some. A sub-key that cannot be deleted must end the loop, or the same name would
  // come back forever; the last delete then fails and gives FALSE.
  for (;;) {
    WCHAR name[MAX_PATH + 1];
    DWORD chars = MAX_PATH + 1;
    if (RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!QvRegDeleteKey(key, name)) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyW(root, subKey) == ERROR_SUCCESS;
}

DWORD QvRegGetSubKeyCount(HKEY key, const WCHAR* subKey, DWORD* longestName) {
  if (longestName) *longestName = 1;
  HKEY open = nullptr;
  if (RegOpenKeyExW(key, subKey, 0, KEY_READ, &open) != ERROR_SUCCESS) return 0;
  DWORD count = 0, longest = 0;
  const LSTATUS e = RegQueryInfoKeyW(open, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  RegCloseKey(open);
  if (e != ERROR_SUCCESS) return 0;
  // The system reports the length without the terminator, so a longest name of 8 characters gives
  // 9, enough for a buffer.
  if (longestName) *longestName = longest + 1;
  return count;
}

BOOL QvIsPowerUser() {
  WCHAR path[MAX_PATH];
  // Anything but S_OK, a cut path included, ends the test here, so that no key is created under a
  // wrong name.
  if (QvCchPrintF(path, MAX_PATH, nullptr, u"SOFTWARE\\Microsoft\\%s\\CurrentVersion\\~QvTestLoginPrivilege",
                  QvIsWin95() ? u"Windows" : u"Windows NT") != S_OK)
    return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  RegCloseKey(key);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
  return TRUE;
}

HRESULT QvSetLocale(LCID locale) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSharedInformation, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  const DWORD value = locale;
  const LSTATUS e = RegSetValueExW(key, u"Locale", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return e == ERROR_SUCCESS ? S_OK : E_FAIL;
}

LCID QvGetLocale() { return 0; }

BOOL QvIsExplorerFileExtHidden() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kExplorerAdvanced, 0, KEY_READ, &key) != ERROR_SUCCESS) return TRUE;
  DWORD type = 0, value = 1, size = sizeof value;
  const LSTATUS e = RegQueryValueExW(key, u"HideFileExt", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // Only a four-byte REG_DWORD of 0 gives FALSE; a missing value, another type or a value of 2
  // gives TRUE.
  return !(e == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value == 0);
}
