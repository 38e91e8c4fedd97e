// Menus loaded through a language handle, and the marker strip of their commands.
#include <string>

#include "kernel/lang_rule.h"
#include "kernel/menus.h"

namespace {

// Takes "^*" off the commands of the menu and of its sub-menus, by position, each
// keeping everything else it has.
void stripMarkers(HMENU menu, int depth) {
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n && depth < 64; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      stripMarkers(sub, depth + 1);
      continue;
    }
    const int length = GetMenuStringW(menu, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
    if (length < 2) continue;
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    GetMenuStringW(menu, static_cast<UINT>(i), &text[0], length + 1, MF_BYPOSITION);
    if (text[0] != u'^' || text[1] != u'*') continue;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = &text[2];
    SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
  }
}

}  // namespace

QV_API HMENU QvLoadMenu(HQVLANG lang, LPCWSTR name) {
  QvRuleResource found;
  if (!QvFindByLanguageRule(lang, name, MAKEINTRESOURCEW(QV_RT_MENU), &found)) return nullptr;
  HMENU menu = nullptr;
  if (found.step == 3) {
    menu = LoadMenuW(found.module, name);
  } else if (const void* t = QvLockRuleResource(found, nullptr)) {
    menu = LoadMenuIndirectW(t);
  }
  if (!menu) return nullptr;
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i)
    if (HMENU sub = GetSubMenu(menu, i)) stripMarkers(sub, 1);
  return menu;
}

QV_API HMENU QvLoadCulledMenu(HQVLANG lang, LPCWSTR name, const UINT* ids, INT32 count, INT32 clean) {
  HMENU menu = QvLoadMenu(lang, name);
  if (menu) QvCullMenu(menu, ids, count, clean);
  return menu;
}
