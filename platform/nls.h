// Locale information and number formatting of the Windows API (NLS).
//
// A small locale table stands in for the system's: English (United States), 0x0409,
// and German (Germany), 0x0407, whose decimal separator is a comma. The user and system
// default locale is 0x0409 unless a test selects the other one. Of the other languages
// the library's texts come in only the three-letter abbreviation is known
// (LOCALE_SABBREVLANGNAME).
#pragma once

#include "platform/types.h"

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD LCTYPE;

#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007F
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_USE_CP_ACP 0x40000000u

#define LOCALE_ILANGUAGE 0x0001
#define LOCALE_SLANGUAGE 0x0002
#define LOCALE_SABBREVLANGNAME 0x0003
#define LOCALE_ICOUNTRY 0x0005
#define LOCALE_SCOUNTRY 0x0006
#define LOCALE_SLIST 0x000C
#define LOCALE_IMEASURE 0x000D
#define LOCALE_SDECIMAL 0x000E
#define LOCALE_STHOUSAND 0x000F
#define LOCALE_SGROUPING 0x0010
#define LOCALE_IDIGITS 0x0011
#define LOCALE_ILZERO 0x0012
#define LOCALE_STIME 0x001E
#define LOCALE_SNEGATIVESIGN 0x0051
#define LOCALE_SENGLANGUAGE 0x1001
#define LOCALE_SENGCOUNTRY 0x1002
#define LOCALE_INEGNUMBER 0x1010

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

// Copies the item's text with its terminator and answers the characters copied; with
// cchData 0 answers the size needed. 0 (with the last error set) for an unknown locale
// or item (ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS) or a short buffer
// (ERROR_INSUFFICIENT_BUFFER).
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData);

typedef struct _numberfmtW {
  UINT NumDigits;    // fraction digits
  UINT LeadingZero;  // 1: "0.5", 0: ".5"
  UINT Grouping;     // digits per group: 0..9, or 32 for groups of 3 then 2
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
} NUMBERFMTW;

// Formats value, which may hold only digits, one '.' and a leading '-', rounding half
// away from zero to NumDigits fraction digits. A null format takes every item from the
// locale. Answers the characters written with the terminator, or with cchNumber 0 the
// size needed; 0 for invalid input (ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS) or a
// short buffer (ERROR_INSUFFICIENT_BUFFER).
int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR numberStr,
                     int cchNumber);

namespace platform {
// Test seam: makes locale the user and system default (process-wide). FALSE, changing
// nothing, for a locale the table does not hold.
BOOL setDefaultLocale(LCID locale);
// Test seam: the user's own setting of an item of the default locale, which
// GetLocaleInfoW answers unless asked with LOCALE_NOUSEROVERRIDE (number formatting
// keeps the locale's). A null text removes the setting; type 0 with a null text removes
// them all.
void setUserLocaleItem(LCTYPE type, const char16_t* text);
}  // namespace platform
