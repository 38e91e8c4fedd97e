// LoadImageW of the Windows API: a bitmap, icon or cursor resource of a module, or one
// of the system's icons and cursors.
#pragma once

#include "platform/cursor_resources.h"
#include "platform/gdi_objects.h"
#include "platform/icons.h"
#include "platform/types.h"

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000

// IMAGE_BITMAP: LoadBitmapW (a null instance has no bitmaps here); IMAGE_ICON and
// IMAGE_CURSOR: the module's image nearest cx wide (0: the default size) made with the
// flags, or with a null instance the system's icon or cursor of that id. Images keep
// their own size (nothing is scaled). Null with ERROR_INVALID_PARAMETER for another type
// and ERROR_NOT_SUPPORTED for LR_LOADFROMFILE (images are read from resources only).
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
