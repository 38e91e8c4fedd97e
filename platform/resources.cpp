/*
 * Serves the Windows resource calls from images linked into modules and from resource files loaded
 * as data. Two registries hold the parsed entries, and a module handle leads to one of them:
 * through the module's link map, or through a record address marked by its low bit. candidates
 * gathers the entries of a type and name, choose picks one by language, and the HRSRC given out is
 * that entry's address. Resource data is handed out in place, so it lasts only as long as its
 * module.
 */
#include "platform/resources.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/module_file_image.h"
#include "platform/string_compare.h"
#include "platform/ui_language.h"

namespace {

// The last language choose tries before settling for the first entry.
const LANGID kEnglish = 0x0409;
// 64 MiB, the limit for a plain resource file, which is read into memory whole.
const size_t kLargestDataModule = size_t(64) << 20;

struct Resources {
  std::vector<platform::ResourceEntry> entries;
  // Tells whether r is an address inside this list, by comparison alone, so a foreign handle is
  // never read through.
  bool owns(HRSRC r) const {
    const auto* e = reinterpret_cast<const platform::ResourceEntry*>(r);
    return !entries.empty() && e >= entries.data() && e < entries.data() + entries.size();
  }
};

// An image linked into a module, by the module's link map.
struct LinkedImage {
  // Identifies the module: the constructor gets it from an address, resourcesOf from a handle, and
  // both arrive at the same link map.
  const void* map;
  Resources resources;
};

struct DataModule {
  // The entries point into these bytes, so they must not be resized or replaced after parsing.
  std::vector<BYTE> bytes;
  Resources resources;
};

// Guards both registries. The helpers below expect it to be held and do not take it themselves; it
// is not recursive, so locking again in one of them would hang.
std::mutex g_mutex;
// Built on first use, so an image registered during static initialization finds the list ready
// whatever the order of construction.
std::vector<LinkedImage*>& linkedImages() {
  static std::vector<LinkedImage*> images;
  return images;
}
std::set<DataModule*>& dataModules() {
  static std::set<DataModule*> modules;
  return modules;
}

DataModule* dataModuleOf(HMODULE module) {
  // Clears the mark bit and looks the address up before anyone follows it; an unknown handle gives
  // null.
  auto* record = reinterpret_cast<DataModule*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR(1));
  return dataModules().count(record) ? record : nullptr;
}

// The resources of a module (null: the program); null when it has none.
const Resources* resourcesOf(HMODULE module) {
  if (platform::isDataModule(module)) {
    DataModule* d = dataModuleOf(module);
    return d ? &d->resources : nullptr;
  }
  // A null module asks for the main program's handle. Only that handle, opened here, is closed
  // again; the caller's is left alone.
  void* handle = module ? reinterpret_cast<void*>(module) : dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
  link_map* map = nullptr;
  const bool known = handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0;
  if (!module && handle) dlclose(handle);
  if (!known) return nullptr;
  for (const LinkedImage* image : linkedImages())
    if (image->map == map) return &image->resources;
  return nullptr;
}

bool sameName(const platform::ResourceName& n, LPCWSTR wanted) {
  if (IS_INTRESOURCE(wanted)) return n.isNumber() && n.number == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
  if (wanted[0] == u'#' && wanted[1]) {  // "#123" names the number 123
    unsigned long v = 0;
    for (LPCWSTR p = wanted + 1; *p; ++p) {
      // Testing v before each step keeps it at or below 655359, so a long row of digits cannot
      // overflow. A lone "#" never gets here and is compared as text.
      if (*p < u'0' || *p > u'9' || v > 0xFFFF) return false;
      v = v * 10 + (*p - u'0');
    }
    return n.isNumber() && v <= 0xFFFF && n.number == v;
  }
  return !n.isNumber() && lstrcmpiW(n.text.c_str(), wanted) == 0;
}

// The entries of that type and name, in the image's order; sets the last error when
// there are none.
std::vector<const platform::ResourceEntry*> candidates(HMODULE module, LPCWSTR type, LPCWSTR name) {
  std::vector<const platform::ResourceEntry*> found;
  const Resources* r = resourcesOf(module);
  if (!r || !type || !name) {
    SetLastError(r ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_DATA_NOT_FOUND);
    return found;
  }
  bool typeSeen = false;
  for (const platform::ResourceEntry& e : r->entries) {
    if (!sameName(e.type, type)) continue;
    typeSeen = true;
    if (sameName(e.name, name)) found.push_back(&e);
  }
  // Separates a missing name from a missing type, since callers can ask which it was.
  if (found.empty()) SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return found;
}

