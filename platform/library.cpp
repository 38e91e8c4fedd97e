#include "platform/library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/resources.h"

namespace {

// Windows library names that have a different name on this system.
struct LibraryName {
  const char* windows;  // compared without regard to ASCII case, as Windows does
  const char* here;     // its name on this system
};
const LibraryName kLibraryNames[] = {
    {"OpenCL.dll", "libOpenCL.so.1"},
};

char lowerAscii(char32_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool equalsIgnoringCase(const std::u16string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (a[i] > 0x7F || lowerAscii(a[i]) != lowerAscii(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string systemName(LPCWSTR fileName) {
  std::u16string name(fileName);
  for (const LibraryName& entry : kLibraryNames)
    if (equalsIgnoringCase(name, entry.windows)) return entry.here;
  return platform::utf8FromWide(name.c_str(), int(name.size()));
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  const DWORD asData = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE;
  if (fileName && *fileName && !file && (flags & asData) && !(flags & ~asData))
    return platform::loadDataModule(platform::utf8FromWide(fileName).c_str());
  if (!fileName || !*fileName || file || (flags & ~DWORD(LOAD_LIBRARY_SEARCH_SYSTEM32))) return nullptr;
  return reinterpret_cast<HMODULE>(dlopen(systemName(fileName).c_str(), RTLD_NOW | RTLD_LOCAL));
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  if (platform::isDataModule(module)) return platform::freeDataModule(module);
  return dlclose(module) == 0 ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || platform::isDataModule(module) || reinterpret_cast<UINT_PTR>(procName) < 0x10000) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, procName));
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (!module) return FALSE;
  *module = nullptr;
  const DWORD known = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  const bool pin = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
  const bool uncounted = (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0;
  if ((flags & ~known) || (pin && uncounted)) return FALSE;
  // RTLD_NOLOAD answers only a module already loaded; RTLD_NODELETE pins it.
  const int mode = RTLD_NOW | RTLD_NOLOAD | (pin ? RTLD_NODELETE : 0);
  void* handle = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info;
    link_map* map = nullptr;
    if (!moduleName || !dladdr1(moduleName, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
      return FALSE;
    // The program's own entry has an empty name; dlopen names it by a null name.
    handle = dlopen(map->l_name && *map->l_name ? map->l_name : nullptr, mode);
  } else {
    handle = dlopen(moduleName ? systemName(moduleName).c_str() : nullptr, mode);
  }
  if (!handle) return FALSE;
  if (uncounted) dlclose(handle);
  *module = reinterpret_cast<HMODULE>(handle);
  return TRUE;
}
