// Building and changing Windows paths in caller buffers: trailing backslashes,
// extensions, appended names, folder and root parts, and base folders.
#include <cstring>

#include "kernel/paths.h"
#include "kernel/strings.h"
#include "platform/string_compare.h"

namespace {

const UINT kPathCharacters = 260;

// The length of a path terminated within capacity, or -1 (null, or no terminator).
long lengthWithin(const WCHAR* path, UINT capacity) {
  if (!path) return -1;
  const size_t n = QvStrNLenW(path, capacity);
  return n < capacity ? long(n) : -1;
}

// Copies n characters and a terminator when they fit in capacity; else empties out.
// Answers whether they fit.
bool copyWhole(WCHAR* out, UINT capacity, const WCHAR* text, size_t n) {
  if (!out || !capacity) return false;
  if (n + 1 > capacity) {
    out[0] = 0;
    return false;
  }
  std::memmove(out, text, n * sizeof(WCHAR));
  out[n] = 0;
  return true;
}

bool equalIgnoringCase(const WCHAR* a, const WCHAR* b) { return lstrcmpiW(a, b) == 0; }

}  // namespace

UINT QvAddSlashToPathName(WCHAR* path, UINT capacity) {
  const long n = lengthWithin(path, capacity);
  if (n <= 0) return 0;
  if (path[n - 1] == u'\\') return UINT(n);
  if (UINT(n) + 2 > capacity) return 0;  // no room for the backslash and the terminator
  path[n] = u'\\';
  path[n + 1] = 0;
  return UINT(n + 1);
}

UINT QvRemoveSlashFromPathNameEnd(WCHAR* path, UINT capacity) {
  long n = lengthWithin(path, capacity);
  if (n <= 0) return 0;
  if (path[n - 1] == u'\\') path[--n] = 0;
  return UINT(n);
}

UINT QvAddExtensionToPathName(WCHAR* path, UINT capacity, const WCHAR* extension) {
  const long n = lengthWithin(path, capacity);
  if (n < 0 || !extension) return 0;
  if (*extension == u'.') ++extension;
  WCHAR* dot = QvGetFileNameExtensionPtrW(QvGetFileNamePtrW(path));
  if (*dot == u'.' && equalIgnoringCase(dot + 1, extension)) return UINT(n);
  // "." and the extension over the old extension, within the room the text had left.
  const UINT room = capacity - UINT(n);
  QvStrCopyNW(dot, u".", room);
  QvStrCatW(dot, extension, room);
  return UINT(QvStrLenW(path));
}

UINT QvReplaceExtensionOnPathName(WCHAR* path, UINT capacity, const WCHAR* extension) {
  const long n = lengthWithin(path, capacity);
  if (n < 0 || !extension) return 0;
  WCHAR* name = QvGetFileNamePtrW(path);
  if (!*name) return UINT(n);  // no file name: left alone
  WCHAR* at = QvGetFileNameExtensionPtrW(name);
  UINT position = UINT(at - path);
  // A dot for an extension without one, unless the dot would take the last character
  // that fits.
  if (*extension != u'.' && position + 2 < capacity) path[position++] = u'.';
  QvStrCopyNW(path + position, extension, capacity - position);
  return UINT(QvStrLenW(path));
}

UINT QvAppendToPathName(WCHAR* path, UINT capacity, const WCHAR* name, const WCHAR* extension) {
  const long n = lengthWithin(path, capacity);
  if (n < 0 || !name) return 0;
  if (n > 0) QvAddSlashToPathName(path, capacity);
  if (*name == u'\\') ++name;
  QvStrCatW(path, name, capacity);
  if (extension) QvReplaceExtensionOnPathName(path, capacity, extension);
  return UINT(QvStrLenW(path));
}

UINT QvGetPathNameFromFilePath(const WCHAR* path, WCHAR* out, UINT capacity) {
  if (!out || !capacity) return 0;
  // out may be path itself: it is written only once the folder part is known.
  const size_t n = path ? size_t(QvGetFileNamePtrW(path) - path) : 0;  // up to the last separator
  if (!n) {
    out[0] = 0;
    return 0;
  }
  return copyWhole(out, capacity, path, n) ? UINT(n) : 0;
}

UINT QvGetRootPathFromFilePath(const WCHAR* path, WCHAR* out, UINT capacity) {
  if (!out || !capacity) return 0;
  const WCHAR* end = nullptr;
  if (!path) {
    out[0] = 0;
    return 0;
  }
  if (path[0] == u'\\' && path[1] == u'\\') {
    // "\\server\share\": the backslash after the share closes the root.
    const WCHAR* server = QvStrChrW(path + 2, u'\\');
    if (*server) {
      const WCHAR* share = QvStrChrW(server + 1, u'\\');
      if (*share && share > server + 1) end = share + 1;
    }
  } else {
    const WCHAR* slash = QvStrChrW(path, u'\\');
    if (*slash) end = slash + 1;
  }
  const size_t n = end ? size_t(end - path) : 0;
  if (!n) {
    out[0] = 0;
    return 0;
  }
  return copyWhole(out, capacity, path, n) ? UINT(n) : 0;
}

UINT QvGetFileNameWithoutPathOrExtension(const WCHAR* path, WCHAR* out, UINT capacity) {
  if (!path || !out || !capacity) return 0;
  QvStrCopyNW(out, QvGetFileNamePtrW(path), capacity);
  WCHAR* dot = QvGetFileNameExtensionPtrW(out);
  *dot = 0;
  return UINT(dot - out);
}

HRESULT QvGetBasePathRelative(const WCHAR* a, const WCHAR* b, WCHAR* out, UINT capacity) {
  if (!a || !b || !out || !capacity) return E_INVALIDARG;
  const size_t n = size_t(QvGetFileNamePtrRelative(a, b) - b);
  const bool slash = n > 0 && n < kPathCharacters - 1 && b[n - 1] != u'\\';
  if (n + (slash ? 1 : 0) + 1 > capacity) {
    out[0] = 0;
    return E_FAIL;
  }
  std::memmove(out, b, n * sizeof(WCHAR));  // out may be b itself
  if (slash) out[n] = u'\\';
  out[n + (slash ? 1 : 0)] = 0;
  return S_OK;
}

HRESULT QvReplaceBasePathRelative(const WCHAR* path, const WCHAR* oldBase, const WCHAR* newBase, WCHAR* out,
                                  UINT capacity) {
  if (!path || !oldBase || !newBase || !out || !capacity) return E_INVALIDARG;
  const int oldLength = QvStrLenW(oldBase);
  const size_t newLength = size_t(QvStrLenW(newBase));
  const bool starts = QvStrLenW(path) >= oldLength && QvStrNICmpW(path, oldBase, oldLength) == 0;
  const size_t total = starts ? newLength + size_t(QvStrLenW(path + oldLength)) : 0;
  if (!starts || total + 1 > kPathCharacters || total + 1 > capacity) {
    out[0] = 0;
    return E_FAIL;
  }
  // Built aside, since out may be path or newBase itself.
  WCHAR result[kPathCharacters];
  std::memcpy(result, newBase, newLength * sizeof(WCHAR));
  std::memcpy(result + newLength, path + oldLength, (total - newLength) * sizeof(WCHAR));
  result[total] = 0;
  std::memcpy(out, result, (total + 1) * sizeof(WCHAR));
  return S_OK;
}
