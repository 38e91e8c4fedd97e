/*
 * Keeps menus as lists of items in one process-wide table, keyed by integers that double as the
 * HMENU values callers hold. Public calls take the table's lock, resolve a handle and, where
 * needed, an item to a Place, then read or edit that item directly. Items name their sub-menus by
 * key and not by pointer, so a sub-menu that is gone just fails its next lookup. Template loading
 * builds the same structures level by level, and two further maps tie menus to windows.
 */
#include "platform/menu.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/resources.h"
#include "platform/template_reader.h"
#include "platform/window_classes.h"

namespace {

struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  // A key into Menus::menus, with 0 for an item that opens nothing; code throughout tests this
  // field, not a type flag, to recognise a sub-menu item.
  UINT_PTR subMenu = 0;
  std::u16string text;
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;
};

struct Menu {
  std::vector<Item> items;
  bool popup = false;
};

// The lock is recursive, so a thread that already holds it may enter another menu call. Growing
// the menu map does not move its elements, so a Menu pointer stays good while other menus are
// added, until its own entry is erased.
struct Menus {
  std::recursive_mutex lock;
  std::unordered_map<UINT_PTR, Menu> menus;
  std::unordered_map<HWND, UINT_PTR> windowMenus, systemMenus;
  UINT_PTR next = 0x40000;  // never reused
};

Menus& menus() {
  static Menus* m = new Menus;  // never destroyed: menus may go during exit
  return *m;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// A handle is the key itself recast, never an address to read through. Null becomes 0, which no
// menu has because keys start at 0x40000.
UINT_PTR keyOf(HMENU menu) { return reinterpret_cast<UINT_PTR>(menu); }
HMENU handleOf(UINT_PTR key) { return reinterpret_cast<HMENU>(key); }

// Call with the lock held.
Menu* find(Menus& m, HMENU menu) {
  auto it = m.menus.find(keyOf(menu));
  return it == m.menus.end() ? nullptr : &it->second;
}

// Only this lookup sets the last error; queries such as IsMenu and GetSubMenu use find and leave
// it alone.
Menu* findOrFail(Menus& m, HMENU menu) {
  Menu* found = find(m, menu);
  if (!found) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return found;
}

// Call with the lock held. Keys go up in steps of 4: the first menu gets 0x40000, the next
// 0x40004.
UINT_PTR make(Menus& m, bool popup) {
  const UINT_PTR key = m.next;
  m.next += 4;
  m.menus[key].popup = popup;
  return key;
}

void destroy(Menus& m, UINT_PTR key) {
  auto it = m.menus.find(key);
  if (it == m.menus.end()) return;
  std::vector<UINT_PTR> subMenus;
  for (const Item& i : it->second.items)
    if (i.subMenu) subMenus.push_back(i.subMenu);
  // The entry goes before its sub-menus are visited, with their keys copied out first. Should
  // menus refer to each other in a circle, the second visit finds no entry and the recursion ends.
  m.menus.erase(it);
  for (UINT_PTR s : subMenus) destroy(m, s);
}

// Where an item is: its menu and position.
struct Place {
  Menu* menu = nullptr;
  size_t position = 0;
  // Points into the menu's vector, so it holds only under the lock and until an item is inserted
  // there or erased.
  Item* item() const { return menu ? &menu->items[position] : nullptr; }
};

// A command item anywhere below the menu, depth first. Call with the lock held.
Place byCommand(Menus& m, Menu* menu, UINT id, int depth = 0) {
  // The depth limit ends the search when menus contain each other.
  if (!menu || depth > 64) return Place();
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& item = menu->items[i];
    if (item.subMenu) {
      Place inner = byCommand(m, find(m, handleOf(item.subMenu)), id, depth + 1);
      // A match inside the sub-menu wins over the identifier of the item that opens it.
      if (inner.menu) return inner;
      // Sub-menu items usually have identifier 0, so a search for 0 must not stop at them; a
      // separator with identifier 0 can still match below.
      if (item.id == id && id) return Place{menu, i};  // a sub-menu item given an identifier
    } else if (item.id == id) {
      return Place{menu, i};
    }
  }
  return Place();
}

