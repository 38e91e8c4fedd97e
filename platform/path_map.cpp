/*
 * Translates between Windows paths and POSIX paths. Environment variables map drive letters to
 * folders and are read at each lookup, so no mapping is cached. On the way to POSIX,
 * fullWindowsPath first makes a path absolute and resolves its dots, then posixPathOf replaces the
 * drive root by its folder; windowsPathOf goes back by choosing the deepest mapped folder that
 * holds the path. Failures travel as Win32 error codes, and setFileError is the step that stores
 * one as the last error.
 */
#include "platform/path_map.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/codepage.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
char16_t upperLetter(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

template <typename Text>
std::vector<Text> split(const Text& text, typename Text::value_type separator) {
  std::vector<Text> parts;
  size_t start = 0;
  // Runs one past the end so that the last part is emitted as well. Empty parts are dropped:
  // "a//b/" gives "a" and "b".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// "/a/./b/../c//" -> "/a/c"; ".." at the root stays at the root.
std::string normalizePosix(const std::string& path) {
  std::vector<std::string> names;
  for (const std::string& name : split(path, '/')) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  std::string out;
  for (const std::string& name : names) out += "/" + name;
  return out.empty() ? "/" : out;
}

// The root of a full Windows path: "X:\" or "\\server\share" (or less of it).
size_t rootLength(const std::u16string& full) {
  // Expects backslashes between the names, as the searches look for no other separator. For
  // "\\server\share\dir" the answer is 14, which leaves out the backslash after the share.
  if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
    size_t server = full.find(u'\\', 2);
    if (server == std::u16string::npos) return full.size();
    size_t share = full.find(u'\\', server + 1);
    return share == std::u16string::npos ? full.size() : share;
  }
  return full.size() >= 3 ? 3 : full.size();
}

// Fails when no mapped drive holds the working directory or when one of its names has no Windows
// form.
DWORD currentDirectory(std::u16string& out) {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return ERROR_PATH_NOT_FOUND;
  return platform::windowsPathOf(buffer, out);
}

// Resolves the names of `rest` below `root`: "." and ".." (never above the root),
// empty names, a name's single trailing dot, and the last name's trailing dots and
// blanks.
std::u16string resolve(const std::u16string& root, const std::u16string& rest) {
  // Splitting loses a final backslash, so it is remembered here and put back at the end.
  bool trailing = !rest.empty() && rest.back() == u'\\';
  std::vector<std::u16string> names = split(rest, u'\\');
  std::vector<std::u16string> kept;
  for (size_t i = 0; i < names.size(); ++i) {
    std::u16string name = names[i];
    if (name == u".") continue;
    if (name == u"..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    // Only the last name loses all its trailing dots and blanks: "a. ." becomes "a". A name of
    // nothing else, as in "dir\...", vanishes and leaves "dir\".
    if (i + 1 == names.size() && !trailing) {
      while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
      if (name.empty()) {
        trailing = true;
        continue;
      }
    } else if (name.size() >= 2 && name.back() == u'.' && name[name.size() - 2] != u'.') {
      // Inside a path "a.\b" becomes "a\b", while "a..\b" stays as it is.
      name.pop_back();
    }
    kept.push_back(name);
  }
  std::u16string full = root;
  for (size_t i = 0; i < kept.size(); ++i) {
    // A drive root ends in a backslash and a share root does not; the test covers both.
    if (full.back() != u'\\') full += u'\\';
    full += kept[i];
  }
  if (trailing && full.back() != u'\\') full += u'\\';
  return full;
}

}  // namespace

namespace platform {

// The variable is QV_DRIVE_ and the capital letter. Without it C is the root folder and other
// letters are unmapped, which the empty string reports. A mapped folder has no trailing slash
// unless it is "/" itself.
std::string driveFolder(WCHAR letter) {
  if (!isLetter(letter)) return std::string();
  const char name[] = {'Q', 'V', '_', 'D', 'R', 'I', 'V', 'E', '_', char(upperLetter(letter)), '\0'};
  const char* value = std::getenv(name);
  if (!value) return upperLetter(letter) == u'C' ? "/" : std::string();
  if (value[0] != '/') return std::string();  // only an absolute folder maps a drive
  return normalizePosix(value);
}

DWORD fullWindowsPath(LPCWSTR path, std::u16string& full) {
  if (!path) return ERROR_INVALID_PARAMETER;
  if (!*path) return ERROR_INVALID_NAME;
  std::u16string s(path);
  for (char16_t& c : s)
    if (c == u'/') c = u'\\';

  // Device and verbatim paths pass as they are.
  if (s.compare(0, 4, u"\\\\?\\") == 0 || s.compare(0, 4, u"\\\\.\\") == 0) {
    full = s;
    return ERROR_SUCCESS;
  }
  // Checked after the device prefixes, which begin with two backslashes too. The names of server
  // and share belong to the root, so ".." cannot remove them.
  if (s.size() >= 2 && s[0] == u'\\' && s[1] == u'\\') {
    const size_t root = rootLength(s);
    full = resolve(s.substr(0, root), s.substr(root));
    return ERROR_SUCCESS;
  }
  if (s.size() >= 2 && isLetter(s[0]) && s[1] == u':') {
    const std::u16string root = {upperLetter(s[0]), u':', u'\\'};
    if (s.size() >= 3 && s[2] == u'\\') {
      full = resolve(root, s.substr(3));
      return ERROR_SUCCESS;
    }
    // "X:name" goes on from the current directory when that is on drive X, else from
    // the drive's root.
    std::u16string current;
    std::u16string base;
    // Both letters are capitals, so they compare directly. With the current directory "C:\work",
    // "C:name" becomes "C:\work\name"; substr(3) cuts off the drive root.
    if (currentDirectory(current) == ERROR_SUCCESS && current[0] == root[0]) base = current.substr(3);
    if (s.size() > 2) base += u"\\" + s.substr(2);
    full = resolve(root, base);
    return ERROR_SUCCESS;
  }
  std::u16string current;
  // From here the path names no drive, so it cannot be completed without the current directory.
  if (DWORD error = currentDirectory(current)) return error;
  const size_t root = rootLength(current);
  if (s[0] == u'\\')  // the root of the current drive
    full = resolve(current.substr(0, root), s.substr(1));
  else
    full = resolve(current.substr(0, root), current.substr(root) + u"\\" + s);
  return ERROR_SUCCESS;
}

DWORD posixPathOf(LPCWSTR path, std::string& posix) {
  std::u16string full;
  if (DWORD error = fullWindowsPath(path, full)) return error;
  // Share and device paths begin with a backslash and have no drive folder to map to.
  if (full.size() < 3 || full[0] == u'\\') return ERROR_BAD_NETPATH;
  std::string folder = driveFolder(full[0]);
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;
  // Checking starts after the drive root, whose colon would otherwise be refused below.
  const std::u16string rest = full.substr(3);
  for (size_t i = 0; i < rest.size(); ++i) {
    const char16_t c = rest[i];
    if (c < 0x20 || c == u'"' || c == u'*' || c == u':' || c == u'<' || c == u'>' || c == u'?' || c == u'|')
      return ERROR_INVALID_NAME;
    // An unpaired surrogate has no UTF-8 form; replacing it would name another file.
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    // A high surrogate must be followed by a low one; the pair is then skipped together, so a low
    // one met on its own is unpaired.
    if (high && (i + 1 == rest.size() || rest[i + 1] < 0xDC00 || rest[i + 1] > 0xDFFF)) return ERROR_INVALID_NAME;
    if (high)
      ++i;
    else if (low)
      return ERROR_INVALID_NAME;
  }
  posix = folder;
  for (const std::u16string& name : split(rest, u'\\')) {
    // Avoids a double slash when the folder is "/". With D mapped to "/mnt/d", "D:\a\b" becomes
    // "/mnt/d/a/b".
    if (posix.back() != '/') posix += '/';
    posix += utf8FromWide(name.c_str(), int(name.size()));
  }
  // A final backslash is kept as a slash, so the result still names a folder.
  if (!rest.empty() && rest.back() == u'\\' && posix.back() != '/') posix += '/';
  return ERROR_SUCCESS;
}

DWORD windowsPathOf(const std::string& posix, std::u16string& windows) {
  if (posix.empty() || posix[0] != '/') return ERROR_PATH_NOT_FOUND;
  const std::string path = normalizePosix(posix);
  char16_t drive = 0;
  size_t best = 0;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const std::string folder = driveFolder(letter);
    if (folder.empty()) continue;
    // The added slash keeps the folder "/mnt/d" from matching "/mnt/data".
    const bool holds = folder == "/" || path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
    const size_t length = folder == "/" ? 1 : folder.size() + 1;
    // The longest folder wins, and among equals the earlier letter. With C at "/" and D at
    // "/mnt/d", "/mnt/d/x" has lengths 1 and 7 and becomes "D:\x".
    if (holds && length > best) {
      drive = letter;
      best = length;
    }
  }
  if (!drive) return ERROR_PATH_NOT_FOUND;
  std::u16string out = {drive, u':', u'\\'};
  bool first = true;
  // When the path is the mapped folder itself, best counts a slash that is not there and lies one
  // past the end; min keeps substr from throwing.
  for (const std::string& name : split(path.substr(std::min(best, path.size())), '/')) {
    // A name with a backslash would come back as two names, and invalid UTF-8 has no faithful wide
    // form.
    if (!isWindowsNameable(name.c_str())) return ERROR_PATH_NOT_FOUND;
    if (!first) out += u'\\';
    out += wideFromUtf8(name.c_str(), int(name.size()));
    first = false;
  }
  windows = out;
  return ERROR_SUCCESS;
}

bool isWindowsNameable(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '\\') return false;
  // The strict flag makes the conversion answer 0 for invalid UTF-8. The length -1 counts the
  // terminator, so a valid name gives more than 0.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0) > 0;
}

DWORD win32ErrorOfErrno(int error, const std::string& posix) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    // Windows tells a missing file from a missing folder on the way, which ENOENT does not. The
    // parent is looked up: for "/a/b/" that is "/a", for "/x" it is "/", for a bare name the
    // current directory.
    case ENOENT: {
      std::string folder = posix;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      const size_t slash = folder.rfind('/');
      folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
      struct stat st;
      return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EBUSY:
    case ETXTBSY:
      return ERROR_BUSY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// Hands the code back so that a caller can store and return it in one step; ERROR_SUCCESS is
// stored too.
DWORD setFileError(DWORD error) {
  SetLastError(error);
  return error;
}

}  // namespace platform
