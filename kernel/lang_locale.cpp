// The locale record's fill with its print tokens, language names and abbreviations, and
// the code-page guesses.
#include <cstring>

#include "kernel/lang.h"
#include "kernel/lang_internal.h"
#include "kernel/lang_table.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "platform/codepage.h"
#include "platform/resources.h"

namespace {
// Room for a filled label with its terminator; fillPlaces cuts a longer one at 63 characters.
const size_t kLabelChars = 64;
const size_t kLanguageList = 260;
const int kAbbreviationChars = 10;

// Registers name with label filled with the values (a label of the kernel's language).
void addLabelToken(const WCHAR* name, QVLANGSTRINGID* label, const WCHAR* a, const WCHAR* b, const WCHAR* c) {
  const WCHAR* values[] = {a, b, c};
  WCHAR text[kLabelChars];
  // A null c marks a label with two values; a third place in its text would then be filled with
  // nothing.
  qvlang::fillPlaces(QvGetString(g_qvKernelLang, label), values, c ? 3 : 2, text, kLabelChars);
  QvPrintF_AddToken(name, text);
}

// Bounded copy that always terminates within cch (nothing for cch below 1).
INT32 copyOut(const WCHAR* text, WCHAR* out, INT32 cch) {
  if (!out || cch < 1) return 0;
  return static_cast<INT32>(QvStrCopyNW(out, text, static_cast<size_t>(cch)));
}

// Passed through EnumResourceLanguagesW to appendLanguage as its parameter. A length of 0 tells
// that no comma is needed yet.
struct LanguageList {
  WCHAR text[kLanguageList];
  size_t length;
};

// Called once for each language of the resource; 0x407 followed by 0x40C builds "DEU,FRA". A
// language whose abbreviation can't be read adds an empty one, and TRUE keeps the enumeration
// going.
BOOL appendLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  LanguageList* list = reinterpret_cast<LanguageList*>(param);
  WCHAR abbreviation[kAbbreviationChars];
  if (GetLocaleInfoW(language, LOCALE_SABBREVLANGNAME, abbreviation, kAbbreviationChars) <= 0) abbreviation[0] = 0;
  if (list->length) QvStrCatW(list->text, u",", kLanguageList);
  QvStrCatW(list->text, abbreviation, kLanguageList);
  list->length = QvStrLenW(list->text);
  return TRUE;
}
}  // namespace

// Has two uses. With a record it copies the current g_qvInternationals, cut to the caller's size,
// and refreshes nothing. With null it refills that record from the locale and registers the print
// tokens again, so a null call has to come first for a copy to show the present locale.
DWORD QvLang_GetInternationals(_qvinternationals* out, UINT size) {
  if (out) {
    if (size < sizeof(DWORD)) return 0;  // no room for the count: nothing is written
    const UINT n = size < QVINAT_SIZE ? size : QVINAT_SIZE;
    std::memcpy(out, &g_qvInternationals, n);
    // Tells the caller how many bytes are valid; the copy above has just put the global record's
    // own value here.
    out->size = n;
    return 0;
  }
  // Must run before the tokens are added, since they are all built from the record it fills.
  QvInternationals_FillFromLocale();
  const _qvinternationals& r = g_qvInternationals;
  QvPrintF_AddToken(u"SMPTE.Whole", r.smpteWholeSeparator);
  QvPrintF_AddToken(u"SMPTE.NonDrop", r.smpteNonDropSeparator);
  QvPrintF_AddToken(u"SMPTE.Drop", r.smpteDropSeparator);
  const WCHAR *whole = r.smpteWholeSeparator, *nonDrop = r.smpteNonDropSeparator, *drop = r.smpteDropSeparator;
  // The three values go into the label's places in order: with ":", ":" and ";" a text
  // "a%sb%sc%sd" would become "a:b:c;d". The drop and non-drop labels differ in the last separator
  // only.
  addLabelToken(u"SMPTE.Label.NonDrop", &qvls_TimeCodeLabel, whole, whole, nonDrop);
  addLabelToken(u"SMPTE.Label.Drop", &qvls_TimeCodeLabel, whole, whole, drop);
  addLabelToken(u"SMPTE.Label.NonDrop.Full", &qvls_TimeCodeLabelFull, whole, whole, nonDrop);
  addLabelToken(u"SMPTE.Label.Drop.Full", &qvls_TimeCodeLabelFull, whole, whole, drop);
  QvPrintF_AddToken(u"m.b", r.measureBeatSeparator);
  QvPrintF_AddToken(u"b.t", r.beatTickSeparator);
  addLabelToken(u"MusicTime.Label", &qvls_MusicTimeLabel, r.measureBeatSeparator, r.beatTickSeparator, nullptr);
  addLabelToken(u"MusicTime.Label.Full", &qvls_MusicTimeLabelFull, r.measureBeatSeparator, r.beatTickSeparator,
                nullptr);
  return 0;
}

