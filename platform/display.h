// The display of the Windows API as a headless model: monitors with their colour depths
// and the screen's pixels per inch.
//
// This machine has no screen. The model has a list of monitors, each with a colour
// depth (by default one monitor at 32 bits per pixel), side by side at 1920 x 1080
// pixels each; the screen DC reports the first monitor's depth. The screen has 96
// pixels per inch unless a test sets another. Device contexts and text are in
// platform/gdi_dc.h and platform/gdi_text.h, which this header brings along.
#pragma once

#include "platform/gdi_dc.h"
#include "platform/gdi_objects.h"
#include "platform/gdi_text.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HMONITOR);

#define CCHDEVICENAME 32
#define MONITORINFOF_PRIMARY 0x00000001

typedef struct tagMONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct tagMONITORINFOEXW {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
  WCHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXW, *LPMONITORINFOEXW;

typedef BOOL (*MONITORENUMPROC)(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);

// Calls proc for every monitor (dc and clip must be null here) until it answers FALSE.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);
// cbSize selects the record: MONITORINFO, or MONITORINFOEXW with the device name
// ("\\.\DISPLAY1", ...). FALSE for an unknown monitor or size.
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

namespace platform {
// Test seams: the colour depth of each monitor (1 to 8 monitors; the first is primary)
// and the screen's pixels per inch (horizontal and vertical alike).
void setMonitorDepths(const int* bitsPerPixel, int count);
void setPixelsPerInch(int dpi);
// Back to one 32-bit monitor at 96 pixels per inch, with no character widths set and no
// failing device contexts.
void resetDisplay();
}  // namespace platform
