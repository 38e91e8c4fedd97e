// Moving a folder tree: renamed file by file on one volume, copied and then deleted
// across volumes, with a progress callback for the copy; and the test that every file
// of a tree may be moved.
#include <algorithm>

#include "kernel/error_handler.h"
#include "kernel/folder_internal.h"
#include "kernel/folders.h"
#include "kernel/lang_internal.h"
#include "kernel/lang_table.h"
#include "kernel/paths.h"
#include "platform/file_names.h"
#include "platform/string_compare.h"

using qvfolder::forEachEntry;
using qvfolder::isFolderEntry;
using qvfolder::kPathCharacters;
using qvfolder::withSlash;

namespace {

const HRESULT kCreateFailed = (HRESULT)0x8004E006L;
const HRESULT kFileInUse = (HRESULT)0x8004E16EL;

enum class Mode { Move, Copy, Test };

struct Walk {
  Mode mode;
  UINT* count;
  QVMOVEFOLDERPROC callback;
  void* data;
  ULONGLONG total;  // bytes of the tree, at least 1
  ULONGLONG done = 0;
};

void keep(HRESULT& result, HRESULT failure) {
  if (SUCCEEDED(result)) result = failure;
}

// source and destination end in "\".
HRESULT processTree(Walk& walk, const std::u16string& source, const std::u16string& destination) {
  HRESULT result = S_OK;
  bool stop = false;
  bool any = false;
  forEachEntry(source, u"*.*", [&](const WIN32_FIND_DATAW& entry) {
    any = true;
    const std::u16string from = source + entry.cFileName;
    const std::u16string to = destination + entry.cFileName;
    if (isFolderEntry(entry)) {
      if (walk.mode != Mode::Test && !qvfolder::isFolder(to) && !CreateDirectoryW(to.c_str(), nullptr)) {
        keep(result, QV_E_WRITEFAILED);
        return true;
      }
      const HRESULT hr = processTree(walk, from + u"\\", to + u"\\");
      if (hr == QV_E_CANCELLED || hr == kFileInUse) {
        result = hr;
        return !(stop = true);
      }
      if (FAILED(hr)) keep(result, hr);
      return true;
    }
    const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    switch (walk.mode) {
      case Mode::Move:
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
          if (walk.count) ++*walk.count;
        } else {
          keep(result, QV_E_WRITEFAILED);
        }
        return true;
      case Mode::Copy:
        // A link is not copied through: what it names lies outside the tree.
        if (link || !CopyFileW(from.c_str(), to.c_str(), FALSE)) {
          keep(result, QV_E_WRITEFAILED);
          return true;
        }
        if (walk.count) ++*walk.count;
        if (walk.callback) {
          walk.done += (ULONGLONG(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
          const double percent = std::min(100.0, std::max(0.0, double(walk.done) * 100.0 / double(walk.total)));
          if (FAILED(walk.callback(walk.data, percent, from.c_str()))) {
            result = QV_E_CANCELLED;
            return !(stop = true);
          }
        }
        return true;
      case Mode::Test: {
        if (link) return true;  // a link holds no data of its own to be in use
        HANDLE file = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
          result = kFileInUse;
          return !(stop = true);
        }
        CloseHandle(file);
        return true;
      }
    }
    return true;
  });
  if (stop) return result;
  if (walk.mode == Mode::Move && (!any || SUCCEEDED(result))) RemoveDirectoryW(source.c_str());
  return result;
}

bool sameText(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// The path made full ("." and ".." resolved), or as written when it cannot be.
std::u16string fullPath(const WCHAR* path) {
  WCHAR full[kPathCharacters];
  const DWORD n = QvGetFullPathName(path, kPathCharacters, full, nullptr);
  return n > 0 && n < kPathCharacters ? std::u16string(full, n) : std::u16string(path);
}

std::u16string upper(std::u16string text) {
  CharUpperW(&text[0]);
  return text;
}

}  // namespace

HRESULT QvMoveFolder(const WCHAR* destination, const WCHAR* source, UINT* count, QVMOVEFOLDERPROC callback,
                     void* data) {
  if (count) *count = 0;
  if (!destination || !source) return E_INVALIDARG;
  if (lstrcmpiW(destination, source) == 0) return S_OK;
  const std::u16string to = withSlash(destination);
  const std::u16string from = withSlash(source);
  // Under the source means inside it: the source folder followed by a separator, the
  // two compared as full paths, so that a destination written with ".." is caught too.
  const std::u16string fullTo = withSlash(fullPath(to.c_str())), fullFrom = withSlash(fullPath(from.c_str()));
  if (upper(fullTo).compare(0, fullFrom.size(), upper(fullFrom)) == 0) return QV_E_DESTUNDERSOURCE;

  WCHAR toRoot[kPathCharacters], fromRoot[kPathCharacters];
  if (!QvGetRootPathFromFilePath(to.c_str(), toRoot, kPathCharacters) ||
      !QvGetRootPathFromFilePath(from.c_str(), fromRoot, kPathCharacters))
    return E_FAIL;
  if (!QvCreateDirectory(to.c_str(), nullptr)) return kCreateFailed;
  const bool acrossVolumes = !sameText(toRoot, fromRoot);
  ULONGLONG size = 0;
  if (acrossVolumes) {
    const DWORD freeMegabytes = QvGetDiskFreeSpace(to.c_str(), 1048576);
    QvGetDirectorySize(from.c_str(), &size);
    const double need = double(size / 1048576 + 1);
    if (need * 1.05 > double(freeMegabytes)) return QV_E_DISKFULL;
  }
  if (!QvCreateDirectory(to.c_str(), nullptr)) return kCreateFailed;
  if (!QvIsDirectoryWritable(to.c_str())) return QV_E_WRITEFAILED;
  if (acrossVolumes && callback) {
    const HRESULT hr = callback(data, 0.0, nullptr);
    if (FAILED(hr)) return hr;
  }
  Walk walk{acrossVolumes ? Mode::Copy : Mode::Move, count, callback, data, std::max<ULONGLONG>(size, 1)};
  const HRESULT hr = processTree(walk, from, to);
  if (acrossVolumes) {
    if (SUCCEEDED(hr)) {
      QvDeleteDirectoryTree(from.c_str(), TRUE);
    } else {
      if (count) *count = 0;
      // The source is whole; say what the destination was left holding.
      WCHAR line[1024];
      const WCHAR* places[2] = {from.c_str(), to.c_str()};
      qvlang::fillPlaces(QvGetString(g_qvKernelLang, &qvls_FolderMoveLeftCopy), places, 2, line, 1024);
      QvErrorHandler_DetailsAddString(hr, u"%s", line);
    }
  }
  return hr;
}

HRESULT QvCanMoveFolder(const WCHAR* source) {
  if (!source) return E_INVALIDARG;
  Walk walk{Mode::Test, nullptr, nullptr, nullptr, 1};
  return processTree(walk, withSlash(source), std::u16string());
}
