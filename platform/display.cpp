/*
 * Models the screen as one locked record of monitors, pixels per inch and cursor, which the
 * setters change and the API functions read. Monitor handles are encoded indexes, not pointers, so
 * a handle is checked against the current monitor count whenever it is used. Point and window
 * lookups are turned into rectangle lookups, which pick the largest overlap and otherwise follow
 * the caller's flags. The mutex is not recursive: a function holding it must not call another one
 * that locks it.
 */
#include "platform/display.h"

#include <cstdint>
#include <mutex>

#include "platform/gdi_state.h"
#include "platform/rect.h"
#include "platform/system_parameters.h"
#include "platform/window.h"

namespace {
constexpr int kMaxMonitors = 8;
constexpr int kWidth = 1920, kHeight = 1080, kTaskBar = 40;

// Monitors stand side by side from the origin: index 1 spans x 1920 to 3840, with a work area
// ending at y 1040.
platform::VirtualMonitor defaultMonitor(int index, int depth) {
  return {{index * kWidth, 0, (index + 1) * kWidth, kHeight},
          {index * kWidth, 0, (index + 1) * kWidth, kHeight - kTaskBar},
          depth};
}

// The mutex guards every field. The setters keep count between 1 and kMaxMonitors, so monitors[0]
// can be read without a check.
struct Display {
  std::mutex mutex;
  platform::VirtualMonitor monitors[kMaxMonitors] = {defaultMonitor(0, 32)};
  int count = 1;
  int dpi = 96;
  POINT cursor = {0, 0};
} g_display;

// Adding 1 keeps the first handle from being null: index 0 becomes 0x10, index 1 becomes 0x20.
HMONITOR monitorHandle(int index) { return reinterpret_cast<HMONITOR>((uintptr_t)(index + 1) << 4); }

// Reverses monitorHandle: 0x20 gives 1, while null, a value with low bits set or an index past the
// count gives -1. It reads the count without locking, so the caller must hold the mutex.
int monitorIndex(HMONITOR m) {
  uintptr_t v = reinterpret_cast<uintptr_t>(m);
  if (v == 0 || (v & 15)) return -1;
  long i = (long)(v >> 4) - 1;
  return i >= 0 && i < g_display.count ? (int)i : -1;
}
}  // namespace

namespace platform {
namespace gdi {
int monitorDepth(int monitor) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return monitor >= 0 && monitor < g_display.count ? g_display.monitors[monitor].bitsPerPixel : 0;
}
int monitorCount() {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return g_display.count;
}
// "\\.\DISPLAY<n>" for monitor n - 1.
void monitorDeviceName(int monitor, WCHAR (&out)[32]) {
  const char16_t prefix[] = u"\\\\.\\DISPLAY";
  int n = 0;
  for (; prefix[n]; ++n) out[n] = prefix[n];
  // One digit is enough because there are at most 8 monitors.
  out[n++] = (WCHAR)(u'1' + monitor);
  out[n] = 0;
}
int pixelsPerInch() {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return g_display.dpi;
}
}  // namespace gdi

