// GDI objects of the Windows API: brushes, pens, fonts and bitmaps as handles that keep
// their attributes, and the stock objects.
//
// A handle names a live object in one process-wide table; a deleted handle, or one that
// was never made, is refused by every call (handle values are not reused). Bitmaps hold
// real pixels: monochrome bitmaps one bit a pixel (a 0 bit black, a 1 bit white; rows
// from the top, each a whole number of 16-bit words, the leftmost pixel in the high
// bit), colour bitmaps 32 bits a pixel (0x00RRGGBB). Device contexts draw into them
// (platform/gdi_dc.h, platform/gdi_draw.h). Fonts keep their LOGFONTW; a device context
// measures text in them from one table of metrics (platform/gdi_text.h).
#pragma once

#include "platform/gdi_types.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HGDIOBJ);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HPEN);
QV_DECLARE_HANDLE(HBITMAP);

#define LF_FACESIZE 32

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;  // the average character width; 0 for the font's own
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *LPLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW layout");

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;  // a pattern brush: the bitmap it was made from
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *LPBITMAP;

// Stock objects. The brushes and pens are the colours they are named after; DC_BRUSH
// and DC_PEN draw in the colour that their device context holds for them. The fonts:
// SYSTEM_FONT and DEVICE_DEFAULT_FONT "System" (the font of a new device context),
// OEM_FIXED_FONT "Terminal", SYSTEM_FIXED_FONT "Fixedsys", all three 16 pixels high;
// ANSI_FIXED_FONT "Courier New" and ANSI_VAR_FONT "MS Sans Serif" with a character
// height of 13 pixels, DEFAULT_GUI_FONT "MS Shell Dlg" with 11.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19
HGDIOBJ GetStockObject(int object);

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_PATTERN 3

// Pen styles. A styled pen (dash, dot) of width 1 draws its dashes in the pen's colour
// and its gaps in the background colour when the background mode is OPAQUE.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

// Font weights, character sets, precisions, qualities, pitches and families.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// Object types of GetObjectType.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Null for a null record, or while platform::failCreateFont holds.
HFONT CreateFontIndirectW(const LOGFONTW* font);
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush that repeats a copy of the bitmap (monochrome: its 0 bits in the text colour
// and its 1 bits in the background colour of the device context it paints in); the
// bitmap stays the caller's. Null for a handle that is no bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Null for an unknown style. A negative width counts as its size; 0 is 1 pixel.
HPEN CreatePen(int style, int width, COLORREF colour);

// planes must be 1 and bitsPerPixel 1 or 32 (else null with ERROR_INVALID_PARAMETER,
// as for a width or height below 1 or too large). bits (optional) holds the rows in
// the bitmap's own layout: each a whole number of 16-bit words.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Copies the bitmap's first `size` bytes (rows from the top, in its own layout) into
// bits and answers how many it copied; 0 for a handle that is no bitmap.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
// Copies `size` bytes of rows into the bitmap and answers how many it copied.
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

// FALSE for an object that does not exist (or was deleted), or one that is selected into
// a device context. Stock objects stay and answer TRUE.
BOOL DeleteObject(HGDIOBJ object);
// Copies up to size bytes of the object's record (LOGFONTW, LOGBRUSH, LOGPEN or BITMAP)
// and answers the bytes copied, or with a null buffer the record's size; 0 for an
// unknown object.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
// OBJ_BRUSH, OBJ_PEN, OBJ_FONT, OBJ_BITMAP, OBJ_DC or OBJ_MEMDC; 0 for anything else.
DWORD GetObjectType(HGDIOBJ object);

namespace platform {
// The LOGFONTW of a live font; false for any other handle.
bool fontRecord(HGDIOBJ font, LOGFONTW* record);
// How many GDI objects are alive, the stock ones included (tests).
int liveGdiObjects();
// Makes the next `count` CreateFontIndirectW calls fail (0 ends it; tests).
void failCreateFont(int count);
}  // namespace platform

// A bitmap resource (RT_BITMAP: a BITMAPINFOHEADER, its colour table and the rows from
// the bottom, BI_RGB at 1, 4, 8, 24 or 32 bits) of the module as a bitmap: monochrome
// for a 1-bit resource whose colours are black and white, 32-bit otherwise. Null with the
// last error for a missing resource, one whose header, table or rows do not fit in it,
// another layout, or a null module (the system's own bitmaps do not exist here).
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);

#define CBM_INIT 0x04L
#define DIB_RGB_COLORS 0

// A bitmap like the screen's (32 bits a pixel) of the header's size; with CBM_INIT its
// pixels from the rows at bits, read by the header and the colour table of info
// (DIB_RGB_COLORS only), which must hold them all: the Windows API reads them unchecked.
// Null with ERROR_INVALID_PARAMETER for a header LoadBitmapW would refuse, unknown init
// flags, or CBM_INIT without bits, info or DIB_RGB_COLORS.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
