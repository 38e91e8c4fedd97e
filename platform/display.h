// The display of the Windows API as a headless model (the virtual display): monitors
// with their rectangles, work areas and colour depths, the screen's pixels per inch, the
// cursor position and the system metrics that follow from them.
//
// This machine has no screen. The model has a list of monitors (by default one monitor
// of 1920 x 1080 pixels at 32 bits per pixel, its work area 40 pixels shorter for a
// task bar at the bottom); the first is the primary monitor, at the origin, and the
// screen DC reports its depth. Tests set other monitors with platform::setMonitors. The
// screen has 96 pixels per inch unless a test sets another. Device contexts and text are in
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

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002

typedef BOOL (*MONITORENUMPROC)(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);

// Calls proc for every monitor (dc and clip must be null here) until it answers FALSE.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);
// cbSize selects the record: MONITORINFO, or MONITORINFOEXW with the device name
// ("\\.\DISPLAY1", ...). FALSE for an unknown monitor or size.
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

// The monitor that holds the largest part of the rectangle (the first of equals), the
// point, or the window's rectangle; when none does, by flags: null, the primary monitor
// or the nearest one.
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
// The screen's (primary monitor's) size, the virtual screen (the bounds of every
// monitor), the monitor count, scroll bar, caption and menu sizes from the non-client
// metrics (platform/system_parameters.h; a caption or menu bar is one pixel more than
// its metric), borders 1, dialog frames 3, icons and cursors 32, small icons 16; 0 for
// another index.
int GetSystemMetrics(int index);

// The cursor's position on the virtual screen (a test sets it; (0, 0) at first).
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

namespace platform {
// A monitor of the virtual display: its rectangle and work area in virtual-screen
// coordinates and its colour depth.
struct VirtualMonitor {
  RECT monitor;
  RECT work;
  int bitsPerPixel;
};
// Test seam: 1 to 8 monitors, the first the primary one (its rectangle should start at
// the origin).
void setMonitors(const VirtualMonitor* monitors, int count);
// Test seams: the colour depth of each monitor (1 to 8 monitors side by side, each of
// the default size; the first is primary) and the screen's pixels per inch (horizontal
// and vertical alike).
void setMonitorDepths(const int* bitsPerPixel, int count);
void setPixelsPerInch(int dpi);
// Back to the default monitor at 96 pixels per inch and the cursor at (0, 0), with no
// character widths set and no failing device contexts.
void resetDisplay();
}  // namespace platform
