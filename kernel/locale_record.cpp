/*
 * Keeps one global record of language, number and separator settings, and answers single items
 * from it by number. QvInternationals_FillFromLocale clears the record and fills it from the
 * Windows locale, adding a few fixed separators. It also wipes the language abbreviation, so
 * QvSetLangID has to run after it. QvGetInat and QvGetInatN try an item as a number first and then
 * as text, returning the number itself or the text's length.
 */
#include "kernel/locale_record.h"

#include <cstring>

#include "platform/nls.h"

// No lock: kernel start-up (and QvSetLangID) writes the record before other threads
// use it; every other function only reads it.
_qvinternationals g_qvInternationals;

namespace {
// Points into the global record without copying, so it is good only until the record is next
// written; length leaves out the terminator.
struct TextItem {
  const WCHAR* text;
  DWORD length;
};

// Maps an item to its field and stored length. Fields without a case here, such as the country
// names or the thousands separator, cannot be fetched by item; false leaves out untouched.
bool textItem(INT32 item, TextItem* out) {
  const _qvinternationals& r = g_qvInternationals;
  switch (item) {
    case QVINAT_LANGUAGE:
      *out = {r.language, r.languageLength};
      return true;
    case QVINAT_ENGLISHLANGUAGE:
      *out = {r.englishLanguage, r.englishLanguageLength};
      return true;
    case QVINAT_DECIMALSEPARATOR:
      *out = {r.decimalSeparator, r.decimalSeparatorLength};
      return true;
    case QVINAT_LISTSEPARATOR:
      *out = {r.listSeparator, r.listSeparatorLength};
      return true;
    case QVINAT_TIMESEPARATOR:
      *out = {r.timeSeparator, r.timeSeparatorLength};
      return true;
    case QVINAT_SMPTEWHOLESEPARATOR:
      *out = {r.smpteWholeSeparator, r.smpteWholeSeparatorLength};
      return true;
    case QVINAT_SMPTENONDROPSEPARATOR:
      *out = {r.smpteNonDropSeparator, r.smpteNonDropSeparatorLength};
      return true;
    case QVINAT_SMPTEDROPSEPARATOR:
      *out = {r.smpteDropSeparator, r.smpteDropSeparatorLength};
      return true;
    case QVINAT_MEASUREBEATSEPARATOR:
      *out = {r.measureBeatSeparator, r.measureBeatSeparatorLength};
      return true;
    case QVINAT_BEATTICKSEPARATOR:
      *out = {r.beatTickSeparator, r.beatTickSeparatorLength};
      return true;
    default:
      return false;
  }
}

bool numberItem(INT32 item, DWORD* value) {
  switch (item) {
    case QVINAT_SYSTEMLCID:
      *value = g_qvInternationals.systemLCID;
      return true;
    case QVINAT_LANGUAGENUMBER:
      *value = g_qvInternationals.languageNumber;
      return true;
    case QVINAT_COUNTRYCODE:
      *value = g_qvInternationals.countryCode;
      return true;
    default:
      return false;
  }
}

// One locale item into a text field of `capacity` characters, with its length.
template <size_t N>
void readText(LCTYPE type, WCHAR (&field)[N], DWORD& length) {
  // Zeroing first keeps the field terminated and its tail clean whatever the calls below return.
  std::memset(field, 0, sizeof(field));
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, field, (int)N);
  if (n <= 0) {
    // The item is longer than the field (or missing): keep what fits.
    WCHAR wide[256];
    // GetLocaleInfoW answers 0 when the buffer is too small, so the item is read again into a
    // larger one and cut to N - 1 characters.
    n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, wide, 256);
    if (n > 0) std::memcpy(field, wide, (N - 1) * sizeof(WCHAR));
    field[N - 1] = 0;
  }
  // Counted from the field, because n includes the terminator and, after a cut, describes the
  // longer text.
  length = 0;
  while (field[length]) ++length;
}

// The leading decimal number of a locale item.
DWORD readNumber(LCTYPE type) {
  // Starts out empty, so a failed call yields 0.
  WCHAR text[64] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 64);
  DWORD v = 0;
  // Stops at the first character that is not a digit: a grouping of "3;2;0" gives 3.
  for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p) v = v * 10 + (DWORD)(*p - u'0');
  return v;
}

// Copies at most N - 1 characters and cuts the rest; the zeroed field supplies the terminator.
template <size_t N>
void setText(WCHAR (&field)[N], DWORD& length, const WCHAR* text) {
  std::memset(field, 0, sizeof(field));
  length = 0;
  while (text[length] && length < N - 1) field[length] = text[length], ++length;
}
}  // namespace

