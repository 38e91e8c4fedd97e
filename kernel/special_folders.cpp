// The application's special folders below the shell's, and the folders that the maker's
// applications share, recorded per machine in the registry.
#include <string>

#include "kernel/error_codes.h"
#include "kernel/folders.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace {

// Size of the path buffers in characters, terminator included.
const UINT kPathCharacters = 260;
const WCHAR kSharedKeyFormat[] = u"%s\\%s";
const WCHAR kCompanyKey[] = u"Software\\Quonmark";
const WCHAR kSharedKey[] = u"Shared Information";
const WCHAR kSharedComponents[] = u"SharedComponentsFolder";
// Value names and default folder names run in parallel: the same index picks both.
const WCHAR* const kValueNames[2] = {u"MelodrinThemesFolder", u"AudioTransitionsFolder"};
const WCHAR* const kDefaultNames[2] = {u"Melodrin Themes", u"Audio Transitions"};

bool validIndex(int index) { return index == 0 || index == 1; }

// Builds, creates and answers the application's folder below a shell folder; a null version leaves
// out the version level. Once the arguments pass, out is emptied, so a later failure leaves an
// empty text.
HRESULT specialFolder(WCHAR* out, UINT capacity, int csidl, const WCHAR* application, const int* version) {
  if (!out || capacity < kPathCharacters || !application) return E_INVALIDARG;
  out[0] = 0;
  WCHAR folder[kPathCharacters];
  const HRESULT hr = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder);
  if (FAILED(hr)) return hr;
  const bool hidden = QvIsHiddenFolderByDefault(csidl) != FALSE;
  std::u16string path = folder;
  // A drive root already ends in a backslash and must not get a second one.
  if (path.empty() || path.back() != u'\\') path += u'\\';
  WCHAR suffix[kPathCharacters];
  HRESULT printed;
  // Application App with version 3.2 adds "App\3.2\", without a version "App\". Below a folder
  // that is hidden by default one more level comes first.
  if (version)
    printed = QvCchPrintF(suffix, kPathCharacters, nullptr, hidden ? u"Quon\\%s\\%d.%d\\" : u"%s\\%d.%d\\", application,
                          version[0], version[1]);
  else
    printed = QvCchPrintF(suffix, kPathCharacters, nullptr, hidden ? u"Quon\\%s\\" : u"%s\\", application);
  path += suffix;
  // Tested before the directory is made, so a path that was cut or does not fit creates nothing.
  // With capacity 260 the longest path is 259 characters.
  if (printed != S_OK || path.size() >= capacity) return E_INVALIDARG;
  if (!QvCreateDirectory(path.c_str(), nullptr)) return E_FAIL;
  QvStrCopyNW(out, path.c_str(), capacity);
  return S_OK;
}

// The shared-information value: with a trailing "\" when it fits out.
HRESULT readShared(const WCHAR* name, WCHAR* out, UINT capacity) {
  // Opens the key for reading only, so a missing key or value is a failure and is not created.
  if (!name || !out || capacity == 0) return E_INVALIDARG;
  WCHAR keyName[kPathCharacters];
  QvCchPrintF(keyName, kPathCharacters, nullptr, kSharedKeyFormat, kCompanyKey, kSharedKey);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return E_FAIL;
  // Registry strings may be stored without a terminator, so the buffer starts zeroed and its last
  // counted character is overwritten with 0 after the read.
  WCHAR value[kPathCharacters + 1] = {};
  DWORD type = 0, bytes = kPathCharacters * sizeof(WCHAR);
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  // A value longer than the buffer fails the query, and a string of another type, such as
  // REG_EXPAND_SZ, is refused.
  if (status != ERROR_SUCCESS || type != REG_SZ) return E_FAIL;
  value[kPathCharacters - 1] = 0;
  std::u16string folder = value;
  if (folder.empty()) return E_FAIL;
  if (folder.back() != u'\\') folder += u'\\';
  // The added backslash counts: "D:\Shared" has 9 characters, becomes 10, and needs a capacity of
  // 11.
  if (folder.size() >= capacity) return E_FAIL;
  QvStrCopyNW(out, folder.c_str(), capacity);
  return S_OK;
}

}  // namespace

// Only the low byte is compared, so flags in higher bits do not matter: 0x8005 is treated as 5. A
// number not listed counts as hidden.
BOOL QvIsHiddenFolderByDefault(int csidl) {
  switch (csidl & 0xFF) {
    case 5:
    case 12:
    case 16:
    case 25:
    case 40:
    case 46:
    case 53:
    case 54:
    case 55:
      return FALSE;
    default:
      return TRUE;
  }
}

HRESULT QvGetSpecialFolderVer(WCHAR* out, UINT capacity, int csidl, const WCHAR* application, int major, int minor) {
  const int version[2] = {major, minor};
  return specialFolder(out, capacity, csidl, application, version);
}

HRESULT QvGetSpecialFolderNoVer(WCHAR* out, UINT capacity, int csidl, const WCHAR* application) {
  return specialFolder(out, capacity, csidl, application, nullptr);
}

HRESULT QvGetSharedComponentsFolder(WCHAR* out, UINT capacity) { return readShared(kSharedComponents, out, capacity); }

// Prefers the folder recorded for the index; failing that, composes one from the shared components
// folder and the default name. The composed folder is neither created nor recorded here.
HRESULT QvGetSpecialQuonFolder(WCHAR* out, UINT capacity, int index) {
  if (!validIndex(index)) return E_INVALIDARG;
  HRESULT hr = readShared(kValueNames[index], out, capacity);
  // Bad arguments would fail the second lookup as well, so only a failed read goes on to it.
  if (hr == S_OK || hr == E_INVALIDARG) return hr;
  WCHAR shared[kPathCharacters];
  hr = readShared(kSharedComponents, shared, kPathCharacters);
  if (FAILED(hr)) return hr;
  // readShared ends its answer with a backslash, so the name follows directly: "D:\Shared\" with
  // index 1 gives "D:\Shared\Audio Transitions\".
  const std::u16string folder = std::u16string(shared) + kDefaultNames[index] + u"\\";
  if (folder.size() >= capacity) return E_FAIL;
  QvStrCopyNW(out, folder.c_str(), capacity);
  return S_OK;
}

HRESULT QvGetSpecialQuonDefaultFolderName(WCHAR* out, UINT capacity, int index) {
  if (!validIndex(index)) return E_INVALIDARG;
  // A capacity of 0 succeeds before out is looked at, so out may then be null. A name too long for
  // out is cut and still answers S_OK.
  if (capacity < 1) return S_OK;
  if (!out) return E_INVALIDARG;
  QvStrCopyNW(out, kDefaultNames[index], capacity);
  return S_OK;
}

// Stores the text as given; a missing trailing backslash is added on reading. Failure to open or
// to write the key gives the same code, since writing below HKEY_LOCAL_MACHINE normally needs
// administrator rights.
HRESULT QvSetSpecialQuonFolder(const WCHAR* folder, int index) {
  if (!validIndex(index) || !folder) return E_INVALIDARG;
  WCHAR keyName[kPathCharacters];
  QvCchPrintF(keyName, kPathCharacters, nullptr, kSharedKeyFormat, kCompanyKey, kSharedKey);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return QV_E_NEEDADMIN;
  // REG_SZ data includes its terminator: "D:\A" is (4 + 1) * 2 = 10 bytes.
  const DWORD bytes = DWORD((QvStrLenW(folder) + 1) * sizeof(WCHAR));
  const LSTATUS status =
      RegSetValueExW(key, kValueNames[index], 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? S_OK : QV_E_NEEDADMIN;
}
