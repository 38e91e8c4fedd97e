// Short texts that describe a DIB's format and size.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// "RGB", "RGB (bitfields)", "RGBA" (QVDB) or "Grayscale" (QVGS); any other code as its
// four FOURCC characters (a byte outside 0x20..0x7E shows as '.'). The text is cut
// to capacity - 1 characters and terminated; nothing is written for a null text or
// a capacity below 1. Always S_OK.
QV_API HRESULT QvVideo_GetFormatText(DWORD compression, WCHAR* text, INT capacity);

// "<width>x<height>x<bits per pixel>", bounded by capacity characters (an empty
// text for a null header). Always S_OK.
QV_API HRESULT QvVideo_GetAttribsText(const BITMAPINFOHEADER* header, WCHAR* text, DWORD capacity);
QV_API HRESULT QvVideo_GetAttribsTextEx(const BITMAPINFOHEADER* header, UINT_PTR reserved, WCHAR* text, DWORD capacity);
