// Bringing windows forward, and the popups a window owns, over the headless window
// tree. There is no activation history here: the last active popup of a window is the
// most recently made visible, enabled window that it owns, else the window itself.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

HWND GetLastActivePopup(HWND window);
// Moves the window to the top of its siblings.
BOOL BringWindowToTop(HWND window);
// Makes the window the active one (platform/window_input.h); FALSE for no window.
BOOL SetForegroundWindow(HWND window);
