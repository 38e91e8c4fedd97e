// The system's paths in long form: long and full paths, the temporary folder and a
// module's file and folder.
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "platform/file_path.h"
#include "platform/library.h"

namespace {

const UINT kPathCharacters = 260;

// The long form of out in place, keeping the text as it is when that fails or does not
// fit. Answers the length of out.
DWORD longFormInPlace(WCHAR* out, UINT capacity) {
  const DWORD n = GetLongPathNameW(out, out, capacity);
  return n && n < capacity ? n : DWORD(QvStrLenW(out));
}

}  // namespace

DWORD QvGetLongPathName(const WCHAR* path, WCHAR* out, UINT capacity) {
  if (!path || !out) return 0;
  const DWORD n = GetLongPathNameW(path, out, capacity);
  if ((!n || n > capacity) && out != path) QvStrCopyNW(out, path, capacity);
  return n;
}

DWORD QvGetFullPathName(const WCHAR* path, UINT capacity, WCHAR* out, WCHAR** filePart) {
  if (filePart) *filePart = nullptr;
  if (!path || !out || !capacity) return 0;
  const DWORD n = GetFullPathNameW(path, capacity, out, nullptr);
  if (!n || n >= capacity) {  // failed, or did not fit: nothing usable in out
    out[0] = 0;
    return n;
  }
  const DWORD length = longFormInPlace(out, capacity);
  if (filePart) *filePart = QvGetFileNamePtrW(out);
  return length;
}

BOOL QvQualifyPath(const WCHAR* path, WCHAR* out, UINT capacity) {
  if (!path || !out || !capacity) return FALSE;
  const DWORD n = GetFullPathNameW(path, capacity, out, nullptr);
  if (!n || n >= capacity) {
    out[0] = 0;
    return FALSE;
  }
  const DWORD longForm = GetLongPathNameW(out, out, capacity);
  return longForm < capacity ? TRUE : FALSE;  // 0: no long form, and the short one fits
}

DWORD QvGetTempPath(UINT capacity, WCHAR* out) {
  if (!out || !capacity) return 0;
  const DWORD n = GetTempPathW(capacity, out);
  if (!n || n >= capacity) {
    out[0] = 0;
    return 0;
  }
  return longFormInPlace(out, capacity);
}

DWORD QvGetModuleFileName(HMODULE module, WCHAR* out, UINT capacity) {
  if (!out || !capacity) return 0;
  out[0] = 0;
  // A name cut to 260 characters would name another file: it counts as none.
  WCHAR name[kPathCharacters];
  const DWORD n = GetModuleFileNameW(module, name, kPathCharacters);
  if (!n || n >= kPathCharacters) return 0;
  longFormInPlace(name, kPathCharacters);
  return DWORD(QvStrCopyNW(out, name, capacity));
}

DWORD QvGetModulePath(HMODULE module, WCHAR* out, UINT capacity) {
  if (!out || !capacity) return 0;
  WCHAR name[kPathCharacters];
  if (!QvGetModuleFileName(module, name, kPathCharacters)) {
    out[0] = 0;
    return 0;
  }
  return QvGetPathNameFromFilePath(name, out, capacity);
}
