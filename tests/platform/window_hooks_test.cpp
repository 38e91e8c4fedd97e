// CALLWNDPROC hooks: what they see, in which order, and on which thread.
#include "platform/window_hooks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/last_error.h"
#include "platform/threads.h"

namespace {
// Hook procedures are plain functions without a context argument, so they share their handles and
// their record through this global.
struct Log {
  std::vector<std::pair<char, UINT>> calls;  // hook name, message
  HHOOK a = nullptr, b = nullptr;
  bool unhookAInside = false;
} g_log;

LRESULT hookA(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // Recording comes before passing the message on, so the list shows the order in which the chain
  // runs.
  g_log.calls.push_back({'a', m->message});
  return CallNextHookEx(g_log.a, code, wParam, lParam);
}
LRESULT hookB(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  g_log.calls.push_back({'b', m->message});
  // Hook b was installed last and runs first, so a is removed before its turn comes.
  if (g_log.unhookAInside) UnhookWindowsHookEx(g_log.a);
  return CallNextHookEx(g_log.b, code, wParam, lParam);
}
}  // namespace

TEST(WindowHooks, HooksSeeSentMessagesNewestFirstOnTheirThread) {
  g_log = {};
  g_log.a = SetWindowsHookExW(WH_CALLWNDPROC, hookA, nullptr, GetCurrentThreadId());
  g_log.b = SetWindowsHookExW(WH_CALLWNDPROC, hookB, nullptr, 0);
  ASSERT_TRUE(g_log.a && g_log.b);
  HWND w = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SendMessageW(w, WM_USER + 5, 1, 2);
  using Calls = std::vector<std::pair<char, UINT>>;
  // Creating the window sends WM_NCCREATE and then WM_CREATE, and each passes through b before a.
  EXPECT_EQ(g_log.calls, (Calls{{'b', WM_NCCREATE},
                                {'a', WM_NCCREATE},
                                {'b', WM_CREATE},
                                {'a', WM_CREATE},
                                {'b', WM_USER + 5},
                                {'a', WM_USER + 5}}));

  // Another thread's messages pass its own (empty) chain.
  g_log.calls.clear();
  // Joining first means the message has been handled before the list is read.
  std::thread([w] { SendMessageW(w, WM_USER + 6, 0, 0); }).join();
  EXPECT_TRUE(g_log.calls.empty());

  // A hook removed while the chain runs is passed over.
  g_log.unhookAInside = true;
  SendMessageW(w, WM_USER + 7, 0, 0);
  EXPECT_EQ(g_log.calls, (Calls{{'b', WM_USER + 7}}));
  SetLastError(0);
  // Hook b already removed a during the last message, so a second removal fails.
  EXPECT_FALSE(UnhookWindowsHookEx(g_log.a));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_HANDLE));
  EXPECT_TRUE(UnhookWindowsHookEx(g_log.b));
  g_log.calls.clear();
  SendMessageW(w, WM_USER + 8, 0, 0);
  EXPECT_TRUE(g_log.calls.empty());
  DestroyWindow(w);

  // A hook kind other than WH_CALLWNDPROC is refused.
  EXPECT_EQ(SetWindowsHookExW(2, hookA, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_FILTER));
  EXPECT_EQ(SetWindowsHookExW(WH_CALLWNDPROC, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(CallNextHookEx(nullptr, 0, 0, 0), 0);  // outside a chain
}

namespace {
std::vector<HWND> g_dialogsSeen;
LRESULT watchDialogs(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // Filters out the other messages sent while the dialog is made, leaving one entry for each
  // initialisation.
  if (m->message == WM_INITDIALOG) g_dialogsSeen.push_back(m->hwnd);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

TEST(WindowHooks, ADialogsInitialisationPassesTheHooks) {
  // The fixed header takes 18 bytes, and three zero words for menu, class and title complete the
  // 24. The zero count at offset 8 means no controls.
  std::vector<BYTE> t(24, 0);  // a plain template without controls, font or texts
  t[0] = 0;
  t[14] = 20;  // cx
  t[16] = 10;  // cy
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchDialogs, nullptr, 0);
  g_dialogsSeen.clear();
  HWND d = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, nullptr, 0);
  ASSERT_NE(d, nullptr);
  // The hook saw the initialisation exactly once, with the same handle that the creation returned.
  EXPECT_EQ(g_dialogsSeen, std::vector<HWND>{d});
  // The hook would otherwise stay in this thread's chain and keep recording dialogs in later
  // tests.
  UnhookWindowsHookEx(hook);
  DestroyWindow(d);
}
