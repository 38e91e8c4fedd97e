// Numbers as UTF-16 text and back, FOURCC text and small text utilities.
//
// Number texts follow the locale record (kernel/locale_record.h): its digit grouping,
// thousands and decimal separators and leading-zero flag. Before kernel start-up fills
// the record there is no grouping, and decimals are written with '.' and a leading zero.
// Bounded forms ("N") take the destination size in characters, never write past it and
// always terminate within it (a size of 0 writes nothing).
#pragma once

#include "platform/display.h"
#include "platform/export.h"
#include "platform/types.h"

// Locale digit grouping of a numeric text. Characters before the number (up to the first
// '-', '.', digit other than '0', or '0' followed by '.') are copied unchanged; the rest
// must be a plain number (digits, one '.', a leading '-'), else the text ends after
// that prefix. Answers the characters written.
//   QvFormatNumber: no decimals (a fraction is rounded away), locale grouping.
//   QvFormatDecimalNumber: as many decimals as the source has after its last '.',
//     locale decimal separator, no grouping.
//   QvFormatGroupDecimalNumber: `decimals` decimals (0xFFFFFFFF: counted as above),
//     locale grouping and separators.
QV_API UINT QvFormatNumber(const WCHAR* source, WCHAR* dest, UINT size);
QV_API UINT QvFormatDecimalNumber(const WCHAR* source, WCHAR* dest, UINT size);
QV_API UINT QvFormatGroupDecimalNumber(const WCHAR* source, WCHAR* dest, UINT size, UINT decimals);

// Integers as decimal text, optionally grouped (through QvFormatNumber). Answer: the
// characters written. The unbounded forms need 64 characters. The bounded forms write
// nothing but the terminator for a size below 2 and answer 0; a text cut to the size
// answers 0 too, except in QvDWordLongToTextN, which answers the length written.
QV_API UINT QvLongToText(LONG value, WCHAR* dest, BOOL group);
QV_API UINT QvLongToTextN(LONG value, WCHAR* dest, UINT size, BOOL group);
QV_API UINT QvLongLongToText(LONGLONG value, WCHAR* dest, BOOL group);
QV_API UINT QvLongLongToTextN(LONGLONG value, WCHAR* dest, UINT size, BOOL group);
QV_API UINT QvDWordToText(DWORD value, WCHAR* dest, BOOL group);
QV_API UINT QvDWordToTextN(DWORD value, WCHAR* dest, UINT size, BOOL group);
QV_API UINT QvDWordLongToText(ULONGLONG value, WCHAR* dest, BOOL group);
QV_API UINT QvDWordLongToTextN(ULONGLONG value, WCHAR* dest, UINT size, BOOL group);

// A double with `decimals` decimals (at most 9), rounded half up on the magnitude; a
// negative value that rounds to zero shows no sign. Grouped through
// QvFormatGroupDecimalNumber when group is set.
QV_API UINT QvDoubleToText(WCHAR* dest, double value, UINT decimals, BOOL group);
QV_API UINT QvDoubleToTextN(WCHAR* dest, UINT size, double value, UINT decimals, BOOL group);

// Token readers: a value from the front of a text, after white space; *end (optional)
// receives the position where reading stopped. The decimal forms skip the locale
// thousands separator and read the locale decimal separator; the unsigned ones wrap on
// overflow, the signed ones saturate. QvTextToDoubleToken reads locale separators when
// `locale` is set, else ',' as a thousands and '.' as the decimal separator.
QV_API DWORD QvTextToDWordToken(const WCHAR* text, const WCHAR** end);
QV_API ULONGLONG QvTextToDWordLongToken(const WCHAR* text, const WCHAR** end);
QV_API LONG QvTextToLongToken(const WCHAR* text, const WCHAR** end);
QV_API LONGLONG QvTextToLongLongToken(const WCHAR* text, const WCHAR** end);
QV_API DWORD QvHexToDWordToken(const WCHAR* text, const WCHAR** end);
QV_API ULONGLONG QvHexToDWordLongToken(const WCHAR* text, const WCHAR** end);
QV_API double QvTextToDoubleToken(const WCHAR* text, const WCHAR** end, BOOL locale);
// The same, then: a text that does not start with a number (the value is 0 and reading
// stopped on something other than the end or white space) gives `def`; the result is
// clamped to minimum..maximum.
QV_API DWORD QvTextToDWordTokenEx(const WCHAR* text, DWORD def, DWORD minimum, DWORD maximum, const WCHAR** end);
QV_API ULONGLONG QvTextToDWordLongTokenEx(const WCHAR* text, ULONGLONG def, ULONGLONG minimum, ULONGLONG maximum,
                                          const WCHAR** end);
QV_API LONG QvTextToLongTokenEx(const WCHAR* text, LONG def, LONG minimum, LONG maximum, const WCHAR** end);
QV_API LONGLONG QvTextToLongLongTokenEx(const WCHAR* text, LONGLONG def, LONGLONG minimum, LONGLONG maximum,
                                        const WCHAR** end);
QV_API DWORD QvHexToDWordTokenEx(const WCHAR* text, DWORD def, DWORD minimum, DWORD maximum, const WCHAR** end);
QV_API ULONGLONG QvHexToDWordLongTokenEx(const WCHAR* text, ULONGLONG def, ULONGLONG minimum, ULONGLONG maximum,
                                         const WCHAR** end);
QV_API double QvTextToDoubleTokenEx(const WCHAR* text, double def, double minimum, double maximum, const WCHAR** end,
                                    BOOL locale);

// The four bytes of code, lowest first; a byte outside 0x20..0x7E shows as '.'. text
// holds five characters (four and the terminator).
QV_API void QvFourCCToString(DWORD code, WCHAR* text);

// Replace every `from` by `to` in place; answer the text's length.
QV_API UINT QvStringReplaceChars(WCHAR* text, WCHAR from, WCHAR to);
QV_API UINT QvStringReplaceCharsW(WCHAR* text, WCHAR from, WCHAR to);
// Removes leading and trailing white space in place; answers the new length.
QV_API UINT QvStripWhiteSpace(WCHAR* text);
// source without leading and trailing white space, cut to size; answers dest, or null
// when the result is empty (or source is null).
QV_API WCHAR* QvPrepareName(const WCHAR* source, WCHAR* dest, UINT size);
// source with every '&' doubled (so that a menu shows it), cut to size without splitting
// a doubled pair; answers the length written.
QV_API UINT QvFixNameForMenu(WCHAR* dest, const WCHAR* source, UINT size);

// Fits text (a buffer of size characters) into width pixels of the DC, less 2, by
// dropping characters from the end (QvCalcStringEllipsis) or the front
// (QvCalcStringEllipsisFromEnd) and adding "...". A text that already fits is left
// unchanged: QvCalcStringEllipsis answers FALSE then, QvCalcStringEllipsisFromEnd TRUE.
// FALSE, unchanged, when nothing is left to drop or a measurement fails.
QV_API BOOL QvCalcStringEllipsis(HDC dc, WCHAR* text, UINT size, int width);
QV_API BOOL QvCalcStringEllipsisFromEnd(HDC dc, WCHAR* text, UINT size, int width);

// A message with numbered insertions ("%1", "%2", ... taking the arguments in order as
// wide texts, unless an insertion names its conversion: "%1!d!"), through FormatMessageW.
// The message is a format: never pass a text from outside as the message, pass it as
// an argument. Answers the characters written; 0, with an empty text, when the result
// does not fit or an insertion is malformed.
QV_API UINT QvComposeStr(WCHAR* dest, UINT size, const WCHAR* message, ...);
