// Bitmaps of the library's user interface: one colour of a bitmap replaced by another,
// and the mask for drawing a bitmap with a transparent colour.
#pragma once

#include "platform/export.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_objects.h"
#include "platform/types.h"

// Paints `colour` wherever the bitmap selected into dcWithBitmap (described by bm) has
// the colour of its pixel (0, 0). Nothing is done for a monochrome bitmap or when that
// pixel has the colour already. The DC's colours and brush are as they were afterwards.
// 1, or 0 when the work bitmap cannot be made (or dcWithBitmap or bm is null).
QV_API BOOL QvBitmapColorTranslate(HDC dcWithBitmap, const BITMAP* bm, COLORREF colour);
// A monochrome bitmap of the bitmap's size, owned by the caller, whose bits are 1 where
// the bitmap's pixel is `transparent`; those pixels of the bitmap become black, the
// others keep their colour. dc null: the screen's. Null when the bitmap (which must be
// selected into no DC) or the work DCs cannot be had.
QV_API HBITMAP QvCreateBitmapMask(HDC dc, HBITMAP bitmap, COLORREF transparent);
