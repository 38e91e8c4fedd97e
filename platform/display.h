// Device contexts and monitors of the Windows API, as a headless model.
//
// This machine has no screen. The model has a list of monitors, each with a colour
// depth (by default one monitor at 32 bits per pixel); the screen DC reports the first
// monitor's depth. Text extents measure each character at a fixed advance: the selected
// font's average width (lfWidth) when it has one, else 8 pixels (tests may set
// per-character widths, which win over both); a line is the font's height (16 pixels by
// default) high. A new DC has the stock system font selected.
#pragma once

#include "platform/gdi_objects.h"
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
// Selects a font into the DC and answers the font it had; null (changing nothing) for an
// unknown DC or an object that is no font.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_CALCRECT 0x00000400
// Lays out text (count -1: up to its terminator) in rect: lines end at line feeds (unless
// DT_SINGLELINE) and, with DT_WORDBREAK, before a word that would pass the rectangle's
// right edge (a word wider than the rectangle stays whole on its own line). Nothing is
// drawn here. With DT_CALCRECT, rect receives the layout's extent: its right edge at the
// widest line, its bottom after the last line. Answers the layout's height; 0 for an
// unknown DC or a null text or rectangle. Other format bits are accepted and change
// nothing.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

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
