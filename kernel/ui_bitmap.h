// Bitmaps of the library's user interface: 16-colour bitmap resources with their
// standard colours replaced, one colour of a bitmap replaced by another, and the mask
// for drawing a bitmap with a transparent colour.
#pragma once

#include "kernel/lang.h"
#include "platform/export.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_objects.h"
#include "platform/types.h"

// A bitmap like the screen's of the 16-colour bitmap resource `name`, found by the
// language rule (kernel/lang_resources.h), with the entries 0, 7, 8, 15, 11 and 10 of its
// colour table set to c0, c7, c8, c15, c11 and c10. The resource must hold a 40-byte
// header of 4 bits per pixel, its whole 16-entry table and every row; null for any other,
// and for a missing resource. The resource itself is not changed.
QV_API HBITMAP QvLoadUIBitmapEx(HQVLANG lang, LPCWSTR name, COLORREF c0, COLORREF c7, COLORREF c8, COLORREF c15,
                                COLORREF c11, COLORREF c10);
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