// Either way of searching leaves ERROR_MENU_ITEM_NOT_FOUND when nothing fits. By position only
// this menu counts: in a menu of three items, position 3 fails. By command the Place may lie in a
// nested sub-menu.
Place locate(Menus& m, HMENU menu, UINT item, bool byPosition) {
  Menu* found = findOrFail(m, menu);
  if (!found) return Place();
  if (byPosition) {
    if (item >= found->items.size()) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return Place();
    }
    return Place{found, item};
  }
  Place p = byCommand(m, found, item);
  if (!p.menu) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return p;
}

// Sets the item's fields from a MENUITEMINFOW.
void apply(Item& item, const MENUITEMINFOW& info) {
  // MIIM_TYPE replaces type and text together, but leaves the text alone for separators, bitmaps
  // and owner-drawn items, whose dwTypeData need not be a string. MIIM_FTYPE and MIIM_STRING below
  // set one without the other. Fields outside the mask keep their values.
  if (info.fMask & MIIM_TYPE) {
    item.type = info.fType;
    if (!(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
      item.text = info.dwTypeData ? info.dwTypeData : u"";
  }
  if (info.fMask & MIIM_FTYPE) item.type = info.fType;
  if (info.fMask & MIIM_STRING) item.text = info.dwTypeData ? info.dwTypeData : u"";
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  // The handle is stored unchecked here: SetMenuItemInfoW checks it before calling, and insert
  // checks it for a new item.
  if (info.fMask & MIIM_SUBMENU) item.subMenu = keyOf(info.hSubMenu);
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
}

bool validInfo(const MENUITEMINFOW* info) {
  if (info && info->cbSize == sizeof(MENUITEMINFOW)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// An item from the flags of AppendMenu, InsertMenu and ModifyMenu.
Item itemOf(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Item item;
  // The masks split one flag word into type and state and drop the bits that only steer the call.
  // With 0x411 (MF_BYPOSITION, MF_POPUP, MF_GRAYED) the type is 0 and the state is 1.
  item.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY |
                       MFT_RADIOCHECK);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_POPUP)
    item.subMenu = idOrPopup;
  else
    item.id = static_cast<UINT>(idOrPopup);
  // For the other kinds the pointer may carry something that is not a string, so it is not read.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
  return item;
}

bool insert(Menus& m, HMENU menu, UINT position, bool byPosition, const Item& item) {
  Menu* found = findOrFail(m, menu);
  if (!found) return false;
  // Checked before anything changes, which also means that the menus[] access at the end finds an
  // existing entry and cannot create one.
  if (item.subMenu && !find(m, handleOf(item.subMenu))) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
  }
  // A position past the end is cut to the end. By command, the new item goes into whichever menu
  // holds the match, which may be a sub-menu of the one named.
  Place at = byPosition ? Place{found, std::min<size_t>(position, found->items.size())} : byCommand(m, found, position);
  // A command that is not found appends to the named menu itself.
  if (!at.menu) at = Place{found, found->items.size()};
  if (at.menu->items.size() >= 0x10000) return false;
  at.menu->items.insert(at.menu->items.begin() + at.position, item);
  if (item.subMenu) m.menus[item.subMenu].popup = true;
  return true;
}

BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroySubMenu) {
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, position, (flags & MF_BYPOSITION) != 0);
  if (!p.menu) return FALSE;
  // Read before the erase, since the item is gone afterwards.
  const UINT_PTR sub = p.item()->subMenu;
  p.menu->items.erase(p.menu->items.begin() + p.position);
  // RemoveMenu skips this, so the detached sub-menu lives on and its handle can be inserted
  // elsewhere.
  if (destroySubMenu && sub) destroy(m, sub);
  return TRUE;
}

// --- templates ------------------------------------------------------------------------

