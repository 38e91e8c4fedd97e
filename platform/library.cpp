#include "platform/library.h"

#include <dlfcn.h>
#include <link.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"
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

// The name dlopen is given; empty when the name reaches no file (dlopen would take an
// empty name for the program itself).
std::string systemName(LPCWSTR fileName) {
  std::u16string name(fileName);
  for (const LibraryName& entry : kLibraryNames)
    if (equalsIgnoringCase(name, entry.windows)) return entry.here;
  // A Windows-form path ("C:\dir\x.dll", "dir\x.dll") goes through the drive mapping.
  if (name.find(u'\\') != std::u16string::npos || (name.size() >= 2 && name[1] == u':')) {
    std::string posix;
    return platform::posixPathOf(fileName, posix) == ERROR_SUCCESS ? posix : std::string();
  }
  return platform::utf8FromWide(name.c_str(), int(name.size()));
}

// The loaded module that a handle names (dlopen's handles are the loader's entries of
// its modules), or null: a handle that names no loaded module is refused, never read.
const link_map* loadedModule(HMODULE module) {
  link_map* map = nullptr;
  void* program = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
  if (!program || dlinfo(program, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
  if (program) dlclose(program);
  while (map && map->l_prev) map = map->l_prev;
  for (; map; map = map->l_next)
    if (static_cast<void*>(map) == static_cast<void*>(module)) return map;
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  const DWORD asData = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE;
  if (fileName && *fileName && !file && (flags & asData) && !(flags & ~asData)) {
    const std::string name = systemName(fileName);
    return name.empty() ? nullptr : platform::loadDataModule(name.c_str());
  }
  if (!fileName || !*fileName || file || (flags & ~DWORD(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_WITH_ALTERED_SEARCH_PATH)))
    return nullptr;
  const std::string name = systemName(fileName);
  if (name.empty()) return nullptr;
  if ((flags & LOAD_WITH_ALTERED_SEARCH_PATH) && name.find('/') == std::string::npos) return nullptr;
  return reinterpret_cast<HMODULE>(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL));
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
    const std::string name = moduleName ? systemName(moduleName) : std::string();
    if (moduleName && name.empty()) return FALSE;
    handle = dlopen(moduleName ? name.c_str() : nullptr, mode);
  }
  if (!handle) return FALSE;
  if (uncounted) dlclose(handle);
  *module = reinterpret_cast<HMODULE>(handle);
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName, &module);
  return module;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::string path;
  if (module) {
    const link_map* map = platform::isDataModule(module) ? nullptr : loadedModule(module);
    if (!map) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (map->l_name) path = map->l_name;
  }
  char resolved[PATH_MAX];
  // The program's own entry has no name; its file is the process's executable.
  if (path.empty() ? !realpath("/proc/self/exe", resolved) : !realpath(path.c_str(), resolved)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::u16string windows;
  if (DWORD error = platform::windowsPathOf(resolved, windows)) {
    SetLastError(error);
    return 0;
  }
  if (!fileName || !size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (windows.size() < size) {
    std::copy(windows.begin(), windows.end(), fileName);
    fileName[windows.size()] = 0;
    return DWORD(windows.size());
  }
  std::copy(windows.begin(), windows.begin() + (size - 1), fileName);
  fileName[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
