// COM objects made straight from a module's class objects.
#include "kernel/com_init.h"
#include "kernel/paths.h"
#include "platform/error_mode.h"
#include "platform/library.h"

namespace {
typedef HRESULT (*GetClassObject)(REFCLSID clsid, REFIID iid, void** object);
}  // namespace

HRESULT QvDllCreateInstance(HMODULE module, REFCLSID clsid, IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  auto entry = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void (*)()>(module ? GetProcAddress(module, "DllGetClassObject") : nullptr));
  if (!entry) return E_FAIL;
  try {
    IClassFactory* factory = nullptr;
    HRESULT hr = entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (!factory) return E_FAIL;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT QvDllCreateInstanceFromFile(const WCHAR* file, REFCLSID clsid, IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // The full path names the module without the process's current folder ever being
  // changed for it, which every other thread would see meanwhile.
  WCHAR full[MAX_PATH];
  const DWORD length = file && *file ? QvGetFullPathName(file, MAX_PATH, full, nullptr) : 0;
  if (!length || length >= MAX_PATH) return E_FAIL;
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HINSTANCE module = nullptr;
  try {
    module = CoLoadLibrary(full, TRUE);
  } catch (...) {
    module = nullptr;
  }
  if (!module) return E_FAIL;
  const HRESULT hr = QvDllCreateInstance(module, clsid, outer, iid, object);
  if (FAILED(hr)) CoFreeLibrary(module);
  return hr;
}
