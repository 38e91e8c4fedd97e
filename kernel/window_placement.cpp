// Window placements saved and restored as binary registry metrics.
#include "kernel/window_placement.h"
#include "platform/display.h"

namespace {

// Carries a window's placement to and from one binary metric as the raw bytes of a
// WINDOWPLACEMENT. Saving stores what the window reports; restoring loads the bytes, corrects them
// for the present monitors and applies them to the window. This size is both what a save writes
// and what a load must read for the placement to count as whole.
const DWORD kPlacementBytes = sizeof(WINDOWPLACEMENT);

RECT desktopWorkArea() {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // The primary monitor's top-left corner is the origin of the screen coordinates, so this point
  // selects it.
  const POINT origin = {0, 0};
  if (GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcWork;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

void QvFixWindowPlacement(WINDOWPLACEMENT* placement) {
  if (!placement) return;
  if (placement->showCmd == SW_SHOWMINIMIZED) placement->showCmd = SW_SHOWNORMAL;
  // A rectangle whose caption shows enough is left as stored, even when other parts of it lie off
  // the desktop.
  if (!QvIsWindowCaptionVisible(&placement->rcNormalPosition))
    QvForceRectOntoDesktop(&placement->rcNormalPosition, 0, 0);
}

INT32 QvLoadWindowPlacement(HQVMETRIC metrics, DWORD id, DWORD mode, WINDOWPLACEMENT* placement) {
  if (!placement) return 1;
  DWORD read = 0;
  // A failed read counts as zero bytes, whatever was reported, so it can't pass for a whole
  // placement.
  if (QvGetMetricBinaryEx(metrics, int(id), placement, kPlacementBytes, &read) != S_OK) read = 0;
  const bool whole = read == kPlacementBytes;
  if (mode != 2) return whole ? 0 : 1;
  if (whole && placement->ptMaxPosition.x < 0 && placement->ptMaxPosition.y < 0) return 0;
  const RECT work = desktopWorkArea();
  // A work area of 1920 x 1040 at the origin gives insets of 120 and 65, so the default runs from
  // (120, 65) to (1800, 975).
  const LONG dx = (work.right - work.left) / 16, dy = (work.bottom - work.top) / 16;
  *placement = WINDOWPLACEMENT{};
  placement->length = kPlacementBytes;
  placement->showCmd = SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = RECT{work.left + dx, work.top + dy, work.right - dx, work.bottom - dy};
  return 1;
}

HRESULT QvWindowPlacement(HWND window, HQVMETRIC metrics, DWORD id, DWORD mode) {
  WINDOWPLACEMENT placement = {};
  placement.length = kPlacementBytes;
  switch (mode) {
    case 0:
      if (!GetWindowPlacement(window, &placement)) return E_FAIL;
      placement.length = kPlacementBytes;
      return QvSetMetricBinary(metrics, int(id), &placement, kPlacementBytes);
    case 1:
    case 2: {
      const INT32 loaded = QvLoadWindowPlacement(metrics, id, mode, &placement);
      if (mode == 1 && loaded != 0) return loaded;  // nothing whole was stored
      QvFixWindowPlacement(&placement);
      // In mode 2 a load result of 1 is passed on, telling the caller that the default was
      // applied; as an HRESULT it still counts as success.
      return SetWindowPlacement(window, &placement) ? HRESULT(loaded) : E_FAIL;
    }
    default:
      return E_FAIL;
  }
}
