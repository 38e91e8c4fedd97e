// The formatted print with a fixed number of arguments (not exported).
#pragma once

#include "platform/types.h"

// QvCchPrintF with at most `arguments` arguments: a conversion past them is written as
// it stands and takes nothing, so a text with conversions that it was never given
// values for (a message from a table, a translation) reads no value that is not there.
// With 0 the text is written with its tokens ("$(Name)"), "$$", "%%" and separator
// items only.
HRESULT QvPrintF_Limited(WCHAR* dest, UINT size, UINT* written, const WCHAR* format, unsigned arguments, ...);

#include <cstdarg>
#include <string>

namespace qvprint {
// The formatting rule of the library's showing and setting functions: a text holding
// '%' or '$' is the caller's format, formatted with args into `chars` characters; any
// other text is taken as it stands. Null is an empty text.
std::u16string formattedText(const WCHAR* format, va_list args, size_t chars);
}  // namespace qvprint
