// Window hooks of the Windows API: WH_CALLWNDPROC hooks, which see every message sent to
// a window (SendMessageW, and the messages the window layer sends itself, such as
// WM_CREATE and WM_INITDIALOG) before the window's procedure does.
//
// A hook belongs to one thread (threadId, 0: the calling thread's) and sees the
// messages sent on that thread; the most recently installed hook runs first and passes
// the message on with CallNextHookEx. A hook cannot change or stop the message.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

QV_DECLARE_HANDLE(HHOOK);
typedef LRESULT (*HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

#define WH_CALLWNDPROC 4
#define HC_ACTION 0

typedef struct tagCWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
} CWPSTRUCT, *LPCWPSTRUCT;

#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_INVALID_FILTER_PROC 1427L
#define ERROR_INVALID_HOOK_HANDLE 1404L

// Only WH_CALLWNDPROC (else null, ERROR_INVALID_HOOK_FILTER); a null proc is refused
// (ERROR_INVALID_FILTER_PROC). A threadId other than the calling thread's installs the
// hook for that thread. The module is not used.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// FALSE (ERROR_INVALID_HOOK_HANDLE) for a hook that is not installed. A hook removed
// while it runs finishes that call.
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the next hook of the chain the message is passing through; 0 at its end.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace platform {
// For the window layer: runs the calling thread's CALLWNDPROC chain for a message about
// to reach its window.
void callWndProcHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace platform
