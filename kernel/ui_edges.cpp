// Three-dimensional edges in the UI colours, drawn as the system's edge routine draws
// them, and the colour sources edges and outlines share.
#include "kernel/ui_drawing.h"
#include "kernel/ui_internal.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_objects.h"
#include "platform/system_colors.h"

namespace qvui {

// Paints the sides and middle of a rectangle as filled bars, in colours taken by index from the
// system, the UI colour table or a fixed palette. drawingColour makes that choice from the flags,
// and the fixed palette wins when both source flags are set. QvDrawEdge resolves five colours,
// turns the edge kinds into a colour pair for each border, paints from the inner border outwards
// and fills what is left. It selects the DC brush before calling bar, because PatBlt paints with
// whatever brush is selected.
COLORREF drawingColour(UINT index, UINT32 flags) {
  const bool ui = (flags & QV_DRAW_UICOLORS) != 0;
  if (flags & QV_DRAW_SUBSTITUTE) {
    struct Entry {
      UINT index;
      COLORREF system, uiColour;
    };
    static const Entry kPalette[] = {
        {20, 0x7BBDFF, 0xBE7DFF}, {16, 0x6BD7, 0x6500CA},   {22, 0x78F0, 0x7700EE},  {21, 0x478E, 0x480091},
        {15, 0x80FF, 0x8000FF},   {4, 0xAED7FF, 0xDCB9FF},  {7, 0x4182, 0x36006C},   {17, 0x6CD9, 0x5900B3},
        {14, 0x9BCDFF, 0xD7AEFF}, {28, 0x53A9FF, 0xA74FFF}, {5, 0x878416, 0xFF0080}, {8, 0xEAE77B, 0xFFB5DA},
    };
    for (const Entry& e : kPalette)
      if (e.index == index) return ui ? e.uiColour : e.system;
    // An index the palette lacks gives yellow in the UI variant and green otherwise (a COLORREF
    // has red in its low byte).
    return ui ? 0x00FFFF : 0x00FF00;
  }
  return ui ? QvGetUIColor(INT32(index)) : GetSysColor(int(index));
}

}  // namespace qvui

namespace {

// A 1-pixel line (or any rectangle) painted with the DC brush in a colour.
void bar(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  PatBlt(dc, x, y, width, height, PATCOPY);
}

struct Border {
  COLORREF topLeft, bottomRight;
};

}  // namespace

BOOL QvDrawEdge(HDC dc, RECT* rc, UINT32 edge, UINT32 flags) {
  if (!rc) return FALSE;
  UINT32 outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (outer == BDR_OUTER) return FALSE;
  BOOL result = TRUE;
  // Both inner kinds at once answer FALSE, yet a valid outer border is still drawn and BF_ADJUST
  // still applies.
  if (inner == BDR_INNER) {
    inner = 0;
    flags &= ~UINT32(BF_MIDDLE);
    result = FALSE;
  }
  if ((outer | inner) && !(flags & (BF_RECT | BF_MIDDLE))) return FALSE;
  if (!(outer | inner) && !(flags & (BF_MIDDLE | BF_ADJUST))) return result;

  const COLORREF highlight = qvui::drawingColour(COLOR_BTNHIGHLIGHT, flags),
                 shadow = qvui::drawingColour(COLOR_BTNSHADOW, flags),
                 light = qvui::drawingColour(COLOR_3DLIGHT, flags), dark = qvui::drawingColour(COLOR_3DDKSHADOW, flags),
                 face = qvui::drawingColour(COLOR_BTNFACE, flags);
  const bool soft = (flags & BF_SOFT) != 0;
  Border out = {}, in = {};
  if (outer == BDR_RAISEDOUTER) out = {soft ? highlight : light, dark};
  if (outer == BDR_SUNKENOUTER) out = {soft ? dark : shadow, highlight};
  if (inner == BDR_RAISEDINNER) in = {soft ? light : highlight, shadow};
  if (inner == BDR_SUNKENINNER) in = {soft ? shadow : dark, light};
  if (flags & BF_MONO) {
    out = {dark, dark};
    in = {highlight, highlight};
  } else if (flags & BF_FLAT) {
    out = {shadow, shadow};
    in = {light, light};
  }
  // A lone inner border is drawn where the outer one would be.
  const bool both = outer && inner;
  // both must be taken before this line: afterwards outer and inner are both set, and a lone inner
  // border would be painted twice.
  if (!outer && inner) out = in, outer = inner;

  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  const COLORREF oldColour = GetDCBrushColor(dc);
  RECT work = *rc;
  const int w = rc->right - rc->left, h = rc->bottom - rc->top;
  auto ring = [&](int inset, const Border& b) {
    if (flags & BF_LEFT) bar(dc, rc->left + inset, rc->top, 1, h, b.topLeft), ++work.left;
    if (flags & BF_TOP) bar(dc, rc->left, rc->top + inset, w, 1, b.topLeft), ++work.top;
    if (flags & BF_RIGHT) bar(dc, rc->right - 1 - inset, rc->top, 1, h, b.bottomRight), --work.right;
    if (flags & BF_BOTTOM) bar(dc, rc->left, rc->bottom - 1 - inset, w, 1, b.bottomRight), --work.bottom;
  };
  // Inner bars run the full width and height of rc, so their ends reach into the outer ring, which
  // covers them by being painted second. With both borders on all sides of a rectangle from 0 to
  // 10, work ends as 2 to 8.
  if (both) ring(1, in);
  if (outer) ring(0, out);
  if (flags & BF_MIDDLE) bar(dc, work.left, work.top, work.right - work.left, work.bottom - work.top, face);
  if (flags & BF_ADJUST) *rc = work;
  SetDCBrushColor(dc, oldColour);
  if (oldBrush) SelectObject(dc, oldBrush);
  return result;
}
