// What the folder functions share (not exported): paths as texts, and a folder's entries.
#pragma once

#include <string>

#include "platform/file_find.h"
#include "platform/types.h"

namespace qvfolder {

const size_t kPathCharacters = 260;

// The text of a path (empty for null) with one "\" at its end.
std::u16string withSlash(const WCHAR* path);
inline std::u16string withSlash(const std::u16string& path) { return withSlash(path.c_str()); }

// An existing folder (a symbolic link never counts as one).
bool isFolder(const std::u16string& path);
// An entry as a search describes it: a folder, or anything else (files, links, devices).
inline bool isFolderEntry(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
inline bool isDotEntry(const WIN32_FIND_DATAW& entry) {
  const WCHAR* n = entry.cFileName;
  return n[0] == u'.' && (n[1] == 0 || (n[1] == u'.' && n[2] == 0));
}

// Calls visit(entry) for every entry of folder (with its "\") that matches pattern, "."
// and ".." left out, until visit answers false. Answers false when the folder could not
// be searched (the last error says why; ERROR_FILE_NOT_FOUND: nothing matched).
template <typename Visit>
bool forEachEntry(const std::u16string& folder, const WCHAR* pattern, Visit visit) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + pattern).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    if (!isDotEntry(entry) && !visit(entry)) break;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return true;
}

}  // namespace qvfolder
