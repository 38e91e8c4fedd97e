// Rectangular outlines: square ones from solid bars, rounded ones with anti-aliased
// corner arcs drawn through GDI+.
#include "kernel/ui_drawing.h"
#include "kernel/ui_internal.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_text.h"
#include "platform/gdiplus.h"
#include "platform/system_colors.h"

namespace {

// A solid rectangle in a colour: an opaque text output with no text.
void solid(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const RECT r = {left, top, right, bottom};
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

ARGB opaque(COLORREF c) { return 0xFF000000u | (ARGB(GetRValue(c)) << 16) | (ARGB(GetGValue(c)) << 8) | GetBValue(c); }

// The rounded outline: the middle first, then the four sides' straight parts, then the
// corners, whole where both of their sides are drawn, else with half corners each drawn
// side's half.
void rounded(HDC dc, const RECT& rc, UINT32 mask, UINT32 flags, int penWidth, int radius, COLORREF outline,
             COLORREF fill) {
  GpGraphics* g = nullptr;
  if (GdipCreateFromHDC(dc, &g) != Gdiplus::Ok) return;
  if (!(mask & QV_OUTLINE_NOANTIALIAS)) GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
  if (flags & BF_MIDDLE) {
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(opaque(fill), &brush) == Gdiplus::Ok) {
      GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(brush), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
      GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    }
  }
  GpPen* pen = nullptr;
  if (GdipCreatePen1(opaque(outline), REAL(penWidth), Gdiplus::UnitWorld, &pen) == Gdiplus::Ok) {
    GdipSetPenMode(pen, Gdiplus::PenAlignmentInset);
    const int half = penWidth / 2, x2 = rc.right - 1, y2 = rc.bottom - 1, box = 2 * radius;
    const bool left = flags & BF_LEFT, top = flags & BF_TOP, right = flags & BF_RIGHT, bottom = flags & BF_BOTTOM;
    if (top) GdipDrawLineI(g, pen, rc.left + radius, rc.top + half, x2 - radius, rc.top + half);
    if (bottom) GdipDrawLineI(g, pen, rc.left + radius, y2 - half, x2 - radius, y2 - half);
    if (left) GdipDrawLineI(g, pen, rc.left + half, rc.top + radius, rc.left + half, y2 - radius);
    if (right) GdipDrawLineI(g, pen, x2 - half, rc.top + radius, x2 - half, y2 - radius);
    // Each corner: its box, the start angles of its quarter and of its two halves (the
    // vertical side's and the horizontal side's), and whether those sides are drawn.
    const struct Corner {
      int x, y;
      REAL quarter, verticalHalf, horizontalHalf;
      bool vertical, horizontal;
    } corners[4] = {
        {rc.left + half, rc.top + half, 180, 180, 225, left, top},
        {x2 - half - box, rc.top + half, 270, 315, 270, right, top},
        {rc.left + half, y2 - half - box, 90, 135, 90, left, bottom},
        {x2 - half - box, y2 - half - box, 0, 0, 45, right, bottom},
    };
    for (const Corner& c : corners) {
      if (c.vertical && c.horizontal) {
        GdipDrawArcI(g, pen, c.x, c.y, box, box, c.quarter, 90);
      } else if (mask & QV_OUTLINE_HALFCORNERS) {
        if (c.vertical) GdipDrawArcI(g, pen, c.x, c.y, box, box, c.verticalHalf, 45);
        if (c.horizontal) GdipDrawArcI(g, pen, c.x, c.y, box, box, c.horizontalHalf, 45);
      }
    }
    GdipDeletePen(pen);
  }
  GdipDeleteGraphics(g);
}

}  // namespace

BOOL QvDrawOutline(HDC dc, RECT* rc, const QVDRAWOUTLINE* d) {
  if (!rc || !d) return FALSE;
  const UINT32 flags = d->flags;
  if (flags & (BF_DIAGONAL | BF_SOFT | BF_FLAT | BF_MONO)) return FALSE;
  const bool substitute = (flags & QV_DRAW_SUBSTITUTE) != 0;
  auto given = [substitute](COLORREF c) { return substitute ? ~c & 0xFFFFFF : c; };
  COLORREF outline = qvui::drawingColour(COLOR_BTNSHADOW, flags), fill = qvui::drawingColour(COLOR_BTNFACE, flags);
  if (flags & BF_RECT)
    outline =
        (d->mask & QV_OUTLINE_OUTLINECOLOR) ? given(d->outlineColor) : qvui::drawingColour(d->outlineIndex, flags);
  if (flags & BF_MIDDLE)
    fill = (d->mask & QV_OUTLINE_FILLCOLOR) ? given(d->fillColor) : qvui::drawingColour(d->fillIndex, flags);
  const long long width = (long long)rc->right - rc->left, height = (long long)rc->bottom - rc->top;
  if (width < 1 || height < 1) return FALSE;
  long long radius = d->radius;
  if (2 * radius > width || 2 * radius > height) radius = 0;
  if (radius && (d->mask & QV_OUTLINE_CORNERFILL))
    fill = (d->mask & QV_OUTLINE_CORNERCOLOR) ? given(d->cornerColor) : qvui::drawingColour(d->cornerIndex, flags);
  // (A pen wider than any screen is taken as 65536 pixels, which keeps the sums in range.)
  const int penWidth = d->penWidth == 0 ? 1 : d->penWidth > 0x10000 ? 0x10000 : int(d->penWidth);
  if (!(flags & BF_RECT)) return TRUE;

  const COLORREF oldBack = GetBkColor(dc);
  RECT work = *rc;
  if (radius) {
    rounded(dc, *rc, d->mask, flags, penWidth, int(radius), outline, fill);
    work.left += penWidth, work.top += penWidth, work.right -= penWidth, work.bottom -= penWidth;
  } else {
    if (flags & BF_LEFT) solid(dc, rc->left, rc->top, rc->left + penWidth, rc->bottom, outline), work.left += penWidth;
    if (flags & BF_TOP) solid(dc, rc->left, rc->top, rc->right, rc->top + penWidth, outline), work.top += penWidth;
    if (flags & BF_RIGHT)
      solid(dc, rc->right - penWidth, rc->top, rc->right, rc->bottom, outline), work.right -= penWidth;
    if (flags & BF_BOTTOM)
      solid(dc, rc->left, rc->bottom - penWidth, rc->right, rc->bottom, outline), work.bottom -= penWidth;
    if ((flags & BF_MIDDLE) && work.right > work.left && work.bottom > work.top)
      solid(dc, work.left, work.top, work.right, work.bottom, fill);
  }
  if (flags & BF_ADJUST) *rc = work;
  SetBkColor(dc, oldBack);
  return TRUE;
}
