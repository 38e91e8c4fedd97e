// The last active popup and bringing windows forward, over the window tree.
#include "platform/window_popups.h"

#include "platform/window_input.h"

namespace {

struct Search {
  HWND owner;
  HWND found;
};

// Each match overwrites the one before, so the final one enumerated wins; TRUE keeps the
// enumeration going.
BOOL visit(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window) && IsWindowEnabled(window)) s->found = window;
  return TRUE;
}

}  // namespace

HWND GetLastActivePopup(HWND window) {
  if (!IsWindow(window)) return nullptr;
  Search s{window, nullptr};
  EnumChildWindows(nullptr, visit, reinterpret_cast<LPARAM>(&s));
  return s.found ? s.found : window;
}

BOOL BringWindowToTop(HWND window) {
  // The flags make the zero position and size ignored.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  // The result is the previously active window, null when there was none, so it cannot signal
  // failure.
  SetActiveWindow(window);
  return TRUE;
}
