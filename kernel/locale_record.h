// The process-wide locale record: the user's locale items and the library's own
// time-code and music-time separators.
//
// g_qvInternationals is all zero until kernel start-up fills it; every reader works
// with the empty items and zero numbers it holds before that.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#define QVINAT_SIZE 796

// A text field is followed by its length in characters.
struct _qvinternationals {
  DWORD size;            // QVINAT_SIZE once filled
  DWORD systemLCID;      // item 0
  DWORD languageNumber;  // item 1: the language item read as decimal ("0409" gives 409)
  WCHAR language[64];    // item 2
  DWORD languageLength;
  WCHAR englishLanguage[64];  // item 3
  DWORD englishLanguageLength;
  DWORD countryCode;  // item 4
  WCHAR country[64];
  DWORD countryLength;
  WCHAR englishCountry[64];
  DWORD englishCountryLength;
  WCHAR negativeSign[8];
  DWORD negativeSignLength;
  WCHAR minusSign[8];  // always "-"
  DWORD minusSignLength;
  WCHAR thousandSeparator[8];
  DWORD thousandSeparatorLength;
  WCHAR decimalSeparator[8];  // item 24
  DWORD decimalSeparatorLength;
  DWORD grouping;  // digits per group (the leading number of the grouping item)
  DWORD fractionDigits;
  DWORD leadingZero;
  WCHAR timeSeparator[8];  // item 60
  DWORD timeSeparatorLength;
  WCHAR listSeparator[8];  // item 40
  DWORD listSeparatorLength;
  DWORD measurementSystem;
  WCHAR smpteWholeSeparator[8];  // item 100: between hours, minutes and seconds
  DWORD smpteWholeSeparatorLength;
  WCHAR smpteNonDropSeparator[8];  // item 101: before non-drop frames
  DWORD smpteNonDropSeparatorLength;
  WCHAR smpteDropSeparator[8];  // item 102: before drop frames
  DWORD smpteDropSeparatorLength;
  WCHAR languageAbbreviation[4];  // set by QvSetLangID
  DWORD languageAbbreviationLength;
  DWORD reserved;
  WCHAR measureBeatSeparator[8];  // item 120
  DWORD measureBeatSeparatorLength;
  WCHAR beatTickSeparator[8];  // item 121
  DWORD beatTickSeparatorLength;
};
typedef struct _qvinternationals QVINTERNATIONALS;
static_assert(sizeof(_qvinternationals) == QVINAT_SIZE, "locale record layout");

extern _qvinternationals g_qvInternationals;

// The item numbers that QvGetInat and QvGetInatN answer (the record's fields above).
enum QvInatItem : INT32 {
  QVINAT_SYSTEMLCID = 0,
  QVINAT_LANGUAGENUMBER = 1,
  QVINAT_LANGUAGE = 2,
  QVINAT_ENGLISHLANGUAGE = 3,
  QVINAT_COUNTRYCODE = 4,
  QVINAT_DECIMALSEPARATOR = 24,
  QVINAT_LISTSEPARATOR = 40,
  QVINAT_TIMESEPARATOR = 60,
  QVINAT_SMPTEWHOLESEPARATOR = 100,
  QVINAT_SMPTENONDROPSEPARATOR = 101,
  QVINAT_SMPTEDROPSEPARATOR = 102,
  QVINAT_MEASUREBEATSEPARATOR = 120,
  QVINAT_BEATTICKSEPARATOR = 121,
};

// Clears out[0] (when out is given); numeric items (0, 1, 4) answer their value, text
// items copy their text to out (at least 64 characters) and answer its length; any
// other item answers 0.
QV_API DWORD QvGetInat(INT32 item, WCHAR* out);
// The same with a bounded copy of min(length + 1, cch) characters (terminated), answering
// that count minus 1; cch 0 answers 0xFFFFFFFF and copies nothing.
QV_API DWORD QvGetInatN(INT32 item, WCHAR* out, UINT cch);
// Stores at most three characters of abbrev ("ENU" for null or empty); answers 0.
QV_API DWORD QvSetLangID(const WCHAR* abbrev);

// Not exported; for kernel start-up: fills g_qvInternationals from the user default
// locale and sets the time-code (":", ".", ",") and music-time (".", ".") separators.
// The print tokens that start-up registers with them are not its business.
void QvInternationals_FillFromLocale();
