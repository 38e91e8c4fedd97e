// The library's wrapper of GetNumberFormatW (not exported).
#pragma once

#include "platform/nls.h"

// GetNumberFormatW with negative order 1 (the sign right before the number); a leading
// locale negative sign in the result becomes the standard '-'. Answers what
// GetNumberFormatW answers (characters with the terminator, 0 on failure).
int QvGetNumberFormat(LCID locale, const WCHAR* value, NUMBERFMTW* format, WCHAR* out, int size);
