// The library's formatted print: UTF-16 printf with locale-aware '$' conversions,
// separator items, fixed point and named tokens.
//
// Grammar, read left to right:
//   "$$" -> '$';  "%%" and "$%" -> '%'
//   "$(Name)"       the value of a registered token; an unknown name, or any name before
//                   kernel start-up created the token list, is written as it stands
//   "$(1234.5)"     an inline number, grouped with the locale separators
//   %[flags][width][.precision][size]conversion, and the same with '$' for grouping:
//     flags  - + space # 0      size  h (16-bit), l and I32 (32-bit), I64, I and ll (64-bit)
//     d i u x X o     integers (32-bit unless a 64-bit size); "$d", "$i", "$u" group digits
//     e E f g G       doubles; "$f" groups, "$g"/"$G" use the locale decimal separator
//     %.Nz / $.Nz     a 32-bit unsigned value divided by 10^N, N decimals (any other 'z'
//                     prints as 'd')
//     c s             a wide character / wide text (h: an 8-bit one, bytes as Latin-1)
//     ':' '*' ','     the locale time, decimal and list separators
//     '!' + ':' '.' ','   the time-code separators;  '&' + ':' '.'  the music-time ones
// A conversion that does not follow this grammar (such as "%n" or "%5:") is written
// as it stands; its argument is still taken, so that later conversions keep theirs, and
// it is never handed to a C formatter. A text from outside the program must therefore
// never be given as the format: pass it as the argument of "%s".
#pragma once

#include <cstdarg>

#include "kernel/error_codes.h"
#include "platform/export.h"
#include "platform/types.h"

// Unbounded: the destination must be large enough. Answer: characters written.
QV_API UINT QvVPrintF(WCHAR* dest, const WCHAR* format, va_list args);
QV_API UINT QvPrintF(WCHAR* dest, const WCHAR* format, ...);

// Bounded to size characters, terminator included; *written (optional) receives the
// length. Answers S_OK, QV_E_BUFFERTOOSMALL when a number, separator item or unknown
// token did not fit, or HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) when a text or a
// conversion longer than 259 characters was cut or dropped. Plain characters that do
// not fit end the text without an error code.
QV_API HRESULT QvNVPrintF(WCHAR* dest, UINT size, UINT* written, const WCHAR* format, va_list args);
QV_API HRESULT QvCchPrintF(WCHAR* dest, UINT size, UINT* written, const WCHAR* format, ...);

// The print tokens: named texts that "$(Name)" writes, kept in one process-wide list that
// kernel start-up creates and shut-down destroys. Names compare without regard to case.
// Registers name with value (a null value is an empty text), replacing a token of that
// name; FALSE when there is no token list or the token cannot be stored (the old token
// of that name is gone then).
QV_API BOOL QvPrintF_AddToken(const WCHAR* name, const WCHAR* value);
// TRUE when a token of that name existed and was removed.
QV_API BOOL QvPrintF_DeleteToken(const WCHAR* name);
// Creates the token list once (a second call changes nothing); S_OK or E_OUTOFMEMORY.
QV_API HRESULT QvPrintF_CreateTokenList();
QV_API HRESULT QvPrintF_DestroyTokenList();
