// Window placement and dialog utilities: rectangles kept on the desktop's monitors,
// popups placed beside their anchors, placements saved and restored as registry metrics,
// windows centred on their references, dialog controls moved, sized, enabled, shown and
// read, window classes registered, and window and control texts set through the
// formatter.
//
// The text setters format a text that holds '%' or '$' with their arguments (the
// caller's format) into 2048 characters and take any other text as it stands; the NoF
// forms never read their text as a format.
#pragma once

#include "kernel/lang.h"
#include "kernel/metrics.h"
#include "platform/export.h"
#include "platform/types.h"
#include "platform/window.h"

// Centring flags: the low 4 bits choose where, the others modify.
#define QV_CENTER_REFERENCE 0x0   // centred on the reference rectangle
#define QV_CENTER_THIRD 0x1       // centred across, one third down
#define QV_CENTER_MOUSE 0x2       // on the mouse cursor
#define QV_CENTER_POINT 0x3       // on the point given
#define QV_CENTER_RELATIVE 0x100  // the result relative to the reference's top-left corner
#define QV_CENTER_CLIENT 0x1000   // the reference's client area instead of its window rectangle
#define QV_CENTER_PARENT 0x8000   // the reference is the window's parent when not minimized

// Moves r (keeping its size) into the work area of its monitor, shrunk by the margins.
QV_API void QvForceRectOntoDesktop(RECT* r, INT32 marginX, INT32 marginY);
// Places a popup of out's size beside anchor, opening toward the middle of the anchor's
// monitor, and keeps it on the desktop.
QV_API void QvForcePopupRectOntoDesktop(RECT* out, const RECT* anchor, INT32 marginX, INT32 marginY);
// TRUE when at least max(small caption height / 2, 3) pixels of the caption strip show on
// one monitor in both directions.
QV_API BOOL QvIsWindowCaptionVisible(const RECT* windowRect);
// Minimized becomes normal; a normal rectangle whose caption does not show is forced onto
// the desktop.
QV_API void QvFixWindowPlacement(WINDOWPLACEMENT* placement);
// Reads the placement stored as the binary metric id. Mode 2: 0 for a whole placement
// whose maximized position is negative in both coordinates, else a default (the work
// area inset by 1/16 of its size on each side) and 1. Other modes: 0 for a whole
// placement, else 1.
QV_API INT32 QvLoadWindowPlacement(HQVMETRIC metrics, DWORD id, DWORD mode, WINDOWPLACEMENT* placement);
// Mode 0 saves the window's placement; 1 restores a stored one (1 and nothing changed
// without one); 2 restores a stored one or the default; other modes E_FAIL.
QV_API HRESULT QvWindowPlacement(HWND window, HQVMETRIC metrics, DWORD id, DWORD mode);
// The top-left corner of a w x h window centred by flags, kept on the desktop.
QV_API BOOL QvComputeWndCenter(INT32 w, INT32 h, HWND reference, POINT pt, DWORD flags, POINT* out);
QV_API BOOL QvWndCenterAndResize(HWND window, HWND reference, const SIZE* size, POINT pt, DWORD flags);
QV_API BOOL QvWndCenter(HWND window, HWND reference, POINT pt, DWORD flags);
// The client rectangle with the room of the window's scroll bars added.
QV_API BOOL QvGetRealClientRect(HWND window, RECT* rect);

// Dialog controls by identifier: 0 for a missing control, else the system call's answer.
QV_API BOOL QvDlgDeltaControlMove(HWND dialog, int id, INT32 dx, INT32 dy);
QV_API BOOL QvDlgDeltaControlSize(HWND dialog, int id, INT32 dx, INT32 dy);
QV_API void QvDlgEnableControls(HWND dialog, const INT32* ids, INT32 count, BOOL enable);
QV_API void QvDlgShowControls(HWND dialog, const INT32* ids, INT32 count, BOOL show);
// The first identifier from first to last whose button is checked, else none.
QV_API INT32 QvDlgWhichRadioButton(HWND dialog, INT32 first, INT32 last, INT32 none);
// The control's window rectangle in the dialog's client coordinates (control null: by
// id); 0 with out zeroed for a missing control, else 1.
QV_API BOOL QvDlgGetControlRect(HWND dialog, HWND control, int id, RECT* out);
QV_API BOOL QvIsMouseInControl(HWND dialog, int id, INT32 x, INT32 y, BOOL clientCoords);
// The focused edit moves the focus on (0), a dropped combo box is closed (1); else 0.
QV_API BOOL QvDlgUndropComboBox();
// The caret to the end; with newLine a line break there unless the caret starts a line.
QV_API void Edit_CursorToEnd(HWND edit, BOOL newLine);
QV_API BOOL QvSetHorizHookControlPos(HWND hook, HWND mainDialog, INT32 controlId, INT32 referenceId);
QV_API BOOL QvLineupHookWithMainDialog(HWND hook, HWND mainDialog);

// A toolbar without buttons ("ToolbarWindow32", the identifier as its menu, the handle's
// instance), told the button record's size; null on failure.
QV_API HWND QvCreateToolbarEmpty(HQVLANG lang, HWND parent, DWORD style, UINT id);
// The width of the shown buttons together and the tallest one's height; (0, 0) without
// buttons.
QV_API BOOL QvGetToolbarSize(HWND toolbar, SIZE* out);

// Window classes; unregistering a null name or a class the instance lacks answers 0.
QV_API ATOM QvRegisterClass(const WNDCLASSW* windowClass);
QV_API BOOL QvUnregisterClass(const WCHAR* name, HINSTANCE instance);
// The top-level window of the class brought forward (its minimized last active popup
// restored); null when there is none.
QV_API HWND QvActivatePrevAppInstance(const WCHAR* className);
// A new movable block holding a copy of the block's bytes, or null. Both blocks are left
// locked once more, as callers expect.
QV_API HGLOBAL QvCopyHandle(HGLOBAL block);

// Text setters: the length of the text set, 0 when the system call fails.
QV_API INT32 QvSetWindowTextF(HWND window, const WCHAR* format, ...);
QV_API INT32 QvSetWindowTextId(HQVLANG lang, HWND window, UINT id, ...);
QV_API INT32 QvSetDlgItemTextF(HWND dialog, int id, const WCHAR* format, ...);
QV_API INT32 QvSetDlgItemTextId(HQVLANG lang, HWND dialog, int id, UINT stringId, ...);
// As QvSetDlgItemTextF, leaving the control alone when it already shows the text.
QV_API INT32 QvSetDlgItemTextNoFlashF(HWND dialog, int id, const WCHAR* format, ...);
QV_API INT32 QvSetWindowTextNoF(HWND window, const WCHAR* text);
QV_API INT32 QvSetDlgItemTextNoF(HWND dialog, int id, const WCHAR* text);
QV_API INT32 QvSetDlgItemTextNoFlashNoF(HWND dialog, int id, const WCHAR* text);
// Appends a line to a multi-line edit control: a null format clears it (0); leading '~'
// characters are skipped and leave out the line break. Answers the formatted length.
QV_API INT32 QvMEditPrintF(HWND edit, const WCHAR* format, ...);
