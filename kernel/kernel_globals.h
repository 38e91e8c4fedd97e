// Globals of the common library that kernel start-up sets and the services read.
#pragma once

#include "platform/types.h"

// The instance given to kernel start-up (the application's module), from which
// QvLoadCursor loads the application's cursors; null before start-up and after shut-down.
extern HMODULE g_qvAppInstance;
// The process's executable, whose resources hold the application's cursors; null before
// start-up.
extern HMODULE g_qvExeModule;
// The identifier of the first of the application's 50 cursors (100 after start-up); 0
// before start-up, when the application has none.
extern UINT g_qvAppCursorBase;
// The host's splash window (QvKernel_SetSplash); start-up clears it.
extern HWND g_qvSplashWnd;
