// Pointer readability test of the Windows API.
#pragma once

#include "platform/types.h"

// TRUE when any of the `bytes` bytes at p cannot be read (a null p included); 0 bytes
// are always readable. The process's own memory map is asked, so an unmapped or
// unreadable page answers TRUE instead of faulting.
BOOL IsBadReadPtr(LPCVOID p, UINT_PTR bytes);
