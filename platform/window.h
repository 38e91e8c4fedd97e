// Windows of the Windows API as headless records: class, text, style, rectangle,
// parent and children, and the font a control was given. No window is shown, painted
// or sent input; the messages the library sends are answered from the record.
//
// Only the system's control classes exist ("Button", "Edit", "Static", "ListBox",
// "ComboBox", "ScrollBar", compared without case); another class answers
// ERROR_CANNOT_FIND_WND_CLASS. A window has no frame here: its client rectangle is its
// whole size.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HMENU);

#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L

#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

// Null with the last error for an unknown class or a parent that is no window. A
// negative width or height counts as 0. The menu, instance and parameter are kept by
// nothing.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys the window and its children; FALSE for a handle that is no window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// (0, 0, width, height); FALSE (ERROR_INVALID_WINDOW_HANDLE) for a handle that is no window.
BOOL GetClientRect(HWND window, LPRECT rect);
typedef BOOL (*WNDENUMPROC)(HWND window, LPARAM data);
// Calls proc with every descendant of parent (each child, then its own descendants, in
// the order they were made) until it answers FALSE; windows destroyed meanwhile are
// passed over. A null parent enumerates the top-level windows and theirs. FALSE for a
// parent that is no window, or a null proc.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
// WM_SETFONT keeps the font (wParam) and answers 0; WM_GETFONT answers it (null until one
// is set: the system font). Any other message, or a handle that is no window, answers 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
