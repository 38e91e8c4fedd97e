// Inside the window layer: the system classes' procedures (platform/controls.cpp,
// platform/toolbar.cpp, platform/dialog.cpp) and the state a control keeps beside its
// window record, which goes with the window.
#pragma once

#include <memory>

#include "platform/window.h"

namespace platform {

LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT toolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT dialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Destroys the menu bar and system menu of a window being destroyed (platform/menu.cpp).
void destroyWindowMenus(HWND window);

// The extra bytes of a dialog window (DLGWINDOWEXTRA).
constexpr int kDialogExtraBytes = 30;

std::shared_ptr<void> windowState(HWND window);
void setWindowState(HWND window, std::shared_ptr<void> state);

// The window's state of type T, made on first use; null for a handle that is no window.
// Each class keeps one type of state.
template <class T>
std::shared_ptr<T> stateOf(HWND window) {
  std::shared_ptr<void> p = windowState(window);
  if (!p && IsWindow(window)) {
    p = std::make_shared<T>();
    setWindowState(window, p);
  }
  return std::static_pointer_cast<T>(p);
}

}  // namespace platform