HRSRC handleOf(const platform::ResourceEntry* e) {
  return reinterpret_cast<HRSRC>(const_cast<platform::ResourceEntry*>(e));
}

HRSRC choose(const std::vector<const platform::ResourceEntry*>& found) {
  if (found.empty()) return nullptr;
  // Languages are the outer loop, so a better language beats an earlier place in the image. With
  // 0x0407 and 0x0409 present and both UI languages 0x040C, the entry for 0x0409 is taken.
  for (LANGID wanted : {LANGID(0), GetThreadUILanguage(), GetUserDefaultUILanguage(), kEnglish})
    for (const platform::ResourceEntry* e : found)
      if (e->language == wanted) return handleOf(e);
  return handleOf(found.front());
}

// Turns a caller's handle back into an entry, but only if it belongs to this very module.
const platform::ResourceEntry* entryOf(HMODULE module, HRSRC resource) {
  const Resources* r = resourcesOf(module);
  return r && resource && r->owns(resource) ? reinterpret_cast<const platform::ResourceEntry*>(resource) : nullptr;
}

}  // namespace

// Name comes before type here, the other way round from FindResourceExW and candidates.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  std::lock_guard<std::mutex> hold(g_mutex);
  return choose(candidates(module, type, name));
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  std::lock_guard<std::mutex> hold(g_mutex);
  std::vector<const platform::ResourceEntry*> found = candidates(module, type, name);
  if (language == 0) return choose(found);
  for (const platform::ResourceEntry* e : found)
    if (e->language == language) return handleOf(e);
  // With nothing found, the more exact error from candidates stays in place.
  if (!found.empty()) SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  std::lock_guard<std::mutex> hold(g_mutex);
  const platform::ResourceEntry* e = entryOf(module, resource);
  if (!e) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The address of the data itself, which is why LockResource can return its argument unchanged.
  return const_cast<BYTE*>(e->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  std::lock_guard<std::mutex> hold(g_mutex);
  const platform::ResourceEntry* e = entryOf(module, resource);
  return e ? e->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }  // as on Windows: resources are freed with their module

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) return 0;
  // Makes every later failure leave an empty string. With size 0 the buffer is a place for a
  // pointer and is not touched.
  if (size > 0) buffer[0] = 0;
  const WCHAR* text = nullptr;
  WORD count = 0;
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    // Id 37 lies in block 3 at position 5. The language is chosen for the whole block, so a string
    // missing there is not sought in another language.
    HRSRC block = choose(candidates(module, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1)));
    const platform::ResourceEntry* e = reinterpret_cast<const platform::ResourceEntry*>(block);
    if (!e || !platform::findCountedString(e->data, e->size, id, &text, &count) || count == 0) return 0;
  }
  if (text[count - 1] == 0 && --count == 0) return 0;  // a text stored with its terminator
  // Hands out a pointer into the resource, without a terminator, so the caller must go by the
  // returned count.
  if (size == 0) {
    *reinterpret_cast<const WCHAR**>(buffer) = text;
    return count;
  }
  // Leaves room for the zero: five characters into a buffer of four give three and the terminator.
  const int n = count < size ? count : size - 1;
  for (int i = 0; i < n; ++i) buffer[i] = text[i];
  buffer[n] = 0;
  return n;
}

BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW proc, LONG_PTR param) {
  std::vector<WORD> languages;
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    // The languages are copied so that proc runs without the lock; it may then call the resource
    // functions itself, which would otherwise deadlock.
    for (const platform::ResourceEntry* e : candidates(module, type, name)) languages.push_back(e->language);
  }
  if (languages.empty()) return FALSE;
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (WORD language : languages)
    if (!proc(module, type, name, language, param)) break;
  return TRUE;
}

