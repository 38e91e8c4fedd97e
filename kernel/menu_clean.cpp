// Culling commands out of a menu and cleaning what is left.
#include "kernel/menus.h"

namespace {

const INT32 kMostIds = 10000;

bool isSeparator(HMENU menu, int position) {
  const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // For an item that opens a sub-menu, GetMenuState puts the item count in the high byte; a
  // sub-menu of 8 items gives 0x800, the same bit as MF_SEPARATOR, hence the MF_POPUP test.
  return state != UINT(-1) && !(state & MF_POPUP) && (state & MF_SEPARATOR);
}

// A separator that opens no sub-menu.
bool plainSeparator(HMENU menu, int position) { return !GetSubMenu(menu, position) && isSeparator(menu, position); }

// Sub-menus are cleaned depth first; an answer of 1 tells the calling level that its item has
// already been deleted and its counters must follow.
INT32 clean(HMENU menu, HMENU parent, INT32 posInParent, int depth) {
  int n = GetMenuItemCount(menu);
  if (n < 0 || depth > 64) return 0;
  auto emptied = [&] {
    if (parent) DeleteMenu(parent, static_cast<UINT>(posInParent), MF_BYPOSITION);
    return 1;
  };
  if (n == 0) return emptied();
  int last = n - 1;
  // Stepping i back lets the loop's increment land on the item that moved into the gap.
  auto removeAt = [&](int& i) {
    DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    --i, --n, --last;
  };
  for (int i = 0; i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (clean(sub, menu, i, depth + 1) == 1) {
        --i, --n, --last;  // the item is gone
        if (i >= 0 && i == last && plainSeparator(menu, i)) removeAt(i);
      }
      continue;
    }
    if (!isSeparator(menu, i)) continue;
    const bool atEnd = i == 0 || i == last;
    // In A, sep, sep, B the first separator goes because of its right neighbour; the second then
    // stands between A and B and stays.
    const bool doubled = !atEnd && (plainSeparator(menu, i - 1) || plainSeparator(menu, i + 1));
    if (atEnd || doubled) removeAt(i);
  }
  return n == 0 ? emptied() : 0;
}

}  // namespace

QV_API void QvCullMenu(HMENU menu, const UINT* ids, INT32 count, INT32 clean) {
  if (!menu || GetMenuItemCount(menu) < 0) return;
  if (count < 0) count = kMostIds;
  // A command the menu does not hold makes DeleteMenu fail without effect, and the loop goes on.
  for (INT32 i = 0; ids && i < count && ids[i]; ++i) DeleteMenu(menu, ids[i], MF_BYCOMMAND);
  if (clean) QvCleanMenu(menu, nullptr, -1);
}

QV_API INT32 QvCleanMenu(HMENU menu, HMENU parent, INT32 posInParent) { return clean(menu, parent, posInParent, 0); }
