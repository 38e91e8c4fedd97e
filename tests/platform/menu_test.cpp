// In-memory menus: items by position and by command, sub-menus, states, texts, and
// menus read from standard and extended templates.
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/last_error.h"
#include "tests/platform/template_bytes.h"

namespace {

using Bytes = TemplateBytes;

// The zeroed buffer makes a failed lookup come back as an empty string. At most 63 characters fit
// beside the terminator.
std::u16string textAt(HMENU menu, UINT position) {
  WCHAR text[64] = {};
  GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return text;
}

// File { Open 10 (greyed), separator, Recent { One 20 } }, Help 30 (checked).
Bytes standardTemplate() {
  Bytes t;
  // The two header words are version 0 and offset 0, so the items follow at once. An item holds
  // flags, an identifier and a text, but a pop-up has no identifier word and is followed directly
  // by its own items.
  t.word(0).word(0);
  t.word(MF_POPUP).text(u"File");
  t.word(MF_GRAYED).word(10).text(u"Open");
  t.word(0).word(0).text(u"");
  // MF_END marks the last item of a level, yet the items of Recent still come before that level
  // closes. So One ends Recent, File ends with it, and Help is read back at the level of the bar,
  // where its own MF_END closes the menu.
  t.word(MF_POPUP | MF_END).text(u"Recent");
  t.word(MF_END).word(20).text(u"One");
  t.word(MF_END | MF_CHECKED).word(30).text(u"Help");
  return t;
}

}  // namespace

