// Window classes, the running instance of an application, and copies of global blocks.
#include <cstring>

#include "kernel/window_placement.h"
#include "platform/memory.h"
#include "platform/window_popups.h"

// Thin layers over the Windows calls for window classes, top-level windows and global memory,
// answering 0 or null when there is nothing to work on. They share no state and can be called in
// any order.
ATOM QvRegisterClass(const WNDCLASSW* windowClass) { return RegisterClassW(windowClass); }

BOOL QvUnregisterClass(const WCHAR* name, HINSTANCE instance) {
  if (!name) return FALSE;
  return UnregisterClassW(name, instance);
}

HWND QvActivatePrevAppInstance(const WCHAR* className) {
  HWND window = FindWindowW(className, nullptr);
  if (!window) return nullptr;
  // GetLastActivePopup answers the window itself when it owns no popup, so a minimized main window
  // is restored by the same branch.
  HWND popup = GetLastActivePopup(window);
  if (popup && IsIconic(popup)) {
    ShowWindow(popup, SW_RESTORE);
  } else {
    BringWindowToTop(window);
    if (popup) SetForegroundWindow(popup);
  }
  return window;
}

HGLOBAL QvCopyHandle(HGLOBAL block) {
  if (!block) return nullptr;
  const SIZE_T size = GlobalSize(block);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return nullptr;
  void* from = GlobalLock(block);
  void* to = GlobalLock(copy);
  // An empty block has no bytes to copy, and its copy is still returned.
  if (from && to && size) std::memcpy(to, from, size);
  return copy;
}
