// GDI objects of the Windows API as records that keep their attributes (no drawing
// resources exist behind them). Fonts so far: a font remembers its LOGFONTW, and a device
// context measures text in the font selected into it (platform/display.h).
#pragma once

#include "platform/types.h"

QV_DECLARE_HANDLE(HGDIOBJ);
QV_DECLARE_HANDLE(HFONT);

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

// Stock objects: SYSTEM_FONT (the font of a new device context) and DEFAULT_GUI_FONT,
// both 16 pixels high with the model's default character width.
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
HGDIOBJ GetStockObject(int object);

// Null for a null record.
HFONT CreateFontIndirectW(const LOGFONTW* font);
// FALSE for an object that does not exist (or was deleted). Stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
// Copies up to size bytes of the object's record (a font's LOGFONTW); answers the bytes
// copied, or with a null buffer the record's size; 0 for an unknown object.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

namespace platform {
// The LOGFONTW of a live font; false for any other handle.
bool fontRecord(HGDIOBJ font, LOGFONTW* record);
// How many GDI objects are alive, the stock ones included (tests).
int liveGdiObjects();
}  // namespace platform
