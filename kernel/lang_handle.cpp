// Language handles: opening and closing, the language and its column, the language
// module, the process layout and the thread's language.
#include <cstdlib>
#include <initializer_list>

#include "kernel/lang.h"
#include "kernel/lang_internal.h"
#include "kernel/paths.h"
#include "platform/library.h"
#include "platform/memory.h"
#include "platform/ui_language.h"

// A kernel global without a lock: kernel start-up opens it and shut-down closes it while
// no other thread uses the kernel; between them it is only read.
HQVLANG g_qvKernelLang = nullptr;

// Position i stands for column i + 1, so reordering the entries changes the column that
// qvlang::column chooses for a language. The closing 0 lies outside the QVLANG_COLUMNS entries
// that are searched.
const LANGID QvLang_ColumnLCIDs[QVLANG_COLUMNS + 1] = {0x409, 0x411, 0x407, 0x40A, 0x40C, 0x804, 0x404,
                                                       0x406, 0x40B, 0x410, 0x412, 0x413, 0x414, 0x416,
                                                       0x816, 0x419, 0x41D, 0x415, 0};

namespace {
const DWORD kDefaultRing = 8192;
const DWORD kSmallestRing = 2048;
const DWORD kRingMargin = 1024;
const LANGID kEnglishUS = 1033;

// The low ten bits of an identifier are the primary language and the bits above them the regional
// variant, so 0x0C07 gives 0x07.
WORD primaryLanguage(DWORD language) { return static_cast<WORD>(language & 0x3FF); }

bool rightToLeft(DWORD language) {
  const WORD primary = primaryLanguage(language);
  return primary == 0x01 || primary == 0x0D || primary == 0x20 || primary == 0x29;  // Arabic, Hebrew, Urdu, Farsi
}

// The module's language module: its file (long form) with the extension "LNG" instead
// of its own (added when it has none), loaded as data.
HMODULE loadLanguageModule(HMODULE module) {
  WCHAR path[MAX_PATH];
  if (QvGetModuleFileName(module, path, MAX_PATH) == 0) return nullptr;
  QvReplaceExtensionOnPathName(path, MAX_PATH, u"LNG");
  // As a data file the module runs no start-up code, yet the resource functions accept its handle.
  // A null result does not make QvLang_Open fail: it uses the base module instead.
  return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// Enters the handle's lock, so it may only be called on a handle that QvLang_Open has finished
// setting up.
void emptyCache(HQVLANG lang) {
  EnterCriticalSection(&lang->lock);
  if (lang->cache) QvList_DeleteList(lang->cache, 0, -1, FALSE);
  LeaveCriticalSection(&lang->lock);
}
}  // namespace

namespace qvlang {
// A column of 0 means "not chosen yet"; the result is stored in the handle, so the search runs
// again only after QvLang_UpdateKernelLCID has reset it. Both sides are conditioned before they
// are compared: 0x0C07 becomes 0x407, which matches entry 2 and gives column 3.
INT32 column(HQVLANG lang) {
  INT32 c = __atomic_load_n(&lang->column, __ATOMIC_RELAXED);
  if (c != 0) return c;
  const DWORD language = __atomic_load_n(&lang->languageId, __ATOMIC_RELAXED);
  const LANGID wanted =
      QvLang_GetConditionedLCID(language ? static_cast<LANGID>(language) : GetUserDefaultUILanguage());
  // A language without an entry keeps column 1, the one for 0x409.
  c = 1;
  for (int i = 0; i < QVLANG_COLUMNS; ++i)
    if (QvLang_GetConditionedLCID(QvLang_ColumnLCIDs[i]) == wanted) {
      c = i + 1;
      break;
    }
  __atomic_store_n(&lang->column, c, __ATOMIC_RELAXED);
  return c;
}
}  // namespace qvlang

// The handle in *out must be null on entry, otherwise nothing is opened; *out is set only once
// every step has succeeded. The zeroed allocation lets QvLang_Close release a half-built handle,
// because it skips each part that is still 0.
HRESULT QvLang_Open(HQVLANG* out, HMODULE module, LANGID language, UINT ringChars) {
  if (!out) return E_INVALIDARG;
  if (*out) return QV_S_ALREADYOPEN;
  HQVLANG lang = static_cast<HQVLANG>(std::calloc(1, sizeof(_qvlang)));
  if (!lang) return E_OUTOFMEMORY;
  // A ring size of 0 gives 8192 characters, 100 is raised to 2048 and 5000 stays as it is.
  lang->ringCapacity = ringChars == 0 ? kDefaultRing : ringChars < kSmallestRing ? kSmallestRing : ringChars;
  lang->ringMargin = kRingMargin;
  lang->ring = static_cast<WCHAR*>(GlobalAlloc(GPTR, SIZE_T(lang->ringCapacity) * sizeof(WCHAR)));
  if (!lang->ring) {
    QvLang_Close(lang);
    return E_OUTOFMEMORY;
  }
  // Owns its items; the handle's lock guards it.
  HRESULT hr = QvList_CreateExZ(&lang->cache, 0, 0, 0, QVLIST_OPT_ANYTHREAD | QVLIST_OPT_OWNITEMS);
  if (FAILED(hr)) {
    lang->cache = nullptr;
    QvLang_Close(lang);
    return hr;
  }
  // With language 0 the identifier stays 0, and qvlang::column then goes by the user's default UI
  // language.
  if (language) {
    lang->languageId = language;
    lang->column = 0;
  }
  lang->baseModule = module;
  lang->loadedModule = loadLanguageModule(module);
  // languageModule is the module in use and may be the caller's own or be replaced later;
  // loadedModule remembers what was loaded here, so that QvLang_Close frees exactly that.
  lang->languageModule = lang->loadedModule ? lang->loadedModule : module;
  InitializeCriticalSection(&lang->lock);
  // Set only after the lock exists: QvLang_Close deletes the lock on the strength of this flag,
  // and the error paths above reach it before there is one.
  lang->lockReady = 1;
  *out = lang;
  return S_OK;
}

// No other thread may still use the handle, since its lock goes first and its memory last. A null
// handle is accepted.
HRESULT QvLang_Close(HQVLANG lang) {
  if (!lang) return 0;
  if (lang->lockReady) DeleteCriticalSection(&lang->lock);
  if (lang->loadedModule) FreeLibrary(lang->loadedModule);
  if (lang->ring) GlobalFree(lang->ring);
  if (lang->cache) QvList_Destroy(lang->cache);
  std::free(lang);
  return 0;
}

DWORD QvLang_GetLCID(HQVLANG lang) { return lang ? lang->languageId : 0; }

HMODULE QvLang_InstFromLang(HQVLANG lang) {
  if (!lang) return nullptr;
  return lang->languageInUse && lang->languageModule ? lang->languageModule : lang->baseModule;
}

// Switches both the given handle and the kernel's. Neither takes ownership, as loadedModule is
// left alone; the module must stay loaded while the handles refer to it.
BOOL QvLang_ChangeLangInst(HQVLANG lang, HMODULE module) {
  if (!lang || !g_qvKernelLang) return FALSE;
  if (module) {
    lang->languageModule = module;
    g_qvKernelLang->languageModule = module;
  }
  return TRUE;
}

// Gives the handle and the kernel's handle the same language; 0 counts as 1033 (0x409). A changed
// language resets the column and empties the cache, so nothing chosen for the old language is
// served again.
BOOL QvLang_UpdateKernelLCID(HQVLANG lang, LANGID language) {
  if (!lang || !g_qvKernelLang) return FALSE;
  if (language == 0) language = kEnglishUS;
  for (HQVLANG h : {lang, g_qvKernelLang}) {
    if (h->languageId != language) {
      __atomic_store_n(&h->languageId, DWORD(language), __ATOMIC_RELAXED);
      __atomic_store_n(&h->column, 0, __ATOMIC_RELAXED);
      emptyCache(h);
    }
    // Set even when the identifier is unchanged, because QvLang_Open leaves the flag at 0. English
    // (primary language 0x09) is served from the base module, any other language from the language
    // module.
    h->languageInUse = primaryLanguage(language) != 0x09 ? 1 : 0;
  }
  SetProcessDefaultLayout(rightToLeft(language) ? LAYOUT_RTL : 0);
  return TRUE;
}

// Works on the calling thread only, so each thread that needs the language has to call it. The
// result is TRUE whatever the system calls answer.
BOOL QvLang_UpdateThreadLocale(HQVLANG lang) {
  const LANGID language = static_cast<LANGID>(lang ? lang->languageId : 0);
  SetThreadLocale(language);
  InitMUILanguage(language);
  if (SetThreadPreferredUILanguages(MUI_RESET_FILTERS, nullptr, nullptr)) SetThreadUILanguage(language);
  return TRUE;
}

BOOL QvLang_UseRTL(HQVLANG lang) { return lang && rightToLeft(lang->languageId); }
BOOL QvLang_EnableProcessMirroring() { return SetProcessDefaultLayout(LAYOUT_RTL); }
BOOL QvLang_DisableProcessMirroring() { return SetProcessDefaultLayout(0); }
BOOL QvLang_IsLCIDEnglish(LANGID language) { return primaryLanguage(language) == 0x09; }
BOOL QvLang_IsNameOrderReversed(HQVLANG lang) { return lang && lang->languageId == 0x411; }

// Folds regional variants into the one that has a column: 0x0809 becomes 0x409, 0x0C04 (variant 3)
// becomes 0x404 and 0x1004 (variant 4) becomes 0x804. Portuguese passes unchanged because its two
// variants have columns of their own.
LANGID QvLang_GetConditionedLCID(LANGID language) {
  const WORD primary = primaryLanguage(language), sub = static_cast<WORD>(language >> 10);
  if (primary == 0x04) return sub == 1 || sub == 3 || sub == 5 ? 0x404 : 0x804;  // Chinese: traditional or simplified
  if (primary == 0x16) return language;                                          // Portuguese: Brazil or Portugal
  return static_cast<LANGID>(primary | 0x400);
}
