/*
 * Answers path queries by building the whole result as a string first, then handing it to one
 * helper that either copies it out or reports the size needed.
 */
#include "platform/file_path.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"

namespace {

DWORD fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Copies text with its terminator when it fits; answers the length, or the size needed.
DWORD answer(const std::u16string& text, LPWSTR buffer, DWORD bufferLength) {
  if (text.size() + 1 > bufferLength) return DWORD(text.size() + 1);
  if (!buffer) return fail(ERROR_INVALID_PARAMETER);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return DWORD(text.size());
}

}  // namespace

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  std::u16string full;
  if (DWORD error = platform::fullWindowsPath(fileName, full)) return fail(error);
  const DWORD n = answer(full, buffer, bufferLength);
  // Only a completed copy answers full.size(), so *filePart is left alone otherwise. For
  // C:\a\b.txt the last backslash is at 4 and the name starts at buffer + 5.
  if (n == full.size() && filePart) {
    const size_t slash = full.rfind(u'\\');
    *filePart = full.back() == u'\\' ? nullptr : buffer + (slash == std::u16string::npos ? 0 : slash + 1);
  }
  return n;
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength) {
  if (!shortPath) return fail(ERROR_INVALID_PARAMETER);
  const std::u16string path(shortPath);  // a copy: longPath may be shortPath
  std::string posix;
  if (DWORD error = platform::posixPathOf(path.c_str(), posix)) return fail(error);
  struct stat st;
  // lstat is the second try, so that a link whose target is gone still counts as existing.
  if (stat(posix.c_str(), &st) != 0 && lstat(posix.c_str(), &st) != 0)
    return fail(platform::win32ErrorOfErrno(errno, posix));
  return answer(path, longPath, bufferLength);
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR begins with its terminator, so it falls back to /tmp just as a relative one
  // does.
  if (!folder || folder[0] != '/') folder = "/tmp";
  std::u16string windows;
  if (DWORD error = platform::windowsPathOf(folder, windows)) return fail(error);
  if (windows.back() != u'\\') windows += u'\\';
  return answer(windows, buffer, bufferLength);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  std::u16string windows;
  if (DWORD error = platform::windowsPathOf("/", windows)) return fail(error);
  return answer(windows, buffer, size);
}
