// Message composition of the Windows API: FormatMessageW with a message text the caller
// gives (FORMAT_MESSAGE_FROM_STRING).
//
// In the message, "%1" to "%99" insert the arguments, as wide texts unless the insert
// names a conversion: "%1!d!", "%2!08x!" (the conversion grammar of
// platform/wide_format.h; a width or precision from an argument, "*", is refused).
// "%0" ends the message, "%n" is a line break (CR LF), "%r" a CR, "%t" a tab, and '%'
// followed by any other character writes that character ("%%", "%.", "%!", "% ").
#pragma once

#include <cstdarg>

#include "platform/types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

// flags: FORMAT_MESSAGE_FROM_STRING, optionally with FORMAT_MESSAGE_IGNORE_INSERTS
// (inserts are copied as they stand) or FORMAT_MESSAGE_ARGUMENT_ARRAY (arguments is a
// DWORD_PTR array instead of a va_list*); the message's own line breaks are kept (no
// width mask). source is the message text. Answers the characters written (without the
// terminator); 0 with the last error set for other flags (ERROR_INVALID_PARAMETER), a
// malformed insert (ERROR_INVALID_PARAMETER) or a buffer of `size` characters that is
// too small (ERROR_INSUFFICIENT_BUFFER; the buffer then holds an empty text).
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list* arguments);
