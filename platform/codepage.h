// Code pages of the Windows API: conversion between UTF-16 and 8-bit text.
//
// Two code pages exist here: Windows-1252 (Western European), which is also the ANSI
// code page (CP_ACP) of the process, and UTF-8 (CP_UTF8). There is no double-byte code
// page, so no byte is ever a lead byte. Any other code page answers
// ERROR_INVALID_PARAMETER, as Windows does for a code page that is not installed.
//
// The conversions keep Windows's rules:
//  - a source length of -1 means a zero-terminated text, and the terminator is converted
//    and counted; any other length converts exactly that many units, zeros included, and
//    writes no terminator of its own. A source length of 0 or below -1 fails.
//  - a destination size of 0 answers the size the result needs, writing nothing;
//  - a destination too small fails with ERROR_INSUFFICIENT_BUFFER after writing the
//    whole characters that fit;
//  - a null source, a null destination with a size, a negative size or a destination
//    that overlaps the source fails with ERROR_INVALID_PARAMETER;
//  - a flag the code page does not take fails with ERROR_INVALID_FLAGS;
//  - every failure answers 0 and sets the last error.
// Characters that 1252 cannot hold become the default character ('?' unless the caller
// names another); there is no "best fit" to look-alike letters, so the conversion always
// behaves as with WC_NO_BEST_FIT_CHARS. The five bytes that 1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) read as the control characters of the same number, and those
// characters write back as those bytes, as on Windows. Malformed UTF-8 and unpaired
// surrogates become U+FFFD (one for each maximal ill-formed subsequence), or fail with
// ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS.
#pragma once

#include <string>

#include "platform/types.h"

#define CP_ACP 0
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

// MultiByteToWideChar flags. 1252 takes MB_PRECOMPOSED (its characters are precomposed
// anyway) and MB_ERR_INVALID_CHARS; UTF-8 takes only MB_ERR_INVALID_CHARS. Composite
// and glyph output (MB_COMPOSITE, MB_USEGLYPHCHARS) is not provided and answers
// ERROR_INVALID_FLAGS.
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

// WideCharToMultiByte flags. 1252 takes WC_NO_BEST_FIT_CHARS; UTF-8 takes only
// WC_ERR_INVALID_CHARS and no default character. The composite checks
// (WC_COMPOSITECHECK with WC_DISCARDNS, WC_SEPCHARS, WC_DEFAULTCHAR) are not provided
// and answer ERROR_INVALID_FLAGS.
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif
#define ERROR_NO_UNICODE_TRANSLATION 1113L

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

typedef struct _cpinfo {
  UINT MaxCharSize;                   // the most bytes one character takes
  BYTE DefaultChar[MAX_DEFAULTCHAR];  // what a character the code page lacks becomes
  BYTE LeadByte[MAX_LEADBYTES];       // lead-byte ranges in pairs, ending with two zeros
} CPINFO, *LPCPINFO;

// Answers the characters written (or, with cchWideChar 0, needed).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int cbMultiByte, LPWSTR wideCharStr,
                        int cchWideChar);
// Answers the bytes written (or, with cbMultiByte 0, needed). defaultChar (one byte; null
// for '?') and usedDefaultChar (set TRUE when some character had no byte, else FALSE)
// must be null for UTF-8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int cchWideChar, LPSTR multiByteStr,
                        int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// The ANSI code page: 1252 (a test may make it UTF-8).
UINT GetACP();
// FALSE (ERROR_INVALID_PARAMETER) for an unknown code page or a null record.
BOOL GetCPInfo(UINT codePage, LPCPINFO info);
// FALSE: neither code page has lead bytes. IsDBCSLeadByteEx also sets
// ERROR_INVALID_PARAMETER for an unknown code page.
BOOL IsDBCSLeadByte(BYTE testChar);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
// The next character of an ANSI text: one byte on, staying on the terminator (and on a
// null pointer).
LPSTR CharNextA(LPCSTR current);

namespace platform {
// UTF-16 to UTF-8 and back for the layer's own use at the POSIX boundary (file names,
// library names), with the rules above: unpaired surrogates and malformed bytes become
// U+FFFD. length -1: up to the terminator (excluded).
std::string utf8FromWide(LPCWSTR text, int length = -1);
std::u16string wideFromUtf8(const char* text, int length = -1);
}  // namespace platform

namespace platform {
// Test seam: the ANSI code page that GetACP reports and CP_ACP converts with, 1252 or
// CP_UTF8 (any other value is 1252).
void setAnsiCodePage(UINT codePage);
}  // namespace platform
