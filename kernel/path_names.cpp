// Name parts of Windows paths: the file name, the extension, the shared tail of two
// paths, and the test of a file name.
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "platform/codepage.h"
#include "platform/string_compare.h"

namespace {

bool isSeparator(WCHAR c) { return c == u'\\' || c == u':'; }

bool sameIgnoringCase(WCHAR a, WCHAR b) { return platform::upperChar(a) == platform::upperChar(b); }

bool isInvalidInName(WCHAR c) {
  switch (c) {
    case u'\n':
    case u'\r':
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
      return true;
    default:
      return false;
  }
}

}  // namespace

WCHAR* QvGetFileNamePtrW(const WCHAR* path) {
  if (!path) return nullptr;
  const WCHAR* name = path;
  for (const WCHAR* p = path; *p; ++p)
    if (isSeparator(*p)) name = p + 1;
  return const_cast<WCHAR*>(name);
}

char* QvGetFileNamePtrA(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; p = CharNextA(p))
    if (*p == '\\' || *p == ':') name = p + 1;
  return const_cast<char*>(name);
}

WCHAR* QvGetFileNameExtensionPtrW(const WCHAR* text) {
  if (!text) return nullptr;
  const WCHAR* dot = nullptr;
  const WCHAR* p = text;
  for (; *p; ++p) {
    if (*p == u'.')
      dot = p;
    else if (dot && QvIsSpaceW(*p))
      dot = nullptr;  // white space after the dot: no extension
  }
  return const_cast<WCHAR*>(dot ? dot : p);
}

char* QvGetFileNameExtensionPtrA(const char* text) {
  if (!text) return nullptr;
  const char* dot = nullptr;
  const char* p = text;
  for (; *p; p = CharNextA(p)) {
    if (*p == '.')
      dot = p;
    else if (dot && QvIsSpaceW(WCHAR(static_cast<unsigned char>(*p))))
      dot = nullptr;
  }
  return const_cast<char*>(dot ? dot : p);
}

WCHAR* QvGetFileNamePtrRelative(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return const_cast<WCHAR*>(b);
  const int lengthB = QvStrLenW(b);
  int i = QvStrLenW(a) - 1, j = lengthB - 1;
  while (i >= 0 && j >= 0 && sameIgnoringCase(a[i], b[j])) {
    --i;
    --j;
  }
  if (j < 0) return const_cast<WCHAR*>(b);  // all of b agrees
  // The character of b after the one that differs, or, when a ran out, the last one
  // compared; from there on to the start of the next component.
  int position = j + 1;
  if (position > 0 && position < lengthB) {
    while (position < lengthB && b[position] != u'\\') ++position;
    while (position < lengthB && b[position] == u'\\') ++position;
  }
  return const_cast<WCHAR*>(b + position);
}

BOOL QvValidateFileName(WCHAR* name, BOOL fix) {
  if (!name) return FALSE;
  BOOL valid = TRUE;
  WCHAR* p = name;
  for (; *p; ++p) {
    const bool last = !p[1];
    if (isInvalidInName(*p) || (last && (*p == u' ' || *p == u'.'))) {
      if (!fix) return FALSE;
      *p = u'_';
      valid = FALSE;
    }
  }
  return valid;
}
