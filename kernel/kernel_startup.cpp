/*
 * Sets up the library's process-wide state for a host and takes it down again. Start-up records
 * the host's module and flags in globals before it opens the language handle on that module; the
 * accessors later answer from those globals. Shut-down releases the language handle, drawing
 * objects and cursors, and a host forwards its display and colour messages in between to refresh
 * the cached answers.
 */
#include "kernel/kernel_startup.h"

#include "kernel/cpu.h"
#include "kernel/cursor.h"
#include "kernel/error_handler.h"
#include "kernel/globals.h"
#include "kernel/kernel_globals.h"
#include "kernel/lang.h"
#include "kernel/perf.h"
#include "kernel/system.h"
#include "kernel/timer.h"
#include "kernel/ui_colours.h"
#include "platform/error_mode.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"

namespace {

const UINT kQuietErrors = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
const UINT kAppCursorBase = 100;
const INT32 kDropObjects = 0, kDefaultColours = 1;

}  // namespace

QV_API BOOL QvKernel_EarlyInitialize(HMODULE instance, UINT32 flags) {
  // SetErrorMode answers the previous mode, so the inner call fetches it and the outer one adds
  // the two bits to whatever the process had set.
  SetErrorMode(SetErrorMode(kQuietErrors) | kQuietErrors);
  QvTimer_EarlyInitialize();
  QvTimer_EarlyInitializeStub();
  QvIsWin95();
  g_qvAppInstance = instance;
  QvCPU_FixAllowMask();
  g_qvKernelFlags = flags & QV_KERNEL_START_FLAG0;
  // Bit 0 wins over the colour request: flags 0x21 store 1, while 0x20 stores
  // QV_KERNELFLAG_APPCOLOURS.
  if (!g_qvKernelFlags && (flags & QV_KERNEL_START_APPCOLOURS)) g_qvKernelFlags = QV_KERNELFLAG_APPCOLOURS;
  g_qvAppCursorBase = kAppCursorBase;
  g_qvExeModule = GetModuleHandleW(nullptr);
  g_qvSplashWnd = nullptr;
  QvResetUIColorObjects(kDefaultColours);
  HRESULT hr = QvLang_EarlyInitialize();
  if (!g_qvKernelLang) {
    hr = QvLang_Open(&g_qvKernelLang, instance, 0, 0);
    // Runs only for a newly opened handle; a repeated start-up skips it.
    if (SUCCEEDED(hr)) QvLang_GetInternationals(nullptr, 0);
  }
  QvTimer_LateInitialize();
  QvPerf_Initialize();
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

QV_API BOOL QvKernel_LateTerminate() {
  QvLang_Close(g_qvKernelLang);
  // Start-up opens a handle only when this is null, so clearing it lets a later start-up open a
  // new one.
  g_qvKernelLang = nullptr;
  QvLang_LateTerminate();
  QvFreeAllUIGdiObjects();
  QvDestroyKernelCursors();
  g_qvAppInstance = nullptr;
  return TRUE;
}

QV_API HMODULE QvKernel_GetAppKernel() { return g_qvAppInstance; }

QV_API HRESULT QvKernel_GetAppKernelPathName(WCHAR* buffer, UINT32 cch) {
  if (GetModuleFileNameW(g_qvAppInstance, buffer, cch)) return S_OK;
  return QvErrorHandler_TranslateWin32Error(GetLastError());
}

QV_API void QvKernel_SetSplash(HWND splash) { g_qvSplashWnd = splash; }

QV_API void QvKernel_UserPrefChanges(HWND, UINT32 message) {
  if (message != QV_WM_SYSCOLORCHANGE && message != QV_WM_DISPLAYCHANGE) return;
  QvIsHighColorForced(TRUE);
  QvIsAllMonitorsHighColorForced(TRUE);
  if (message == QV_WM_SYSCOLORCHANGE) {
    QvResetUIColorObjects(kDropObjects);
    QvResetUIColorObjects(kDefaultColours);
  }
}
