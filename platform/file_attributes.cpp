/*
 * Translates between Windows file attributes and POSIX modes, times and sizes. The calls that take
 * a path first resolve it into a POSIX path and the Windows name that decides the hidden flag.
 * Queries then go through describeEntry, which hands back an errno value and leaves setting the
 * last error to its caller.
 */
#include "platform/file_attributes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"

namespace {

BOOL failBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

FILETIME fileTime(const struct statx_timestamp& t) {
  struct timespec ts;
  ts.tv_sec = t.tv_sec;
  ts.tv_nsec = t.tv_nsec;
  return platform::fileTimeOf(ts);
}

// The POSIX path of fileName and the name that decides whether it is hidden: its last
// name, or none for a drive's root folder, whatever that folder's POSIX name.
DWORD resolve(LPCWSTR fileName, std::string& posix, std::string& name) {
  std::u16string full;
  if (DWORD error = platform::fullWindowsPath(fileName, full)) return error;
  // A full path of three characters or fewer, such as "C:\", is a root and has no name. The search
  // starts before a trailing backslash, so "C:\a\.b\" yields ".b\" and then ".b".
  std::u16string last = full.size() > 3 ? full.substr(full.find_last_of(u'\\', full.size() - 2) + 1) : u"";
  if (!last.empty() && last.back() == u'\\') last.pop_back();
  name = platform::utf8FromWide(last.c_str(), int(last.size()));
  return platform::posixPathOf(full.c_str(), posix);
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR fileName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The last error has already been set by the call that failed.
  if (!GetFileAttributesExW(fileName, GetFileExInfoStandard, &data)) return INVALID_FILE_ATTRIBUTES;
  return data.dwFileAttributes;
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || !information) return failBool(ERROR_INVALID_PARAMETER);
  std::string posix, name;
  if (DWORD error = resolve(fileName, posix, name)) return failBool(error);
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  int error = 0;
  if (!platform::describeEntry(AT_FDCWD, posix.c_str(), name.c_str(), *data, error))
    return failBool(platform::win32ErrorOfErrno(error, posix));
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::string posix, name;
  if (DWORD error = resolve(fileName, posix, name)) return failBool(error);
  struct stat st;
  // lstat does not follow links, so a link is seen as itself and its target keeps its mode.
  if (lstat(posix.c_str(), &st) != 0) return failBool(platform::win32ErrorOfErrno(errno, posix));
  // Only regular files carry the read-only flag here; anything else succeeds unchanged.
  if (!S_ISREG(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  // Of the attributes only read-only has an effect. Setting it removes every write bit (0644
  // becomes 0444); clearing it gives write permission back to the owner alone (0444 becomes 0644).
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~mode_t(0222);
  else if (!(mode & S_IWUSR))
    mode |= S_IWUSR;
  // An unchanged mode skips chmod, which could fail for a file this user does not own.
  if (mode != (st.st_mode & 07777) && chmod(posix.c_str(), mode) != 0)
    return failBool(platform::win32ErrorOfErrno(errno, posix));
  return TRUE;
}

namespace platform {

DWORD attributesOf(unsigned mode, const char* name) {
  DWORD attributes = 0;
  if (S_ISLNK(mode))
    attributes = FILE_ATTRIBUTE_REPARSE_POINT;
  else if (S_ISDIR(mode))
    attributes = FILE_ATTRIBUTE_DIRECTORY;
  else if (!S_ISREG(mode))
    attributes = FILE_ATTRIBUTE_DEVICE;
  else if (!(mode & S_IWUSR))
    attributes = FILE_ATTRIBUTE_READONLY;
  if (name && name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
    attributes |= FILE_ATTRIBUTE_HIDDEN;
  // The normal attribute stands alone: a writable "a.txt" gets it, while ".rc" with mode 0444 is
  // read-only and hidden.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool describeEntry(int dirFd, const char* path, const char* name, WIN32_FILE_ATTRIBUTE_DATA& data, int& error) {
  struct statx sx;
  // An empty path describes dirFd itself, which statx accepts only with AT_EMPTY_PATH.
  const int flags = *path ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH;
  if (statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    error = errno;
    return false;
  }
  data.dwFileAttributes = attributesOf(sx.stx_mode, name);
  // Not every file system records a creation time; the mask tells, and the last write time stands
  // in.
  data.ftCreationTime = fileTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
  data.ftLastAccessTime = fileTime(sx.stx_atime);
  data.ftLastWriteTime = fileTime(sx.stx_mtime);
  const ULONGLONG size = S_ISREG(sx.stx_mode) ? sx.stx_size : 0;
  // 5 GiB (0x140000000) splits into high 1 and low 0x40000000.
  data.nFileSizeHigh = DWORD(size >> 32);
  data.nFileSizeLow = DWORD(size);
  return true;
}

}  // namespace platform
