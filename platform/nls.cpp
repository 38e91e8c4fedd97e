/*
 * Answers locale items from constant tables and formats decimal texts by them. The alias locales
 * are resolved through an atomic default; for that default locale GetLocaleInfoW lets a user's
 * setting, kept in a map under a mutex, replace the table's text. GetNumberFormatW works on digit
 * characters without converting them to a number: it parses, rounds, and then builds the result
 * backwards in a fixed buffer. Both functions pass their text to deliver, which handles the size
 * query and the short buffer.
 */
#include "platform/nls.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {
struct LocaleItem {
  LCTYPE type;
  const char16_t* text;
};

// Both locales fill all 16 places. Another item needs a larger array, and a locale with fewer
// items would end in entries of type 0 with a null text.
struct LocaleEntry {
  LCID lcid;
  LocaleItem items[16];
};

const LocaleEntry kLocales[] = {
    {0x0409,
     {{LOCALE_ILANGUAGE, u"0409"},
      {LOCALE_SLANGUAGE, u"English (United States)"},
      {LOCALE_SENGLANGUAGE, u"English"},
      {LOCALE_ICOUNTRY, u"1"},
      {LOCALE_SCOUNTRY, u"United States"},
      {LOCALE_SENGCOUNTRY, u"United States"},
      {LOCALE_SNEGATIVESIGN, u"-"},
      {LOCALE_STHOUSAND, u","},
      {LOCALE_SDECIMAL, u"."},
      {LOCALE_SGROUPING, u"3;0"},
      {LOCALE_IDIGITS, u"2"},
      {LOCALE_ILZERO, u"1"},
      {LOCALE_STIME, u":"},
      {LOCALE_SLIST, u","},
      {LOCALE_IMEASURE, u"1"},
      {LOCALE_INEGNUMBER, u"1"}}},
    {0x0407,
     {{LOCALE_ILANGUAGE, u"0407"},
      {LOCALE_SLANGUAGE, u"Deutsch (Deutschland)"},
      {LOCALE_SENGLANGUAGE, u"German"},
      {LOCALE_ICOUNTRY, u"49"},
      {LOCALE_SCOUNTRY, u"Deutschland"},
      {LOCALE_SENGCOUNTRY, u"Germany"},
      {LOCALE_SNEGATIVESIGN, u"-"},
      {LOCALE_STHOUSAND, u"."},
      {LOCALE_SDECIMAL, u","},
      {LOCALE_SGROUPING, u"3;0"},
      {LOCALE_IDIGITS, u"2"},
      {LOCALE_ILZERO, u"1"},
      {LOCALE_STIME, u":"},
      {LOCALE_SLIST, u";"},
      {LOCALE_IMEASURE, u"0"},
      {LOCALE_INEGNUMBER, u"1"}}},
};

// The three-letter language abbreviations of the languages of the library's texts.
struct Abbreviation {
  LCID lcid;
  const char16_t* text;
};
const Abbreviation kAbbreviations[] = {
    {0x0409, u"ENU"}, {0x0411, u"JPN"}, {0x0407, u"DEU"}, {0x040A, u"ESP"}, {0x040C, u"FRA"}, {0x0804, u"CHS"},
    {0x0404, u"CHT"}, {0x0406, u"DAN"}, {0x040B, u"FIN"}, {0x0410, u"ITA"}, {0x0412, u"KOR"}, {0x0413, u"NLD"},
    {0x0414, u"NOR"}, {0x0416, u"PTB"}, {0x0816, u"PTG"}, {0x0419, u"RUS"}, {0x041D, u"SVE"}, {0x0415, u"PLK"},
};

// Holds a locale of kLocales at all times, since setDefaultLocale stores no other; looking up the
// default therefore finds an entry.
std::atomic<LCID> g_defaultLocale{0x0409};

// The user's own settings for items of the default locale (a test seam).
std::mutex g_overridesMutex;
// Guarded by g_overridesMutex. The keys are item numbers without flag bits, because GetLocaleInfoW
// strips the flags before it searches.
std::map<LCTYPE, std::u16string> g_overrides;

