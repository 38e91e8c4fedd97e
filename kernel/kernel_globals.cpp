/*
 * Defines the module handles, cursor base and splash window shared across the library.
 */
#include "kernel/kernel_globals.h"

HMODULE g_qvAppInstance = nullptr;
HMODULE g_qvExeModule = nullptr;
UINT g_qvAppCursorBase = 0;
HWND g_qvSplashWnd = nullptr;
