/*
 * Keeps one process-wide list of CALLWNDPROC hooks and runs the current thread's hooks for a
 * message. callWndProcHooks copies them, newest first, into a walk on its stack and starts the
 * first; each later one runs only when the hook before it calls CallNextHookEx. The list's lock is
 * released before a hook procedure runs, so a procedure may itself install or remove hooks.
 */
#include "platform/window_hooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/last_error.h"
#include "platform/threads.h"

namespace {

struct Hook {
  UINT_PTR handle;
  HOOKPROC proc;
  DWORD thread;
};

struct Hooks {
  std::mutex lock;
  std::vector<Hook> installed;  // the newest last
  UINT_PTR next = 0x30000;      // never reused
};

Hooks& hooks() {
  static Hooks* h = new Hooks;  // never destroyed: hooks may be removed during exit
  return *h;
}

// The chain a thread is running, so that CallNextHookEx knows where it is.
struct Walk {
  std::vector<Hook> chain;  // the order they run in
  size_t at = 0;
  // The walk this one interrupts when a hook causes another message to be sent on the same thread.
  Walk* outer = nullptr;
};
thread_local Walk* t_walk = nullptr;

bool installed(UINT_PTR handle) {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> guard(h.lock);
  return std::any_of(h.installed.begin(), h.installed.end(), [&](const Hook& k) { return k.handle == handle; });
}

// Runs the walk's hooks from its position on, skipping those removed meanwhile.
LRESULT runFrom(Walk& walk, int code, WPARAM wParam, LPARAM lParam) {
  while (walk.at < walk.chain.size()) {
    // The position moves on before the call, since the hook's CallNextHookEx re-enters here with
    // the same walk and would otherwise run the same hook again.
    const Hook hook = walk.chain[walk.at++];
    if (installed(hook.handle)) return hook.proc(code, wParam, lParam);
  }
  return 0;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_CALLWNDPROC) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  Hooks& h = hooks();
  std::lock_guard<std::mutex> guard(h.lock);
  const UINT_PTR handle = h.next;
  h.next += 4;
  // A thread id of 0 stands for the calling thread, not for all threads.
  h.installed.push_back({handle, proc, threadId ? threadId : GetCurrentThreadId()});
  return reinterpret_cast<HHOOK>(handle);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = std::find_if(h.installed.begin(), h.installed.end(),
                         [&](const Hook& k) { return k.handle == reinterpret_cast<UINT_PTR>(hook); });
  if (it == h.installed.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  h.installed.erase(it);
  return TRUE;
}

// The handle is ignored: the place in the chain comes from the thread's walk. Answers 0 outside a
// walk or after the last hook.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  return t_walk ? runFrom(*t_walk, code, wParam, lParam) : 0;
}

namespace platform {

void callWndProcHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Walk walk;
  {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> guard(h.lock);
    if (h.installed.empty()) return;
    const DWORD thread = GetCurrentThreadId();
    for (auto it = h.installed.rbegin(); it != h.installed.rend(); ++it)
      if (it->thread == thread) walk.chain.push_back(*it);
  }
  if (walk.chain.empty()) return;
  CWPSTRUCT message_ = {lParam, wParam, message, window};
  walk.outer = t_walk;
  t_walk = &walk;
  // The hooks' result is dropped, and they see a local copy of the arguments.
  runFrom(walk, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&message_));
  t_walk = walk.outer;
}

}  // namespace platform
