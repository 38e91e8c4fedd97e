// Kernel start-up and shut-down as a host calls them, in a program of their own: start-up
// fixes the CPU allow mask for the rest of the process and switches the timers. Every
// piece that start-up sets up is looked at afterwards, shut-down releases them, and a
// second start-up works again.
#include <gtest/gtest.h>

#include <string>

#include "kernel/cpu.h"
#include "kernel/cpu_probe.h"
#include "kernel/cursor.h"
#include "kernel/error_codes.h"
#include "kernel/globals.h"
#include "kernel/kernel_globals.h"
#include "kernel/kernel_startup.h"
#include "kernel/lang.h"
#include "kernel/locale_record.h"
#include "kernel/printf.h"
#include "kernel/timer.h"
#include "kernel/ui_colours.h"
#include "platform/cursor_resources.h"
#include "platform/error_mode.h"
#include "platform/gdi_objects.h"
#include "platform/library.h"
#include "platform/memory.h"
#include "platform/system_colors.h"

namespace {

HMODULE program() { return GetModuleHandleW(nullptr); }

// What "$(name)" prints.
std::u16string token(const std::u16string& name) {
  const std::u16string format = u"$(" + name + u")";
  WCHAR out[64] = {};
  QvCchPrintF(out, 64, nullptr, format.c_str());
  return out;
}

std::u16string text(const WCHAR* t) { return t; }

}  // namespace

