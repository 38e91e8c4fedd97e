// What the resource-pool files share (not exported).
#pragma once

#include <vector>

#include "kernel/resource_pool.h"
#include "platform/gdi_objects.h"

namespace qvpool {

// A bitmap like the screen's from a packed DIB of size bytes: a 40-byte (or longer)
// header with its colour table (the header's colour count, else 2, 16 or 256 entries for
// 1, 4 or 8 bits per pixel, 4 bytes each) or the old 12-byte header with 3-byte entries,
// then the rows, all within size; null for anything else.
HBITMAP bitmapFromPackedDib(const BYTE* dib, DWORD size);

// QvPrepareResPoolTemplate, with the bitmaps it made and left to the template in *made.
DWORD prepareTemplate(const _QVRESPOOL* pool, void* dialogTemplate, DWORD size, DWORD capacity,
                      std::vector<HBITMAP>* made);

}  // namespace qvpool
