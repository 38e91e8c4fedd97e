// Device contexts and monitors of the Windows API, as a headless model.
//
// This machine has no screen. The model has a list of monitors, each with a colour
// depth (by default one monitor at 32 bits per pixel); the screen DC reports the first
// monitor's depth. Text extents measure each character at a fixed advance (8 pixels by
// default; tests may set per-character widths), so that text fitting can be tested.
#pragma once

#include "platform/gdi_types.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HMONITOR);

#define BITSPIXEL 12
#define PLANES 14

// hwnd null: the screen DC. Every DC from GetDC is released with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// driver "DISPLAY" with a monitor's device name (or null for the first monitor); any
// other driver or an unknown device fails. Released with DeleteDC.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* devMode);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
// The size of the first `count` characters of text. FALSE for an unknown DC.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);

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
// Test seams: the colour depth of each monitor (1 to 8 monitors; the first is primary),
// the width of one character in text extents (0 restores the default), and how many
// device contexts are open (GetDC or CreateDCW not yet released).
void setMonitorDepths(const int* bitsPerPixel, int count);
void resetDisplay();
void setCharacterWidth(WCHAR c, int width);
int openDeviceContexts();
// Makes the next `count` CreateDCW calls fail (0 ends it).
void failCreateDC(int count);
}  // namespace platform
