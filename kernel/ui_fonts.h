// The library's user-interface fonts by identifier, with their measured sizes.
//
// The fonts 10, 11, 12, 13, 14, 16 and 17 are new copies of those stock fonts made at
// every call (the caller deletes them); 100 to 165 (the identifiers the library knows)
// are made on first request and kept until shut-down, and stay the library's; any other
// identifier is the stock default GUI font. The default face is "MS Shell Dlg 2" from
// Windows XP on ("MS Shell Dlg" before), with TrueType-only output and ClearType quality
// when the system smooths fonts with ClearType (proof quality otherwise); fonts made by
// name take the screen's character set. A font that cannot be made is replaced by the
// stock default GUI font (the stock ANSI fixed font for the Courier fonts 102 and 120),
// and the replacement is kept.
#pragma once

#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

QV_API HFONT QvGetUIFont(INT32 id);
// The size of the digit "0" in a font, measured on its first request: for 100 to 112,
// 120, 129, 130, 134, 140 to 147 and 0 to 17; null for any other identifier. The sizes
// stay until the process ends.
QV_API SIZE* QvGetUIFontSize(INT32 id);
// The character set of the screen's text.
QV_API INT32 QvGetUIFontCharset();
// The extent of "0" in a font, and of a text's first length characters (0 or less: the
// whole text), on the screen's device context. FALSE for a handle that is no font, a
// null text or size, or when no device context can be had.
QV_API BOOL QvGetFontSize(HFONT font, SIZE* size);
QV_API BOOL QvGetTextExtent(HFONT font, const WCHAR* text, INT32 length, SIZE* size);
// Where the ANSI code page is not 1252, gives every child window of the dialog the font
// (null: a copy of the default GUI font that the library keeps for it) and answers
// TRUE; with 1252, or a dialog that is no window, it does nothing and answers FALSE.
QV_API BOOL QvDlgInitFont(HWND dialog, HFONT font);
