// String comparison and case of the Windows API.
//
// lstrcmpW and lstrcmpiW compare ordinally, by UTF-16 code unit; lstrcmpiW first maps
// each character to upper case. Both answer -1, 0 or 1. A null text sorts before every
// other text, and two null texts compare equal. Upper case here is that of ASCII and the
// Latin-1 letters (with U+00FF to U+0178); other characters keep their case.
#pragma once

#include "platform/types.h"

int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// Upper-cases a text in place and answers it; a "pointer" below 0x10000 is one character,
// answered upper-cased in the same form.
LPWSTR CharUpperW(LPWSTR text);

// The shell's logical order of names: runs of digits compare by their value (leading
// zeros do not count, so "a01" and "a1" are equal), a digit sorts before any other
// character, and other characters compare as lstrcmpiW compares them. -1, 0 or 1; a null
// text sorts first.
int StrCmpLogicalW(LPCWSTR a, LPCWSTR b);

namespace platform {
WCHAR upperChar(WCHAR c);
}  // namespace platform