// The language is conditioned first, so 0x0C07 gives the abbreviation of 0x407. A null handle or
// an unset language becomes 0x400, the user's default locale. On failure the buffer holds an empty
// text.
BOOL QvLang_GetLangAbbrev(HQVLANG lang, WCHAR* out, INT32 cch) {
  if (!out || cch < 1) return FALSE;
  const LANGID language = QvLang_GetConditionedLCID(static_cast<LANGID>(lang ? lang->languageId : 0));
  if (GetLocaleInfoW(language, LOCALE_SABBREVLANGNAME, out, cch) <= 0) {
    out[0] = 0;
    return FALSE;
  }
  return TRUE;
}

// Goes by the primary language alone, so 0x0C07 also gives "de-DE". The result is 0 when a name
// was found and 1 when not; in the latter case, as for English or a null handle, the buffer gets
// an empty text.
DWORD QvLang_GetLangllCC(HQVLANG lang, WCHAR* out, INT32 cch) {
  const WCHAR* name = nullptr;
  switch (lang ? lang->languageId & 0x3FF : 0) {
    case 0x07:
      name = u"de-DE";
      break;
    case 0x0A:
      name = u"es-ES";
      break;
    case 0x0C:
      name = u"fr-FR";
      break;
    case 0x11:
      name = u"ja-JP";
      break;
    case 0x19:
      name = u"ru-RU";
      break;
  }
  copyOut(name ? name : u"", out, cch);
  return name ? 0 : 1;
}

// Answers the length of the collected list, not of the part that fitted into the buffer, so a null
// buffer can be used to measure it. The list is empty while the language module is not in use.
INT32 QvEnumResourceLanguages(HQVLANG lang, WORD versionId, WCHAR* out, INT32 cch) {
  LanguageList list = {};
  if (lang && lang->languageInUse && lang->languageModule)
    EnumResourceLanguagesW(lang->languageModule, RT_VERSION, MAKEINTRESOURCEW(versionId), appendLanguage,
                           reinterpret_cast<LONG_PTR>(&list));
  copyOut(list.text, out, cch);
  return static_cast<INT32>(list.length);
}

// "Ken" and "Sato" give "Ken Sato", or "Sato Ken" when the handle's language is 0x411. The space
// is added even if one name is empty.
INT32 QvLang_LocalizeUserName(HQVLANG lang, const WCHAR* given, const WCHAR* family, WCHAR* out, INT32 cch) {
  if (!out || cch < 1) return 0;
  const bool familyFirst = QvLang_IsNameOrderReversed(lang);
  // The parts are appended, so the buffer has to start out as an empty text.
  out[0] = 0;
  QvStrCatW(out, familyFirst ? family : given, cch);
  QvStrCatW(out, u" ", cch);
  QvStrCatW(out, familyFirst ? given : family, cch);
  return QvStrLenW(out);
}

// Judges by the system's ANSI code page, so the same bytes can give another answer on another
// system. With a single-byte code page there are no lead bytes and the answer is FALSE at once.
BOOL QvLang_DetectMultiByteCharacters(const char* text, UINT length) {
  CPINFO info;
  if (!text || length < 2 || !GetCPInfo(CP_ACP, &info) || info.MaxCharSize < 2 || !text[0]) return FALSE;
  // Stops one byte early because a lead byte counts only with a non-zero byte after it; the second
  // byte must lie within length.
  for (UINT i = 0; i + 1 < length && text[i]; ++i)
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1]) return TRUE;
  return FALSE;
}

HRESULT QvLang_DetectPossibleCodepage(const char* text, UINT length, UINT* codePage) {
  if (codePage) *codePage = 0;
  return REGDB_E_CLASSNOTREG;
}

// Creates the token list, so it belongs before QvLang_GetInternationals(nullptr, 0), which adds
// tokens. QvLang_LateTerminate is its counterpart.
HRESULT QvLang_EarlyInitialize() {
  QvPrintF_CreateTokenList();
  return 0;
}

HRESULT QvLang_LateTerminate() {
  QvPrintF_DestroyTokenList();
  return 0;
}
