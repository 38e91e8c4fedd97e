// The system's icons of the Windows API (LoadIconW with no instance). This machine draws
// no icons: each system icon is a shared handle that names it, which controls keep and
// answer back (STM_SETICON, STM_GETICON).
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
// call); otherwise, or for another identifier, null with ERROR_RESOURCE_NAME_NOT_FOUND
// (no module carries icons here).
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// The identifier of a system icon's handle, 0 for any other handle.
namespace platform {
WORD systemIconId(HICON icon);
}  // namespace platform
