// Keeping rectangles on the desktop's monitors, popups beside their anchors, and windows
// centred on their references.
#include "kernel/window_placement.h"
#include "platform/display.h"
#include "platform/rect.h"
#include "platform/window.h"

namespace {

// The work area of the monitor holding the largest part of r (the primary one when r
// touches none), or the screen without monitor information.
RECT workAreaOf(const RECT& r) {
  MONITORINFO info = {};
  // GetMonitorInfoW fails unless cbSize holds the structure's size beforehand.
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcWork;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Opposite edges move by the same amount, so the rectangle keeps its size.
void offset(RECT& r, LONG dx, LONG dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// Carries the search of QvIsWindowCaptionVisible through the LPARAM of the monitor enumeration:
// the caption strip in screen coordinates, the least number of pixels that must show in each
// direction, and the answer.
struct CaptionSearch {
  RECT strip;
  int m;
  bool visible;
};

// Called once per monitor. Each monitor is judged alone, so parts of the strip on two monitors are
// not added together. Answering FALSE ends the enumeration as soon as one monitor shows enough.
BOOL checkMonitor(HMONITOR, HDC, LPRECT monitor, LPARAM data) {
  auto* s = reinterpret_cast<CaptionSearch*>(data);
  RECT shown;
  if (IntersectRect(&shown, &s->strip, monitor) && shown.right - shown.left >= s->m && shown.bottom - shown.top >= s->m)
    s->visible = true;
  return !s->visible;
}

}  // namespace

void QvForceRectOntoDesktop(RECT* r, INT32 marginX, INT32 marginY) {
  if (!r) return;
  const RECT area = workAreaOf(*r);
  // At most one horizontal shift is made, and it puts the offending edge exactly on the margin.
  // With an area from 0 to 1000 and a margin of 10, a rectangle from 950 to 1050 moves by 990 -
  // 1050 = -60 and ends at 890 to 990.
  if (r->left < area.left + marginX)
    offset(*r, area.left + marginX - r->left, 0);
  else if (r->right > area.right - marginX)
    offset(*r, area.right - marginX - r->right, 0);
  // The vertical shift is decided apart from the horizontal one, so a rectangle beyond a corner is
  // moved in both directions.
  if (r->top < area.top + marginY)
    offset(*r, 0, area.top + marginY - r->top);
  else if (r->bottom > area.bottom - marginY)
    offset(*r, 0, area.bottom - marginY - r->bottom);
}

// Only the size of out is read; its old position has no influence and is replaced. The anchor's
// centre, compared with the middle of the work area, chooses the side to open on.
void QvForcePopupRectOntoDesktop(RECT* out, const RECT* anchor, INT32 marginX, INT32 marginY) {
  if (!out || !anchor) return;
  const RECT work = workAreaOf(*anchor);
  const RECT area = {work.left + marginX, work.top + marginY, work.right - marginX, work.bottom - marginY};
  const LONG w = out->right - out->left, h = out->bottom - out->top;
  const LONG cx = (anchor->left + anchor->right) / 2, cy = (anchor->top + anchor->bottom) / 2;
  const LONG midX = (work.left + work.right) / 2, midY = (work.top + work.bottom) / 2;
  // An anchor exactly in the middle counts as left and upper, so its popup opens right and down.
  // In a work area 1920 wide, an anchor from 100 to 200 has its centre at 150, not beyond 960, so
  // the popup's left edge goes to 200.
  const bool left = cx <= midX, upper = cy <= midY;
  RECT r;
  r.left = left ? anchor->right : anchor->left - w;
  r.top = upper ? anchor->bottom : anchor->top - h;
  r.right = r.left + w;
  r.bottom = r.top + h;
  const bool inside = r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
  // The monitor is chosen again here, from the popup's own rectangle and not from the anchor's.
  if (!inside) QvForceRectOntoDesktop(&r, marginX, marginY);
  *out = r;
}

BOOL QvIsWindowCaptionVisible(const RECT* windowRect) {
  if (!windowRect) return FALSE;
  const int caption = GetSystemMetrics(SM_CYSMCAPTION);
  // The strip is the full window width but only one small caption high. A caption of 22 pixels
  // asks for 11 to show; one of 5 would give 2, so the lower limit of 3 applies.
  CaptionSearch s{{windowRect->left, windowRect->top, windowRect->right, windowRect->top + caption},
                  caption / 2 > 3 ? caption / 2 : 3,
                  false};
  // The enumeration finishes before the call returns, so the callback may work on this local
  // record.
  EnumDisplayMonitors(nullptr, nullptr, checkMonitor, reinterpret_cast<LPARAM>(&s));
  return s.visible;
}

BOOL QvComputeWndCenter(INT32 w, INT32 h, HWND reference, POINT pt, DWORD flags, POINT* out) {
  // Without a reference window the primary screen serves as the reference rectangle.
  RECT R = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (reference) {
    if (flags & QV_CENTER_CLIENT) {
      GetClientRect(reference, &R);
      // GetClientRect answers coordinates that start at 0, so both corners are mapped to the
      // screen, where the window rectangle of the other branch already is.
      MapWindowPoints(reference, nullptr, reinterpret_cast<POINT*>(&R), 2);
    } else {
      GetWindowRect(reference, &R);
    }
  }
  LONG x, y;
  switch (flags & 0xF) {
    case 1:
      x = (R.left + R.right - w) / 2;
      // A third of the free height goes above the window: a reference from 0 to 900 and a height
      // of 300 give 300 - 100 + 0 = 200.
      y = (R.bottom - R.top) / 3 - h / 3 + R.top;
      break;
    case 2: {
      POINT cursor = {};
      GetCursorPos(&cursor);
      x = cursor.x - w / 2;
      y = cursor.y - h / 2;
      break;
    }
    case 3:
      x = pt.x - w / 2;
      y = pt.y - h / 2;
      break;
    default:
      x = (R.left + R.right - w) / 2;
      y = (R.top + R.bottom - h) / 2;
  }
  if (flags & QV_CENTER_RELATIVE) {
    x -= R.left;
    y -= R.top;
  }
  RECT r = {x, y, x + w, y + h};
  QvForceRectOntoDesktop(&r, 0, 0);
  if (out) *out = POINT{r.left, r.top};
  return TRUE;
}

BOOL QvWndCenterAndResize(HWND window, HWND reference, const SIZE* size, POINT pt, DWORD flags) {
  if (!window) return FALSE;
  bool byParent = false;
  if (flags & QV_CENTER_PARENT) {
    HWND parent = GetParent(window);
    // The parent flag discards the reference the caller passed. A missing or minimized parent
    // leaves null, which centres the window on the screen.
    reference = parent && !IsIconic(parent) ? parent : nullptr;
    byParent = reference != nullptr;
  }
  RECT r;
  if (!GetWindowRect(window, &r)) return FALSE;
  const LONG w = size ? size->cx : r.right - r.left, h = size ? size->cy : r.bottom - r.top;
  // SetWindowPos takes a child window's position relative to its parent, while a top-level window
  // needs screen coordinates.
  if (byParent && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) flags |= QV_CENTER_RELATIVE;
  POINT at;
  QvComputeWndCenter(w, h, reference, pt, flags, &at);
  // Without a given size the current one served only to compute the centre, and SWP_NOSIZE keeps
  // it unchanged. Stacking order and activation are left alone too.
  return SetWindowPos(window, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (size ? 0 : SWP_NOSIZE));
}

BOOL QvWndCenter(HWND window, HWND reference, POINT pt, DWORD flags) {
  return QvWndCenterAndResize(window, reference, nullptr, pt, flags);
}

BOOL QvGetRealClientRect(HWND window, RECT* rect) {
  if (!rect || !GetClientRect(window, rect)) return FALSE;
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // A horizontal bar takes its room from the height and a vertical one from the width; only bars
  // whose style bit is set at the moment are counted.
  if (style & WS_HSCROLL) rect->bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (style & WS_VSCROLL) rect->right += GetSystemMetrics(SM_CXVSCROLL);
  return TRUE;
}
