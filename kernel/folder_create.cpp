// Making folders and free names: folders with their parents, the parent of a folder,
// unique sub-folder names, temporary files and the writability test.
#include "kernel/error_handler.h"
#include "kernel/folder_internal.h"
#include "kernel/folders.h"
#include "kernel/paths.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/last_error.h"

namespace qvfolder {

// Creates folders along a path, shortens a path to its parent, and finds names not yet in use.
// Paths are built as strings and copied to the caller's buffer only when they fit with their
// terminator. The temporary file function claims its name by creating the file, and the
// writability test uses it to make a probe that it then deletes. The sub-folder function only
// proposes a name, so the caller still has to create the folder.
std::u16string withSlash(const WCHAR* path) {
  std::u16string text = path ? path : u"";
  if (text.empty() || text.back() != u'\\') text += u'\\';
  return text;
}

bool isFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace qvfolder

using qvfolder::isFolder;
using qvfolder::kPathCharacters;
using qvfolder::withSlash;

// Succeeds when the folder already exists. Folders made before a failure stay in place.
BOOL QvCreateDirectory(const WCHAR* path, LPSECURITY_ATTRIBUTES security) {
  if (!path) return FALSE;
  WCHAR root[kPathCharacters];
  const UINT rootLength = QvGetRootPathFromFilePath(path, root, kPathCharacters);
  if (rootLength < 3 || !isFolder(root)) return FALSE;
  const std::u16string rest = path + rootLength;
  // An empty component is refused here, before anything has been created.
  if (rest.find(u"\\\\") != std::u16string::npos) return FALSE;
  // One component at a time below the root; a trailing "\" ends the walk.
  std::u16string partial = root;
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = rest.find(u'\\', at);
    if (end == std::u16string::npos) end = rest.size();
    // With root "C:\" and rest "a\b", partial becomes "C:\a" and then "C:\a\b".
    partial.append(rest, at, end - at);
    // A file or a symbolic link in the way is no folder to isFolder, and creating over it fails,
    // so the walk stops there.
    if (!isFolder(partial) && !CreateDirectoryW(partial.c_str(), security)) return FALSE;
    partial += u'\\';
    at = end + 1;
  }
  return TRUE;
}

// Shortens the path in place and keeps the parent's "\": "C:\a\b\" becomes "C:\a\" and "C:\a"
// becomes "C:\". A bare "C:\" has fewer than four characters and is refused, as is text with no
// terminator within capacity.
BOOL QvDirectoryUpOneLevel(WCHAR* path, UINT capacity) {
  if (!path) return FALSE;
  const size_t length = QvStrNLenW(path, capacity);
  if (length < 4 || length >= kPathCharacters || length >= capacity) return FALSE;
  size_t end = length;
  if (path[end - 1] == u'\\') --end;  // the folder's own trailing "\"
  while (end > 0 && path[end - 1] != u'\\') --end;
  if (end == 0) return FALSE;
  path[end] = 0;
  return TRUE;
}

HRESULT QvGetUniqueSubFolder(const WCHAR* parent, const WCHAR* name, WCHAR* out, UINT capacity) {
  if (!parent || !name || !out || capacity < kPathCharacters) return E_INVALIDARG;
  out[0] = 0;
  const std::u16string base = withSlash(parent) + name;
  // The plain name is tried first, then the name with 1, 2 and so on appended directly: "New",
  // "New1", "New2".
  for (UINT n = 0; n <= 65535; ++n) {
    std::u16string candidate = base;
    if (n) {
      WCHAR number[16];
      QvCchPrintF(number, 16, nullptr, u"%u", n);
      candidate += number;
    }
    if (candidate.size() >= capacity) return E_INVALIDARG;
    if (!isFolder(candidate)) {  // a file of that name does not take it
      QvStrCopyNW(out, candidate.c_str(), capacity);
      return S_OK;
    }
  }
  return E_FAIL;
}

// On S_OK the file exists, empty and closed, and the caller has to delete it. The format receives
// the number as its one value.
HRESULT QvCreateTempFileAndNameEx(const WCHAR* folder, const WCHAR* prefix, const WCHAR* suffix, const WCHAR* format,
                                  WCHAR* out, UINT capacity) {
  if (!out || (!folder && !prefix && !suffix)) return E_INVALIDARG;
  if (capacity) out[0] = 0;
  const std::u16string head = (folder ? withSlash(folder) : std::u16string()) + (prefix ? prefix : u"");
  const std::u16string tail = suffix ? suffix : u"";
  std::u16string previous;
  // Unsigned overflow brings n back to 0, which ends the loop.
  for (UINT n = 1; n != 0; ++n) {
    WCHAR number[41];
    QvCchPrintF(number, 41, nullptr, format ? format : u"%d", n);
    // A format whose text does not change with the number would name one file forever.
    if (n > 1 && previous == number) return E_FAIL;
    previous = number;
    const std::u16string name = head + number + tail;
    // This also catches a capacity of 0, for which out is never written.
    if (name.size() >= capacity) return E_INVALIDARG;
    // CREATE_NEW tests and creates in one step, so two callers cannot both obtain the same name.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      QvStrCopyNW(out, name.c_str(), capacity);
      return S_OK;
    }
    const DWORD error = GetLastError();
    // Only a name already taken leads to the next number. Any other error, such as a missing
    // folder, would recur for every name, so it ends the search.
    if (error == ERROR_FILE_EXISTS || error == ERROR_SHARING_VIOLATION) continue;
    const HRESULT hr = QvErrorHandler_TranslateWin32Error(error);
    return FAILED(hr) ? hr : E_FAIL;
  }
  return E_FAIL;
}

// Without a folder, the prefix must carry the path, or the file lands in the current directory.
HRESULT QvCreateTempFileAndName(const WCHAR* prefix, const WCHAR* suffix, WCHAR* out, UINT capacity) {
  return QvCreateTempFileAndNameEx(nullptr, prefix, suffix, nullptr, out, capacity);
}

BOOL QvIsDirectoryWritable(const WCHAR* folder) {
  if (!folder || !isFolder(folder)) return FALSE;
  WCHAR probe[kPathCharacters];
  // Really creating a file also tests permissions, which attributes do not show. A folder path too
  // long for the probe's name answers FALSE too.
  if (QvCreateTempFileAndNameEx(folder, u"~qvw", u".tmp", nullptr, probe, kPathCharacters) != S_OK) return FALSE;
  DeleteFileW(probe);
  return TRUE;
}
