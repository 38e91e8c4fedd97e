// The error handler: HRESULTs turned into the user's messages, with a context sentence
// (what was being done), detail lines gathered along a failing path, translations of
// Win32 and common-dialog errors, and text dumps of exception records and memory.
//
// Messages come from the tables that applications register (at most 32, searched first,
// in registration order) and then from the built-in table. A message is never read as a
// format: only its print tokens ("$(AppName)") are written out, and its '%' conversions
// stand as they are. The context sentence is a format with one argument, the argument
// text; any further conversion in it stands as it is.
//
// The details block is process-wide. The thread that adds its first line owns it until
// it is cleared; other threads may add lines only under the block's last HRESULT. Its
// changes are made under one lock, so lines added from several threads never mix.
#pragma once

#include <cstdarg>

#include "kernel/error_codes.h"
#include "kernel/lang.h"
#include "platform/bstr.h"
#include "platform/exception.h"
#include "platform/export.h"
#include "platform/types.h"

// A row of an application's table: the code and a text reference (an entry of the
// localized string table, a string identifier or a plain text, kernel/lang.h).
struct _qverror_table {
  DWORD hr;
  const WCHAR* text;
};
// A row whose text is a string of a language module, by identifier (below 0x10000).
struct _qverror_table_rcid {
  DWORD hr;
  UINT_PTR id;
};

#define QVERR_MESSAGE_CHARS 2048
#define QVERR_DETAILS_CHARS 8192
#define QVERR_LINK_URL_CHARS 2083
#define QVERR_LINK_TEXT_CHARS 2048

struct _qverrordetails {
  DWORD lastHr;                        // the HRESULT of the last line added
  WCHAR message[QVERR_MESSAGE_CHARS];  // where QvErrorHandler_GetErrorMessage composes
  DWORD ownerThread;                   // the thread of the first line; 0: none yet
  INT32 lineCount;
  WCHAR details[QVERR_DETAILS_CHARS];  // the lines, each ended by "\r\n"
  WCHAR linkUrl[QVERR_LINK_URL_CHARS];
  WCHAR linkText[QVERR_LINK_TEXT_CHARS];
};

// Registers a table that the caller keeps alive, its texts resolved through the kernel's
// language handle as it is now (or through lang). S_OK, or S_FALSE when 32 tables are
// registered (nothing changes).
QV_VISIBLE HRESULT QvErrorHandler_AddErrorTable(const _qverror_table* rows, UINT count);
QV_VISIBLE HRESULT QvErrorHandler_AddErrorTable(HQVLANG lang, const _qverror_table_rcid* rows, UINT count);

// The message of a code, or null when no table has it.
QV_API const WCHAR* QvErrorHandler_GetHresultString(HRESULT hr);
// A value above 0xFFFF is a text and answered as it is; otherwise the context sentence of
// that id, or of id 0 for an id not in the table.
QV_API const WCHAR* QvErrorHandler_GetContextString(const WCHAR* context);
// The context sentence (formatted with the argument, an empty text when null) followed by
// the message, or by "Error 0x... (message missing)" for a code no table has. The text
// lives in the details block until the next composition.
QV_API const WCHAR* QvErrorHandler_GetErrorMessage(const WCHAR* context, HRESULT hr, const WCHAR* argument);
// The composed message and, with detail lines, "\r\n<Details>\r\n" + the lines +
// "\r\n</Details>", as a new BSTR (the caller frees it); null when it cannot be made.
QV_API BSTR QvErrorHandler_ComposeErrorText(const WCHAR* context, HRESULT hr, const WCHAR* argument);

// Clears the whole details block. S_OK.
QV_API HRESULT QvErrorHandler_DetailsInit();
// Adds a line: a text holding '%' or '$' is formatted with the arguments (the caller's
// format) into at most 8191 characters, any other text is taken as it stands. E_POINTER
// for a null text; E_FAIL from another thread than the owner under another HRESULT, or
// when the details would reach 8192 characters.
QV_API HRESULT QvErrorHandler_DetailsAddString(HRESULT hr, const WCHAR* format, ...);
// The link shown with the next message (copies of at most 2082 and 2047 characters).
// E_POINTER when either is null.
QV_API HRESULT QvErrorHandler_DetailsSetHyperlink(const WCHAR* url, const WCHAR* text);
// The block's last HRESULT, line count and owner thread (each optional); the details
// text when there is at least one line, else null.
QV_API const WCHAR* QvErrorHandler_DetailsInfo(DWORD* lastHr, DWORD* lineCount, DWORD* ownerThread);
QV_API HRESULT QvErrorHandler_GetLastError();

QV_API HRESULT QvErrorHandler_TranslateWin32Error(DWORD error);
QV_API HRESULT QvErrorHandler_TranslateCommDlgError(DWORD error);

// Dumps into 8-bit text buffers of size bytes (terminator included); each answers the
// bytes written without the terminator. Addresses print as 16 upper-case hex digits.
// parts: 0x1 the exception line, 0x2 the module line, 0x20 the thread line; 0 all.
QV_API UINT QvErrorHandler_DumpExceptionRecord(char* buffer, UINT size, const char* threadName,
                                               EXCEPTION_POINTERS* pointers, DWORD parts);
QV_API UINT QvErrorHandler_DumpHex(char* buffer, UINT size, const void* address, UINT count);
QV_API UINT QvErrorHandler_DumpHexDWords(char* buffer, UINT size, const void* address, INT32 count);
// One line per pointer-size value: its address, its low 32 bits and, for a value inside
// a mapping, the mapping's base, the offset and the module's file name. *flags: 1 a value
// could not be read, 2 a value lies in a module loaded at or below 0x10000000 (*count
// counts those), 4 one above it.
QV_API UINT QvErrorHandler_DumpStackValues(char* buffer, UINT size, const ULONG_PTR* values, UINT count, DWORD* flags,
                                           DWORD* moduleValues);
QV_API BOOL QvErrorHandler_IsDebuggerPresent();
// Appends text to dest in place (dest must hold both); answers dest.
QV_API WCHAR* QvErrorHandler_AppendText(WCHAR* dest, const WCHAR* text);

// Shows a message with the details and the link of the block (which is then cleared) in
// the custom message box, "Warning: " before it with warning; answers the button that
// closed the box. The message is shown as it stands, never read as a format.
QV_API INT32 QvErrorHandler_MsgBoxText(HWND owner, UINT style, const WCHAR* message, BOOL warning);
// The composed message of context, hr and argument through QvErrorHandler_MsgBoxText; 1
// (IDOK) without showing anything for QV_E_CANCELLED.
QV_API INT32 QvErrorHandler_MsgBox(HWND owner, UINT style, const WCHAR* context, HRESULT hr, const WCHAR* argument,
                                   BOOL warning);
// For an unhandled exception: reports it (the application title and the exception
// report as detail lines under QV_E_EXCEPTION) in a box without owner and answers
// EXCEPTION_EXECUTE_HANDLER; EXCEPTION_CONTINUE_SEARCH for a datatype misalignment,
// under a debugger, or without a record. It shows a dialog, so it runs on an ordinary
// thread: a signal handler hands the record over instead of calling it.
QV_API LONG QvErrorHandler_ExceptionFilter(EXCEPTION_POINTERS* pointers, const char* threadName);