// The result points into the constant table, so two lookups of one locale give the same pointer;
// GetLocaleInfoW compares them that way.
const LocaleEntry* findLocale(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL)
    lcid = g_defaultLocale.load();
  for (const LocaleEntry& e : kLocales)
    if (e.lcid == lcid) return &e;
  return nullptr;
}

const char16_t* findItem(const LocaleEntry* e, LCTYPE type) {
  for (const LocaleItem& i : e->items)
    if (i.type == type) return i.text;
  return nullptr;
}

size_t length16(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Reads the leading digits of an item's text. A missing item or a text that does not start with a
// digit gives 0.
int itemNumber(const LocaleEntry* e, LCTYPE type) {
  int v = 0;
  for (const char16_t* p = findItem(e, type); p && *p >= u'0' && *p <= u'9'; ++p) v = v * 10 + (*p - u'0');
  return v;
}

// "3;0" -> 3, "3;2;0" -> 32, "0;0" or "" -> 0: the NUMBERFMTW form of a grouping item.
UINT groupingNumber(const char16_t* g) {
  // Fields after the second are skipped. A second field that is 0 or equals the first adds
  // nothing, so "3;3" gives 3 as "3;0" does.
  UINT first = 0, second = 0;
  int field = 0;
  for (; g && *g; ++g) {
    if (*g == u';') {
      ++field;
      continue;
    }
    if (*g < u'0' || *g > u'9') break;
    if (field == 0)
      first = first * 10 + (*g - u'0');
    else if (field == 1)
      second = second * 10 + (*g - u'0');
  }
  return (second && second != first) ? first * 10 + second : first;
}

// Answers 0 so that a caller can set the error and return in one statement.
int fail(DWORD code) {
  SetLastError(code);
  return 0;
}

// Writes text and its terminator into out of cch characters, or answers the size needed
// when cch is 0.
int deliver(const char16_t* text, size_t length, LPWSTR out, int cch) {
  // The count includes the terminator: "ENU" needs 4. With cch 0 the buffer is not touched and may
  // be null.
  int needed = (int)length + 1;
  if (cch == 0) return needed;
  if (cch < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, text, length * sizeof(char16_t));
  out[length] = 0;
  return needed;
}
}  // namespace

namespace platform {
// The type is not checked against the locale table. A setting for an item the table lacks is
// stored, but GetLocaleInfoW refuses that item before it looks here.
void setUserLocaleItem(LCTYPE type, const char16_t* text) {
  std::lock_guard<std::mutex> hold(g_overridesMutex);
  if (text)
    g_overrides[type] = text;
  else if (type)
    g_overrides.erase(type);
  else
    g_overrides.clear();
}

BOOL setDefaultLocale(LCID locale) {
  for (const LocaleEntry& e : kLocales)
    if (e.lcid == locale) {
      g_defaultLocale.store(locale);
      return TRUE;
    }
  return FALSE;
}
}  // namespace platform

LCID GetUserDefaultLCID() { return g_defaultLocale.load(); }
LCID GetSystemDefaultLCID() { return g_defaultLocale.load(); }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData) {
  if (cchData < 0 || (cchData > 0 && !data)) return fail(ERROR_INVALID_PARAMETER);
  LCTYPE item = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP);
  // What is left above the low 16 bits is a flag that this function does not support.
  if (item & 0xFFFF0000u) return fail(ERROR_INVALID_FLAGS);
  // Handled before findLocale because the abbreviations cover languages that kLocales lacks:
  // 0x0411 answers "JPN" here and would fail below. User settings are not consulted for this item.
  if (item == LOCALE_SABBREVLANGNAME) {
    const LCID lcid = (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_NEUTRAL)
                          ? g_defaultLocale.load()
                          : locale;
    for (const Abbreviation& a : kAbbreviations)
      if (a.lcid == lcid) return deliver(a.text, length16(a.text), data, cchData);
    return fail(ERROR_INVALID_PARAMETER);
  }
  const LocaleEntry* e = findLocale(locale);
  if (!e) return fail(ERROR_INVALID_PARAMETER);
  const char16_t* text = findItem(e, item);
  if (!text) return fail(ERROR_INVALID_FLAGS);
  // Compares the resolved entries, not the identifiers: while the default is 0x0409, a setting
  // applies to a request for 0x0409 as well as for LOCALE_USER_DEFAULT.
  if (!(type & LOCALE_NOUSEROVERRIDE) && e == findLocale(LOCALE_USER_DEFAULT)) {
    // The lock is held until deliver has copied the text, as another thread could replace the
    // string meanwhile.
    std::lock_guard<std::mutex> hold(g_overridesMutex);
    auto it = g_overrides.find(item);
    if (it != g_overrides.end()) return deliver(it->second.c_str(), it->second.size(), data, cchData);
  }
  return deliver(text, length16(text), data, cchData);
}