// out carries no size, so it must have room for the longest text and its terminator. For a number
// item it becomes an empty string. An unknown item answers 0, the same as an empty text.
DWORD QvGetInat(INT32 item, WCHAR* out) {
  if (out) out[0] = 0;
  DWORD value;
  if (numberItem(item, &value)) return value;
  TextItem t;
  if (!textItem(item, &t)) return 0;
  if (out) {
    std::memcpy(out, t.text, t.length * sizeof(WCHAR));
    out[t.length] = 0;
  }
  return t.length;
}

// cch counts the terminator. A text of 7 characters with cch 4 gives copied 4, so 3 characters and
// the terminator are written and 3 is returned; with cch 20 the result is 7. A null out returns
// the same count, still limited by cch.
DWORD QvGetInatN(INT32 item, WCHAR* out, UINT cch) {
  if (cch == 0) return 0xFFFFFFFFu;
  if (out) out[0] = 0;
  DWORD value;
  if (numberItem(item, &value)) return value;
  TextItem t;
  if (!textItem(item, &t)) return 0;
  DWORD copied = t.length + 1 < cch ? t.length + 1 : cch;  // with the terminator
  if (out) {
    std::memcpy(out, t.text, (copied - 1) * sizeof(WCHAR));
    out[copied - 1] = 0;
  }
  return copied - 1;
}

// Changes the abbreviation alone; the language number and names keep their locale values. A null
// or empty argument selects ENU.
DWORD QvSetLangID(const WCHAR* abbrev) {
  if (!abbrev || !abbrev[0]) abbrev = u"ENU";
  setText(g_qvInternationals.languageAbbreviation, g_qvInternationals.languageAbbreviationLength, abbrev);
  return 0;
}

void QvInternationals_FillFromLocale() {
  _qvinternationals& r = g_qvInternationals;
  // Must come before any field is set, the size included.
  std::memset(&r, 0, sizeof(r));
  r.size = QVINAT_SIZE;
  r.systemLCID = GetSystemDefaultLCID();
  r.languageNumber = readNumber(LOCALE_ILANGUAGE);
  readText(LOCALE_SLANGUAGE, r.language, r.languageLength);
  readText(LOCALE_SENGLANGUAGE, r.englishLanguage, r.englishLanguageLength);
  r.countryCode = readNumber(LOCALE_ICOUNTRY);
  readText(LOCALE_SCOUNTRY, r.country, r.countryLength);
  readText(LOCALE_SENGCOUNTRY, r.englishCountry, r.englishCountryLength);
  readText(LOCALE_SNEGATIVESIGN, r.negativeSign, r.negativeSignLength);
  setText(r.minusSign, r.minusSignLength, u"-");
  readText(LOCALE_STHOUSAND, r.thousandSeparator, r.thousandSeparatorLength);
  // Both separators must be read before the clash test below. If both are "," the decimal one
  // becomes "."; if both are "." it becomes ",". An empty thousands separator skips the test.
  readText(LOCALE_SDECIMAL, r.decimalSeparator, r.decimalSeparatorLength);
  r.grouping = readNumber(LOCALE_SGROUPING);
  r.fractionDigits = readNumber(LOCALE_IDIGITS);
  r.leadingZero = readNumber(LOCALE_ILZERO);
  readText(LOCALE_STIME, r.timeSeparator, r.timeSeparatorLength);
  readText(LOCALE_SLIST, r.listSeparator, r.listSeparatorLength);
  r.measurementSystem = readNumber(LOCALE_IMEASURE);
  // A decimal separator equal to the thousands separator would make numbers unreadable.
  if (r.thousandSeparatorLength &&
      std::memcmp(r.decimalSeparator, r.thousandSeparator, r.thousandSeparatorLength * sizeof(WCHAR)) == 0)
    setText(r.decimalSeparator, r.decimalSeparatorLength, r.thousandSeparator[0] == u'.' ? u"," : u".");
  // These separators are the same for every locale; nothing is read from the system for them.
  setText(r.smpteWholeSeparator, r.smpteWholeSeparatorLength, u":");
  setText(r.smpteNonDropSeparator, r.smpteNonDropSeparatorLength, u".");
  setText(r.smpteDropSeparator, r.smpteDropSeparatorLength, u",");
  setText(r.measureBeatSeparator, r.measureBeatSeparatorLength, u".");
  setText(r.beatTickSeparator, r.beatTickSeparatorLength, u".");
}
