// Cursors of the library's user interface: the tests that tell the three raw forms of a
// cursor apart, the stored images of the 58 cursors built into the library, cursors made
// from raw data, and the process-wide cursor cache (used from the UI thread; it has no
// lock).
//
// The forms: a "gcur" container (the magic "gcur", the offset of a cursor file inside it,
// a cursor group directory in resource form, then the cursor file); a cursor resource
// (u16 hotspot x, u16 hotspot y, then a BITMAPINFOHEADER with its bits); and a cursor
// file (u16 0, u16 2, u16 count, count entries of 16 bytes {u8 width, u8 height, u8
// colours, u8 reserved, u16 hotspot x, u16 hotspot y, u32 image bytes, u32 image
// offset}, then the images). Nothing outside the length given is read.
#pragma once

#include "platform/cursor.h"
#include "platform/export.h"
#include "platform/types.h"

// At least 28 bytes beginning with "gcur".
QV_API BOOL IsQvGroupCursorPtr(const BYTE* data, DWORD length);
// At least 44 bytes: a 40-byte header after the hotspot, its image size below the
// length, the hotspot within the header's width and height.
QV_API BOOL IsLikelyCursorRESPtr(const BYTE* data, DWORD length);
// At least 22 bytes: reserved 0, type 2, a count below length / 40, the first image
// (offset plus bytes) within the length, and the first entry's width equal to the width
// in that image's header.
QV_API BOOL IsLikelyCursorFilePtr(const BYTE* data, DWORD length);

// The stored image of built-in cursor id (1 to 58): a "gcur" container of one 32 x 32
// cursor, monochrome except identifiers 50 to 52 (16 colours), 360 bytes long (800 for
// the 16-colour ones, 372 for identifier 54), whose image is preceded by its hotspot so
// that it serves in place as a cursor resource. *length (optional) receives the length;
// null with 0 for any other id. The images live as long as the process.
QV_API const BYTE* QvGetKernelCursorBits(DWORD id, DWORD* length);

// --- cursors ---------------------------------------------------------------------------

// A new cursor from raw data in any of the three forms (null for null data, a length
// below 22, data of none of the forms, or anything that does not hold together). index:
// the image of a cursor file (or of a container's file) to take; negative: the best one
// (LookupIconIdFromDirectoryEx), where the file holds more than one. flags as
// CreateIconFromResourceEx takes them; an image that cannot be used in place is copied
// with its hotspot in front, and then made without LR_SHARED.
QV_API HCURSOR QvLoadCursorFromBits(const BYTE* data, DWORD length, int index, UINT flags);
// A new cursor of built-in cursor id (shared, default size), or null for any other id.
QV_API HCURSOR QvLoadKernelCursor(DWORD id);
// A cursor from the process-wide cache, made on first use and kept until
// QvDestroyKernelCursors: system cursors (32512 and above; 32642 to 32651 in slots 5 to
// 14; any other the arrow), the application's cursors (g_qvAppCursorBase to base + 49,
// loaded from g_qvExeModule; other ids from 59 to 32511 give the arrow, uncached) and the
// built-in ones (1 to 58). id 0, and a cursor that cannot be made, give the arrow.
QV_API HCURSOR QvGetUICursor(DWORD id);
// Shows the arrow, then destroys the cached built-in and application cursors and empties
// their slots (the system's cursors stay); answers 1.
QV_API BOOL QvDestroyKernelCursors();