// Items of one level of a standard template, up to the one marked MF_END.
bool readItems(Menus& m, platform::TemplateReader& r, UINT_PTR menu, int depth) {
  // The nesting comes from the template's data, so this bounds the recursion.
  if (depth > 64) return false;
  for (;;) {
    const WORD flags = r.word();
    const bool popup = (flags & MF_POPUP) != 0;
    // A popup entry has no identifier field in the template; reading one would take the first
    // character of its text.
    const WORD id = popup ? 0 : r.word();
    size_t offset = 0, chars = 0;
    if (!r.text(&offset, &chars)) return false;
    Item item;
    item.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    // MF_HILITE is left out because its bit, 0x80, means MF_END in a template.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
    item.id = id;
    item.text.assign(reinterpret_cast<const char16_t*>(r.base + offset), chars);
    if (!popup && !id && !chars) item.type |= MFT_SEPARATOR;  // MENUITEM SEPARATOR
    if (popup) {
      item.subMenu = make(m, true);
      // The item is attached before its sub-menu is filled, so after a failure further down,
      // destroying the top menu reaches every part built so far.
      m.menus[menu].items.push_back(item);
      if (!readItems(m, r, item.subMenu, depth + 1)) return false;
    } else {
      m.menus[menu].items.push_back(item);
    }
    // For a popup the mark is tested after its own items are read: it closes the level the popup
    // stands in, not the popup's contents.
    if (flags & MF_END) return true;
  }
}

// Items of one level of an extended template: each DWORD-aligned, the last with 0x80 in
// its resource flags; an item opening a sub-menu (0x01) has a help identifier and then
// its own items.
bool readItemsEx(Menus& m, platform::TemplateReader& r, UINT_PTR menu, int depth) {
  if (depth > 64) return false;
  for (;;) {
    r.align4();
    Item item;
    item.type = r.dword();
    item.state = r.dword();
    item.id = r.dword();
    const WORD resInfo = r.word();
    size_t offset = 0, chars = 0;
    if (!r.text(&offset, &chars)) return false;
    item.text.assign(reinterpret_cast<const char16_t*>(r.base + offset), chars);
    // The text must be read even for these types, to move the reader past it, and is dropped
    // afterwards.
    if (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) item.text.clear();
    if (resInfo & 0x01) {
      r.align4();
      r.dword();  // help identifier
      // Stops before a sub-menu is made from a template that ended inside the help identifier.
      if (!r.ok) return false;
      item.subMenu = make(m, true);
      m.menus[menu].items.push_back(item);
      if (!readItemsEx(m, r, item.subMenu, depth + 1)) return false;
    } else {
      m.menus[menu].items.push_back(item);
    }
    if (resInfo & 0x80) return true;
  }
}

}  // namespace

