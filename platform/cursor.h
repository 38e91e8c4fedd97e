// Cursors of the Windows API: the system's cursors as handles that name them, and the
// cursor the calling thread shows. Nothing is drawn. Icons and cursors are one kind of
// object, as on Windows (HCURSOR is HICON).
#pragma once

#include "platform/resources.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// A system cursor (null instance, one of the ids above): the same handle for the same
// id. With a module, the module's cursor of that name from its cursor resources
// (platform/cursor_resources.h), or null with the resource lookup's error. Any other
// system id answers null with ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Shows the cursor (null: none) on the calling thread; answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