void setMonitorDepths(const int* bitsPerPixel, int count) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  if (count < 1) count = 1;
  if (count > kMaxMonitors) count = kMaxMonitors;
  // Replaces the rectangles as well as the depths; without an array each monitor gets 32 bits.
  for (int i = 0; i < count; ++i) g_display.monitors[i] = defaultMonitor(i, bitsPerPixel ? bitsPerPixel[i] : 32);
  g_display.count = count;
}
void setMonitors(const VirtualMonitor* monitors, int count) {
  if (!monitors || count < 1) return;
  std::lock_guard<std::mutex> lock(g_display.mutex);
  if (count > kMaxMonitors) count = kMaxMonitors;
  for (int i = 0; i < count; ++i) g_display.monitors[i] = monitors[i];
  g_display.count = count;
}
void setPixelsPerInch(int dpi) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  g_display.dpi = dpi > 0 ? dpi : 96;
}
void resetDisplay() {
  int depth = 32;
  // Each setter takes the lock for itself, so the lock must not be held here.
  setMonitorDepths(&depth, 1);
  setPixelsPerInch(96);
  SetCursorPos(0, 0);
  failCreateDC(0);
  resetCharacterWidths();
}
}  // namespace platform

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (dc || clip || !proc) return FALSE;
  const int count = platform::gdi::monitorCount();
  for (int i = 0; i < count; ++i) {
    RECT r;
    {
      // The lock covers only the copy of the rectangle. The callback runs unlocked, so it can call
      // GetMonitorInfoW or even change the monitors; the count is tested again in case it shrank.
      std::lock_guard<std::mutex> lock(g_display.mutex);
      if (i >= g_display.count) break;
      r = g_display.monitors[i].monitor;
    }
    if (!proc(monitorHandle(i), nullptr, &r, data)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  int i = monitorIndex(monitor);
  // The size is checked before anything is written, as it tells whether the caller's record has
  // room for the device name.
  if (i < 0 || !info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) return FALSE;
  info->rcMonitor = g_display.monitors[i].monitor;
  info->rcWork = g_display.monitors[i].work;
  info->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
  if (info->cbSize == sizeof(MONITORINFOEXW))
    platform::gdi::monitorDeviceName(i, reinterpret_cast<LPMONITORINFOEXW>(info)->szDevice);
  return TRUE;
}

namespace {

// The squared distance from a point to a rectangle (0 inside).
long long distance2(const RECT& r, POINT p) {
  // Right and bottom edges lie outside the rectangle, hence the added 1: for a monitor from 0 to
  // 1920, x = 1919 is at distance 0 and x = 1920 at distance 1.
  const long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  const long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

// Chooses a monitor for a rectangle that overlaps none. Nearness is measured from the rectangle's
// centre, and a tie keeps the lower index. It may take the lock, so it must be called without it.
HMONITOR fallback(const RECT& r, DWORD flags) {
  if (flags == MONITOR_DEFAULTTOPRIMARY) return monitorHandle(0);
  if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  std::lock_guard<std::mutex> lock(g_display.mutex);
  const POINT centre = {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
  int best = 0;
  for (int i = 1; i < g_display.count; ++i)
    if (distance2(g_display.monitors[i].monitor, centre) < distance2(g_display.monitors[best].monitor, centre))
      best = i;
  return monitorHandle(best);
}

}  // namespace

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) return nullptr;
  int best = -1;
  long long bestArea = 0;
  {
    std::lock_guard<std::mutex> lock(g_display.mutex);
    for (int i = 0; i < g_display.count; ++i) {
      RECT common;
      if (!IntersectRect(&common, rect, &g_display.monitors[i].monitor)) continue;
      // Widened before multiplying, since the area of a large rectangle can exceed 32 bits.
      const long long area = (long long)(common.right - common.left) * (common.bottom - common.top);
      // The strict comparison keeps the first monitor when two hold equal parts.
      if (area > bestArea) best = i, bestArea = area;
    }
  }
  // The block above has released the lock by now, which fallback needs.
  return best >= 0 ? monitorHandle(best) : fallback(*rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // A rectangle of one pixel, because an empty one would intersect nothing.
  const RECT r = {point.x, point.y, point.x + 1, point.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  RECT r;
  // Without a window rectangle there is no position to measure from, so both non-null defaults
  // give the primary monitor.
  if (!GetWindowRect(window, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorHandle(0);
  if (r.right == r.left) ++r.right;  // an empty window still lies somewhere
  if (r.bottom == r.top) ++r.bottom;
  return MonitorFromRect(&r, flags);
}

int GetSystemMetrics(int index) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      std::lock_guard<std::mutex> lock(g_display.mutex);
      const RECT& r = g_display.monitors[0].monitor;
      return index == SM_CXSCREEN ? r.right - r.left : r.bottom - r.top;
    }
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
      std::lock_guard<std::mutex> lock(g_display.mutex);
      // Grows from the primary monitor to the bounds of all. Two default monitors give a width of
      // 3840 and a height of 1080; a monitor left of the primary makes the left edge negative.
      RECT all = g_display.monitors[0].monitor;
      for (int i = 1; i < g_display.count; ++i) {
        const RECT& r = g_display.monitors[i].monitor;
        if (r.left < all.left) all.left = r.left;
        if (r.top < all.top) all.top = r.top;
        if (r.right > all.right) all.right = r.right;
        if (r.bottom > all.bottom) all.bottom = r.bottom;
      }
      return index == SM_XVIRTUALSCREEN    ? all.left
             : index == SM_YVIRTUALSCREEN  ? all.top
             : index == SM_CXVIRTUALSCREEN ? all.right - all.left
                                           : all.bottom - all.top;
    }
    case SM_CMONITORS:
      return platform::gdi::monitorCount();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYCAPTION:
    case SM_CYSMCAPTION:
    case SM_CYMENU:
      // These sizes follow the current non-client metrics, and are 0 when those cannot be read.
      if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return 0;
      return index == SM_CXVSCROLL     ? metrics.iScrollWidth
             : index == SM_CYHSCROLL   ? metrics.iScrollHeight
             : index == SM_CYCAPTION   ? metrics.iCaptionHeight + 1
             : index == SM_CYSMCAPTION ? metrics.iSmCaptionHeight + 1
                                       : metrics.iMenuHeight + 1;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(g_display.mutex);
  *point = g_display.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  // The position is stored as given and is not clipped to the monitors.
  g_display.cursor = {x, y};
  return TRUE;
}
