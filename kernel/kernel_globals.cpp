#include "kernel/kernel_globals.h"

HMODULE g_qvExeModule = nullptr;
UINT g_qvAppCursorBase = 0;
