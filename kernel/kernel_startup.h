// Kernel start-up and shut-down for a host application, and the application-kernel
// accessors. Nothing inside the module calls them; the services that need start-up (the
// kernel's language handle, the print tokens, the locale record, the own UI colours) say
// so, and everything else works without it. Start-up and shut-down run on the host's
// main thread while no other thread uses the library (the state they set has no lock).
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// Start-up flags: bit 0 is kept in g_qvKernelFlags; without it, bit 5 asks for the UI
// colours of the host's application kernel (kernel/ui_colours.h). No other bit acts.
#define QV_KERNEL_START_FLAG0 0x00000001u
#define QV_KERNEL_START_APPCOLOURS 0x00000020u

// In this order: adds SEM_FAILCRITICALERRORS and SEM_NOOPENFILEERRORBOX to the process's
// error mode; the timers' first steps (the switch to the performance counter); the
// Windows 9x test; g_qvAppInstance = instance; the CPU probe, fixing the allow mask of
// this moment into it for good; the kernel flags; the application cursor base (100), the
// executable's module, no splash window; the own UI colours from their defaults without
// overrides; the print-token list; the kernel's language handle on instance (only when
// there is none yet: a second start-up keeps it) and, when it opened, the locale record
// with its time-code and music-time tokens; the timers' late step and the performance
// primitives. TRUE when the print-token and language steps succeeded; the timers and
// performance primitives are set up even when they did not.
QV_API BOOL QvKernel_EarlyInitialize(HMODULE instance, UINT32 flags);
// Closes the kernel's language handle, destroys the print-token list, frees the UI's GDI
// objects and the kernel's cursors, and clears g_qvAppInstance. The CPU record, the
// allow mask and the cached system answers stay. TRUE.
QV_API BOOL QvKernel_LateTerminate();
// g_qvAppInstance: null before start-up and after shut-down.
QV_API HMODULE QvKernel_GetAppKernel();
// The file name of g_qvAppInstance (the executable's while that is null) in the
// buffer of cch characters; S_OK when it was written (cut short to fit if need be), else
// the system's error through QvErrorHandler_TranslateWin32Error.
QV_API HRESULT QvKernel_GetAppKernelPathName(WCHAR* buffer, UINT32 cch);
// Remembers the host's splash window (g_qvSplashWnd).
QV_API void QvKernel_SetSplash(HWND splash);
// For a host's top-level window procedure (the window is not used): WM_SYSCOLORCHANGE
// measures both high-colour answers again, drops the cached brushes, pens and memory DC
// and restores the own UI colours from their defaults without overrides;
// WM_DISPLAYCHANGE measures the high-colour answers again; other messages do nothing.
QV_API void QvKernel_UserPrefChanges(HWND window, UINT32 message);

#define QV_WM_SYSCOLORCHANGE 0x0015
#define QV_WM_DISPLAYCHANGE 0x007E
