// Input state of the headless windows (platform/window.h): which window is enabled,
// which has the keyboard focus, the mouse capture and activation, and the desktop
// window. No input arrives here; the state is what the library sets and reads back.
// Focus, capture and activation belong to the calling thread, as each thread's input
// state does on Windows; a window destroyed meanwhile reads as none.
#pragma once

#include "platform/types.h"

// The desktop window: the parent of every top-level window. It is no record of the
// window layer (IsWindow answers FALSE for it) and is always enabled.
HWND GetDesktopWindow();
// Answers TRUE when the window was disabled before; FALSE for a handle that is no
// window.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Each answers the window it replaces (null when none). Null clears the focus; a
// handle that is no window changes nothing and answers null.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
HWND GetCapture();
BOOL ReleaseCapture();
// The desktop window may be made active too.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
