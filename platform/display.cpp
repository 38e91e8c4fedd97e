#include "platform/display.h"

#include <cstdint>
#include <mutex>

namespace {
constexpr int kMaxMonitors = 8, kMaxDCs = 256, kDefaultCharacterWidth = 8;

struct DeviceContext {
  bool open = false;
  int monitor = 0;
  HGDIOBJ font = nullptr;  // the selected font
};

struct Display {
  std::mutex mutex;
  int depths[kMaxMonitors] = {32};
  int monitors = 1;
  DeviceContext dcs[kMaxDCs];
  int failCreates = 0;
  uint8_t widths[65536] = {};  // 0: the default advance
} g_display;

// The extent of count characters in the DC's font. Call with the lock held.
SIZE extent(const DeviceContext& dc, LPCWSTR text, int count) {
  LOGFONTW font = {};
  platform::fontRecord(dc.font, &font);
  const int advance = font.lfWidth ? (font.lfWidth < 0 ? -font.lfWidth : font.lfWidth) : kDefaultCharacterWidth;
  LONG width = 0;
  for (int i = 0; i < count; ++i) {
    int w = g_display.widths[text[i]];
    width += w ? w : advance;
  }
  return SIZE{width, font.lfHeight ? (font.lfHeight < 0 ? -font.lfHeight : font.lfHeight) : 16};
}

HDC handleOf(int slot) { return reinterpret_cast<HDC>((uintptr_t)(slot + 1) << 4); }

// The slot of an open DC, or -1.
int slotOf(HDC dc) {
  uintptr_t v = reinterpret_cast<uintptr_t>(dc);
  if (v == 0 || (v & 15)) return -1;
  long slot = (long)(v >> 4) - 1;
  if (slot < 0 || slot >= kMaxDCs || !g_display.dcs[slot].open) return -1;
  return (int)slot;
}

HDC openDC(int monitor) {
  for (int i = 0; i < kMaxDCs; ++i)
    if (!g_display.dcs[i].open) {
      g_display.dcs[i] = {true, monitor, GetStockObject(SYSTEM_FONT)};
      return handleOf(i);
    }
  return nullptr;
}

bool closeDC(HDC dc) {
  int slot = slotOf(dc);
  if (slot < 0) return false;
  g_display.dcs[slot].open = false;
  return true;
}

HMONITOR monitorHandle(int index) { return reinterpret_cast<HMONITOR>((uintptr_t)(index + 1) << 4); }

int monitorIndex(HMONITOR m) {
  uintptr_t v = reinterpret_cast<uintptr_t>(m);
  if (v == 0 || (v & 15)) return -1;
  long i = (long)(v >> 4) - 1;
  return i >= 0 && i < g_display.monitors ? (int)i : -1;
}

// "\\.\DISPLAY<n>" for monitor n - 1.
void deviceName(int index, WCHAR (&out)[CCHDEVICENAME]) {
  const char16_t prefix[] = u"\\\\.\\DISPLAY";
  int n = 0;
  for (; prefix[n]; ++n) out[n] = prefix[n];
  out[n++] = (WCHAR)(u'1' + index);
  out[n] = 0;
}

bool same(LPCWSTR a, LPCWSTR b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}
}  // namespace

namespace platform {
void setMonitorDepths(const int* bitsPerPixel, int count) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  if (count < 1) count = 1;
  if (count > kMaxMonitors) count = kMaxMonitors;
  for (int i = 0; i < count; ++i) g_display.depths[i] = bitsPerPixel ? bitsPerPixel[i] : 32;
  g_display.monitors = count;
}
void resetDisplay() {
  int depth = 32;
  setMonitorDepths(&depth, 1);
  std::lock_guard<std::mutex> lock(g_display.mutex);
  g_display.failCreates = 0;
  for (uint8_t& w : g_display.widths) w = 0;
}
void setCharacterWidth(WCHAR c, int width) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  g_display.widths[c] = (uint8_t)(width < 0 ? 0 : width > 255 ? 255 : width);
}
int openDeviceContexts() {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  int n = 0;
  for (const DeviceContext& dc : g_display.dcs) n += dc.open;
  return n;
}
void failCreateDC(int count) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  g_display.failCreates = count;
}
}  // namespace platform

HDC GetDC(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return openDC(0);  // every window lies on the first monitor of the model
}

int ReleaseDC(HWND, HDC dc) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return closeDC(dc) ? 1 : 0;
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void*) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  if (g_display.failCreates > 0) {
    --g_display.failCreates;
    return nullptr;
  }
  if (!driver || !same(driver, u"DISPLAY")) return nullptr;
  int monitor = 0;
  if (device) {
    monitor = -1;
    for (int i = 0; i < g_display.monitors; ++i) {
      WCHAR name[CCHDEVICENAME];
      deviceName(i, name);
      if (same(device, name)) monitor = i;
    }
    if (monitor < 0) return nullptr;
  }
  return openDC(monitor);
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  return closeDC(dc);
}

int GetDeviceCaps(HDC dc, int index) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  int slot = slotOf(dc);
  if (slot < 0) return 0;
  if (index == BITSPIXEL) return g_display.depths[g_display.dcs[slot].monitor];
  if (index == PLANES) return 1;
  return 0;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  const int slot = slotOf(dc);
  if (slot < 0 || !size || count < 0 || (count > 0 && !text)) return FALSE;
  *size = extent(g_display.dcs[slot], text, count);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  const int slot = slotOf(dc);
  if (slot < 0 || !platform::fontRecord(object, nullptr)) return nullptr;
  HGDIOBJ previous = g_display.dcs[slot].font;
  g_display.dcs[slot].font = object;
  return previous;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  std::lock_guard<std::mutex> lock(g_display.mutex);
  const int slot = slotOf(dc);
  if (slot < 0 || !text || !rect) return 0;
  const DeviceContext& d = g_display.dcs[slot];
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  const LONG lineHeight = extent(d, text, 0).cy;
  const LONG available = rect->right - rect->left;
  LONG widest = 0, lines = 0;
  for (int paragraph = 0;;) {
    int paragraphEnd = paragraph;  // up to a line feed
    while (paragraphEnd < count && ((format & DT_SINGLELINE) || text[paragraphEnd] != u'\n')) ++paragraphEnd;
    int start = paragraph;
    do {
      int end = paragraphEnd;
      if (format & DT_WORDBREAK) {
        // The most words that fit; the first word stays whole even when it does not.
        int fit = -1;
        for (int k = start; k <= paragraphEnd; ++k)
          if (k == paragraphEnd || text[k] == u' ') {
            if (fit >= 0 && extent(d, text + start, k - start).cx > available) break;
            fit = k;
          }
        end = fit;
      }
      const LONG width = extent(d, text + start, end - start).cx;
      if (width > widest) widest = width;
      ++lines;
      start = end;
      while (start < paragraphEnd && text[start] == u' ') ++start;  // blanks at a break go
    } while (start < paragraphEnd);
    if (paragraphEnd >= count) break;
    paragraph = paragraphEnd + 1;
  }
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + lines * lineHeight;
  }
  return int(lines * lineHeight);
}

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (dc || clip || !proc) return FALSE;
  int count;
  {
    std::lock_guard<std::mutex> lock(g_display.mutex);
    count = g_display.monitors;
  }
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
  if (info->cbSize == sizeof(MONITORINFOEXW)) deviceName(i, reinterpret_cast<LPMONITORINFOEXW>(info)->szDevice);
  return TRUE;
}
