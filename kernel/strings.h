// The small UTF-16 string helpers that the library's text functions share.
//
// Not exported. Texts are counted in UTF-16 code units; "white space" is the Unicode
// White_Space set of the Basic Multilingual Plane (QvIsSpaceW).
#pragma once

#include "platform/types.h"

BOOL QvIsSpaceW(WCHAR c);
BOOL QvIsDigitW(WCHAR c);

// Copies src up to and including its terminator; answers dest.
WCHAR* QvStrCpyW(WCHAR* dest, const WCHAR* src);
// Length in characters; 0 for a null text.
int QvStrLenW(const WCHAR* text);
// Length in characters, at most max: max when no terminator lies within the first max
// characters (0 for a null text).
size_t QvStrNLenW(const WCHAR* text, size_t max);
// Appends src to dest, cut so that dest (with its terminator) stays within size
// characters; answers dest.
WCHAR* QvStrCatW(WCHAR* dest, const WCHAR* src, size_t size);
// Compares at most the first n characters, as lstrcmpW / lstrcmpiW would compare copies
// of them; n below 0 compares equal.
int QvStrNCmpW(const WCHAR* a, const WCHAR* b, int n);
int QvStrNICmpW(const WCHAR* a, const WCHAR* b, int n);
// The next position, staying on the terminator.
const WCHAR* QvStrNextW(const WCHAR* p);
// The previous position, not before start.
const WCHAR* QvStrPrevW(const WCHAR* start, const WCHAR* p);
// Copies one character; answers the destination position after it.
WCHAR* QvStrCopyCharW(WCHAR* dest, const WCHAR* src);
// First / last occurrence of c, or the terminator.
const WCHAR* QvStrChrW(const WCHAR* text, WCHAR c);
const WCHAR* QvStrRChrW(const WCHAR* text, WCHAR c);
// Advances to the first digit or white space (or the terminator); *foundDigit tells
// whether it stopped on a digit.
const WCHAR* QvStrFindDigitW(const WCHAR* p, BOOL* foundDigit);
const WCHAR* QvStrSkipSpaceW(const WCHAR* p);
// The position after the last character that is not white space.
const WCHAR* QvStrTrimEndW(const WCHAR* text);
// The decimal digits of v (no terminator); answers how many.
size_t QvStrDigitsW(ULONGLONG v, WCHAR* out);
// Copies at most size - 1 characters of src and terminates (size 0 writes nothing);
// answers the characters copied.
size_t QvStrCopyNW(WCHAR* dest, const WCHAR* src, size_t size);
