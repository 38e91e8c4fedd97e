// Toolbars: an empty one made for the caller's buttons, and the size its shown buttons
// take.
#include <algorithm>

#include "kernel/window_placement.h"
#include "platform/toolbar.h"

// Creates a toolbar without buttons and measures one by asking the control about its buttons in
// turn. The structure size is sent straight after creation because the control needs it before
// buttons are added.
HWND QvCreateToolbarEmpty(HQVLANG lang, HWND parent, DWORD style, UINT id) {
  HWND toolbar =
      CreateWindowExW(0, u"ToolbarWindow32", nullptr, style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), QvLang_InstFromLang(lang), nullptr);
  if (toolbar) SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  return toolbar;
}

BOOL QvGetToolbarSize(HWND toolbar, SIZE* out) {
  if (!out) return FALSE;
  *out = SIZE{0, 0};
  const LRESULT count = SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TBBUTTON button = {};
    RECT r = {};
    if (!SendMessageW(toolbar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button)) ||
        (button.fsState & TBSTATE_HIDDEN) ||
        !SendMessageW(toolbar, TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)))
      continue;
    // Buttons count as one row: widths add up and the tallest sets the height, so 23x22 and 8x24
    // give 31x24.
    out->cx += r.right - r.left;
    out->cy = std::max(out->cy, r.bottom - r.top);
  }
  return TRUE;
}
