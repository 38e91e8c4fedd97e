// Text of the Windows API in the display model: font metrics, text extents, line layout
// and text output.
//
// No glyph is ever rendered. Fonts measure from one table of faces (font_metrics.cpp):
// every character of a font advances by the font's average width (its lfWidth when it
// has one; tests may set a width for a character, which wins for every font). A face
// the table does not know (the empty face included) advances by 8 pixels, has a cell as
// high as |lfHeight| (16 pixels for 0) and no internal leading. A face it knows scales
// with the font's height: a negative lfHeight is the character height, to which the
// face adds its internal leading; a positive one is the cell height.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *LPTEXTMETRICW;
static_assert(sizeof(TEXTMETRICW) == 60, "TEXTMETRICW layout");

// tmPitchAndFamily bits: TMPF_FIXED_PITCH is set for a variable-pitch font.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// The metrics of the DC's font. FALSE for an unknown DC or a null record.
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
// The size of the first `count` characters of text: their advances, and the font's cell
// height. FALSE for an unknown DC.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
// The character set of the DC's font (DEFAULT_CHARSET reads as ANSI_CHARSET); -1
// (DEFAULT_CHARSET) for an unknown DC.
int GetTextCharset(HDC dc);

#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_CALCRECT 0x00000400
// Lays out text (count -1: up to its terminator) in rect: lines end at line feeds (unless
// DT_SINGLELINE) and, with DT_WORDBREAK, before a word that would pass the rectangle's
// right edge (a word wider than the rectangle stays whole on its own line). Nothing is
// drawn here. With DT_CALCRECT, rect receives the layout's extent: its right edge at the
// widest line, its bottom after the last line. Answers the layout's height; 0 for an
// unknown DC or a null text or rectangle. Other format bits are accepted and change
// nothing.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// Writes text at (x, y). ETO_OPAQUE fills rect (when given) with the background colour
// first. In the OPAQUE background mode the text's cell (its extent from (x, y)) is
// filled with the background colour too, within rect under ETO_CLIPPED; the characters
// themselves leave no pixels. dx (per-character advances) is not used. FALSE for an
// unknown DC, or text null with a count above 0.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);

namespace platform {
// Test seams: the advance of one character in every font (0 restores the font's own),
// and all of them back to the fonts' own.
void setCharacterWidth(WCHAR c, int width);
void resetCharacterWidths();
}  // namespace platform
