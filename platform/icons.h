// Icons of the Windows API. This machine draws no icons: each system icon (LoadIconW with
// no instance) is a shared handle that names it, which controls keep and answer back
// (STM_SETICON, STM_GETICON); a module's icons are made from its icon resources as
// objects that hold their pixels (platform/cursor_resources.h).
#pragma once

#include "platform/resources.h"
#include "platform/types.h"
#include "platform/window.h"

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// With a null instance, the system icon of that identifier (the same handle at every
// call), or null with ERROR_RESOURCE_NAME_NOT_FOUND for another identifier. With a
// module, its icon of that name at the default size (RT_GROUP_ICON, shared), or null
// with the lookup's error.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// The identifier of a system icon's handle, 0 for any other handle.
namespace platform {
WORD systemIconId(HICON icon);
}  // namespace platform
