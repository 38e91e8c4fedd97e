// The user's and the thread's interface language and the process's default layout,
// as the Windows API keeps them.
//
// The user's default UI language is English (United States), 0x0409, unless a test
// selects another. The thread locale and the thread UI language start as the user's
// default; SetProcessDefaultLayout keeps the layout that new windows would get.
#pragma once

#include "platform/nls.h"
#include "platform/types.h"

#define LAYOUT_RTL 0x00000001
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008

#define MUI_RESET_FILTERS 0x001
#define MUI_LANGUAGE_ID 0x4
#define MUI_LANGUAGE_NAME 0x8

LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();

// The calling thread's locale (0 is refused) and UI language (0 selects the user's
// default); SetThreadUILanguage answers the language now in effect.
BOOL SetThreadLocale(LCID locale);
LCID GetThreadLocale();
LANGID SetThreadUILanguage(LANGID language);
LANGID GetThreadUILanguage();
// flags MUI_LANGUAGE_ID or MUI_LANGUAGE_NAME, or MUI_RESET_FILTERS; a null list clears
// the thread's preferred languages (count may then be null). Only the clearing form is
// provided: a list is refused with ERROR_INVALID_PARAMETER.
BOOL SetThreadPreferredUILanguages(DWORD flags, LPCWSTR languages, ULONG* count);

// Only 0 and LAYOUT_RTL are layouts; anything else fails with ERROR_INVALID_PARAMETER.
BOOL SetProcessDefaultLayout(DWORD layout);
BOOL GetProcessDefaultLayout(DWORD* layout);

// The common controls' UI language of the calling thread.
void InitMUILanguage(LANGID language);

namespace platform {
// Test seams: the user's default UI language (0 restores 0x0409), and the language the
// common controls of the calling thread were last given (0 when none).
void setUserDefaultUILanguage(LANGID language);
LANGID commonControlsLanguage();
}  // namespace platform
