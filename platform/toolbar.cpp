// The toolbar's buttons and their layout (platform/toolbar.h).
#include "platform/toolbar.h"

#include <vector>

#include "platform/window_classes.h"

namespace {

// The state of one toolbar window. toolbarProc fetches it with stateOf for each message it handles
// and tests it for null before use.
struct Toolbar {
  std::vector<TBBUTTON> buttons;
  LONG width = 24, height = 22;
  UINT structSize = 0;
};

// The rectangle of button index in the toolbar's client coordinates.
RECT itemRect(const Toolbar& t, size_t index) {
  // Positions are not stored but summed from the widths on each call, so a new button size also
  // moves buttons added earlier.
  LONG x = 0;
  for (size_t i = 0; i < t.buttons.size(); ++i) {
    const TBBUTTON& b = t.buttons[i];
    // Hidden is tested first, so a hidden separator takes no room either. After a 24-pixel button
    // and a separator with iBitmap 0, the next button starts at 24 + 8 = 32.
    const LONG w = (b.fsState & TBSTATE_HIDDEN) ? 0
                   : (b.fsStyle & TBSTYLE_SEP)  ? (b.iBitmap > 0 ? b.iBitmap : 8)
                                                : t.width;
    // A width of 0 makes the height 0 too, but the rectangle keeps its x.
    if (i == index) return RECT{x, 0, x + w, w ? t.height : 0};
    x += w;
  }
  return RECT{};
}

}  // namespace

namespace platform {

LRESULT toolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TB_BUTTONSTRUCTSIZE:
      if (auto t = stateOf<Toolbar>(window)) t->structSize = UINT(wParam);
      return 0;
    case TB_SETBUTTONSIZE:
      if (auto t = stateOf<Toolbar>(window)) {
        t->width = LOWORD(lParam);
        t->height = HIWORD(lParam);
      }
      return TRUE;
    case TB_ADDBUTTONSW: {
      auto t = stateOf<Toolbar>(window);
      const auto* add = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!t || !add) return FALSE;
      // The records are copied, so the caller's array is not needed afterwards. A count of 0 adds
      // nothing and still answers TRUE.
      t->buttons.insert(t->buttons.end(), add, add + wParam);
      return TRUE;
    }
    case TB_BUTTONCOUNT: {
      auto t = stateOf<Toolbar>(window);
      return t ? LRESULT(t->buttons.size()) : 0;
    }
    case TB_GETBUTTON: {
      auto t = stateOf<Toolbar>(window);
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      // wParam is unsigned, so a negative index arrives as a huge one and fails the same test.
      if (!t || !out || wParam >= t->buttons.size()) return FALSE;
      *out = t->buttons[wParam];
      return TRUE;
    }
    case TB_GETITEMRECT: {
      auto t = stateOf<Toolbar>(window);
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!t || !out || wParam >= t->buttons.size()) return FALSE;
      *out = itemRect(*t, wParam);
      return TRUE;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace platform