// Limits of the fixed working buffers: no number text the library formats comes near them.
constexpr size_t kMaxDigits = 1024;
constexpr size_t kMaxOutput = 4 * kMaxDigits;

int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR numberStr,
                     int cchNumber) {
  if (!value || cchNumber < 0 || (cchNumber > 0 && !numberStr)) return fail(ERROR_INVALID_PARAMETER);
  if (flags & ~LOCALE_NOUSEROVERRIDE) return fail(ERROR_INVALID_FLAGS);
  // The flag chooses where locale items come from, so it has no meaning beside a format of the
  // caller's.
  if (format && flags) return fail(ERROR_INVALID_FLAGS);
  // Needed even with a format given, because NUMBERFMTW has no negative sign and the locale's is
  // used.
  const LocaleEntry* e = findLocale(locale);
  if (!e) return fail(ERROR_INVALID_PARAMETER);

  UINT digits, leadingZero, grouping, negativeOrder;
  const char16_t *decimalSep, *thousandSep;
  if (format) {
    if (!format->lpDecimalSep || !format->lpThousandSep) return fail(ERROR_INVALID_PARAMETER);
    digits = format->NumDigits;
    leadingZero = format->LeadingZero;
    grouping = format->Grouping;
    negativeOrder = format->NegativeOrder;
    decimalSep = format->lpDecimalSep;
    thousandSep = format->lpThousandSep;
  } else {
    digits = (UINT)itemNumber(e, LOCALE_IDIGITS);
    leadingZero = (UINT)itemNumber(e, LOCALE_ILZERO);
    grouping = groupingNumber(findItem(e, LOCALE_SGROUPING));
    negativeOrder = (UINT)itemNumber(e, LOCALE_INEGNUMBER);
    decimalSep = findItem(e, LOCALE_SDECIMAL);
    thousandSep = findItem(e, LOCALE_STHOUSAND);
  }
  // Limiting digits here keeps the fraction buffer, with its one extra place for the rounding
  // digit, large enough.
  if (negativeOrder > 4 || (grouping > 9 && grouping != 32) || digits > kMaxDigits)
    return fail(ERROR_INVALID_PARAMETER);
  size_t decimalLen = length16(decimalSep), thousandLen = length16(thousandSep);
  if (decimalLen > 16 || thousandLen > 16) return fail(ERROR_INVALID_PARAMETER);

  // The value: an optional leading '-', digits, at most one '.', nothing else.
  char whole[kMaxDigits + 1], fraction[kMaxDigits + 1];
  // wholeLen stays 0 for a whole part of zero, since leading zeros are skipped. The rounding, the
  // zero test and the leading-zero rule below depend on this.
  size_t wholeLen = 0, fractionLen = 0;
  const char16_t* p = value;
  bool negative = false, point = false, anyDigit = false;
  if (*p == u'-') negative = true, ++p;
  for (; *p; ++p) {
    if (*p >= u'0' && *p <= u'9') {
      anyDigit = true;
      if (point) {
        // Later digits cannot change a rounding that looks at the first dropped digit alone.
        // "1.2349" with two digits keeps "234", and the 4 rounds down to 1.23.
        if (fractionLen <= digits) fraction[fractionLen++] = (char)*p;  // one beyond decides rounding
      } else {
        if (wholeLen == 0 && *p == u'0') continue;  // leading zeros carry nothing
        if (wholeLen == kMaxDigits) return fail(ERROR_INVALID_PARAMETER);
        whole[wholeLen++] = (char)*p;
      }
    } else if (*p == u'.' && !point) {
      point = true;
    } else {
      return fail(ERROR_INVALID_PARAMETER);
    }
  }
  // Refuses "", "-" and ".", while ".5" and "5." are accepted.
  if (!anyDigit) return fail(ERROR_INVALID_PARAMETER);

  // Round half away from zero at the wanted number of fraction digits.
  bool roundUp = fractionLen > digits && fraction[digits] >= '5';
  while (fractionLen < digits) fraction[fractionLen++] = '0';
  fractionLen = digits;
  // The carry runs from the last kept fraction digit into the whole part. "9.996" with two digits
  // turns "99" into "00", then "9" into "0", and a new leading 1 makes it 10.00.
  if (roundUp) {
    size_t i = fractionLen;
    while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
    if (i > 0) {
      ++fraction[i - 1];
    } else {
      size_t j = wholeLen;
      while (j > 0 && whole[j - 1] == '9') whole[--j] = '0';
      if (j > 0) {
        ++whole[j - 1];
      } else {
        // A carry out of the first digit adds a place, which a full buffer does not have. With an
        // empty whole part this branch turns "0.5" at zero digits into "1".
        if (wholeLen == kMaxDigits) return fail(ERROR_INVALID_PARAMETER);
        std::memmove(whole + 1, whole, wholeLen);
        whole[0] = '1';
        ++wholeLen;
      }
    }
  }
  // Tested after rounding, since a small value may have become zero: "-0.004" with two digits
  // gives "0.00".
  bool zero = wholeLen == 0;
  for (size_t i = 0; i < fractionLen && zero; ++i) zero = fraction[i] == '0';
  if (zero) negative = false;  // no "-0"

  // Counts separators as if each group had two digits when grouping is 32. That is at least as
  // many as the loop below writes, so the size check errs on the large side.
  size_t smallestGroup = grouping == 32 ? 2 : grouping;
  size_t separators = (smallestGroup && wholeLen) ? (wholeLen - 1) / smallestGroup : 0;
  if (wholeLen + 1 + separators * thousandLen + decimalLen + fractionLen + 2 * 16 + 4 > kMaxOutput)
    return fail(ERROR_INVALID_PARAMETER);

  // Built from the back: fraction, decimal separator, grouped whole digits, then the sign.
  char16_t out[kMaxOutput];
  // Index of the first character written so far; put and putChar move it towards the front without
  // a check of their own, relying on the size check above.
  size_t at = kMaxOutput;
  auto put = [&](const char16_t* text, size_t n) {
    at -= n;
    std::memcpy(out + at, text, n * sizeof(char16_t));
  };
  auto putChar = [&](char16_t c) { out[--at] = c; };
  const char16_t* sign = findItem(e, LOCALE_SNEGATIVESIGN);
  size_t signLen = length16(sign);
  // What stands behind the number is written first because the text grows from its end.
  if (negative) {
    if (negativeOrder == 0)
      putChar(u')');
    else if (negativeOrder == 3)
      put(sign, signLen);
    else if (negativeOrder == 4)
      put(sign, signLen), putChar(u' ');
  }
  for (size_t i = fractionLen; i > 0; --i) putChar((char16_t)fraction[i - 1]);
  // Without fraction digits the separator is left out too.
  if (digits) put(decimalSep, decimalLen);
  if (wholeLen == 0) {
    // With no fraction digits the zero is written whatever leadingZero says, as the number would
    // otherwise have no digit.
    if (leadingZero || digits == 0) putChar(u'0');
  } else {
    UINT groupSize = grouping == 32 ? 3 : grouping;
    size_t inGroup = 0;
    // The separator is written just before a further digit, so none can lead the number. 1234567
    // becomes "1,234,567" with grouping 3 and "12,34,567" with 32, where the group size drops to 2
    // after the first separator.
    for (size_t i = wholeLen; i > 0; --i) {
      if (groupSize && inGroup == groupSize) {
        put(thousandSep, thousandLen);
        inGroup = 0;
        if (grouping == 32) groupSize = 2;
      }
      putChar((char16_t)whole[i - 1]);
      ++inGroup;
    }
  }
  if (negative) {
    if (negativeOrder == 0)
      putChar(u'(');
    else if (negativeOrder == 1)
      put(sign, signLen);
    else if (negativeOrder == 2)
      putChar(u' '), put(sign, signLen);
  }
  return deliver(out + at, kMaxOutput - at, numberStr, cchNumber);
}