TEST(Menu, ItemsAreFoundByPositionAndByCommandInSubMenusToo) {
  // Compared again at the end, so a menu left alive anywhere in this test shows up there.
  const int before = platform::liveMenus();
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), recent = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(recent, MF_STRING, 20, u"One"));
  ASSERT_TRUE(AppendMenuW(file, MF_STRING | MF_GRAYED, 10, u"Open"));
  ASSERT_TRUE(AppendMenuW(file, MF_SEPARATOR, 0, nullptr));
  // With MF_POPUP the identifier argument carries the handle of the sub-menu. From here on the
  // parent owns it: deleting the item or destroying the parent destroys the sub-menu too.
  ASSERT_TRUE(AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"Recent"));
  ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"File"));
  ASSERT_TRUE(AppendMenuW(bar, MF_STRING, 30, u"Help"));
  ASSERT_TRUE(InsertMenuW(bar, 30, MF_BYCOMMAND | MF_STRING, 29, u"Tools"));  // before Help
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(textAt(bar, 1), u"Tools");
  EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));  // a sub-menu
  EXPECT_EQ(GetMenuItemID(file, 1), 0u);       // a separator
  EXPECT_EQ(GetMenuItemID(bar, 9), UINT(-1));
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
  // The high byte of a sub-menu's state holds its item count. File has Open, a separator and
  // Recent, so the result is MF_POPUP with 0x300 added.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT(MF_POPUP | (3 << 8)));
  EXPECT_EQ(GetMenuState(bar, 10, MF_BYCOMMAND), UINT(MF_GRAYED));  // found in File
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(bar, 99, MF_BYCOMMAND), UINT(-1));

  // The return value is the state before the call. The first call therefore answers MF_ENABLED and
  // the second one MF_GRAYED, which also proves that the first took effect.
  EXPECT_EQ(EnableMenuItem(bar, 20, MF_GRAYED), MF_ENABLED);  // two levels down
  EXPECT_EQ(EnableMenuItem(bar, 20, MF_ENABLED), MF_GRAYED);
  // Without MF_BYPOSITION the 0 would be looked up as a command, since MF_BYCOMMAND is the zero
  // flag.
  EXPECT_EQ(EnableMenuItem(bar, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(bar, 99, MF_GRAYED), -1);
  EXPECT_EQ(CheckMenuItem(bar, 30, MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 30, MF_UNCHECKED), DWORD(MF_CHECKED));

  // Item information by position and by command; a short buffer gets what fits.
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoW(bar, 10, FALSE, &info));
  EXPECT_EQ(info.wID, 10u);
  EXPECT_EQ(info.fState, UINT(MF_GRAYED));
  EXPECT_EQ(info.cch, 4u);  // no buffer: the length
  // Room for two characters and the terminator, so "File" arrives as "Fi" and cch comes back as 2,
  // the characters copied.
  WCHAR text[3];
  info.dwTypeData = text;
  info.cch = 3;
  ASSERT_TRUE(GetMenuItemInfoW(bar, 0, TRUE, &info));
  EXPECT_EQ(std::u16string(text), u"Fi");
  EXPECT_EQ(info.cch, 2u);
  EXPECT_EQ(info.hSubMenu, file);
  MENUITEMINFOW set = {};
  set.cbSize = sizeof(set);
  // Only the fields named in the mask are written. MIIM_SUBMENU is absent, so the null hSubMenu of
  // this structure doesn't detach File.
  set.fMask = MIIM_STRING | MIIM_DATA;
  set.dwTypeData = const_cast<LPWSTR>(u"Datei");
  set.dwItemData = 77;
  ASSERT_TRUE(SetMenuItemInfoW(bar, 0, TRUE, &set));
  EXPECT_EQ(textAt(bar, 0), u"Datei");
  EXPECT_EQ(GetSubMenu(bar, 0), file);  // the rest stays
  // A structure size that isn't known is refused even though item 0 exists. The size is restored
  // afterwards so that the next failure can only come from the missing command 99.
  info.cbSize = 12;
  SetLastError(0);
  EXPECT_FALSE(GetMenuItemInfoW(bar, 0, TRUE, &info));
  info.cbSize = sizeof(info);
  EXPECT_FALSE(GetMenuItemInfoW(bar, 99, FALSE, &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MENU_ITEM_NOT_FOUND));

  // RemoveMenu keeps the sub-menu, DeleteMenu destroys it; by command in sub-menus too.
  EXPECT_TRUE(RemoveMenu(file, 2, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent));
  // After RemoveMenu nothing owns the sub-menu, so it is attached again. Otherwise destroying the
  // bar would leave it alive and the final count would be off.
  EXPECT_TRUE(AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"Recent"));
  // Command 20 sits two levels down. Only that item goes, and its menu stays valid but empty.
  EXPECT_TRUE(DeleteMenu(bar, 20, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(recent), 0);
  // Deleting File takes Recent with it, because destruction runs down through all levels. Tools
  // and Help remain on the bar.
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(recent));
  EXPECT_FALSE(DeleteMenu(bar, 5, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_FALSE(DestroyMenu(bar));
  EXPECT_EQ(platform::liveMenus(), before);
}

TEST(Menu, StandardTemplatesAreReadWithinTheirSize) {
  const Bytes t = standardTemplate();
  // This call is given no size, so only the complete template goes through it. The cut ones below
  // need loadMenuTemplate, which is told where the bytes end.
  HMENU menu = LoadMenuIndirectW(t.b.data());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(textAt(menu, 0), u"File");
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuItemID(file, 0), 10u);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));  // id 0 and no text
  EXPECT_EQ(GetMenuItemID(GetSubMenu(file, 2), 0), 20u);
  EXPECT_EQ(GetMenuState(menu, 30, MF_BYCOMMAND), UINT(MF_CHECKED));
  DestroyMenu(menu);

  // Cut anywhere short of its end, the template makes no menu and leaves none behind.
  const int before = platform::liveMenus();
  for (size_t n = 0; n < t.b.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(platform::loadMenuTemplate(t.b.data(), n), nullptr);
  }
  EXPECT_EQ(platform::liveMenus(), before);
  // Changed in a copy, with the full size passed, so that the version alone can be the reason for
  // the refusal.
  Bytes other = t;
  other.b[0] = 2;  // no such version
  EXPECT_EQ(platform::loadMenuTemplate(other.b.data(), other.b.size()), nullptr);
  EXPECT_EQ(LoadMenuIndirectW(nullptr), nullptr);
}

TEST(Menu, ExtendedTemplatesCarryTypesStatesAndLongIdentifiers) {
  Bytes t;
  t.word(1).word(4).dword(0);  // version 1, items 4 bytes after the offset: after the help id
  // Each item is type, state, identifier, a flag word and a text, starting on a 4-byte boundary.
  // Flag 0x01 opens a sub-menu, whose help id follows the text after another alignment. "Big"
  // takes 12 + 2 + 8 = 22 bytes, so two bytes of padding come before the separator.
  t.align().dword(MFT_STRING).dword(0).dword(0).word(0x01).text(u"View").align().dword(0);
  t.align().dword(MFT_RADIOCHECK).dword(MFS_CHECKED).dword(0x12345).word(0).text(u"Big");
  t.align().dword(MFT_SEPARATOR).dword(0).dword(0).word(0).text(u"");
  // Flag 0x80 marks the last item of a level. Here it closes View, so Exit is read as the second
  // item of the bar.
  t.align().dword(MFT_STRING).dword(MFS_GRAYED).dword(7).word(0x80).text(u"Small");
  t.align().dword(MFT_STRING).dword(0).dword(8).word(0x80).text(u"Exit");
  HMENU menu = platform::loadMenuTemplate(t.b.data(), t.b.size());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  HMENU view = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(view), 3);
  // The identifier needs more than 16 bits, so reading it as a word would give 0x2345.
  EXPECT_EQ(GetMenuItemID(view, 0), 0x12345u);
  // Type and state are separate fields in the template but come back combined in one value.
  EXPECT_EQ(GetMenuState(view, 0, MF_BYPOSITION), UINT(MFT_RADIOCHECK | MFS_CHECKED));
  EXPECT_EQ(GetMenuState(view, 1, MF_BYPOSITION), UINT(MFT_SEPARATOR));
  EXPECT_EQ(GetMenuState(menu, 7, MF_BYCOMMAND), UINT(MFS_GRAYED));
  EXPECT_EQ(textAt(view, 2), u"Small");
  EXPECT_EQ(textAt(menu, 1), u"Exit");
  DestroyMenu(menu);
  const int before = platform::liveMenus();
  for (size_t n = 0; n < t.b.size(); ++n) EXPECT_EQ(platform::loadMenuTemplate(t.b.data(), n), nullptr) << n;
  EXPECT_EQ(platform::liveMenus(), before);
}

TEST(Menu, WindowsHaveAMenuBarAndASystemMenuThatGoWithThem) {
  HWND w = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HMENU bar = CreateMenu();
  EXPECT_EQ(GetMenu(w), nullptr);
  // The window now owns the menu, which is why the test never destroys it itself.
  ASSERT_TRUE(SetMenu(w, bar));
  EXPECT_EQ(GetMenu(w), bar);
  HMENU system = GetSystemMenu(w, FALSE);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), system);
  EXPECT_EQ(GetMenuItemCount(system), 7);
  EXPECT_EQ(GetMenuItemID(system, 6), UINT(SC_CLOSE));
  // Greyed so that the reset below has something to undo.
  EXPECT_EQ(EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);  // made anew next time
  HMENU fresh = GetSystemMenu(w, FALSE);
  // Checked after the new menu exists, so the old handle value must not have been given out again.
  EXPECT_FALSE(IsMenu(system));
  EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND), UINT(MF_ENABLED));
  HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 1, 1, w, nullptr, nullptr, nullptr);
  EXPECT_FALSE(SetMenu(child, bar));  // child windows have no menu bar
  // The child goes with its parent, and both the bar and the current system menu go with the
  // window.
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(fresh));
}
