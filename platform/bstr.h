// BSTR texts of the Windows API: a UTF-16 text after a 32-bit count of its bytes, with a
// terminator, so that the text reads as a plain terminated text too.
#pragma once

#include "platform/types.h"

typedef WCHAR* BSTR;

// A new BSTR of length characters, copied from text when it is not null (else zeroed);
// null when it cannot be allocated.
BSTR SysAllocStringLen(const WCHAR* text, UINT length);
BSTR SysAllocString(const WCHAR* text);
// Frees a BSTR (null does nothing).
void SysFreeString(BSTR text);
// The characters of a BSTR (0 for null).
UINT SysStringLen(BSTR text);
