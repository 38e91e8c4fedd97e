// The library's small control drawings: monochrome glyphs from a built-in strip,
// three-dimensional edges in the UI colours, and rectangular outlines with rounded,
// anti-aliased corners drawn through GDI+.
//
// Colours come by index from the system colours, from the UI colour table
// (kernel/ui_colours.h) with QV_DRAW_UICOLORS, or from a fixed substitute palette with
// QV_DRAW_SUBSTITUTE (its UI-colour variant when QV_DRAW_UICOLORS is set too). The
// drawing functions are for the user-interface thread; the glyph strip's device context
// is made on first use and kept until QvResetUIColorObjects(0) or shut-down.
#pragma once

#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

// Glyphs of the strip: 0 plus, 1 minus, 2 cross, 3 small drop-down triangle (7 x 6, the
// others are 12 x 10), 4 and 5 triangles left and right, 6 and 7 chevrons left and right,
// 8 and 9 triangles up and down, 10 and 11 chevrons up and down, 12 left and right
// triangles side by side, 13 size grip, 14 check mark. -4 to -1 are the arrows left,
// right, up and down of the running system: chevrons on Windows XP and Server 2003,
// triangles elsewhere.
#define QV_GLYPH_ARROW_LEFT (-4)
#define QV_GLYPH_ARROW_RIGHT (-3)
#define QV_GLYPH_ARROW_UP (-2)
#define QV_GLYPH_ARROW_DOWN (-1)

// Glyph flags.
#define QV_GLYPH_DISABLED 0x00000100u     // drawn embossed in the disabled colours
#define QV_GLYPH_PRESSED 0x00000200u      // one pixel right and down
#define QV_GLYPH_TRANSPARENT 0x00000800u  // the glyph's background is left out
#define QV_GLYPH_BRUSH 0x00008000u        // the glyph in the current brush
#define QV_GLYPH_UICOLORS 0x80000000u     // disabled colours from the UI colour table

// Edge flags and kinds, as the system's edge routine has them.
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
// The colour source of edges and outlines.
#define QV_DRAW_UICOLORS 0x10000000u
#define QV_DRAW_SUBSTITUTE 0x20000000u

// What QvDrawOutline draws. mask bits: QV_OUTLINE_* below. flags: BF_LEFT to BF_BOTTOM,
// BF_MIDDLE, BF_ADJUST and the colour source. The colours are indices unless the mask
// gives them as COLORREFs; penWidth 0 is 1; radius 0 draws square corners.
typedef struct QVDRAWOUTLINE {
  UINT32 mask;
  UINT32 flags;
  UINT32 outlineIndex;
  UINT32 fillIndex;
  UINT32 cornerIndex;
  UINT32 penWidth;
  UINT32 radius;
  COLORREF outlineColor;
  COLORREF fillColor;
  COLORREF cornerColor;
} QVDRAWOUTLINE;
#define QV_OUTLINE_OUTLINECOLOR 0x01u  // outlineColor is given
#define QV_OUTLINE_FILLCOLOR 0x02u     // fillColor is given
#define QV_OUTLINE_CORNERCOLOR 0x04u   // cornerColor is given
#define QV_OUTLINE_NOANTIALIAS 0x08u   // rounded corners without anti-aliasing
#define QV_OUTLINE_CORNERFILL 0x10u    // a rounded outline is filled in the corner colour
#define QV_OUTLINE_HALFCORNERS 0x20u   // a corner with one side drawn gets its half

// Blits one glyph in the DC's colours: placed by its centre, or centred in rc, and
// clipped at rc's left and top. Answers the blit's result; FALSE for an unknown glyph,
// no place to put it, or a strip that cannot be made.
QV_API BOOL QvBltStandardUIGlyph(HDC dc, const POINT* centre, const RECT* rc, INT32 glyph, UINT32 flags);
// Draws one glyph in fore on back (or as the flags say); the DC's colours and brush are
// restored.
QV_API BOOL QvDrawStandardUIGlyph(HDC dc, const POINT* centre, const RECT* rc, INT32 glyph, UINT32 flags, COLORREF fore,
                                  COLORREF back);
// Draws the edge kinds on the sides of rc as the system's edge routine does, in the
// colours of the flags' source. 0 for both outer kinds (nothing drawn), for both inner
// kinds (they are left out, and the middle too), for kinds without a side or middle, and
// for a null rectangle; else 1.
QV_API BOOL QvDrawEdge(HDC dc, RECT* rc, UINT32 edge, UINT32 flags);
// Draws an outline on the sides of rc, with rounded corners when it has a radius. 0 for
// the edge flags it does not draw (BF_DIAGONAL, BF_SOFT, BF_FLAT, BF_MONO), a rectangle
// less than a pixel wide or high, or a null rectangle or description; else 1.
QV_API BOOL QvDrawOutline(HDC dc, RECT* rc, const QVDRAWOUTLINE* d);

// Marker kinds: 1 and 5 a flag with its tail at the bottom right; 2 and 6 a body whose
// top falls from the top-left corner to the right; 3 and 7 its mirror (the top rising to
// the right); any other kind (4 and 8 among them) a flag with its tail at the bottom left.
// Kinds 4 and above are hollow: their inside is the UI face colour (QvGetUIColor(15)).
// The marker is as wide as rc but never wider than its height less one; its body is
// bodyHeight high and its tail the rest of rc's height (limited to 0 to the width). It
// is filled in colour, outlined in its dark shade (2c / 3 a channel) and lit along its
// top and left in its light shade ((2c + 255) / 3). Answers 0; a null DC or rectangle
// draws nothing.
QV_API INT32 QvMarker_Create(HDC dc, const RECT* rc, UINT32 kind, COLORREF colour, INT32 bodyHeight);
