// The marker flag shape.
#include "kernel/ui_colours.h"
#include "kernel/ui_drawing.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"

namespace {

// Draws a filled flag whose tail points down or whose top slopes, with a light line along the top
// and left and a dark one elsewhere. The kind selects the corner points, and kinds from 4 on also
// get an inner area in the face colour.
const QVUICOLOR kFaceColour = 15;

// Two thirds of each channel plus a third of add: 90 gives 60 with add 0 and 145 with 255. No
// channel can pass 255, so none spills into the next.
COLORREF shade(COLORREF c, int add) {
  auto channel = [&](int shift) { return DWORD((2 * ((c >> shift) & 0xFF) + add) / 3) << shift; };
  return channel(0) | channel(8) | channel(16);
}

}  // namespace

QV_API INT32 QvMarker_Create(HDC dc, const RECT* rc, UINT32 kind, COLORREF colour, INT32 bodyHeight) {
  if (!dc || !rc) return 0;
  const LONG left = rc->left, top = rc->top, h = rc->bottom - rc->top;
  LONG w = rc->right - rc->left;
  LONG d = h - bodyHeight;  // the tail
  // The tail is limited by the full width, before the width itself is cut to the height less one.
  if (d > w) d = w;
  if (d < 0) d = 0;
  if (w > h - 1) w = h - 1;
  const LONG right = left + w - 1, bottom = top + h - 1;
  const bool tailCorner = d >= 1 && d <= w - 1;

  POINT p[5];
  int n = 4;
  switch (kind) {
    case 1:
    case 5:
      // For a rectangle 11 wide and 21 high with a body of 15, d is 6: the left side ends at y 15,
      // the tip is at (10, 20), and the fifth point is (5, 15).
      p[0] = {left, bottom + 1 - d}, p[1] = {left, top}, p[2] = {right, top}, p[3] = {right, bottom};
      if (tailCorner) p[n++] = {left + w - d, top + h - d};
      break;
    case 2:
    case 6:
      p[0] = {left, bottom}, p[1] = {left, top}, p[2] = {right, top + d - 1}, p[3] = {right, bottom};
      break;
    case 3:
    case 7:
      p[0] = {left, bottom}, p[1] = {left, top + d - 1}, p[2] = {right, top}, p[3] = {right, bottom};
      break;
    default:
      p[0] = {left, bottom}, p[1] = {left, top}, p[2] = {right, top}, p[3] = {right, top + h - d};
      if (tailCorner) p[n++] = {left + d - 1, top + h - d};
      break;
  }

  HBRUSH brush = CreateSolidBrush(colour);
  HPEN dark = CreatePen(PS_SOLID, 1, shade(colour, 0));
  HPEN light = CreatePen(PS_SOLID, 1, shade(colour, 255));
  HGDIOBJ oldBrush = SelectObject(dc, (HGDIOBJ)brush);
  HGDIOBJ oldPen = SelectObject(dc, (HGDIOBJ)dark);
  Polygon(dc, p, n);
  SelectObject(dc, (HGDIOBJ)light);
  // Relies on points 2, 1 and 0 being top right, top left and lower left in every kind.
  MoveToEx(dc, p[2].x, p[2].y, nullptr);
  LineTo(dc, p[1].x, p[1].y);
  LineTo(dc, p[0].x, p[0].y);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);

  if (kind >= 4) {
    RECT inside = {rc->left + 2, rc->top + 2, rc->right - 2, rc->bottom - 2};
    if (kind == 4 || kind == 5)
      inside.bottom -= d - 1;
    else
      inside.top += d - 1;
    HBRUSH face = CreateSolidBrush(QvGetUIColor(kFaceColour));
    FillRect(dc, &inside, face);
    DeleteObject((HGDIOBJ)face);
  }
  DeleteObject((HGDIOBJ)brush);
  DeleteObject((HGDIOBJ)dark);
  DeleteObject((HGDIOBJ)light);
  return 0;
}
