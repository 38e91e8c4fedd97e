// The print-token list as the formatter reads it (not exported).
#pragma once

#include <cstddef>

#include "platform/types.h"

// Looks the token `name` (nameLength characters, not terminated) up under the list's
// lock and copies at most `capacity` characters of its value to dest, unterminated.
// Answers the characters copied, or -1 when there is no such token or no token list.
long QvPrintF_CopyTokenValue(const WCHAR* name, size_t nameLength, WCHAR* dest, size_t capacity);
