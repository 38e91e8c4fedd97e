// Device contexts of the Windows API.
//
// Three kinds exist. The screen's and windows' DCs (GetDC) and display DCs (CreateDCW)
// stand for the monitors of the display model (platform/display.h): they report a
// monitor's depth and 96 pixels per inch (tests may set others), and they have no pixels
// here: drawing into them succeeds and changes nothing, and reading from them fails.
// Memory DCs (CreateCompatibleDC) draw into the bitmap selected into them; a new one has
// the stock 1 x 1 monochrome bitmap, which nothing draws into. Every DC starts with the
// stock system font, the white brush and the black pen, text colour black, background
// colour white, background mode OPAQUE, DC brush colour white and DC pen colour black.
// At most 256 DCs are open at once; further requests fail.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

#define CLR_INVALID 0xFFFFFFFF

#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2

// GetDeviceCaps indices.
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// hwnd null: the screen DC. Every DC from GetDC is released with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// driver "DISPLAY" with a monitor's device name (or null for the first monitor); any
// other driver or an unknown device fails. Released with DeleteDC.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* devMode);
// A memory DC compatible with dc (null: the screen). Released with DeleteDC.
HDC CreateCompatibleDC(HDC dc);
// Releases a DC from CreateDCW or CreateCompatibleDC; the objects selected into it are
// free again.
BOOL DeleteDC(HDC dc);

// BITSPIXEL (the monitor's depth; a memory DC's bitmap's), PLANES (1), NUMCOLORS (-1
// above 8 bits a pixel, else the colours of the system palette: 2, 16 or 20), LOGPIXELSX
// and LOGPIXELSY; 0 for anything else or an unknown DC.
int GetDeviceCaps(HDC dc, int index);

// Selects a font, brush, pen or bitmap (bitmaps only into memory DCs, and into one DC at
// a time) and answers the object of that kind it had; null, changing nothing, for an
// unknown DC or an object that cannot be selected there.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The selected object of a kind (OBJ_FONT, OBJ_BRUSH, OBJ_PEN, OBJ_BITMAP), or null.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Each setter answers the previous value; CLR_INVALID (0 for the mode) for an unknown DC.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF colour);
COLORREF GetDCBrushColor(HDC dc);
COLORREF SetDCPenColor(HDC dc, COLORREF colour);
COLORREF GetDCPenColor(HDC dc);
int SetPolyFillMode(HDC dc, int mode);

// The colour the DC shows for colour: itself above 8 bits a pixel, else the nearest
// colour of the system palette (black and white at 1 bit, the 16 standard colours at 4,
// the 20 static colours at 8). CLR_INVALID for an unknown DC.
COLORREF GetNearestColor(HDC dc, COLORREF colour);

// A bitmap for dc: for a screen or display DC a colour bitmap that reports the monitor's
// depth (its pixels are kept at 32 bits whatever it reports, so that GetBitmapBits and
// SetBitmapBits serve only those that report 32); for a memory DC one of the selected
// bitmap's kind, so a memory DC with its stock bitmap gives monochrome bitmaps. Null for
// an unknown DC or a size that CreateBitmap refuses.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

namespace platform {
// How many device contexts are open (tests).
int openDeviceContexts();
// Makes the next `count` CreateDCW and CreateCompatibleDC calls fail (0 ends it).
void failCreateDC(int count);
}  // namespace platform
