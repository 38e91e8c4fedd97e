// Cursors made from resource data, as the Windows API makes them: a cursor object holds
// its image decoded into pixels with its hotspot, which tests read back (nothing is
// shown on a screen here).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cursor.h"
#include "platform/types.h"

#define LR_DEFAULTCOLOR 0x00000000
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#define ERROR_INVALID_ICON_HANDLE 1414L

// A cursor or an icon from data in resource form. A cursor's data: u16 hotspot x, u16
// hotspot y, then a 40-byte BITMAPINFOHEADER (its height counts the XOR and the AND
// bitmap), the colour table (for 1, 4 and 8 bits per pixel: the header's colour count,
// else all 2, 16 or 256 entries), the XOR bits (1, 4, 8, 24 or 32 bits per pixel,
// uncompressed) and the AND bits (1 bit), rows bottom first and each a multiple of 4
// bytes. An icon's data (icon TRUE) is the same without the hotspot; its hotspot is its
// centre. Null with ERROR_INVALID_DATA for data that does not hold all of that and
// ERROR_INVALID_PARAMETER for a version other than 0x30000. The image keeps its own size:
// cx, cy and LR_DEFAULTSIZE scale nothing; LR_SHARED is kept with the image.
HICON CreateIconFromResourceEx(const BYTE* data, DWORD size, BOOL icon, DWORD version, int cx, int cy, UINT flags);

// The identifier of the best image of a group directory in resource form (u16 0, u16
// type, u16 count, then count entries of 14 bytes), which must be readable for its count.
// Cursor groups (type 2, icon FALSE): {u16 width, u16 height, u16 planes, u16 bit count,
// u32 bytes, u16 identifier}; icon groups (type 1, icon TRUE): {u8 width (0: 256), u8
// height, u8 colours, u8 reserved, u16 planes, u16 bit count, u32 bytes, u16 identifier}.
// The width nearest cx (0: 32, the default size), then the most bits per pixel, then the
// first. 0 for a null directory, one of the other type or an empty one.
int LookupIconIdFromDirectoryEx(const BYTE* directory, BOOL icon, int cx, int cy, UINT flags);

// Destroys a cursor or an icon that CreateIconFromResourceEx made; FALSE with
// ERROR_INVALID_CURSOR_HANDLE (ERROR_INVALID_ICON_HANDLE) for any other handle (the
// system's cursors and icons stay) and for one destroyed already.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);

namespace platform {
struct CursorImage {
  int width = 0, height = 0;
  int hotspotX = 0, hotspotY = 0;
  bool shared = false;  // made with LR_SHARED
  // Top row first, 0xAARRGGBB: alpha 0xFF where the AND bit is 0 (the XOR colour is
  // drawn), 0 where both are clear (transparent), 0x80 where the AND bit is 1 under a
  // colour (the screen is inverted by it).
  std::vector<uint32_t> pixels;
};
// The image of a cursor or icon that CreateIconFromResourceEx made; false for any other
// handle.
bool cursorImage(HCURSOR cursor, CursorImage* image);
// How many such cursors are alive (tests).
size_t liveCursors();
// The cursor (icon FALSE) or icon of a module's group resource (RT_GROUP_CURSOR with its
// RT_CURSOR images, RT_GROUP_ICON with its RT_ICON images): its best image for width cx
// (LookupIconIdFromDirectoryEx), made with the flags. Null with the lookup's error.
HICON loadModuleImage(HMODULE module, LPCWSTR name, BOOL icon, int cx, UINT flags);
}  // namespace platform
