/*
 * Measures, searches, copies and compares zero-terminated UTF-16 text one code unit at a time,
 * without allocating or keeping state. Searches answer a position in the caller's own text, and
 * its terminator instead of null when nothing is found, so the result can be read at once.
 * QvIsSpaceW and QvIsDigitW decide where the skipping and trimming functions stop, and QvStrCopyNW
 * does the bounded writing for QvStrCatW.
 */
#include "kernel/strings.h"

#include "platform/string_compare.h"

BOOL QvIsSpaceW(WCHAR c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

BOOL QvIsDigitW(WCHAR c) { return c >= u'0' && c <= u'9'; }

WCHAR* QvStrCpyW(WCHAR* dest, const WCHAR* src) {
  WCHAR* d = dest;
  while ((*d++ = *src++) != 0) {
  }
  return dest;
}

int QvStrLenW(const WCHAR* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

size_t QvStrNLenW(const WCHAR* text, size_t max) {
  size_t n = 0;
  if (text)
    while (n < max && text[n]) ++n;
  return n;
}

WCHAR* QvStrCatW(WCHAR* dest, const WCHAR* src, size_t size) {
  size_t n = 0;
  while (n < size && dest[n]) ++n;
  // With no terminator within size, dest is left alone. Appending "cdef" to "ab" with size 5
  // leaves 3 for the copy and gives "abcd".
  if (n < size) QvStrCopyNW(dest + n, src, size - n);
  return dest;
}

namespace {
// lstrcmpW and lstrcmpiW compare ordinally, character by character, so comparing copies
// of the first n characters is comparing the characters one at a time up to n.
int comparePrefixes(const WCHAR* a, const WCHAR* b, int n, int (*compare)(LPCWSTR, LPCWSTR)) {
  for (int i = 0; i < n; ++i) {
    const WCHAR x[2] = {a[i], 0}, y[2] = {b[i], 0};
    int r = compare(x, y);
    // Equal characters with a[i] zero mean both texts end here, so neither is read past its
    // terminator.
    if (r || !a[i]) return r;
  }
  return 0;
}
}  // namespace

int QvStrNCmpW(const WCHAR* a, const WCHAR* b, int n) { return comparePrefixes(a, b, n, lstrcmpW); }
int QvStrNICmpW(const WCHAR* a, const WCHAR* b, int n) { return comparePrefixes(a, b, n, lstrcmpiW); }

const WCHAR* QvStrNextW(const WCHAR* p) { return *p ? p + 1 : p; }

const WCHAR* QvStrPrevW(const WCHAR* start, const WCHAR* p) { return p > start ? p - 1 : start; }

WCHAR* QvStrCopyCharW(WCHAR* dest, const WCHAR* src) {
  *dest = *src;
  return dest + 1;
}

const WCHAR* QvStrChrW(const WCHAR* text, WCHAR c) {
  while (*text && *text != c) ++text;
  return text;
}

const WCHAR* QvStrRChrW(const WCHAR* text, WCHAR c) {
  const WCHAR* found = nullptr;
  for (; *text; ++text)
    if (*text == c) found = text;
  return found ? found : text;
}

const WCHAR* QvStrFindDigitW(const WCHAR* p, BOOL* foundDigit) {
  while (*p && !QvIsDigitW(*p) && !QvIsSpaceW(*p)) ++p;
  if (foundDigit) *foundDigit = QvIsDigitW(*p);
  return p;
}

const WCHAR* QvStrSkipSpaceW(const WCHAR* p) {
  while (QvIsSpaceW(*p)) ++p;
  return p;
}

const WCHAR* QvStrTrimEndW(const WCHAR* text) {
  const WCHAR* end = text;
  // Scans forward, remembering the end of the last non-space; text of white space alone answers
  // its start.
  for (const WCHAR* p = text; *p; ++p)
    if (!QvIsSpaceW(*p)) end = p + 1;
  return end;
}

size_t QvStrCopyNW(WCHAR* dest, const WCHAR* src, size_t size) {
  if (size == 0) return 0;
  size_t n = 0;
  if (src)
    while (n + 1 < size && src[n]) dest[n] = src[n], ++n;
  dest[n] = 0;
  return n;
}

size_t QvStrDigitsW(ULONGLONG v, WCHAR* out) {
  // The largest 64-bit value has 20 digits. The loop runs at least once, so 0 gives "0".
  WCHAR reversed[20];
  size_t n = 0;
  do {
    reversed[n++] = (WCHAR)(u'0' + v % 10);
    v /= 10;
  } while (v);
  for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}
