// Windows paths in UTF-16 buffers: taking them apart, building them, testing names,
// querying files, matching wildcards and shortening paths and byte counts for display.
//
// The separators of a path are "\" and ":": the file-name part is what follows the last
// of them ("/" is no separator here, except in the path ellipsis). An extension is the
// text from the last "." of the text examined, unless white space follows that dot (the
// text then has none, and its extension pointer is its end); a final dot is an empty
// extension. Functions that write take the buffer and its capacity in characters, copy
// with truncation and never allocate; those that answer lengths answer 0 for input they
// cannot handle (null, empty, not terminated within the capacity, no room). Files are
// reached through the platform's drive mapping (platform/path_map.h).
#pragma once

#include "platform/com.h"
#include "platform/display.h"
#include "platform/export.h"
#include "platform/file_io.h"
#include "platform/types.h"
#include "platform/window.h"

// Name parts: pointers into the argument (null for a null text).
QV_API WCHAR* QvGetFileNamePtrW(const WCHAR* path);
QV_API char* QvGetFileNamePtrA(const char* path);
QV_API WCHAR* QvGetFileNameExtensionPtrW(const WCHAR* text);
QV_API char* QvGetFileNameExtensionPtrA(const char* text);
// The start of the path component of b from which a and b agree to their ends, compared
// without case: for an old and a new full path of one file, where the new base folder
// ends.
QV_API WCHAR* QvGetFileNamePtrRelative(const WCHAR* a, const WCHAR* b);

// Building paths; each answers the new length.
QV_API UINT QvAddSlashToPathName(WCHAR* path, UINT capacity);
QV_API UINT QvRemoveSlashFromPathNameEnd(WCHAR* path, UINT capacity);
// The extension (with or without its dot) over the file name's own, unless that is the
// same without case.
QV_API UINT QvAddExtensionToPathName(WCHAR* path, UINT capacity, const WCHAR* extension);
QV_API UINT QvReplaceExtensionOnPathName(WCHAR* path, UINT capacity, const WCHAR* extension);
// path + "\" + name (less one leading "\"), then the extension (if not null) in place of
// the appended part's.
QV_API UINT QvAppendToPathName(WCHAR* path, UINT capacity, const WCHAR* name, const WCHAR* extension);
// The folder part with its last "\" or ":"; 0 with an empty out when there is no
// separator or when out cannot hold the folder part.
QV_API UINT QvGetPathNameFromFilePath(const WCHAR* path, WCHAR* out, UINT capacity);
// The root with its "\": "C:\", "dir\", or for "\\server\share\..." the server and share
// with the backslash after the share; 0 with an empty out when the root has no closing
// backslash or out cannot hold it.
QV_API UINT QvGetRootPathFromFilePath(const WCHAR* path, WCHAR* out, UINT capacity);
QV_API UINT QvGetFileNameWithoutPathOrExtension(const WCHAR* path, WCHAR* out, UINT capacity);
// TRUE for a valid file name: none of line feed, carriage return, '"', '*', '/', ':',
// '<', '>', '?', '\', '|', and no blank or '.' at the end (an empty name is valid). With
// fix, every invalid character becomes '_' and the answer is FALSE when any was found.
QV_API BOOL QvValidateFileName(WCHAR* name, BOOL fix);
// b cut where it starts to agree with a (QvGetFileNamePtrRelative), with a trailing "\";
// E_FAIL when out is too small.
QV_API HRESULT QvGetBasePathRelative(const WCHAR* a, const WCHAR* b, WCHAR* out, UINT capacity);
// newBase + the rest of path after oldBase (compared without case), within 260
// characters; E_FAIL, with an empty out, when path does not start with oldBase or the
// result does not fit.
QV_API HRESULT QvReplaceBasePathRelative(const WCHAR* path, const WCHAR* oldBase, const WCHAR* newBase, WCHAR* out,
                                         UINT capacity);

// System paths, each in its long form where that can be had (else as it is).
QV_API DWORD QvGetLongPathName(const WCHAR* path, WCHAR* out, UINT capacity);
QV_API DWORD QvGetFullPathName(const WCHAR* path, UINT capacity, WCHAR* out, WCHAR** filePart);
QV_API BOOL QvQualifyPath(const WCHAR* path, WCHAR* out, UINT capacity);
QV_API DWORD QvGetTempPath(UINT capacity, WCHAR* out);
// A null module is the program. 0 with an empty out when the name does not fit 260
// characters or the module has no file.
QV_API DWORD QvGetModuleFileName(HMODULE module, WCHAR* out, UINT capacity);
QV_API DWORD QvGetModulePath(HMODULE module, WCHAR* out, UINT capacity);

