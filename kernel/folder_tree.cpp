// Walking a folder tree: deleting files and trees, emptiness and size. Links are entries
// like files: deleted as links, never walked into.
#include "kernel/folder_internal.h"
#include "kernel/folders.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/last_error.h"
#include "platform/string_compare.h"

using qvfolder::forEachEntry;
using qvfolder::isFolderEntry;
using qvfolder::kPathCharacters;
using qvfolder::withSlash;

namespace {

bool readOnly(const WIN32_FIND_DATAW& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0; }

// Works in two passes over folder, which must end in a backslash because entry names are appended
// to it directly. A failed deletion only clears the result; the walk goes on, so one locked file
// does not keep the others from being deleted.
bool deleteMatching(const std::u16string& folder, const WCHAR* pattern, bool recursive) {
  bool all = true;
  forEachEntry(folder, pattern, [&](const WIN32_FIND_DATAW& entry) {
    if (isFolderEntry(entry)) return true;
    const std::u16string path = folder + entry.cFileName;
    // DeleteFileW refuses a read-only file, so that bit alone is cleared first; a file that still
    // can't be deleted keeps its other attributes.
    if (readOnly(entry)) SetFileAttributesW(path.c_str(), entry.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!DeleteFileW(path.c_str())) all = false;
    return true;
  });
  // The sub-folders need a search of their own with "*.*": a pattern such as "*.tmp" would not
  // find a sub-folder named "cache".
  if (recursive)
    forEachEntry(folder, u"*.*", [&](const WIN32_FIND_DATAW& entry) {
      if (isFolderEntry(entry) && !deleteMatching(folder + entry.cFileName + u"\\", pattern, true)) all = false;
      return true;
    });
  return all;
}

// Goes depth first, because RemoveDirectoryW takes only an empty folder. The folder passed in is
// itself left for the caller to remove.
bool deleteTree(const std::u16string& folder) {
  bool all = true;
  forEachEntry(folder, u"*.*", [&](const WIN32_FIND_DATAW& entry) {
    const std::u16string path = folder + entry.cFileName;
    if (readOnly(entry)) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (isFolderEntry(entry)) {
      // When something below could not be deleted, the || skips RemoveDirectoryW, which would fail
      // on the remaining entries anyway.
      if (!deleteTree(path + u"\\") || !RemoveDirectoryW(path.c_str())) all = false;
    } else if (!DeleteFileW(path.c_str())) {
      all = false;
    }
    return true;
  });
  return all;
}

// Each entry overwrites empty and the callback returns it, so the walk goes on only while
// everything seen so far counts as empty. A sub-folder counts as empty when its own walk says so.
bool emptyRecursive(const std::u16string& folder, bool ignoreThumbnails) {
  bool empty = true;
  forEachEntry(folder, u"*.*", [&](const WIN32_FIND_DATAW& entry) {
    if (isFolderEntry(entry))
      empty = emptyRecursive(folder + entry.cFileName + u"\\", ignoreThumbnails);
    else
      empty = ignoreThumbnails && lstrcmpiW(entry.cFileName, u"thumbs.db") == 0;
    return empty;
  });
  return empty;
}

// total is shared by the whole recursion and only ever added to, so the caller must zero it first.
// The first failing sub-folder ends the walk and its error is passed up.
HRESULT treeSize(const std::u16string& folder, ULONGLONG& total) {
  HRESULT hr = S_OK;
  const bool searched = forEachEntry(folder, u"*.*", [&](const WIN32_FIND_DATAW& entry) {
    if (isFolderEntry(entry)) {
      hr = treeSize(folder + entry.cFileName + u"\\", total);
      return SUCCEEDED(hr);
    }
    // The size comes in two 32-bit halves; high 1 and low 5 give 4294967301 bytes. Without the
    // cast the shift would lose the high half.
    total += (ULONGLONG(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    return true;
  });
  // A search that finds no file at all is an empty folder and adds nothing, not an error.
  if (!searched && GetLastError() != ERROR_FILE_NOT_FOUND) return QvHResultFromWin32(LONG(GetLastError()));
  return hr;
}

// The count stops at kPathCharacters, so an overlong text is not read to its end.
bool tooLong(const WCHAR* folder) { return QvStrNLenW(folder, kPathCharacters) >= kPathCharacters; }

}  // namespace

BOOL QvDeleteFiles(const WCHAR* folder, const WCHAR* pattern, BOOL recursive) {
  if (!folder || !pattern) return FALSE;
  return deleteMatching(withSlash(folder), pattern, recursive != FALSE);
}

BOOL QvDeleteDirectoryTree(const WCHAR* folder, BOOL removeFolder) {
  if (!folder) return FALSE;
  bool all = deleteTree(withSlash(folder));
  if (removeFolder) {
    // The walk visits only what lies below folder, so the folder's own read-only attribute is
    // handled here.
    const DWORD attributes = GetFileAttributesW(folder);
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the read-only test, so it is ruled
    // out first.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    if (!RemoveDirectoryW(folder)) all = false;
  }
  return all;
}

BOOL QvIsDirectoryEmpty(const WCHAR* folder) {
  if (!folder || tooLong(folder)) return FALSE;
  bool empty = true;
  // The assignment yields false, which stops the search at the first entry.
  forEachEntry(withSlash(folder), u"*.*", [&](const WIN32_FIND_DATAW&) { return empty = false; });
  return empty;
}

BOOL QvIsDirectoryEmptyRecursive(const WCHAR* folder, BOOL ignoreThumbnails) {
  if (!folder || tooLong(folder)) return FALSE;
  return emptyRecursive(withSlash(folder), ignoreThumbnails != FALSE);
}

HRESULT QvGetDirectorySize(const WCHAR* folder, ULONGLONG* size) {
  // size is checked before folder so that a null folder still leaves a zero in *size.
  if (!size) return E_INVALIDARG;
  *size = 0;
  if (!folder) return E_INVALIDARG;
  return treeSize(withSlash(folder), *size);
}
