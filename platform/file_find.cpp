/*
 * Runs a folder search over a snapshot. FindFirstFileW splits the path into folder and pattern,
 * reads the whole folder, keeps the matching entries sorted in a FindObject and returns the first
 * one. FindNextFileW then only steps an index through that stored list, so later changes to the
 * folder do not show up in a running search. FindClose ends the search and gives up its handle.
 */
#include "platform/file_find.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/path_map.h"
#include "platform/string_compare.h"

namespace {

struct Entry {
  std::u16string name;
  WIN32_FILE_ATTRIBUTE_DATA data;
};

struct FindObject : platform::KernelObject {
  std::vector<Entry> entries;
  std::mutex lock;  // guards next
  // Index of the entry to return next; it stops at entries.size(), so calls after the end keep
  // answering ERROR_NO_MORE_FILES.
  size_t next = 0;
  bool closedByCloseHandle() const override { return false; }
};

HANDLE failHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

void fill(const Entry& entry, LPWIN32_FIND_DATAW out) {
  // The zeroing also terminates cFileName: at most MAX_PATH - 1 units are copied below, and a
  // longer name is cut there.
  std::memset(out, 0, sizeof *out);
  out->dwFileAttributes = entry.data.dwFileAttributes;
  out->ftCreationTime = entry.data.ftCreationTime;
  out->ftLastAccessTime = entry.data.ftLastAccessTime;
  out->ftLastWriteTime = entry.data.ftLastWriteTime;
  out->nFileSizeHigh = entry.data.nFileSizeHigh;
  out->nFileSizeLow = entry.data.nFileSizeLow;
  const size_t n = std::min(entry.name.size(), size_t(MAX_PATH - 1));
  std::copy(entry.name.begin(), entry.name.begin() + n, out->cFileName);
}

bool equalIgnoringCase(WCHAR a, WCHAR b) { return platform::upperChar(a) == platform::upperChar(b); }

// "*" any run, "?" one character; backtracks to the last star.
bool wildcardMatch(const std::u16string& pattern, const std::u16string& name) {
  // On a mismatch the last star takes one more character and matching restarts just after it.
  // "*.wav" on "a.b.wav": the dot at index 1 matches, "b" against "w" fails, resume moves to 2 and
  // then 3, and ".wav" matches from there. Only the last star needs retrying, so two saved indexes
  // are enough.
  size_t p = 0, n = 0, star = std::u16string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && equalIgnoringCase(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (star != std::u16string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

std::u16string upper(std::u16string s) {
  for (char16_t& c : s) c = platform::upperChar(c);
  return s;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!findData) return failHandle(ERROR_INVALID_PARAMETER);
  std::u16string full;
  if (DWORD error = platform::fullWindowsPath(fileName, full)) return failHandle(error);
  const size_t slash = full.rfind(u'\\');
  if (slash == std::u16string::npos || slash + 1 == full.size()) return failHandle(ERROR_FILE_NOT_FOUND);
  const std::u16string pattern = full.substr(slash + 1);
  for (char16_t c : pattern)
    if (c < 0x20 || c == u'"' || c == u':' || c == u'<' || c == u'>' || c == u'|')
      return failHandle(ERROR_INVALID_NAME);
  // A drive's root keeps its backslash: "C:\*.wav" has its slash at 2 and gives "C:\", while
  // "C:\dir\*.wav" gives "C:\dir".
  const std::u16string folder = full.substr(0, slash < 3 ? 3 : slash);
  std::string posix;
  if (DWORD error = platform::posixPathOf(folder.c_str(), posix)) return failHandle(error);

  const int dirFd = open(posix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    const int error = errno;
    return failHandle(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                          : platform::win32ErrorOfErrno(error, posix));
  }
  DIR* dir = fdopendir(dirFd);
  if (!dir) {
    const int error = errno;
    close(dirFd);
    return failHandle(platform::win32ErrorOfErrno(error, posix));
  }
  auto search = std::make_shared<FindObject>();
  std::vector<std::string> names;
  if (folder.size() > 3) names = {".", ".."};  // a drive's root lists neither
  while (dirent* e = readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  for (const std::string& name : names) {
    if (!platform::isWindowsNameable(name.c_str())) continue;
    Entry entry;
    entry.name = platform::wideFromUtf8(name.c_str());
    if (!platform::matchesFindPattern(pattern, entry.name)) continue;
    int error = 0;
    // The name is resolved against the open folder, so dirFd must stay open until this loop ends;
    // closedir closes it too.
    if (!platform::describeEntry(dirFd, name.c_str(), name.c_str(), entry.data, error)) continue;  // gone since
    search->entries.push_back(entry);
  }
  closedir(dir);
  // "." sorts before ".." by length, and both before all other names. The sort is stable, so names
  // that differ only in case keep the order in which they were read.
  std::stable_sort(search->entries.begin(), search->entries.end(), [](const Entry& a, const Entry& b) {
    const bool dotsA = a.name == u"." || a.name == u"..", dotsB = b.name == u"." || b.name == u"..";
    if (dotsA || dotsB) return dotsA && (!dotsB || a.name.size() < b.name.size());
    return upper(a.name) < upper(b.name);
  });
  if (search->entries.empty()) return failHandle(ERROR_FILE_NOT_FOUND);
  fill(search->entries[0], findData);
  search->next = 1;
  SetLastError(ERROR_SUCCESS);
  return platform::openHandle(search);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
  std::shared_ptr<FindObject> search = platform::handleObject<FindObject>(find);
  if (!search) return FALSE;
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held across the read and the step of next, so that threads sharing one search handle each get
  // a different entry.
  std::lock_guard<std::mutex> guard(search->lock);
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  fill(search->entries[search->next++], findData);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!platform::handleObject<FindObject>(find)) return FALSE;
  return platform::closeHandle(find) ? TRUE : FALSE;
}

namespace platform {

bool matchesFindPattern(const std::u16string& pattern, const std::u16string& name) {
  if (pattern == u"*" || pattern == u"*.*") return true;
  // "abc." is matched as "abc" against names without a dot, so it finds "ABC" but not "abc.txt".
  // The patterns "." and ".." are exempt and match literally.
  if (pattern.size() > 1 && pattern.back() == u'.' && pattern != u"..") {
    if (name.find(u'.') != std::u16string::npos) return false;
    return wildcardMatch(pattern.substr(0, pattern.size() - 1), name);
  }
  return wildcardMatch(pattern, name);
}

}  // namespace platform