// Files.
// TRUE for an existing file that is no folder or device (with notHidden, not hidden).
QV_API BOOL QvDoesFileExist(const WCHAR* path, BOOL notHidden);
QV_API BOOL QvIsFileWritable(const WCHAR* path);
// The last write time as DOS time (high 16 bits) and date (low 16 bits), in local time or
// UTC; 0 when the file cannot be opened for reading.
QV_API DWORD QvDosGetDateTime(const WCHAR* path);
QV_API DWORD QvDosGetDateTimeUTC(const WCHAR* path);
// The local time now: dateTime[0] = month << 24 | day << 16 | year, dateTime[1] =
// hour << 24 | minute << 16 | second << 8 | hundredths.
QV_API HRESULT QvGetDateTime(DWORD* dateTime);
QV_API HRESULT QvGetFileSizeByName(const WCHAR* path, ULONGLONG* size);
// TRUE when the open file starts with "MZ" and names a "PE\0\0" header that lies in the
// file; *machine and *characteristics (optional) receive the header's fields. Every offset
// it reads from the file is checked against the bytes read; the file pointer is left at 0.
QV_API BOOL QvIsFileExecutable(HANDLE file, DWORD* machine, WORD* characteristics);
// S_OK for an executable, 0x8004E00B for another file, or the open failure.
QV_API HRESULT QvGetFileExecutableInfo(const WCHAR* path, DWORD* machine, WORD* characteristics);
QV_API BOOL QvReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
QV_API HRESULT QvReadIStream(IStream* stream, void* buffer, ULONG size, ULONG* read);
// Names in the shell's logical order (numbers by value): -1, 0 or 1.
QV_API int QvFilenameLogicalCompare(const WCHAR* a, const WCHAR* b);
// TRUE when name matches pattern: "?" is any one character; "*" skips up to the first "."
// or the first character equal to the one after the star, without backtracking (so
// "*.wav" does not match "a.b.wav"); a name may end in one "." that the pattern lacks.
QV_API BOOL QvIsMatchWildCard(const WCHAR* pattern, const WCHAR* name);

// Display: widths in pixels of the DC's text.
// The path, its folder part shortened with "..." when the whole is wider than width.
QV_API HRESULT QvCalcPathEllipsisEx(HDC dc, const WCHAR* path, WCHAR* out, UINT capacity, int width);
// The same in place; FALSE (and nothing changed) for a path that does not end within its
// capacity.
QV_API BOOL QvCalcPathEllipsis(HDC dc, WCHAR* path, UINT capacity, int width);
// mode 0: the file-name part; 1: the path ellipsis; 2: the file-name part shortened at its
// end; 3: nothing; 4: the whole path shortened at its end. E_INVALIDARG for a null path or
// out, or another mode.
QV_API HRESULT QvFilenameFormat(HDC dc, int width, const WCHAR* path, WCHAR* out, UINT capacity, int mode);
// The same for a control's font and client width less margin (at least 0), on the screen's
// DC; E_FAIL without a DC.
QV_API HRESULT QvCalcPathEllipsisExCtl(HWND control, const WCHAR* path, WCHAR* out, UINT capacity, int margin);
// QvFilenameFormat for a control's font and client width less 4 (at least 0): a null
// control answers 0x0004E001, no DC E_FAIL.
QV_API HRESULT QvFilenameFormatForCtl(HWND control, const WCHAR* path, WCHAR* out, UINT capacity, int mode);
// QvFilenameFormat in a font on the screen's DC (a negative width counts as 0).
QV_API HRESULT QvFilenameFormatForWidth(HFONT font, int width, const WCHAR* path, WCHAR* out, UINT capacity, int mode);
// Byte counts: below 1024 as a number ("%d", or "%d bytes" for the second form), else with
// two decimals and the locale decimal separator, without grouping, as KB (/1024), MB
// (/1024000) or GB (/1024000000), with or without a blank before the unit. out holds 32
// characters. Answer: the characters written.
QV_API UINT QvGetByteSizeText(ULONGLONG bytes, WCHAR* out);
QV_API UINT QvGetByteSizeTextWithSpace(ULONGLONG bytes, WCHAR* out);
QV_API UINT QvGetByteSizeText2(ULONGLONG bytes, WCHAR* out);

// Without callers in the library, part of the same interface.
QV_API BOOL QvDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                              LPDWORD returned, LPOVERLAPPED overlapped);
// A value at or below 0 unchanged, otherwise its low 16 bits with 0x80070000.
QV_API HRESULT QvHResultFromWin32(LONG error);
// Upper-cases the text in place; answers it.
QV_API WCHAR* QvStrUpperW(WCHAR* text);
// The size of an open file; 0 when it cannot be had.
QV_API ULONGLONG QvGetFileSize64(HANDLE file);
QV_API BOOL QvIsDirectory(const WCHAR* path);
// The path, or when it does not fit the control's client rectangle (its right edge less
// margin, laid out with word breaks in the control's font) the first of its heads that
// fits: head - 1 characters, "...\" and the file name, the head starting at the length
// less 3 and halved while above 1; else the whole path. E_INVALIDARG for a capacity below
// 260 or a negative margin, E_UNEXPECTED without a DC.
QV_API HRESULT QvCalcPathEllipsisFitCtl(HWND control, const WCHAR* path, WCHAR* out, UINT capacity, int margin);
