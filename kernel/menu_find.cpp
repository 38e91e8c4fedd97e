// Finding the menu that holds a command.
#include "kernel/menus.h"

namespace {

// The search is depth first and the first match wins. A menu whose count cannot be read gives -1,
// so its loop never runs.
INT32 findSubMenu(HMENU menu, UINT id, HMENU* found, UINT* pos, int depth) {
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n && depth < 64; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (findSubMenu(sub, id, found, pos, depth + 1)) {
        // Each level overwrites the position as the recursion unwinds, so the outermost wins: for
        // a command under item 4 of the sub-menu at item 2, pos becomes 4, then 2.
        if (pos) *pos = static_cast<UINT>(i);
        return 1;
      }
    } else if (GetMenuItemID(menu, i) == id) {
      if (found) *found = menu;
      return 1;
    }
  }
  return 0;
}

}  // namespace

QV_API INT32 QvFindSubMenu(HMENU menu, UINT id, HMENU* found, UINT* pos) {
  return findSubMenu(menu, id, found, pos, 0);
}

QV_API HMENU QvGetSubmenuByID(HMENU menu, UINT id, UINT* pos) {
  HMENU result = nullptr;
  UINT position = UINT(-1);
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n && !result; ++i) {
    HMENU s = GetSubMenu(menu, i);
    if (!s) {
      if (GetMenuItemID(menu, i) == id) result = menu;  // position stays -1
      continue;
    }
    const int m = GetMenuItemCount(s);
    for (int j = 0; j < m && !result; ++j) {
      if (HMENU t = GetSubMenu(s, j)) {
        HMENU inner = nullptr;
        // No position is requested, because the caller is told the top-level index i, not one
        // inside s.
        if (QvFindSubMenu(t, id, &inner, nullptr)) result = inner, position = static_cast<UINT>(i);
      } else if (GetMenuItemID(s, j) == id) {
        result = s;
        position = static_cast<UINT>(i);
      }
    }
  }
  if (pos) *pos = position;
  return result;
}
