// Texts of a language handle: string resources (cached), localized entries and plain
// text references.
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "kernel/lang.h"
#include "kernel/lang_internal.h"
#include "platform/resources.h"

namespace {

const size_t kLoadBuffer = 1024;
const LANGID kEnglishUS = 1033;

WCHAR g_emptyText[1];

// Texts that entries were resolved to, kept for the life of the process: a text read
// from a language module is copied here before an entry points at it, so that no entry
// is ever left pointing into a module that was freed (entries are shared by every
// handle). Each distinct text is kept once.
std::mutex g_resolvedMutex;
std::unordered_set<std::u16string>& resolvedTexts() {
  static std::unordered_set<std::u16string> texts;
  return texts;
}

const WCHAR* keepResolved(const WCHAR* text, size_t length) {
  std::lock_guard<std::mutex> hold(g_resolvedMutex);
  return resolvedTexts().emplace(text, length).first->c_str();
}

// A cached string resource: one list-owned block of (length + 1) * 2 + 8 bytes.
struct CacheItem {
  DWORD id;
  WCHAR text[1];  // the text and its terminator, then 4 spare bytes
};

int compareId(ULONG_PTR, const void* key, const void* item) {
  const DWORD a = *static_cast<const DWORD*>(key), b = static_cast<const CacheItem*>(item)->id;
  return a < b ? -1 : a > b ? 1 : 0;
}

struct HandleLock {
  HQVLANG lang;
  explicit HandleLock(HQVLANG h) : lang(h) { EnterCriticalSection(&lang->lock); }
  ~HandleLock() { LeaveCriticalSection(&lang->lock); }
};

const WCHAR* loadColumn(const WCHAR* const* slot) { return __atomic_load_n(slot, __ATOMIC_RELAXED); }
void storeColumn(const WCHAR** slot, const WCHAR* text) { __atomic_store_n(slot, text, __ATOMIC_RELAXED); }
bool isText(const WCHAR* column) { return reinterpret_cast<ULONG_PTR>(column) > 0xFFFF; }

// A loaded text loses a leading "^*" marker.
int stripMarker(WCHAR* text, int length) {
  if (length < 2 || text[0] != u'^' || text[1] != u'*') return length;
  std::memmove(text, text + 2, (length - 2 + 1) * sizeof(WCHAR));
  return length - 2;
}

// Copies string id of module in language into buf; answers the length written.
int copyResourceString(HMODULE module, UINT id, LANGID language, WCHAR* buf, int size) {
  const WCHAR* text;
  int length;
  bool terminated;
  if (!qvlang::findResourceString(module, id, language, &text, &length, &terminated)) return 0;
  const int n = length < size ? length : size - 1;
  std::memcpy(buf, text, n * sizeof(WCHAR));
  buf[n] = 0;
  return n;
}

}  // namespace

namespace qvlang {

WCHAR* emptyText() {
  g_emptyText[0] = 0;
  return g_emptyText;
}

bool findResourceString(HMODULE module, UINT id, LANGID language, const WCHAR** text, int* length, bool* terminated) {
  HRSRC r = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1), language);
  if (!r) return false;
  const BYTE* block = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
  const DWORD size = SizeofResource(module, r);
  const WCHAR* t;
  WORD count;
  if (!block || !platform::findCountedString(block, size, id, &t, &count) || count == 0) return false;
  *text = t;
  if (t[count - 1] == 0) {
    *length = count - 1;
    *terminated = true;
  } else {
    // Whether the character after the text is a zero, as long as it lies in the block.
    const size_t after = reinterpret_cast<const BYTE*>(t + count) - block;
    *length = count;
    *terminated = after + sizeof(WCHAR) <= size && t[count] == 0;
  }
  return true;
}

}  // namespace qvlang

BOOL IsQVLANGSTRINGID(HQVLANG, const WCHAR* text) {
  const ULONG_PTR p = reinterpret_cast<ULONG_PTR>(text);
  return p >= 0x10000 && (p & 3) == 0 && *reinterpret_cast<const WORD*>(text) == QVLANG_MARK;
}

