// Print tokens expanded in menu item texts.
#include <string>

#include "kernel/menus.h"
#include "kernel/printf_internal.h"

namespace {

// Room the tokens of one text may take beyond its own length.
const size_t kTokenRoom = 200;

void replaceTokens(HMENU menu, int depth) {
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n && depth < 64; ++i) {
    const UINT position = static_cast<UINT>(i);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    // Skipped items have no text to expand; the continue also passes over a sub-menu such an item
    // may open.
    if (!GetMenuItemInfoW(menu, position, TRUE, &info) || (info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
      continue;
    // The first call had no buffer and gave only the length. For "File" that is 4, so the buffer
    // and the second call's cch are 5, cch comes back as 4, and the expansion gets 204.
    std::u16string text(size_t(info.cch) + 1, u'\0');
    info.dwTypeData = &text[0];
    info.cch = static_cast<UINT>(text.size());
    GetMenuItemInfoW(menu, position, TRUE, &info);
    text.resize(info.cch);
    std::u16string expanded(text.size() + kTokenRoom, u'\0');
    UINT written = 0;
    QvPrintF_Limited(&expanded[0], static_cast<UINT>(expanded.size()), &written, text.c_str(), 0);
    expanded.resize(written);
    if (expanded != text) {
      // A fresh record with only MIIM_STRING set leaves the item's type, identifier and sub-menu
      // untouched.
      MENUITEMINFOW set = {};
      set.cbSize = sizeof(set);
      set.fMask = MIIM_STRING;
      set.dwTypeData = &expanded[0];
      SetMenuItemInfoW(menu, position, TRUE, &set);
    }
    // The descent does not depend on whether the title changed.
    if (info.hSubMenu) replaceTokens(info.hSubMenu, depth + 1);
  }
}

}  // namespace

QV_API void QvMenuReplaceTokens(HMENU menu) { replaceTokens(menu, 0); }