namespace platform {

HMENU loadMenuTemplate(const void* menuTemplate, size_t size) {
  if (!menuTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  TemplateReader r{static_cast<const BYTE*>(menuTemplate), size};
  const WORD version = r.word();
  const WORD offset = r.word();
  Menus& m = menus();
  Guard guard(m.lock);
  const UINT_PTR menu = make(m, false);
  bool ok = r.ok && (version == 0 || version == 1);
  if (ok) {
    // The offset counts from the end of the two header words: with an offset of 4 the items start
    // at byte 8.
    r.pos = 4 + size_t(offset);
    ok = version == 0 ? readItems(m, r, menu, 0) : readItemsEx(m, r, menu, 0);
  }
  if (!ok || !r.ok) {
    // Takes the partly built sub-menus along, so a failed load leaves no menu behind.
    destroy(m, menu);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return handleOf(menu);
}

// Sub-menus and system menus count one each, as they are entries of the same table.
int liveMenus() {
  Menus& m = menus();
  Guard guard(m.lock);
  return static_cast<int>(m.menus.size());
}

void destroyWindowMenus(HWND window) {
  Menus& m = menus();
  Guard guard(m.lock);
  for (auto* map : {&m.windowMenus, &m.systemMenus}) {
    auto it = map->find(window);
    if (it == map->end()) continue;
    // A menu that was already destroyed is passed over, and the map entry goes all the same.
    destroy(m, it->second);
    map->erase(it);
  }
}

}  // namespace platform

HMENU CreateMenu() {
  Menus& m = menus();
  Guard guard(m.lock);
  return handleOf(make(m, false));
}

HMENU CreatePopupMenu() {
  Menus& m = menus();
  Guard guard(m.lock);
  return handleOf(make(m, true));
}

BOOL DestroyMenu(HMENU menu) {
  Menus& m = menus();
  Guard guard(m.lock);
  // destroy ignores unknown keys silently, so the error for a bad handle has to come from here.
  if (!findOrFail(m, menu)) return FALSE;
  destroy(m, keyOf(menu));
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  Menus& m = menus();
  Guard guard(m.lock);
  return find(m, menu) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
  Menus& m = menus();
  Guard guard(m.lock);
  Menu* found = findOrFail(m, menu);
  return found ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menus& m = menus();
  Guard guard(m.lock);
  Menu* found = find(m, menu);
  // The sign is tested first, because a negative position cast to size_t would become a huge one.
  if (!found || position < 0 || size_t(position) >= found->items.size()) return UINT(-1);
  const Item& item = found->items[size_t(position)];
  return item.subMenu ? UINT(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menus& m = menus();
  Guard guard(m.lock);
  Menu* found = find(m, menu);
  if (!found || position < 0 || size_t(position) >= found->items.size()) return nullptr;
  // An item that opens nothing has key 0, which turns into a null handle.
  return handleOf(found->items[size_t(position)].subMenu);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, item, (flags & MF_BYPOSITION) != 0);
  if (!p.menu) return UINT(-1);
  const Item& i = *p.item();
  UINT state = i.type | i.state;
  if (i.subMenu) {
    const Menu* sub = find(m, handleOf(i.subMenu));
    // Only the low flag byte is kept, to free bits 8 to 15 for the count, capped at 255. A grayed
    // item opening a menu of three items answers 0x311: count 3, MF_POPUP, MF_GRAYED.
    state = MF_POPUP | (state & 0xFF) | (UINT(sub ? std::min<size_t>(sub->items.size(), 0xFF) : 0) << 8);
  }
  return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags) {
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, item, (flags & MF_BYPOSITION) != 0);
  if (!p.menu) {
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  const std::u16string& s = p.item()->text;
  if (!text || size <= 0) return static_cast<int>(s.size());
  // One place is kept for the terminator: with size 4, "Close" is cut to "Clo" and the answer is
  // 3.
  const size_t n = std::min(s.size(), size_t(size - 1));
  std::memcpy(text, s.data(), n * sizeof(WCHAR));
  text[n] = 0;
  return static_cast<int>(n);
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!validInfo(info)) return FALSE;
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, item, byPosition != FALSE);
  if (!p.menu) return FALSE;
  const Item& i = *p.item();
  const bool isText = !(i.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = i.type;
  if (info->fMask & MIIM_STATE) info->fState = i.state;
  if (info->fMask & MIIM_ID) info->wID = i.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = handleOf(i.subMenu);
  if (info->fMask & MIIM_DATA) info->dwItemData = i.data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = i.bitmap;
  // MIIM_STRING asks for the text whatever the type, MIIM_TYPE only for a text item.
  if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && isText)) {
    if (info->dwTypeData && info->cch) {
      // cch comes in as the room including the terminator and goes out as the number copied: a cch
      // of 6 and a nine-character text give 5. To get the full text, ask for the length first and
      // pass that plus one.
      const size_t n = std::min<size_t>(i.text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, i.text.data(), n * sizeof(WCHAR));
      info->dwTypeData[n] = 0;
      info->cch = static_cast<UINT>(n);
    } else {
      info->cch = static_cast<UINT>(i.text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (!validInfo(info)) return FALSE;
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, item, byPosition != FALSE);
  if (!p.menu) return FALSE;
  // Tested before apply, so a bad sub-menu handle leaves the item wholly unchanged.
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !find(m, info->hSubMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  apply(*p.item(), *info);
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (!validInfo(info)) return FALSE;
  Item fresh;
  apply(fresh, *info);
  Menus& m = menus();
  Guard guard(m.lock);
  return insert(m, menu, item, byPosition != FALSE, fresh) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Menus& m = menus();
  Guard guard(m.lock);
  // The largest position is cut to the item count by insert, which makes this an append.
  return insert(m, menu, UINT(-1), true, itemOf(flags, idOrPopup, text)) ? TRUE : FALSE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Menus& m = menus();
  Guard guard(m.lock);
  return insert(m, menu, position, (flags & MF_BYPOSITION) != 0, itemOf(flags, idOrPopup, text)) ? TRUE : FALSE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, position, (flags & MF_BYPOSITION) != 0);
  if (!p.menu) return FALSE;
  Item changed = itemOf(flags, idOrPopup, text);
  // The caller's item data survives the change; the other fields come from the new flags and
  // arguments.
  changed.data = p.item()->data;
  const UINT_PTR before = p.item()->subMenu;
  *p.item() = changed;
  // The replaced sub-menu would otherwise be left with no item to open it. Passing the same
  // sub-menu again keeps it.
  if (before && before != changed.subMenu) destroy(m, before);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, false); }

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, item, (enable & MF_BYPOSITION) != 0);
  if (!p.menu) return -1;
  UINT& state = p.item()->state;
  const UINT before = state & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared before the new ones go in, so MF_ENABLED, which is 0, enables the item.
  // A state of 9 (grayed and checked) becomes 8, and the answer is 1.
  state = (state & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(before);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Menus& m = menus();
  Guard guard(m.lock);
  Place p = locate(m, menu, item, (check & MF_BYPOSITION) != 0);
  if (!p.menu) return DWORD(-1);
  UINT& state = p.item()->state;
  const UINT before = state & MF_CHECKED;
  // Only the check bit changes; MF_UNCHECKED is 0 and so clears it.
  state = (state & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
  return before;
}

HMENU LoadMenuIndirectW(LPCMENUTEMPLATEW menuTemplate) {
  const size_t inResource = platform::resourceBytesFrom(menuTemplate);
  return platform::loadMenuTemplate(menuTemplate, inResource ? inResource : QV_MENU_TEMPLATE_MAX);
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HRSRC r = FindResourceW(instance, name, RT_MENU);
  if (!r) return nullptr;
  // A null pointer from a failed load is turned down by loadMenuTemplate.
  const void* t = LockResource(LoadResource(instance, r));
  return platform::loadMenuTemplate(t, SizeofResource(instance, r));
}

HMENU GetMenu(HWND window) {
  Menus& m = menus();
  Guard guard(m.lock);
  auto it = m.windowMenus.find(window);
  return it != m.windowMenus.end() && IsWindow(window) ? handleOf(it->second) : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu) {
  if (!IsWindow(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Menus& m = menus();
  Guard guard(m.lock);
  if (menu && !findOrFail(m, menu)) return FALSE;
  // The window's former menu is only unlinked, not destroyed; it stays valid for the caller to
  // reuse or destroy.
  if (menu)
    m.windowMenus[window] = keyOf(menu);
  else
    m.windowMenus.erase(window);
  return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) return nullptr;
  Menus& m = menus();
  Guard guard(m.lock);
  auto it = m.systemMenus.find(window);
  if (revert) {
    if (it != m.systemMenus.end()) {
      // Dropping both the menu and its entry lets the next call without revert build a fresh one.
      // Handles into the old menu stop working.
      destroy(m, it->second);
      m.systemMenus.erase(it);
    }
    return nullptr;
  }
  if (it != m.systemMenus.end()) return handleOf(it->second);
  const UINT_PTR menu = make(m, true);
  struct Entry {
    UINT id;
    const char16_t* text;
  } static const kItems[] = {{SC_RESTORE, u"&Restore"},    {SC_MOVE, u"&Move"},         {SC_SIZE, u"&Size"},
                             {SC_MINIMIZE, u"Mi&nimize"},  {SC_MAXIMIZE, u"Ma&ximize"}, {0, nullptr},
                             {SC_CLOSE, u"&Close\tAlt+F4"}};
  for (const Entry& e : kItems) {
    Item item;
    item.id = e.id;
    // A null text marks the separator in the table above.
    if (e.text)
      item.text = e.text;
    else
      item.type = MFT_SEPARATOR;
    m.menus[menu].items.push_back(item);
  }
  m.systemMenus[window] = menu;
  return handleOf(menu);
}
