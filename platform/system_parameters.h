// SystemParametersInfoW of the Windows API, for the settings the library reads: the
// non-client metrics and their fonts, the icon title font, font smoothing and the
// high-contrast option. The model starts with Windows's standard answers (the fonts
// "Segoe UI" with a character height of 12 pixels, smoothing on with ClearType,
// high contrast off); the SPI_SET codes change them for the process, as tests do.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/types.h"

#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_SETICONTITLELOGFONT 0x0022
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_SETNONCLIENTMETRICS 0x002A
#define SPI_GETHIGHCONTRAST 0x0042
#define SPI_SETHIGHCONTRAST 0x0043
#define SPI_GETFONTSMOOTHING 0x004A
#define SPI_SETFONTSMOOTHING 0x004B
#define SPI_GETFONTSMOOTHINGTYPE 0x200A
#define SPI_SETFONTSMOOTHINGTYPE 0x200B

#define FE_FONTSMOOTHINGSTANDARD 0x0001
#define FE_FONTSMOOTHINGCLEARTYPE 0x0002

#define HCF_HIGHCONTRASTON 0x00000001

typedef struct tagNONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
} NONCLIENTMETRICSW, *LPNONCLIENTMETRICSW;
static_assert(sizeof(NONCLIENTMETRICSW) == 504, "NONCLIENTMETRICSW layout");

typedef struct tagHIGHCONTRASTW {
  UINT cbSize;
  DWORD dwFlags;
  LPWSTR lpszDefaultScheme;
} HIGHCONTRASTW, *LPHIGHCONTRASTW;

// The GET codes fill pvParam: NONCLIENTMETRICSW (cbSize 504, or 500 without the padded
// border width; uiParam the same size), LOGFONTW (uiParam its size), HIGHCONTRASTW
// (cbSize its size; no scheme name), or a BOOL or UINT. The SET codes take the same
// records, SPI_SETFONTSMOOTHING its flag in uiParam and SPI_SETFONTSMOOTHINGTYPE the
// type as pvParam. FALSE with ERROR_INVALID_PARAMETER for another code, a null record or
// a wrong size.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);

namespace platform {
// Back to the standard answers (tests).
void resetSystemParameters();
}  // namespace platform
