// GetDiskFreeSpaceExW over statvfs.
#include "platform/disk_space.h"

#include <errno.h>
#include <sys/statvfs.h>

#include <string>

#include "platform/path_map.h"

namespace {
// While set, the sizes below replace the ones from statvfs; the path must still map and exist.
bool sizesSet = false;
ULONGLONG setFree = 0, setTotal = 0;
}  // namespace

namespace platform {
void setVolumeSizes(ULONGLONG freeForCaller, ULONGLONG total) {
  setFree = freeForCaller;
  setTotal = total;
  sizesSet = true;
}
void clearVolumeSizes() { sizesSet = false; }
}  // namespace platform

BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, ULARGE_INTEGER* freeBytesForCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* freeBytes) {
  std::string posix;
  if (DWORD error = platform::posixPathOf(directoryName ? directoryName : u".", posix)) {
    platform::setFileError(error);
    return FALSE;
  }
  struct statvfs fs;
  if (statvfs(posix.c_str(), &fs) != 0) {
    const DWORD error = platform::win32ErrorOfErrno(errno, posix);
    platform::setFileError(error == ERROR_FILE_NOT_FOUND ? DWORD(ERROR_PATH_NOT_FOUND)
                                                         : error);  // a folder was asked for
    return FALSE;
  }
  // Block counts are in units of f_frsize; f_bsize stands in when a file system reports 0 there.
  const ULONGLONG unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  // f_bavail leaves out the blocks reserved for privileged users. Widening before the
  // multiplication keeps large volumes exact: 1000 blocks of 4096 bytes give 4096000.
  if (freeBytesForCaller) freeBytesForCaller->QuadPart = sizesSet ? setFree : ULONGLONG(fs.f_bavail) * unit;
  if (totalBytes) totalBytes->QuadPart = sizesSet ? setTotal : ULONGLONG(fs.f_blocks) * unit;
  // f_bfree counts the reserved blocks too, so this can exceed the caller's figure.
  if (freeBytes) freeBytes->QuadPart = sizesSet ? setFree : ULONGLONG(fs.f_bfree) * unit;
  return TRUE;
}
