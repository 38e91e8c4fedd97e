// Drawing of the Windows API into device contexts: blits with ternary raster operations,
// pattern fills, transparent blits, single pixels, lines and polygons.
//
// Only memory DCs have pixels (platform/gdi_dc.h); into the others every call succeeds
// and draws nothing. Drawing is clipped to the DC's bitmap, and a blit draws only the
// pixels whose source pixel lies in the source bitmap. A raster operation combines the
// pattern (the DC's brush), the source and the destination bit by bit as its third byte
// says; the rules that mix monochrome and colour pixels are Windows's: a monochrome
// source or pattern paints its 0 bits in the destination DC's text colour and its 1 bits
// in its background colour, and a colour source blitted into a monochrome bitmap is white
// where it equals the source DC's background colour and black elsewhere.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// A negative width or height counts from the other edge. FALSE for an unknown DC (either
// of them), or a source DC missing for an operation that reads one; a source DC without
// pixels draws nothing.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// BitBlt without a source; FALSE for an operation that reads one.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Paints rect with brush, or with the system colour (value - 1) for a brush value of 1
// to 31 (COLOR_... + 1). FALSE for an unknown DC, a null rectangle or a handle that is no
// brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Copies the source rectangle (scaled to the destination's size by the nearest pixel)
// leaving out the source pixels of colour `transparent` (a monochrome source is first
// given the destination's text and background colours). FALSE for an unknown DC, a size
// below 1 or a source rectangle that reaches outside the source bitmap.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent);

// CLR_INVALID outside the bitmap, for an unknown DC or one without pixels.
COLORREF GetPixel(HDC dc, int x, int y);
// Answers the colour written (the nearest the bitmap holds); CLR_INVALID when nothing is.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

// Lines in the DC's pen, from the current position to (x, y), leaving out that last
// pixel, which becomes the current position. A pen of width w above 1 paints a w x w
// square centred on each pixel of the line; a null pen paints nothing. Styled pens
// repeat their dashes from each line's start: dash 18 on and 6 off, dot 3 and 3, dash-dot
// 9, 6, 3, 6, dash-dot-dot 9, 3, 3, 3, 3, 3.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
// Fills the polygon with the DC's brush (the pixels whose centres lie inside, by the
// DC's fill mode) and outlines it, closed, with its pen. FALSE for fewer than 2 points.
BOOL Polygon(HDC dc, const POINT* points, int count);
