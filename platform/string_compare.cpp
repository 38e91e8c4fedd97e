#include "platform/string_compare.h"

namespace {
WCHAR upper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return (WCHAR)(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (WCHAR)(c - 32);  // Latin-1 letters except the division sign
  if (c == 0xFF) return 0x178;
  return c;
}

int compare(LPCWSTR a, LPCWSTR b, bool ignoreCase) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  for (;; ++a, ++b) {
    WCHAR x = ignoreCase ? upper(*a) : *a, y = ignoreCase ? upper(*b) : *b;
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}
}  // namespace

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return compare(a, b, false); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return compare(a, b, true); }
