// The library's UI colour scheme, layered over the system colours, with the brushes and
// pens made from it, the overrides in INI files, and integer HSL.
//
// Colour indices (QVUICOLOR): 0 to 30 are the system colours, each with an override the
// process may set; 100 to 152 are the library's 53 own colours with built-in defaults. A
// negative index asks for the default of colour -index (the system's own colour below
// 100, the built-in default from 100 on). An own colour may be stored as a code: top
// byte 0x04 with low 24 bits below 31 is that system colour (its override when set);
// other 0x04 values blend colour A (low byte) with colour B (second byte) at alpha
// (third byte); top byte 0x05 lifts system colour (low 24 bits) out of the middle grey
// band. An index of 100 or more with top byte 0x04 and both low bytes below 100 is
// itself a blend. Other indices answer 0xF000F0 (31 to 99) or 0xFFFFFFFF.
//
// A chain of blends through own colours that leads back to itself (or deeper than 10
// blends) ends: the colour at its end reads as 0xF000F0.
//
// The tables, caches and fonts have no lock: they are for the user-interface thread.
// Until kernel start-up the tables hold their start-up values (the defaults, no
// overrides). With bit 1 of g_qvKernelFlags (kernel/globals.h) the colour answers come
// from the host application's own kernel, found through its executable's export
// "QvApp_GetAppKernel"; when it cannot be had the bit is cleared and the library answers
// from its own tables.
#pragma once

#include "kernel/error_codes.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/gdi_types.h"
#include "platform/types.h"

typedef INT32 QVUICOLOR;

// --- colours ---------------------------------------------------------------------------

// The colour of an index; the own colours 100 to 152 as the screen shows them (its
// nearest colour).
QV_API COLORREF QvGetUIColor(QVUICOLOR index);
QV_API COLORREF QvGetSysColor(QVUICOLOR index);
// The colour without the screen's nearest colour, its stored code decoded.
QV_API COLORREF QvGetUIColorAbsolute(UINT index);
// Stores an own colour (100 to 152; codes allowed) or a system colour's override (0 to
// 30; a value with bit 26 set, which the codes and 0xFFFFFFFF have, is refused). A
// changed colour first loses its cached brush and pens. TRUE when stored.
QV_API BOOL QvSetUIColor(QVUICOLOR index, COLORREF value);
// The blend of a 0x04 code: A and B through QvGetUIColor, each channel
// B + ((t + (t >> 8)) >> 8) with t = alpha * (A - B) + 128, clamped to 0 to 255; alpha 0
// gives A.
QV_API COLORREF QvSysColorsAlphaBlend(UINT code);

// TRUE when the high-contrast option is on; when the screen shows more than 256 colours.
QV_API BOOL QvIsHighContrastMode();
QV_API BOOL QvIsHighColorDisplay();

// HSL in a u32: hue in bits 0-7, saturation 8-15, lightness 16-23, each 0 to 240 (hue 0
// red, 80 green, 160 blue; a grey has hue 160 and saturation 0).
QV_API DWORD QvRGBtoHSL(COLORREF colour);
QV_API COLORREF QvHSLtoRGB(DWORD hsl);

// --- brushes and pens ------------------------------------------------------------------

// Cached objects that stay the library's (never delete them): a solid brush of a colour
// (0 to 30, 100 to 152); 10000 the pattern of bitmap resource 101 of the kernel
// language handle's module; 10001 to 10016 the built-in 16 x 8 patterns. Anything else,
// and every failure, is the stock black brush. A cached object is deleted when its
// colour changes and by QvResetUIColorObjects(0).
QV_API HBRUSH QvGetUIBrush(QVUICOLOR index);
// 1-pixel pens of a colour: style 0 solid, 1 dotted, 2 solid in the colour lightened
// (each channel (average + channel + 192) / 3). Other indices or styles: the stock
// black pen.
QV_API HPEN QvGetUIPen(QVUICOLOR index);
QV_API HPEN QvGetUIPenWithStyle(QVUICOLOR index, INT32 style);
// Deletes the cached brush and pens of a colour.
QV_API void QvFreeUIColoredObjects(QVUICOLOR index);

// Kernel steps. Mode 0 deletes every cached brush and pen and the glyph strip's device
// context; mode 1 copies the defaults into the own colours and clears the overrides.
QV_API void QvResetUIColorObjects(INT32 mode);
// Shut-down: mode 0, and the cached fonts but 106, 108 and 160 to 165 (their cached
// sizes stay).
QV_API void QvFreeAllUIGdiObjects();

// --- INI files -------------------------------------------------------------------------

// Every system colour's override from the section (null: "colors") of an INI file: each
// key's colour text, or for a missing key the system's current colour, is stored with
// QvSetUIColor. QV_E_OPENFAILED when the file does not exist.
QV_API HRESULT QvLoadUIColors(const WCHAR* iniPath, const WCHAR* section);
// Writes each system colour (QvGetUIColor) as colour text of the style. QV_E_WRITEFAILED
// for an existing file that cannot be written, E_FAIL when a write failed.
QV_API HRESULT QvSaveUIColors(const WCHAR* iniPath, const WCHAR* section, INT32 style);

// A colour read from an INI key (up to 128 characters, QvTextToColorrefTokenEx with the
// default), and values written as text. Each write answers the system's write call; the
// texts are values, never formats, except the caller's own format of the double.
QV_API COLORREF QvGetPrivateProfileColorref(const WCHAR* section, const WCHAR* key, COLORREF def, const WCHAR* file);
QV_API BOOL QvWritePrivateProfileColorref(const WCHAR* section, const WCHAR* key, COLORREF value, const WCHAR* file,
                                          INT32 style);
// "%d", or "$d" (grouped in the locale's way) when localized.
QV_API BOOL QvWritePrivateProfileInt(const WCHAR* section, const WCHAR* key, INT32 value, const WCHAR* file,
                                     INT32 localized);
// Colour text of style 2 ("0x%08x").
QV_API BOOL QvWritePrivateProfileDWord(const WCHAR* section, const WCHAR* key, DWORD value, const WCHAR* file);
// The value through format (null: "%.6f", or "$.6f" when localized); a formatting
// failure writes nothing and answers FALSE.
QV_API BOOL QvWritePrivateProfileDouble(const WCHAR* section, const WCHAR* key, DOUBLE value, const WCHAR* file,
                                        INT32 localized, const WCHAR* format);
