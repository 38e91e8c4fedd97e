/*
 * Keeps input state in two places: a set of disabled windows shared by the whole process under a
 * mutex, and a per-thread record of focus, capture and activation that needs no lock. A destroyed
 * window's handle stays in its slot. Getters and setters therefore filter what they hand back
 * through a liveness check.
 */
#include "platform/window_input.h"

#include <mutex>
#include <set>

#include "platform/window.h"

namespace {

const HWND kDesktop = reinterpret_cast<HWND>(UINT_PTR(0x10010));

std::mutex g_lock;
std::set<HWND>& disabled() {
  static std::set<HWND>* windows = new std::set<HWND>;  // never destroyed: windows may go during exit
  return *windows;
}

struct ThreadInput {
  HWND focus = nullptr, capture = nullptr, active = nullptr;
};
ThreadInput& input() {
  thread_local ThreadInput state;
  return state;
}

// The window, or null when it has gone.
HWND live(HWND window) { return window && (window == kDesktop || IsWindow(window)) ? window : nullptr; }

// Reads the old handle before overwriting it; one whose window has gone comes back as null.
HWND replace(HWND& slot, HWND window) {
  const HWND before = live(slot);
  slot = window;
  return before;
}

}  // namespace

HWND GetDesktopWindow() { return kDesktop; }

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!IsWindow(window)) return FALSE;
  std::lock_guard<std::mutex> hold(g_lock);
  // Taken before the change: disabling an enabled window twice answers FALSE, then TRUE.
  const bool was = disabled().count(window) != 0;
  if (enable)
    disabled().erase(window);
  else
    disabled().insert(window);
  return was ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  if (window == kDesktop) return TRUE;
  if (!IsWindow(window)) return FALSE;
  std::lock_guard<std::mutex> hold(g_lock);
  return disabled().count(window) ? FALSE : TRUE;
}

HWND SetFocus(HWND window) {
  if (window && !IsWindow(window)) return nullptr;
  return replace(input().focus, window);
}
HWND GetFocus() { return live(input().focus); }

HWND SetCapture(HWND window) {
  if (window && !IsWindow(window)) return nullptr;
  return replace(input().capture, window);
}
HWND GetCapture() { return live(input().capture); }
BOOL ReleaseCapture() {
  input().capture = nullptr;
  return TRUE;
}

HWND SetActiveWindow(HWND window) {
  // Uses live, not IsWindow, so the desktop handle passes here though SetFocus refuses it.
  if (window && !live(window)) return nullptr;
  return replace(input().active, window);
}
HWND GetActiveWindow() { return live(input().active); }
