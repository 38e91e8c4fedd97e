// String comparison of the Windows API.
//
// Both compare ordinally, by UTF-16 code unit; lstrcmpiW first maps each character to
// upper case (ASCII and the Latin-1 letters). Answers -1, 0 or 1. A null text sorts
// before every other text, and two null texts compare equal.
#pragma once

#include "platform/types.h"

int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