// One test, in order: the process's kernel state runs through start-up, shut-down and
// start-up again.
TEST(KernelStartup, StartUpShutDownAndStartUpAgain) {
  // Before start-up.
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  EXPECT_EQ(QvKernel_GetAppKernel(), nullptr);
  EXPECT_EQ(g_qvKernelLang, nullptr);
  EXPECT_EQ(g_qvAppCursorBase, 0u);
  EXPECT_EQ(g_qvInternationals.size, 0u);
  EXPECT_FALSE(QvPrintF_AddToken(u"AppName", u"Host"));  // no token list yet
  EXPECT_EQ(QvTimer_ProcessState().initialised, 0u);
  const bool sse3 = (QvGetCPUSupport(QVCPU_SSE3) & QVCPU_SSE3) != 0;
  QvDisallowCPUSupport(QVCPU_SSE3);
  const COLORREF ownDefault = QvGetUIColorAbsolute(100);
  ASSERT_TRUE(QvSetUIColor(100, RGB(1, 2, 3)));
  ASSERT_TRUE(QvSetUIColor(5, RGB(4, 5, 6)));
  QvKernel_SetSplash(reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(g_qvSplashWnd, reinterpret_cast<HWND>(0x1234));

  ASSERT_TRUE(QvKernel_EarlyInitialize(program(), 0x20));
  // 1: the quiet error modes are added to what was set.
  EXPECT_EQ(GetErrorMode(), UINT(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
  // 2 and 12: the timers run on the performance counter and took their late step.
  EXPECT_EQ(QvTimer_ProcessState().initialised, 1u);
  EXPECT_EQ(QvTimer_ProcessState().lateInitialised, 1u);
  // 4: the instance.
  EXPECT_EQ(QvKernel_GetAppKernel(), program());
  EXPECT_EQ(g_qvAppInstance, program());
  // 5: the probe ran once, and the disallowed extension is gone for good.
  EXPECT_EQ(QvCPU_ProbeCount(), 1);
  QvAllowCPUSupport(QVCPU_SSE3);
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE3) & QVCPU_SSE3, 0u);
  // 6: flag bit 5 without bit 0 takes the UI colours from the host.
  EXPECT_EQ(g_qvKernelFlags, QV_KERNELFLAG_APPCOLOURS);
  // 7: the cursor base, the executable, no splash window.
  EXPECT_EQ(g_qvAppCursorBase, 100u);
  EXPECT_EQ(g_qvExeModule, program());
  EXPECT_EQ(g_qvSplashWnd, nullptr);
  // 8: the own colours from their defaults, no overrides (this program is no host with
  // colours of its own, so the colour calls give up the host's colours).
  EXPECT_EQ(QvGetUIColorAbsolute(100), ownDefault);
  EXPECT_EQ(QvGetUIColor(5), GetSysColor(5));
  EXPECT_EQ(g_qvKernelFlags, 0u);
  // 9: the print tokens; 10: the kernel's language handle on the instance; 11: the
  // locale record and its time-code tokens.
  EXPECT_TRUE(QvPrintF_AddToken(u"AppName", u"Host"));
  EXPECT_EQ(token(u"AppName"), u"Host");
  ASSERT_NE(g_qvKernelLang, nullptr);
  EXPECT_EQ(g_qvKernelLang->baseModule, program());
  EXPECT_EQ(g_qvInternationals.size, DWORD(QVINAT_SIZE));
  EXPECT_EQ(token(u"SMPTE.Whole"), text(g_qvInternationals.smpteWholeSeparator));
  EXPECT_FALSE(token(u"SMPTE.Whole").empty());

  // A second start-up keeps the language handle and the probe, and sets the rest again.
  HQVLANG kernelLang = g_qvKernelLang;
  QvSetUIColor(100, RGB(1, 2, 3));
  ASSERT_TRUE(QvKernel_EarlyInitialize(program(), 0x21));
  EXPECT_EQ(g_qvKernelLang, kernelLang);
  EXPECT_EQ(QvCPU_ProbeCount(), 1);
  EXPECT_EQ(g_qvKernelFlags, 1u);  // bit 0 alone
  EXPECT_EQ(QvGetUIColorAbsolute(100), ownDefault);
  EXPECT_EQ(token(u"AppName"), u"Host");  // the token list was kept

  // Shut-down releases what start-up made.
  const size_t cursors = platform::liveCursors();
  ASSERT_NE(QvGetUICursor(1), nullptr);  // a built-in cursor in the cache
  EXPECT_EQ(platform::liveCursors(), cursors + 1);
  const int objects = platform::liveGdiObjects();
  ASSERT_NE(QvGetUIBrush(100), nullptr);  // a cached brush
  EXPECT_EQ(platform::liveGdiObjects(), objects + 1);
  EXPECT_TRUE(QvKernel_LateTerminate());
  EXPECT_EQ(g_qvKernelLang, nullptr);
  EXPECT_EQ(QvKernel_GetAppKernel(), nullptr);
  EXPECT_FALSE(QvPrintF_AddToken(u"AppName", u"Host"));  // the list is gone
  EXPECT_EQ(platform::liveCursors(), cursors);
  EXPECT_EQ(platform::liveGdiObjects(), objects);
  // The path names the executable once the instance is gone; the CPU record stays.
  WCHAR path[1024] = {}, exe[1024] = {};
  ASSERT_NE(GetModuleFileNameW(nullptr, exe, 1024), 0u);
  EXPECT_EQ(QvKernel_GetAppKernelPathName(path, 1024), S_OK);
  EXPECT_EQ(text(path), text(exe));
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE3) & QVCPU_SSE3, 0u);
  (void)sse3;
  // A failure answers the system's error as the error handler translates it.
  g_qvAppInstance = reinterpret_cast<HMODULE>(0x10);  // no module
  EXPECT_EQ(QvKernel_GetAppKernelPathName(path, 1024), QV_E_NOTFOUND);
  g_qvAppInstance = nullptr;
  EXPECT_EQ(QvKernel_GetAppKernelPathName(nullptr, 0), E_FAIL);  // ERROR_INSUFFICIENT_BUFFER

  // And start-up again.
  ASSERT_TRUE(QvKernel_EarlyInitialize(program(), 0));
  ASSERT_NE(g_qvKernelLang, nullptr);
  EXPECT_NE(token(u"SMPTE.Whole"), u"");
  EXPECT_EQ(g_qvKernelFlags, 0u);
  EXPECT_EQ(QvKernel_GetAppKernelPathName(path, 1024), S_OK);
  EXPECT_EQ(text(path), text(exe));
  EXPECT_EQ(QvCPU_ProbeCount(), 1);

  // Without the language handle start-up fails, and still sets the timers up.
  EXPECT_TRUE(QvKernel_LateTerminate());
  platform::failGlobalAllocAfter(0);
  EXPECT_FALSE(QvKernel_EarlyInitialize(program(), 0));
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(g_qvKernelLang, nullptr);
  EXPECT_EQ(QvTimer_ProcessState().lateInitialised, 1u);
  EXPECT_TRUE(QvKernel_LateTerminate());
}

TEST(KernelStartup, ColourAndDisplayChanges) {
  const COLORREF ownDefault = QvGetUIColorAbsolute(100);
  ASSERT_TRUE(QvSetUIColor(5, RGB(4, 5, 6)));
  ASSERT_TRUE(QvSetUIColor(100, RGB(1, 2, 3)));
  const int objects = platform::liveGdiObjects();
  ASSERT_NE(QvGetUIBrush(100), nullptr);
  // A display change only measures the display again.
  QvKernel_UserPrefChanges(nullptr, QV_WM_DISPLAYCHANGE);
  QvKernel_UserPrefChanges(nullptr, 0x0001);
  EXPECT_EQ(QvGetUIColor(5), RGB(4, 5, 6));
  EXPECT_EQ(QvGetUIColorAbsolute(100), RGB(1, 2, 3));
  EXPECT_EQ(platform::liveGdiObjects(), objects + 1);
  // A colour change drops the cached objects and the overrides and restores the defaults.
  QvKernel_UserPrefChanges(nullptr, QV_WM_SYSCOLORCHANGE);
  EXPECT_EQ(platform::liveGdiObjects(), objects);
  EXPECT_EQ(QvGetUIColor(5), GetSysColor(5));
  EXPECT_EQ(QvGetUIColorAbsolute(100), ownDefault);
}
