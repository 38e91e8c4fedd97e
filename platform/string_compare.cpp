/*
 * Compares and upper-cases UTF-16 texts one code unit at a time, without regard to locale. Both
 * case-blind comparisons and CharUpperW go through upperChar, so a change to it alters equality
 * and sort order as well as case. StrCmpLogicalW walks its texts itself because it must take digit
 * runs whole.
 */
#include "platform/string_compare.h"

namespace {

int compare(LPCWSTR a, LPCWSTR b, bool ignoreCase) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  for (;; ++a, ++b) {
    WCHAR x = ignoreCase ? platform::upperChar(*a) : *a, y = ignoreCase ? platform::upperChar(*b) : *b;
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return compare(a, b, false); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return compare(a, b, true); }

LPWSTR CharUpperW(LPWSTR text) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(text);
  if (value < 0x10000) return reinterpret_cast<LPWSTR>(UINT_PTR(platform::upperChar(WCHAR(value))));
  for (WCHAR* p = text; *p; ++p) *p = platform::upperChar(*p);
  return text;
}

int StrCmpLogicalW(LPCWSTR a, LPCWSTR b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  while (*a || *b) {
    if (isDigit(*a) && isDigit(*b)) {
      // Compare the runs by value: without their leading zeros, the longer run is the
      // larger number, and runs of one length compare digit by digit.
      while (*a == u'0') ++a;
      while (*b == u'0') ++b;
      LPCWSTR endA = a, endB = b;
      while (isDigit(*endA)) ++endA;
      while (isDigit(*endB)) ++endB;
      // "a10" against "a9" has runs of 2 and 1 digits, so "a10" is larger. A run of zeros is empty
      // by now and equals any other such run.
      if (endA - a != endB - b) return endA - a < endB - b ? -1 : 1;
      for (; a < endA; ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
      continue;
    }
    // An ended text skips this rule and loses below by its zero; otherwise "a" would sort after
    // "a1".
    if (isDigit(*a) != isDigit(*b) && *a && *b) return isDigit(*a) ? -1 : 1;
    const WCHAR x = platform::upperChar(*a), y = platform::upperChar(*b);
    if (x != y) return x < y ? -1 : 1;
    ++a;
    ++b;
  }
  return 0;
}

namespace platform {

WCHAR upperChar(WCHAR c) {
  if (c >= u'a' && c <= u'z') return (WCHAR)(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (WCHAR)(c - 32);  // Latin-1 letters except the division sign
  if (c == 0xFF) return 0x178;
  return c;
}

}  // namespace platform
