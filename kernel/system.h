// Cached tests of the operating system and the display.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// TRUE on the Windows 9x platform; measured once.
QV_API BOOL QvIsWin95();
// TRUE: the library runs only in 64-bit processes.
QV_API BOOL QvIsOS64Bit();
// TRUE when the system's (major, minor, service pack) is at least that of row `id`:
//   0: 9x 4.0   1: 9x 4.1   2: 9x 4.1 with service pack 1 (the argument is not used)
//   3: 9x 0.0   4: NT 4.0   5: NT 5.0   6: NT 5.1   7: NT 6.0   8: NT 6.1   9: NT 6.2
// and any other id as 3; servicePack is the row's service pack otherwise.
QV_API BOOL QvOSVersionOK(DWORD id, WORD servicePack);
// TRUE when the screen has at least 16 bits per pixel; measured once.
QV_API BOOL QvIsHighColor();
// TRUE unless some monitor has fewer than 16 bits per pixel; measured once.
QV_API BOOL QvIsAllMonitorsHighColor();

// Not exported: the same, measured again when forced (or never measured), else cached.
BOOL QvIsHighColorForced(BOOL force);
BOOL QvIsAllMonitorsHighColorForced(BOOL force);

// The operating system's name: "Windows 95", "Windows 98", "Windows 98 SE", "Windows Me",
// "Windows NT", "Windows 2000", "Windows XP", "Windows Vista", "Windows 7" or
// "Windows 8", from 5.0 on followed by " (32-bit)" or " (64-bit)" for an x86 or x64
// system, cut to fit the buffer of cch characters; TRUE. Any other system is written
// "Unknown <platform>-<major>.<minor>" and answered FALSE. With cch below 1 nothing is
// written.
QV_API BOOL QvGetOS(WCHAR* buffer, INT32 cch);
// The text valueName ("CompanyName", "FileVersion", ...) of the file's version
// resource, in its first translation, cut to fit the buffer of cch characters (nothing
// is written for cch below 1). S_OK; QV_E_NOTFOUND, with the buffer unchanged, for every
// failure: no file, no version resource, no translation or no such text.
QV_API HRESULT QvVersion_GetString(const WCHAR* path, const WCHAR* valueName, WCHAR* buffer, INT32 cch);
