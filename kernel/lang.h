// The language layer: language handles on modules and their language modules, the
// localized string table, string resources, the temporary-text ring, conversions
// between UTF-16 and the ANSI code page, the locale record's fill and the user's
// language choice.
//
// A language handle is opened on a module (the application or a plug-in). It looks for
// the module's language module, a resource image beside the module file with the
// extension "LNG" ("Effect.ofx" has "Effect.LNG"), loaded as data only: nothing in it
// runs. Texts come from three sources:
//   - string resources by identifier, from the language module or the module itself,
//     cached in the handle;
//   - entries of the localized string table (QVLANGSTRINGID): one entry per text with
//     a column per language; a column holds the text or the identifier of a string in
//     the language module, resolved once into a text that lives as long as the process;
//   - plain texts, which pass unchanged.
// The kernel's own handle, g_qvKernelLang, is opened by kernel start-up; the formatters
// and other services that show texts use it.
//
// Texts from a language module are never used as formats: where an entry's text takes
// values (the time-code and music-time labels, the byte units), the values are put in
// by plain substitution of its "%s" or "%1" places.
#pragma once

#include <cstddef>

#include "kernel/error_codes.h"
#include "kernel/list.h"
#include "kernel/locale_record.h"
#include "platform/export.h"
#include "platform/nls.h"
#include "platform/sync.h"
#include "platform/types.h"

#define QVLANG_COLUMNS 18
#define QVLANG_MARK 0xFFFE

// An entry of the localized string table, a memory format that callers may build too:
// the mark 0xFFFE, the number of columns, 5 zero bytes, then one column per language in
// the order of QvLang_ColumnLCIDs. A column is a pointer to zero-terminated UTF-16 text,
// or a value of 0xFFFF or less: the identifier of a string of the language module.
// Column 1 (English) is the fallback and must be a text. Entries are writable: a
// resolved column is overwritten with its text. Callers' entries may have fewer columns.
struct QVLANGSTRINGID {
  WORD mark;
  BYTE count;
  BYTE reserved[5];
  const WCHAR* columns[QVLANG_COLUMNS];
};
static_assert(offsetof(QVLANGSTRINGID, columns) == 8, "localized entry layout");

// The language of each column, and a terminating 0.
extern "C" QV_VISIBLE const LANGID QvLang_ColumnLCIDs[QVLANG_COLUMNS + 1];

// A language handle: the module it was opened on, its language module and language,
// the string cache and the temporary-text ring, under one lock.
struct _qvlang {
  HMODULE baseModule;     // its resources serve whenever the language module does not
  DWORD lockReady;        // 1 once the lock exists
  CRITICAL_SECTION lock;  // guards the string cache and the ring
  DWORD ringCapacity;     // characters
  DWORD ringMargin;       // the ring starts over once the offset passes capacity - margin
  DWORD ringOffset;
  WCHAR* ring;             // global memory of ringCapacity characters
  DWORD languageInUse;     // 1: resources come from the language module first
  HMODULE languageModule;  // the language module, or the base module when none was found
  DWORD languageId;        // 0: not set (the user's default UI language serves)
  INT32 column;            // the localized-table column for the language, 1 to 18; 0: not chosen
  tQVLIST* cache;          // string resources, sorted by identifier
  HMODULE loadedModule;    // the language module this handle loaded, freed when it closes
};
typedef _qvlang* HQVLANG;

// The kernel's handle, opened by kernel start-up; null before it.
extern HQVLANG g_qvKernelLang;

// --- handles ---------------------------------------------------------------------------

// Opens a handle on module (null: the program) into *lang. ringChars: characters of the
// temporary ring (0: 8192; at least 2048). language 0 leaves the language unset. Answers
// S_OK, QV_S_ALREADYOPEN when *lang already holds a handle (nothing changes),
// E_INVALIDARG for a null lang, E_OUTOFMEMORY, or the failure of the cache's creation.
QV_API HRESULT QvLang_Open(HQVLANG* lang, HMODULE module, LANGID language, UINT ringChars);
// Frees the handle, the language module it loaded and everything it holds; null does
// nothing. Answers 0.
QV_API HRESULT QvLang_Close(HQVLANG lang);
QV_API DWORD QvLang_GetLCID(HQVLANG lang);
// The language module when it is in use, else the base module.
QV_API HMODULE QvLang_InstFromLang(HQVLANG lang);
// Makes module the language module of lang and of g_qvKernelLang (a null module changes
// nothing). The caller keeps the module: the handles do not free it, so the caller frees
// it once, after the handles no longer use it. FALSE when either handle is null.
QV_API BOOL QvLang_ChangeLangInst(HQVLANG lang, HMODULE module);
// Switches lang and g_qvKernelLang to language (0: 1033): a changed language resets the
// column and empties the string cache; the language modules are in use exactly for a
// language that is not English; the process layout becomes right-to-left for Arabic,
// Hebrew, Urdu and Farsi, else left-to-right. FALSE when either handle is null.
QV_API BOOL QvLang_UpdateKernelLCID(HQVLANG lang, LANGID language);
// Sets the calling thread's locale, common-controls language and UI language to the
// handle's language.
QV_API BOOL QvLang_UpdateThreadLocale(HQVLANG lang);
QV_API BOOL QvLang_UseRTL(HQVLANG lang);
QV_API BOOL QvLang_EnableProcessMirroring();
QV_API BOOL QvLang_DisableProcessMirroring();
QV_API BOOL QvLang_IsLCIDEnglish(LANGID language);
QV_API BOOL QvLang_IsNameOrderReversed(HQVLANG lang);
// Chinese becomes 0x404 (sublanguages 1, 3, 5) or 0x804, Portuguese stays whole, every
// other language becomes its primary language with sublanguage 1.
QV_API LANGID QvLang_GetConditionedLCID(LANGID language);

