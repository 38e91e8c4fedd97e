// Message boxes: the system's box with the owner chosen and the box centred on it, and
// the library's own box built from a template in memory, with button sets of its own, a
// details section, a "do not show again" check box and a hyperlink line.
//
// An application registers its instance, main window and title once
// (QvMsgBoxSetAppData); every box then passes first through the hook it may install.
// The built-in no-UI hook answers each box with its default button and hands its text
// to a logger instead of showing it.
//
// Owner of every box: 0 is the last active popup of the registered main window (none
// without one), QV_MSGBOX_NOOWNER (-1) no owner, any other window itself. The F forms
// format a text that holds '%' or '$' with their arguments (the caller's format) into
// 2048 characters and take any other text as it stands; the NoF forms never read their
// text as a format.
#pragma once

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/message_box.h"
#include "platform/types.h"

#define QV_MSGBOX_NOOWNER ((HWND)(INT_PTR)-1)
// A hook's answer that lets the box be shown after all.
#define QV_MSGBOX_SHOW 0xFFFFFFFF

// The custom box's own buttons and style bits beside the system's.
#define QV_IDYESTOALL 100
#define QV_IDDELETE 101
#define QV_IDNOTOALL 102
#define QV_MB_YESNOCANCELYESTOALL 10
#define QV_MB_YESNODELETE 11
#define QV_MB_YESNOCANCELNOTOALL 12
#define QV_MB_YESNOCANCELALL 13
#define QV_MB_CHECKBOX 0x1000
#define QV_MB_DETAILS 0xC000

// The hook every box passes through first: its data, the owner, the text, the title
// (null for the application's) and the style. QV_MSGBOX_SHOW shows the box; any other
// answer is the box's result.
typedef INT32 (*QVMSGBOXHOOK)(ULONGLONG data, HWND owner, const WCHAR* text, const WCHAR* title, UINT style);
// The no-UI hook's logger.
typedef void (*QVMSGBOXLOGGER)(const WCHAR* text);

// Clears the application data and stores these with the calling thread, the only one
// that may change the hook from then on. The title keeps at most 127 characters. 1.
QV_API INT32 QvMsgBoxSetAppData(HINSTANCE instance, HWND mainWindow, const WCHAR* title);
// From the application thread: sets the hook and the data passed to it (all 64 bits);
// 1, or 0 from another thread.
QV_API INT32 QvMsgBoxSetHook(QVMSGBOXHOOK hook, ULONGLONG data);
// From the application thread: a logger installs the no-UI hook; null removes it when it
// is the hook installed. 1, or 0 from another thread.
QV_API INT32 QvMsgBoxSetNoUIHook(QVMSGBOXLOGGER logger);

QV_API INT32 QvMessageBox(HWND owner, const WCHAR* text, const WCHAR* title, UINT style);
QV_API INT32 QvMsgBoxF(HWND owner, UINT style, const WCHAR* format, ...);
QV_API INT32 QvMsgBoxId(HQVLANG lang, HWND owner, UINT style, UINT id, ...);
QV_API INT32 QvMsgBoxNoF(HWND owner, UINT style, const WCHAR* text);

// The custom box: the identifier of the button that closed it, 0 for a request that
// cannot be shown (details bits without details, a check box without a check state), -1
// when the dialog cannot be made.
QV_API INT32 QvMsgBox_CustomF(HWND owner, UINT style, const WCHAR* details, const WCHAR* format, ...);
QV_API INT32 QvMsgBox_CustomExF(HWND owner, UINT style, const WCHAR* details, const WCHAR* checkText, UINT* checkState,
                                const WCHAR* format, ...);
QV_API INT32 QvMsgBox_CustomExLinkF(HWND owner, UINT style, const WCHAR* details, const WCHAR* checkText,
                                    UINT* checkState, const WCHAR* linkUrl, const WCHAR* linkText, const WCHAR* format,
                                    ...);
QV_API INT32 QvMsgBox_TitledF(HWND owner, UINT style, const WCHAR* title, const WCHAR* details, const WCHAR* format,
                              ...);
QV_API INT32 QvMsgBox_CustomNoF(HWND owner, UINT style, const WCHAR* details, const WCHAR* text);
QV_API INT32 QvMsgBox_CustomExNoF(HWND owner, UINT style, const WCHAR* details, const WCHAR* checkText,
                                  UINT* checkState, const WCHAR* text);
QV_API INT32 QvMsgBox_TitledNoF(HWND owner, UINT style, const WCHAR* title, const WCHAR* details, const WCHAR* text);
