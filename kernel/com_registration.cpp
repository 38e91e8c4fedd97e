// COM registration of in-process servers: the library's own registration of a module,
// and a module's self-registration through its exports.
#include <vector>

#include "kernel/paths.h"
#include "kernel/printf.h"
#include "kernel/registration.h"
#include "kernel/strings.h"
#include "platform/error_mode.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/version.h"

namespace {

// Registers in-process COM servers in two ways. QvRegisterServer writes the class key itself,
// under the machine's root or, failing that, the user's, and removes it from both.
// QvSelfRegister_Register leaves the writing to the module: it checks the version resource for the
// OLESelfRegister mark, loads the module, calls its export and unloads it.
const WCHAR kClasses[] = u"Software\\Classes\\CLSID";

LSTATUS setText(HKEY key, const WCHAR* name, const WCHAR* text) {
  if (!text) text = u"";
  // The size is in bytes and includes the terminator: "ab" is 3 characters, 6 bytes. A null name
  // sets the key's default value.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        DWORD(QvStrLenW(text) + 1) * sizeof(WCHAR));
}

// The class key under one root; a failure leaves no class key behind.
HRESULT registerUnder(HKEY root, const WCHAR* classId, const WCHAR* description, const WCHAR* file) {
  HKEY classes = nullptr;
  LSTATUS e = RegCreateKeyExW(root, kClasses, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &classes, nullptr);
  if (e != ERROR_SUCCESS) return HRESULT_FROM_WIN32(e);
  HKEY key = nullptr, server = nullptr;
  e = RegCreateKeyExW(classes, classId, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  // From here each step runs only if the one before succeeded, so e keeps the first error for the
  // result.
  if (e == ERROR_SUCCESS) e = setText(key, nullptr, description);
  if (e == ERROR_SUCCESS)
    e = RegCreateKeyExW(key, u"InProcServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &server, nullptr);
  if (e == ERROR_SUCCESS) e = setText(server, nullptr, file);
  if (e == ERROR_SUCCESS) e = setText(server, u"ThreadingModel", u"Both");
  if (server) RegCloseKey(server);
  if (key) RegCloseKey(key);
  // The handles to the class key and its subkey are closed before the deletion, which goes through
  // the still open parent.
  if (e != ERROR_SUCCESS) QvRegDeleteKey(classes, classId);
  RegCloseKey(classes);
  return e == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(e);
}

void unregisterUnder(HKEY root, const WCHAR* classId) {
  HKEY classes = nullptr;
  if (RegOpenKeyExW(root, kClasses, 0, KEY_READ | KEY_WRITE, &classes) != ERROR_SUCCESS) return;
  QvRegDeleteKey(classes, classId);
  RegCloseKey(classes);
}

}  // namespace

HRESULT QvRegisterServer(HMODULE module, REFCLSID clsid, const WCHAR* description, BOOL reg) {
  WCHAR classId[40];
  // The braced text takes 38 characters and a terminator, so 40 is enough.
  StringFromGUID2(clsid, classId, 40);
  if (!reg) {
    unregisterUnder(HKEY_LOCAL_MACHINE, classId);
    unregisterUnder(HKEY_CURRENT_USER, classId);
    // Removal answers S_FALSE whether or not there was a key, which SUCCEEDED still accepts.
    return S_FALSE;
  }
  WCHAR file[MAX_PATH];
  if (!QvGetModuleFileName(module, file, MAX_PATH)) {
    const DWORD error = GetLastError();
    // HRESULT_FROM_WIN32(0) would be S_OK, so a failure without an error code becomes E_FAIL.
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  const HRESULT hr = registerUnder(HKEY_LOCAL_MACHINE, classId, description, file);
  return SUCCEEDED(hr) ? hr : registerUnder(HKEY_CURRENT_USER, classId, description, file);
}

HRESULT QvSelfRegister_IsSupported(const WCHAR* file) {
  DWORD handle = 0;
  const DWORD size = file ? GetFileVersionInfoSizeW(file, &handle) : 0;
  if (!size) return E_FAIL;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(file, handle, size, block.data())) return E_FAIL;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) || length < 4) return E_NOTIMPL;
  const BYTE* translation = static_cast<const BYTE*>(value);
  // Only the first language pair is used, low byte first: bytes 09 04 B0 04 give the block
  // 040904b0.
  const int language = translation[0] | translation[1] << 8, codePage = translation[2] | translation[3] << 8;
  WCHAR query[64];
  if (QvCchPrintF(query, 64, nullptr, u"\\StringFileInfo\\%04x%04x\\OLESelfRegister", language, codePage) != S_OK)
    return E_NOTIMPL;
  return VerQueryValueW(block.data(), query, &value, &length) ? S_OK : E_NOTIMPL;
}

HRESULT QvSelfRegister_Register(const WCHAR* file, BOOL unregister) {
  WCHAR full[MAX_PATH];
  if (!file || !QvGetFullPathName(file, MAX_PATH, full, nullptr)) return E_FAIL;
  const HRESULT supported = QvSelfRegister_IsSupported(full);
  if (supported != S_OK) return supported;
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // This flag has the module's dependencies looked for from its own folder, and needs the full
  // path made above.
  HMODULE module = LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return E_FAIL;
  typedef HRESULT (*Entry)();
  auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, unregister ? "DllUnregisterServer" : "DllRegisterServer")));
  HRESULT hr = E_NOTIMPL;
  if (entry) {
    try {
      // An exception is turned into E_FAIL here so that the module is still unloaded.
      hr = entry();
    } catch (...) {
      hr = E_FAIL;
    }
  }
  FreeLibrary(module);
  return hr;
}