// --- texts -----------------------------------------------------------------------------

// A string resource by identifier (cached; valid until the language changes or the
// handle closes), or an entry's text in the handle's language (valid for the process).
// A missing string is the shared empty text.
QV_VISIBLE const WCHAR* QvGetString(HQVLANG lang, UINT id);
QV_VISIBLE const WCHAR* QvGetString(HQVLANG lang, QVLANGSTRINGID* entry);
// A text reference: null stays null, a value below 0x10000 is a string identifier, an
// entry is looked up, any other pointer is a plain text and answered unchanged.
QV_API const WCHAR* QvGetStringSmart(HQVLANG lang, const WCHAR* text);
// Copies the text into buf (size characters with the terminator), without a leading
// "^*" marker, and answers the length written; 0 with nothing written for size below 1.
QV_VISIBLE int QvLoadString(HQVLANG lang, UINT id, WCHAR* buf, int size);
QV_VISIBLE int QvLoadString(HQVLANG lang, QVLANGSTRINGID* entry, WCHAR* buf, int size);
// Whether text is a localized entry: not below 0x10000, four-byte aligned, beginning
// with the mark. The handle is not used.
QV_API BOOL IsQVLANGSTRINGID(HQVLANG lang, const WCHAR* text);

// A temporary buffer of the handle's ring for chars characters and a terminator, valid
// until the ring comes round again; null without a ring, or for a request larger than
// the ring. The ring never hands out room past its end.
QV_API WCHAR* QvGetTempStringBuffer(HQVLANG lang, INT32 chars);
// Conversions through the ring with the ANSI code page; the shared empty text when the
// handle has no ring, the text is empty, or the ring has no room for it.
QV_API const char* QvGetMultiByteFromPrintString(HQVLANG lang, const WCHAR* text);
QV_API const WCHAR* QvGetPrintFromMultiByteString(HQVLANG lang, const char* text);
// The text itself when the handle has a ring, else the shared empty text.
QV_API const WCHAR* QvGetWideFromPrintString(HQVLANG lang, const WCHAR* text);
QV_API const WCHAR* QvGetPrintFromWideString(HQVLANG lang, const WCHAR* text);

// --- language and locale ---------------------------------------------------------------

// With a null out: fills g_qvInternationals from the user's locale and registers the
// time-code and music-time tokens of the formatted print (kernel start-up). Otherwise
// copies min(size, 796) bytes of the record to out and writes that count into the
// copy's first field; a size below 4 writes nothing. Answers 0.
QV_API DWORD QvLang_GetInternationals(_qvinternationals* out, UINT size);
// The three-letter abbreviation of the handle's conditioned language: 1, or 0 with an
// empty out when there is none.
QV_API BOOL QvLang_GetLangAbbrev(HQVLANG lang, WCHAR* out, INT32 cch);
// "de-DE", "es-ES", "fr-FR", "ja-JP" or "ru-RU" for those languages, answering 0; any
// other language empties out and answers 1.
QV_API DWORD QvLang_GetLangllCC(HQVLANG lang, WCHAR* out, INT32 cch);
// While the language module is in use: the abbreviations of the languages of its
// version resource versionId, joined with ","; answers the length (0 otherwise).
QV_API INT32 QvEnumResourceLanguages(HQVLANG lang, WORD versionId, WCHAR* out, INT32 cch);
// "family given" for Japanese, "given family" otherwise; answers the length.
QV_API INT32 QvLang_LocalizeUserName(HQVLANG lang, const WCHAR* given, const WCHAR* family, WCHAR* out, INT32 cch);

// The user's language choice, "ULangID" under "Software\<company>\<application>\<major>.
// <minor>\Lang" (without the version part for a major version of 0 or with
// ignoreVersion): read from the current user's key, else the machine's, and written to
// the current user's. The company is "Quonmark", or the caller's for the AppReg forms.
// Each answers TRUE on success.
QV_API BOOL QvLang_LoadUserLCIDMetric(const WCHAR* application, DWORD version, DWORD* language, BOOL ignoreVersion);
QV_API BOOL QvLang_LoadUserLCIDMetricAppReg(const WCHAR* application, DWORD version, DWORD* language,
                                            const WCHAR* company);
QV_API BOOL QvLang_SaveUserLCIDMetric(const WCHAR* application, DWORD version, WORD language, BOOL ignoreVersion);
QV_API BOOL QvLang_SaveUserLCIDMetricAppReg(const WCHAR* application, DWORD version, WORD language,
                                            const WCHAR* company);

// Whether the text holds a double-byte character of the ANSI code page (never, with the
// single-byte code page here).
QV_API BOOL QvLang_DetectMultiByteCharacters(const char* text, UINT length);
// The multi-language object that guesses code pages does not exist here: answers
// REGDB_E_CLASSNOTREG, as its creation does, with *codePage 0.
QV_API HRESULT QvLang_DetectPossibleCodepage(const char* text, UINT length, UINT* codePage);

// Kernel start-up and shut-down steps: create and destroy the print-token list. 0.
QV_API HRESULT QvLang_EarlyInitialize();
QV_API HRESULT QvLang_LateTerminate();
