/*
 * Carries out file and folder calls by turning each Windows path into a POSIX one, testing for the
 * refusals that POSIX would not make, and only then changing the file system. Refusals found here
 * leave through two small helpers that set the last error and answer FALSE. Moving tries a rename
 * first and falls back on copying and unlinking when the two names lie on different file systems.
 * Copying uses file handles for the bytes and goes back to paths for the times and the attribute.
 */
#include "platform/file_names.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_attributes.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"

namespace {

BOOL failBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL failErrno(int error, const std::string& posix) { return failBool(platform::win32ErrorOfErrno(error, posix)); }

// unlink and rename go by the folder's permissions, not the file's, so the owner's write bit has
// to be tested here. lstat does not report a symbolic link as a regular file, so a link never
// counts as read-only.
bool readOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

bool isDriveRoot(LPCWSTR path) {
  std::u16string full;
  return platform::fullWindowsPath(path, full) == ERROR_SUCCESS && full.size() == 3;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR fileName) {
  std::string posix;
  if (DWORD error = platform::posixPathOf(fileName, posix)) return failBool(error);
  struct stat st;
  if (lstat(posix.c_str(), &st) != 0) return failErrno(errno, posix);
  if (S_ISDIR(st.st_mode) || readOnlyFile(st)) return failBool(ERROR_ACCESS_DENIED);
  if (!platform::mayDeleteOpenFile(posix.c_str())) return FALSE;
  if (unlink(posix.c_str()) != 0) return failErrno(errno, posix);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if (flags & ~DWORD(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) || !newFileName)
    return failBool(ERROR_INVALID_PARAMETER);
  std::string from, to;
  if (DWORD error = platform::posixPathOf(existingFileName, from)) return failBool(error);
  if (DWORD error = platform::posixPathOf(newFileName, to)) return failBool(error);
  struct stat source, target;
  if (lstat(from.c_str(), &source) != 0) return failErrno(errno, from);
  if (!platform::mayDeleteOpenFile(from.c_str())) return FALSE;
  const bool targetExists = lstat(to.c_str(), &target) == 0;
  // Device and inode together identify a file. A move onto the same file is no replacement: it
  // needs no MOVEFILE_REPLACE_EXISTING and must not use RENAME_NOREPLACE, which would fail with
  // EEXIST.
  const bool sameFile = targetExists && source.st_dev == target.st_dev && source.st_ino == target.st_ino;
  if (targetExists && !sameFile) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return failBool(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode) || readOnlyFile(target))
      return failBool(ERROR_ACCESS_DENIED);
    if (!platform::mayDeleteOpenFile(to.c_str())) return FALSE;
  }
  // Without replacement the kernel refuses an existing target itself, so that one
  // appearing after the test above is not overwritten either.
  const unsigned how = (flags & MOVEFILE_REPLACE_EXISTING) || sameFile ? 0 : RENAME_NOREPLACE;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), how) == 0) return TRUE;
  const int error = errno;
  if (error == EEXIST) return failBool(ERROR_ALREADY_EXISTS);
  if (error != EXDEV) return failErrno(error, to);
  // EXDEV means that the rename would cross file systems. Only a regular file goes on to the copy,
  // so folders and symbolic links stop here even with MOVEFILE_COPY_ALLOWED.
  if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(source.st_mode)) return failBool(ERROR_NOT_SAME_DEVICE);
  if (!CopyFileW(existingFileName, newFileName, (flags & MOVEFILE_REPLACE_EXISTING) ? FALSE : TRUE)) return FALSE;
  if (unlink(from.c_str()) != 0) return failErrno(errno, from);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  DWORD attributes = GetFileAttributesW(existingFileName);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return failBool(ERROR_ACCESS_DENIED);
  HANDLE source = CreateFileW(existingFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  HANDLE target =
      CreateFileW(newFileName, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    // Saved first, because CloseHandle may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(source);
    return failBool(error);
  }
  char buffer[65536];
  DWORD error = ERROR_SUCCESS;
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(source, buffer, sizeof buffer, &read, nullptr)) {
      error = GetLastError();
      break;
    }
    if (!read) break;
    if (!WriteFile(target, buffer, read, &written, nullptr)) {
      error = GetLastError();
      break;
    }
  }
  FILETIME lastWrite;
  if (!error && !GetFileTime(source, nullptr, nullptr, &lastWrite)) error = GetLastError();
  CloseHandle(source);
  CloseHandle(target);
  std::string to;
  platform::posixPathOf(newFileName, to);
  if (!error) {
    // The copy keeps the source's last write time (its access time becomes now).
    struct timespec times[2];
    times[0].tv_nsec = UTIME_NOW;
    times[1] = platform::timespecOf(lastWrite);
    if (utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) error = platform::win32ErrorOfErrno(errno, to);
  }
  if (!error && (attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributesW(newFileName, FILE_ATTRIBUTE_READONLY))
    error = GetLastError();
  // Both handles are closed by now. The target is removed even if it existed before the call,
  // since CREATE_ALWAYS has already emptied it.
  if (error) {
    unlink(to.c_str());
    return failBool(error);
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security) {
  std::string posix;
  if (DWORD error = platform::posixPathOf(pathName, posix)) return failBool(error);
  if (mkdir(posix.c_str(), 0777) != 0) {
    if (errno == EEXIST) return failBool(ERROR_ALREADY_EXISTS);
    // The new name is expected to be absent, so ENOENT from mkdir speaks of a missing parent.
    if (errno == ENOENT) return failBool(ERROR_PATH_NOT_FOUND);
    return failErrno(errno, posix);
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  std::string posix;
  if (DWORD error = platform::posixPathOf(pathName, posix)) return failBool(error);
  if (isDriveRoot(pathName)) return failBool(ERROR_ACCESS_DENIED);
  while (posix.size() > 1 && posix.back() == '/') posix.pop_back();
  // With the trailing slashes gone, lstat sees a symbolic link to a folder as the link itself,
  // which is then refused with ERROR_DIRECTORY; with a slash at the end it would follow the link.
  struct stat st;
  if (lstat(posix.c_str(), &st) != 0) return failErrno(errno, posix);
  if (!S_ISDIR(st.st_mode)) return failBool(ERROR_DIRECTORY);
  if (rmdir(posix.c_str()) != 0)
    return errno == EEXIST || errno == ENOTEMPTY ? failBool(ERROR_DIR_NOT_EMPTY) : failErrno(errno, posix);
  return TRUE;
}
