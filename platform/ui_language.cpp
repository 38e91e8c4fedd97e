/*
 * Keeps the interface language and layout settings in memory. The user's language and the process
 * layout are atomics seen by every thread, while the locale, UI language and controls language are
 * thread_local, so a change on one thread does not reach another. A zero locale or UI language
 * means the thread chose none; the getters then ask for the user's default at call time, so a
 * later change of that default shows through.
 */
#include "platform/ui_language.h"

#include <atomic>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {
const LANGID kEnglish = 0x0409;

std::atomic<LANGID> g_userLanguage{kEnglish};
std::atomic<DWORD> g_layout{0};
thread_local LCID t_locale = 0;        // 0: the user's default
thread_local LANGID t_uiLanguage = 0;  // 0: the user's default
thread_local LANGID t_controlsLanguage = 0;
}  // namespace

LANGID GetUserDefaultUILanguage() { return g_userLanguage.load(); }
LANGID GetSystemDefaultUILanguage() { return kEnglish; }

BOOL SetThreadLocale(LCID locale) {
  if (locale == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_locale = locale;
  return TRUE;
}

LCID GetThreadLocale() { return t_locale ? t_locale : GetUserDefaultLCID(); }

LANGID SetThreadUILanguage(LANGID language) {
  t_uiLanguage = language;
  return GetThreadUILanguage();
}

LANGID GetThreadUILanguage() { return t_uiLanguage ? t_uiLanguage : GetUserDefaultUILanguage(); }

// Nothing is stored, so this only checks its arguments: a non-null list, an unknown flag bit, or
// both name formats at once (0x4 | 0x8) fails. count is never written.
BOOL SetThreadPreferredUILanguages(DWORD flags, LPCWSTR languages, ULONG* count) {
  if (languages || (flags & ~DWORD(MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME | MUI_RESET_FILTERS)) ||
      (flags & (MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME)) == (MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;  // the thread has no preferred languages of its own: the list is clear
}

BOOL SetProcessDefaultLayout(DWORD layout) {
  if (layout & ~DWORD(LAYOUT_RTL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_layout.store(layout);
  return TRUE;
}

BOOL GetProcessDefaultLayout(DWORD* layout) {
  if (!layout) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *layout = g_layout.load();
  return TRUE;
}

void InitMUILanguage(LANGID language) { t_controlsLanguage = language; }

namespace platform {
void setUserDefaultUILanguage(LANGID language) { g_userLanguage.store(language ? language : kEnglish); }
LANGID commonControlsLanguage() { return t_controlsLanguage; }
}  // namespace platform