namespace platform {

ModuleResourceImage::ModuleResourceImage(const BYTE* image, size_t size) {
  auto* linked = new LinkedImage{nullptr, {}};
  std::string fault;
  Dl_info info;
  link_map* map = nullptr;
  // Finds the module whose mapping contains the image, so the caller need not name it.
  if (!dladdr1(image, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) {
    std::fprintf(stderr, "resources: the image at %p lies in no module\n", static_cast<const void*>(image));
  } else if (!parseResourceImage(image, size, &linked->resources.entries, &fault)) {
    std::fprintf(stderr, "resources: the image of %s is malformed (%s)\n", info.dli_fname, fault.c_str());
  } else {
    linked->map = map;
    std::lock_guard<std::mutex> hold(g_mutex);
    linkedImages().push_back(linked);
    // Set only on success; the destructor does nothing without it.
    registered_ = linked;
    return;
  }
  delete linked;
}

// Takes the record out of the list before deleting it, under the lock, so no lookup can meet a
// dead one. Handles found through it end here.
ModuleResourceImage::~ModuleResourceImage() {
  if (!registered_) return;
  std::lock_guard<std::mutex> hold(g_mutex);
  std::vector<LinkedImage*>& images = linkedImages();
  for (auto it = images.begin(); it != images.end(); ++it)
    if (*it == registered_) {
      images.erase(it);
      break;
    }
  delete static_cast<LinkedImage*>(registered_);
}

// Counts the bytes from p to the end of the resource around it: 30 bytes into one of 100 gives 70.
// An address in no resource gives 0.
size_t resourceBytesFrom(const void* p) {
  const BYTE* at = static_cast<const BYTE*>(p);
  std::lock_guard<std::mutex> hold(g_mutex);
  auto within = [at](const Resources& r) -> size_t {
    for (const ResourceEntry& e : r.entries)
      if (e.data && at >= e.data && at < e.data + e.size) return size_t(e.data + e.size - at);
    return 0;
  };
  for (const LinkedImage* image : linkedImages())
    if (size_t n = within(image->resources)) return n;
  for (const DataModule* module : dataModules())
    if (size_t n = within(module->resources)) return n;
  return 0;
}

// Records from new are aligned, so their lowest address bit is free to serve as the mark.
bool isDataModule(HMODULE module) { return (reinterpret_cast<ULONG_PTR>(module) & 1) != 0; }

HMODULE loadDataModule(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT    ? ERROR_FILE_NOT_FOUND
                 : errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                    : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st;
  DWORD error = 0;
  auto* module = new DataModule;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else if (platform::ModuleFileImage kind = platform::readModuleFileImage(fd, uint64_t(st.st_size), &module->bytes);
             kind != platform::ModuleFileImage::NotAModule) {
    // A module's file: its linked image, read without loading it; one without resources
    // loads with none, as a DLL without resources does.
    std::string fault;
    if (kind == platform::ModuleFileImage::Damaged ||
        (kind == platform::ModuleFileImage::Found &&
         !parseResourceImage(module->bytes.data(), module->bytes.size(), &module->resources.entries, &fault)))
      error = ERROR_BAD_EXE_FORMAT;
  } else if (static_cast<size_t>(st.st_size) > kLargestDataModule) {
    error = ERROR_BAD_EXE_FORMAT;
  } else {
    module->bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // read may deliver less than asked or be interrupted; an end of file before the expected size
    // shows as a short count below.
    while (done < module->bytes.size()) {
      ssize_t n = read(fd, module->bytes.data() + done, module->bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    std::string fault;
    if (done != module->bytes.size())
      error = ERROR_READ_FAULT;
    else if (!parseResourceImage(module->bytes.data(), module->bytes.size(), &module->resources.entries, &fault))
      error = ERROR_BAD_EXE_FORMAT;
  }
  close(fd);
  if (error) {
    delete module;
    SetLastError(error);
    return nullptr;
  }
  // Locked only now, so slow file access does not hold up other lookups. Until it is inserted,
  // nobody else knows the record.
  std::lock_guard<std::mutex> hold(g_mutex);
  dataModules().insert(module);
  return reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(module) | 1);
}

BOOL freeDataModule(HMODULE module) {
  std::lock_guard<std::mutex> hold(g_mutex);
  DataModule* d = dataModuleOf(module);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Once erased, the handle is unknown, so freeing it twice in a row answers ERROR_INVALID_HANDLE.
  // Pointers into its data end with the delete.
  dataModules().erase(d);
  delete d;
  return TRUE;
}

}  // namespace platform
