#include "platform/window_classes.h"

namespace platform {

LRESULT toolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform
