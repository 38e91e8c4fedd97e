// Menus of the Windows API as real in-memory menus: each menu is a list of items (a
// command with its identifier, a separator, or an item opening a sub-menu), each with
// its type, state, text and item data.
//
// Items are found by position (MF_BYPOSITION) or by command identifier (MF_BYCOMMAND,
// the default), which, as on Windows, searches the sub-menus too, depth first, in the
// order of the items. Deleting an item that opens a sub-menu destroys the sub-menu
// (DeleteMenu); RemoveMenu keeps it. Menus load from menu resources (templates in the
// standard layout, version 0, and the extended one, version 1); every read of a
// template is checked against its size, which for LoadMenuIndirectW is the end of the
// resource holding it, or QV_MENU_TEMPLATE_MAX bytes. A window's menu (SetMenu) and
// its system menu are kept with the window layer (platform/window.h).
#pragma once

#include "platform/gdi_objects.h"
#include "platform/types.h"
#include "platform/window.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_END 0x00000080L  // in a menu template: the last item of its menu

#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

// The system menu's commands.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_MENU_ITEM_NOT_FOUND 1456L

typedef struct tagMENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
} MENUITEMINFOW, *LPMENUITEMINFOW;
typedef const MENUITEMINFOW* LPCMENUITEMINFOW;
static_assert(sizeof(MENUITEMINFOW) == 80, "MENUITEMINFOW layout");

typedef void MENUTEMPLATEW;
typedef const MENUTEMPLATEW* LPCMENUTEMPLATEW;
#define QV_MENU_TEMPLATE_MAX 0x10000

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the sub-menus its items open; FALSE for a handle that is no menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// The item count; -1 (ERROR_INVALID_MENU_HANDLE) for a handle that is no menu.
int GetMenuItemCount(HMENU menu);
// The command identifier at the position; -1 for an item opening a sub-menu, a position
// past the end or no menu. A separator's is 0.
UINT GetMenuItemID(HMENU menu, int position);
// The sub-menu the item at the position opens, or null.
HMENU GetSubMenu(HMENU menu, int position);
// The item's type and state flags (MF_POPUP items: the sub-menu's item count in bits 8
// to 15); -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies at most size - 1 characters of the item's text and answers how many (with a
// null text or size 0: the text's length); 0 when there is no such item.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags);
// By position (byPosition TRUE) or by command. MIIM_STRING (or MIIM_TYPE for a text
// item) copies at most cch - 1 characters into dwTypeData and sets cch to the text's
// length; a null dwTypeData only sets cch. FALSE (ERROR_MENU_ITEM_NOT_FOUND) when there
// is no such item, or for a cbSize other than that of MENUITEMINFOW.
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
// Inserts before the item (a position past the end, or a command not found, appends).
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
// flags: MF_STRING, MF_SEPARATOR or MF_POPUP (idOrPopup is then the sub-menu) with the
// state flags; text is the item's text.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Answer the previous MF_GRAYED | MF_DISABLED (or MF_CHECKED) state, or -1 when there is
// no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);

// A menu from a template; null (ERROR_INVALID_PARAMETER) for a template that does not
// fit in its size, has an unknown version or holds no item.
HMENU LoadMenuIndirectW(LPCMENUTEMPLATEW menuTemplate);
// The menu resource (FindResourceW's language choice); null with the lookup's error.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);

// A window's menu bar; a window destroyed destroys its menu.
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
// The window's system menu, made on first use: Restore, Move, Size, Minimize, Maximize,
// a separator and Close. revert TRUE makes it anew and answers null.
HMENU GetSystemMenu(HWND window, BOOL revert);

namespace platform {
// A menu from a template of the given size (the menu loaders and tests).
HMENU loadMenuTemplate(const void* menuTemplate, size_t size);
// Menus that exist, for tests that check nothing is leaked.
int liveMenus();
}  // namespace platform
