#include "platform/display.h"

#include <cstdint>
#include <mutex>

#include "platform/gdi_state.h"

namespace {
constexpr int kMaxMonitors = 8;

struct Display {
  std::mutex mutex;
  int depths[kMaxMonitors] = {32};
  int monitors = 1;
  int dpi = 96;
} g_display;

HMONITOR monitorHandle(int index) { return reinterpret_cast<HMONITOR>((uintptr_t)(index + 1) << 4); }

int monitorIndex(HMONITOR m) {
  uintptr_t v = reinterpret_cast<uintptr_t>(m);
  if (v == 0 || (v & 15)) return -1;
  long i = (long)(v >> 4) - 1;
  return i >= 0 && i < g_display.monitors ? (int)i : -1;
}
}  // namespace

namespace platform {
namespace gdi {
int monitorDepth(int monitor) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return monitor >= 0 && monitor < g_display.monitors ? g_display.depths[monitor] : 0;
}
int monitorCount() {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return g_display.monitors;
}
// "\\.\DISPLAY<n>" for monitor n - 1.
void monitorDeviceName(int monitor, WCHAR (&out)[32]) {
  const char16_t prefix[] = u"\\\\.\\DISPLAY";
  int n = 0;
  for (; prefix[n]; ++n) out[n] = prefix[n];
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
  for (int i = 0; i < count; ++i) g_display.depths[i] = bitsPerPixel ? bitsPerPixel[i] : 32;
  g_display.monitors = count;
}
void setPixelsPerInch(int dpi) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  g_display.dpi = dpi > 0 ? dpi : 96;
}
void resetDisplay() {
  int depth = 32;
  setMonitorDepths(&depth, 1);
  setPixelsPerInch(96);
  failCreateDC(0);
  resetCharacterWidths();
}
}  // namespace platform

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (dc || clip || !proc) return FALSE;
  const int count = platform::gdi::monitorCount();
  for (int i = 0; i < count; ++i) {
    RECT r = {i * 1920, 0, (i + 1) * 1920, 1080};
    if (!proc(monitorHandle(i), nullptr, &r, data)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  int i = monitorIndex(monitor);
  if (i < 0 || !info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) return FALSE;
  info->rcMonitor = {i * 1920, 0, (i + 1) * 1920, 1080};
  info->rcWork = {i * 1920, 0, (i + 1) * 1920, 1040};
  info->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
  if (info->cbSize == sizeof(MONITORINFOEXW))
    platform::gdi::monitorDeviceName(i, reinterpret_cast<LPMONITORINFOEXW>(info)->szDevice);
  return TRUE;
}
