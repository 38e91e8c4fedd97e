// Menus shown to the user, loaded through a language handle, and the utilities that tidy
// them: removing items by command, cleaning separators and empty sub-menus, greying,
// finding the menu that holds a command, and expanding print tokens in item texts.
//
// Menus are the platform's in-memory menus (platform/menu.h). Item texts are never used
// as printf formats: token expansion reads no argument (kernel/printf.h).
#pragma once

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/menu.h"
#include "platform/types.h"

#define QV_RT_MENU 4

// The menu resource name by the language rule (kernel/lang_rule.h), with the marker
// "^*" taken off the front of every command's text inside its sub-menus (the top level's
// items and the sub-menus' titles keep theirs). Null for a null handle or when neither
// module holds the menu.
QV_API HMENU QvLoadMenu(HQVLANG lang, LPCWSTR name);
// QvLoadMenu, then QvCullMenu on the menu.
QV_API HMENU QvLoadCulledMenu(HQVLANG lang, LPCWSTR name, const UINT* ids, INT32 count, INT32 clean);
// Deletes the commands listed (by command, in sub-menus too), up to the first 0 or count
// identifiers (a negative count: 10000); then, when clean is nonzero, QvCleanMenu(menu,
// null, -1).
QV_API void QvCullMenu(HMENU menu, const UINT* ids, INT32 count, INT32 clean);
// Removes separators at either end of the menu and every second one of a pair, and
// sub-menus left empty (with a separator left last after one): answers 1 when the menu
// became empty (its item, posInParent, is then deleted from parent when one is given),
// else 0. A menu whose item count cannot be read is left as it is (0).
QV_API INT32 QvCleanMenu(HMENU menu, HMENU parent, INT32 posInParent);
// Greys the listed commands up to the first 0 or count (negative: 10000) and answers the
// last previous state EnableMenuItem gave (-1 for a command not found), or 10000 when
// no command was listed.
QV_API INT32 QvGrayMenu(HMENU menu, const UINT* ids, INT32 count);
// Grey or enable every item of the menu by position; answer the last previous state, or
// the item count when it is below 1.
QV_API INT32 QvGrayAllMenuItems(HMENU menu);
QV_API INT32 QvEnableAllMenuItems(HMENU menu);
// Finds command id below menu: 1 with *found the menu that directly holds it and *pos
// the position, in menu, of the branch that leads to it (left as it was when the command
// lies in menu itself); 0 when it is nowhere. found and pos may be null.
QV_API INT32 QvFindSubMenu(HMENU menu, UINT id, HMENU* found, UINT* pos);
// The sub-menu that holds command id, searched from the top level's sub-menus, with
// *pos the top-level position of its branch; the menu itself and -1 for a command of
// the top level; null and -1 when it is nowhere.
QV_API HMENU QvGetSubmenuByID(HMENU menu, UINT id, UINT* pos);
// Expands the print tokens ("$(Name)", "$$", "%%", separator items) of every item's text,
// sub-menus and their titles included. A conversion that would take an argument ("%s",
// "%d", "%n") stays as it is written.
QV_API void QvMenuReplaceTokens(HMENU menu);
