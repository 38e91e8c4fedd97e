// The user's language choice in the registry: "ULangID" in the application's "Lang" key.
#include "kernel/lang.h"
#include "kernel/printf.h"
#include "platform/registry.h"

namespace {
// Used by the two functions that take no company; the AppReg variants pass the caller's own.
const WCHAR kCompany[] = u"Quonmark";
const WCHAR kValue[] = u"ULangID";

// "Software\<company>\<application>\<major>.<minor>\Lang", or without the version part
// for a major version of 0 (version >> 16 at most 255) or when the version is ignored.
// The names are the caller's texts, put in as values, never as format.
bool keyPath(const WCHAR* company, const WCHAR* application, DWORD version, BOOL ignoreVersion, WCHAR* path) {
  // The top byte of the version is the major number and the next one the minor: 0x02050000 gives
  // "2.5", while 0x00050000 has major 0 and leaves the part out. The low 16 bits play no role. The
  // path buffer must hold MAX_PATH characters.
  if (!company || !application) return false;
  HRESULT hr;
  if (!ignoreVersion && (version >> 16) > 255)
    hr = QvCchPrintF(path, MAX_PATH, nullptr, u"Software\\%s\\%s\\%d.%d\\Lang", company, application,
                     static_cast<int>(version >> 24), static_cast<int>((version >> 16) & 255));
  else
    hr = QvCchPrintF(path, MAX_PATH, nullptr, u"Software\\%s\\%s\\Lang", company, application);
  return hr == S_OK;
}

// The machine-wide key is tried only when the user's key can't be opened; once a key is open, its
// value alone decides. *language is written on success only, so a caller may preset a default.
BOOL load(const WCHAR* company, const WCHAR* application, DWORD version, BOOL ignoreVersion, DWORD* language) {
  WCHAR path[MAX_PATH];
  if (!language || !keyPath(company, application, version, ignoreVersion, path)) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return FALSE;
  DWORD value = 0, size = sizeof value;
  const LSTATUS e = RegQueryValueExW(key, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // The registry type is not asked for; a value counts when it fills exactly four bytes.
  if (e != ERROR_SUCCESS || size != sizeof value) return FALSE;
  *language = value;
  return TRUE;
}

// Writes to the current user's key alone, creating it if needed. That is the key load tries first,
// so a saved choice takes precedence over a machine-wide one.
BOOL save(const WCHAR* company, const WCHAR* application, DWORD version, BOOL ignoreVersion, WORD language) {
  WCHAR path[MAX_PATH];
  if (!keyPath(company, application, version, ignoreVersion, path)) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  // Widened to a DWORD because load accepts nothing but a four-byte value.
  const DWORD value = language;
  const LSTATUS e = RegSetValueExW(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return e == ERROR_SUCCESS;
}
}  // namespace

// Finds a saved choice only with the same application, version part and ignoreVersion as in
// QvLang_SaveUserLCIDMetric, since these make up the key's path.
BOOL QvLang_LoadUserLCIDMetric(const WCHAR* application, DWORD version, DWORD* language, BOOL ignoreVersion) {
  return load(kCompany, application, version, ignoreVersion, language);
}

// Always takes the version into account; to find what QvLang_SaveUserLCIDMetricAppReg stored, the
// company must match as well.
BOOL QvLang_LoadUserLCIDMetricAppReg(const WCHAR* application, DWORD version, DWORD* language, const WCHAR* company) {
  return load(company, application, version, FALSE, language);
}

BOOL QvLang_SaveUserLCIDMetric(const WCHAR* application, DWORD version, WORD language, BOOL ignoreVersion) {
  return save(kCompany, application, version, ignoreVersion, language);
}

BOOL QvLang_SaveUserLCIDMetricAppReg(const WCHAR* application, DWORD version, WORD language, const WCHAR* company) {
  return save(company, application, version, FALSE, language);
}
