// Colours as text and back, file sizes, level and dB texts, the channel names of a
// stereo device name, and the system sounds.
//
// The size, level and channel-name texts take their localized words through the
// kernel's language handle (g_qvKernelLang; English before kernel start-up). Level texts
// are written into that handle's temporary ring (24 characters) and stay valid until the
// ring comes round again.
#pragma once

#include "platform/export.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

// What a text that is no colour reads as.
#define QV_NOT_A_COLOR 0xF000F0u

// Reads a colour from the front of text: "RGB(r, g, b)" (any case, each component 0 to
// 255), "#rrggbb", or a number ("0x" hexadecimal, else decimal). *end (optional) receives
// where reading stopped: after the ')' or the hex digits; for a number, where it starts.
// The Token form answers QV_NOT_A_COLOR for a text that is no colour, the Ex form def;
// QvTextToColorref is the Ex form with QV_NOT_A_COLOR and no end.
QV_API COLORREF QvTextToColorrefToken(const WCHAR* text, const WCHAR** end);
QV_API COLORREF QvTextToColorrefTokenEx(const WCHAR* text, COLORREF def, const WCHAR** end);
QV_API COLORREF QvTextToColorref(const WCHAR* text);
// Style 0 "RGB(r,g,b)", 1 "#rrggbb", 2 (and any other) "0x%08x"; a colour above 0xFFFFFF
// always takes style 2. Answers as QvCchPrintF does, with the length in *written
// (optional); QvColorrefToText answers the length.
QV_API HRESULT QvColorrefToTextEx(WCHAR* dest, UINT size, UINT* written, COLORREF colour, UINT style);
QV_API UINT QvColorrefToText(WCHAR* dest, UINT size, COLORREF colour, UINT style);

// A byte count with its unit ("998 B", "0.97 KB", "1.46 MB" ... "> 9 YB"); longBytes
// writes "%1 bytes" for counts below a kilobyte. Answers the characters written.
QV_API UINT QvFormatFileSize(LONGLONG size, WCHAR* dest, UINT cch, BOOL longBytes);

// A level with decimals (at most 9) and a label: "-Inf." at or below a threshold that is
// not 0, "Err." when the ring has no room. The fixed form reads value as value / 10^decimals;
// a negative value keeps its sign.
QV_API const WCHAR* QvGetLabeledStringFixed(INT32 value, UINT decimals, INT32 threshold, const WCHAR* label);
QV_API const WCHAR* QvGetLabeledStringFloat(FLOAT value, UINT decimals, FLOAT threshold, const WCHAR* label);
// The same with the unit " dB" when unit is not 0.
QV_API const WCHAR* QvGetdBStringFixed(INT32 value, UINT decimals, INT32 threshold, BOOL unit);
QV_API const WCHAR* QvGetdBStringFloat(FLOAT value, UINT decimals, FLOAT threshold, BOOL unit);

// The left and right channel names of a stereo device name: "Out 3-4" gives "Out 3" and
// "Out 4", "Front L/R Speakers" "Front L Speakers" and "Front R Speakers", "Speakers"
// "Speakers - Left" and "Speakers - Right". FALSE, writing nothing, for a name that
// already names a side. Either destination may be null; each is filled with truncation.
QV_API BOOL QvChannelizeStereoName(const WCHAR* name, WCHAR* left, UINT leftSize, WCHAR* right, UINT rightSize);

// Plays a system sound: 0 "SystemDefault", 1 "SystemExclamation", 2 "SystemAsterisk",
// 3 "SystemQuestion", 4 the application's "done processing" sound, any other the default.
// Answers whether it plays: there are no system sounds here, so FALSE.
QV_API BOOL QvBeep(UINT kind);