int QvLoadString(HQVLANG lang, UINT id, WCHAR* buf, int size) {
  if (!buf || size < 1) return 0;
  buf[0] = 0;
  if (!lang) return 0;
  int n = 0;
  if (lang->languageInUse && lang->languageModule)
    n = copyResourceString(lang->languageModule, id, static_cast<LANGID>(lang->languageId), buf, size);
  if (n == 0) {
    if (lang->baseModule == lang->languageModule)
      n = copyResourceString(lang->baseModule, id, kEnglishUS, buf, size);
    else
      n = LoadStringW(lang->baseModule, id, buf, size);
  }
  return n > 0 ? stripMarker(buf, n) : 0;
}

int QvLoadString(HQVLANG lang, QVLANGSTRINGID* entry, WCHAR* buf, int size) {
  if (!buf || size < 1) return 0;
  const WCHAR* text = QvGetString(lang, entry);
  int n = 0;
  while (n < size - 1 && text[n]) ++n;
  std::memmove(buf, text, n * sizeof(WCHAR));
  buf[n] = 0;
  return stripMarker(buf, n);
}

const WCHAR* QvGetString(HQVLANG lang, UINT id) {
  if (!lang || !lang->cache) return qvlang::emptyText();
  HandleLock hold(lang);
  const DWORD key = id;
  INT32 at = QvList_FindSortedItemRange(lang->cache, &key, 0, -1, compareId);
  if (at >= 0) return static_cast<const CacheItem*>(reinterpret_cast<void**>(lang->cache->data)[at])->text;
  WCHAR text[kLoadBuffer];
  const int n = QvLoadString(lang, id, text, kLoadBuffer);
  if (n == 0) return qvlang::emptyText();
  const size_t bytes = (n + 1) * sizeof(WCHAR) + 8;
  alignas(8) BYTE block[(kLoadBuffer + 1) * sizeof(WCHAR) + 8] = {};
  CacheItem* item = reinterpret_cast<CacheItem*>(block);
  item->id = id;
  std::memcpy(item->text, text, n * sizeof(WCHAR));
  at = QvList_FindSortedInsertIndexRange(lang->cache, &key, 0, -1, compareId);
  INT32 insertedAt = -1;
  if (at < 0 || FAILED(QvList_AllocAndInsertItem(lang->cache, item, bytes, at, &insertedAt)) || insertedAt < 0)
    return qvlang::emptyText();
  return static_cast<const CacheItem*>(reinterpret_cast<void**>(lang->cache->data)[insertedAt])->text;
}

const WCHAR* QvGetString(HQVLANG lang, QVLANGSTRINGID* entry) {
  if (!entry || entry->count < 1) return qvlang::emptyText();
  const WCHAR* english = loadColumn(&entry->columns[0]);
  if (!isText(english)) return qvlang::emptyText();  // column 1 must be a text
  if (!lang) return english;
  INT32 c = qvlang::column(lang);
  if (c > entry->count) c = entry->count;
  if (c < 1) c = 1;
  const WCHAR** slot = &entry->columns[c - 1];
  const WCHAR* value = loadColumn(slot);
  if (isText(value)) return value;
  const WCHAR* text;
  int length;
  bool terminated;
  // The language module whether in use or not (a null module is the program).
  HMODULE module = lang->languageModule;
  if (qvlang::findResourceString(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(value)),
                                 QvLang_ColumnLCIDs[c - 1], &text, &length, &terminated) &&
      terminated) {
    const WCHAR* kept = keepResolved(text, length);
    storeColumn(slot, kept);
    return kept;
  }
  storeColumn(slot, english);
  return english;
}

const WCHAR* QvGetStringSmart(HQVLANG lang, const WCHAR* text) {
  if (!text) return nullptr;
  if (reinterpret_cast<ULONG_PTR>(text) < 0x10000)
    return QvGetString(lang, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
  if (IsQVLANGSTRINGID(lang, text))
    return QvGetString(lang, reinterpret_cast<QVLANGSTRINGID*>(const_cast<WCHAR*>(text)));
  return text;
}
