// SHGetFolderPathW over the XDG folders (see platform/shell_folders.h for the table).
#include "platform/shell_folders.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hresult.h"
#include "platform/path_map.h"

namespace {

// How an entry finds its folder: Home is $HOME itself, Env is the variable's own value or else a
// folder below $HOME, FirstOfList is the first item of a colon-separated list or else a fixed
// folder that needs no $HOME.
enum class Base { Home, Env, FirstOfList };

struct Folder {
  int csidl;
  Base base;
  const char* variable;  // the environment variable that names the folder or list
  const char* fallback;  // below $HOME for Home and Env; an absolute folder for a list
  const char* below;     // appended to a list's first folder
};

// The lookup runs to the end of the table, so of two rows with one csidl the later would win.
const Folder kFolders[] = {
    {CSIDL_DESKTOP, Base::Env, "XDG_DESKTOP_DIR", "Desktop", nullptr},
    {CSIDL_PERSONAL, Base::Env, "XDG_DOCUMENTS_DIR", "Documents", nullptr},
    {CSIDL_MYDOCUMENTS, Base::Env, "XDG_DOCUMENTS_DIR", "Documents", nullptr},
    {CSIDL_MYMUSIC, Base::Env, "XDG_MUSIC_DIR", "Music", nullptr},
    {CSIDL_MYVIDEO, Base::Env, "XDG_VIDEOS_DIR", "Videos", nullptr},
    {CSIDL_DESKTOPDIRECTORY, Base::Env, "XDG_DESKTOP_DIR", "Desktop", nullptr},
    {CSIDL_COMMON_DESKTOPDIRECTORY, Base::FirstOfList, "XDG_DATA_DIRS", "/usr/local/share", "Desktop"},
    {CSIDL_APPDATA, Base::Env, "XDG_CONFIG_HOME", ".config", nullptr},
    {CSIDL_LOCAL_APPDATA, Base::Env, "XDG_DATA_HOME", ".local/share", nullptr},
    {CSIDL_INTERNET_CACHE, Base::Env, "XDG_CACHE_HOME", ".cache", nullptr},
    {CSIDL_COMMON_APPDATA, Base::FirstOfList, "XDG_CONFIG_DIRS", "/etc/xdg", nullptr},
    {CSIDL_MYPICTURES, Base::Env, "XDG_PICTURES_DIR", "Pictures", nullptr},
    {CSIDL_PROFILE, Base::Home, nullptr, nullptr, nullptr},
    {CSIDL_COMMON_DOCUMENTS, Base::FirstOfList, "XDG_DATA_DIRS", "/usr/local/share", "Documents"},
    {CSIDL_COMMON_MUSIC, Base::FirstOfList, "XDG_DATA_DIRS", "/usr/local/share", "Music"},
    {CSIDL_COMMON_PICTURES, Base::FirstOfList, "XDG_DATA_DIRS", "/usr/local/share", "Pictures"},
    {CSIDL_COMMON_VIDEO, Base::FirstOfList, "XDG_DATA_DIRS", "/usr/local/share", "Videos"},
};

// Null and empty values both fail here, so an unset variable and an empty one lead to the same
// fallback.
bool absolute(const char* value) { return value && value[0] == '/'; }

// The POSIX folder of an entry; false when it needs $HOME and there is none.
bool folderOf(const Folder& f, std::string& out) {
  const char* home = getenv("HOME");
  const char* value = f.variable ? getenv(f.variable) : nullptr;
  switch (f.base) {
    case Base::Home:
      if (!absolute(home)) return false;
      out = home;
      return true;
    case Base::Env:
      if (absolute(value)) {
        out = value;
        return true;
      }
      if (!absolute(home)) return false;
      out = std::string(home) + "/" + f.fallback;
      return true;
    // With XDG_DATA_DIRS "/opt/share:/usr/share" and below "Desktop" this gives
    // "/opt/share/Desktop". Later items are never tried: "share:/usr/share" takes the fallback,
    // because its first item is relative.
    case Base::FirstOfList: {
      std::string list = value ? value : "";
      std::string first = list.substr(0, list.find(':'));
      out = absolute(first.c_str()) ? first : f.fallback;
      if (f.below) out += std::string("/") + f.below;
      return true;
    }
  }
  return false;
}

// mkdir -p; 0 or the errno value.
int makeFolders(const std::string& path) {
  // Starting at 1 skips the root, and running up to path.size() makes the last folder too: "/a/b"
  // makes "/a" at 2 and "/a/b" at 4.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  // EEXIST is also the answer for a plain file of that name, so the finished path must still prove
  // to be a folder.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE token, DWORD, LPWSTR path) {
  if (!path || token) return E_INVALIDARG;
  // Emptied before the lookup, so the failures below leave the caller a terminated, empty text.
  path[0] = 0;
  // Drops the flag bits before the lookup: 0x801A becomes 0x1A, CSIDL_APPDATA.
  const int id = csidl & ~CSIDL_FLAG_MASK;
  const Folder* entry = nullptr;
  for (const Folder& f : kFolders)
    if (f.csidl == id) entry = &f;
  if (!entry) return E_INVALIDARG;
  std::string posix;
  if (!folderOf(*entry, posix)) return E_FAIL;
  while (posix.size() > 1 && posix.back() == '/') posix.pop_back();
  if (csidl & CSIDL_FLAG_CREATE)
    if (int error = makeFolders(posix)) return HRESULT_FROM_WIN32(platform::win32ErrorOfErrno(error, posix));
  std::u16string windows;
  // MAX_PATH counts the terminator, so a text of exactly that length is refused rather than cut.
  if (platform::windowsPathOf(posix, windows) != ERROR_SUCCESS || windows.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, windows.c_str(), (windows.size() + 1) * sizeof(WCHAR));
  return S_OK;
}
