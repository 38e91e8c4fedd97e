// Greying and enabling menu items.
#include "kernel/menus.h"

namespace {

const INT32 kMostIds = 10000;
// Differs from each state EnableMenuItem can answer and from its -1, so callers can tell an empty
// list apart.
const INT32 kNoneTouched = 10000;

// Only this menu's own items change; those inside its sub-menus keep their state.
INT32 setAll(HMENU menu, UINT flags) {
  const int n = GetMenuItemCount(menu);
  if (n < 1) return n;
  INT32 previous = 0;
  for (int i = 0; i < n; ++i) previous = EnableMenuItem(menu, static_cast<UINT>(i), flags);
  return previous;
}

}  // namespace

QV_API INT32 QvGrayMenu(HMENU menu, const UINT* ids, INT32 count) {
  if (count < 0) count = kMostIds;
  INT32 previous = kNoneTouched;
  // A command that is not found gives -1 but does not stop the loop, so a later one can hide it.
  for (INT32 i = 0; ids && i < count && ids[i]; ++i) previous = EnableMenuItem(menu, ids[i], MF_BYCOMMAND | MF_GRAYED);
  return previous;
}

QV_API INT32 QvGrayAllMenuItems(HMENU menu) { return setAll(menu, MF_BYPOSITION | MF_GRAYED); }
QV_API INT32 QvEnableAllMenuItems(HMENU menu) { return setAll(menu, MF_BYPOSITION | MF_ENABLED); }
