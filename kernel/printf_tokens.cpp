// The print-token list: named texts that "$(Name)" in a format writes.
#include "kernel/printf_tokens.h"

#include <atomic>
#include <cstring>

#include "kernel/list.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "platform/string_compare.h"

// A token: one owned block holding this record, the name right after it and the value
// after the name at the next four-byte boundary.
struct _qvprintftoken {
  DWORD flags;  // 0
  WCHAR* name;
  DWORD valueLength;
  WCHAR* value;
};
static_assert(sizeof(_qvprintftoken) == 32, "token record layout");

// Thread-safe, owning its items, sorted by name without regard to case. Created and
// destroyed by kernel start-up and shut-down only; the pointer is atomic because the
// formatter reads it on any thread.
std::atomic<tQVLIST*> g_qvPrintFTokens{nullptr};

namespace {
constexpr size_t kMaxName = 260;

// In the finds the key is a name; the items are tokens.
int compareName(ULONG_PTR, const void* key, const void* item) {
  return lstrcmpiW(static_cast<const WCHAR*>(key), static_cast<const _qvprintftoken*>(item)->name);
}

struct ListLock {
  tQVLIST* list;
  explicit ListLock(tQVLIST* l) : list(l) { EnterCriticalSection(&list->lock); }
  ~ListLock() { LeaveCriticalSection(&list->lock); }
};
}  // namespace

long QvPrintF_CopyTokenValue(const WCHAR* name, size_t nameLength, WCHAR* dest, size_t capacity) {
  tQVLIST* list = g_qvPrintFTokens.load();
  if (!list || nameLength > kMaxName) return -1;
  WCHAR key[kMaxName + 1];
  std::memcpy(key, name, nameLength * sizeof(WCHAR));
  key[nameLength] = 0;
  ListLock lock(list);  // the value is copied while the lock is held
  INT32 index = QvList_FindSortedItemRange(list, key, 0, -1, compareName);
  if (index < 0) return -1;
  const _qvprintftoken* token = static_cast<const _qvprintftoken*>(reinterpret_cast<void**>(list->data)[index]);
  size_t n = token->valueLength < capacity ? token->valueLength : capacity;
  std::memcpy(dest, token->value, n * sizeof(WCHAR));
  return (long)n;
}

BOOL QvPrintF_AddToken(const WCHAR* name, const WCHAR* value) {
  tQVLIST* list = g_qvPrintFTokens.load();
  if (!list || !name) return FALSE;
  if (!value) value = u"";
  ListLock lock(list);
  INT32 existing = QvList_FindSortedItemRange(list, name, 0, -1, compareName);
  if (existing >= 0) QvList_DeleteList(list, existing, 1, FALSE);
  INT32 at = QvList_FindSortedInsertIndexRange(list, name, 0, -1, compareName);
  size_t nameLength = (size_t)QvStrLenW(name), valueLength = (size_t)QvStrLenW(value);
  size_t size = (nameLength + 1) * 2 + sizeof(_qvprintftoken) + (valueLength + 1) * 2 + 4;
  INT32 index = -1;
  if (FAILED(QvList_AllocAndInsertItem(list, nullptr, size, at, &index))) return FALSE;
  auto* token = static_cast<_qvprintftoken*>(reinterpret_cast<void**>(list->data)[index]);
  token->flags = 0;
  token->name = reinterpret_cast<WCHAR*>(token + 1);
  std::memcpy(token->name, name, (nameLength + 1) * sizeof(WCHAR));
  uintptr_t afterName = reinterpret_cast<uintptr_t>(token->name + nameLength + 1);
  token->value = reinterpret_cast<WCHAR*>((afterName + 3) & ~(uintptr_t)3);
  std::memcpy(token->value, value, (valueLength + 1) * sizeof(WCHAR));
  token->valueLength = (DWORD)valueLength;
  return TRUE;
}

BOOL QvPrintF_DeleteToken(const WCHAR* name) {
  tQVLIST* list = g_qvPrintFTokens.load();
  if (!list || !name) return FALSE;
  ListLock lock(list);
  INT32 index = QvList_FindSortedItemRange(list, name, 0, -1, compareName);
  if (index < 0) return FALSE;
  QvList_DeleteList(list, index, 1, TRUE);
  return TRUE;
}

HRESULT QvPrintF_CreateTokenList() {
  if (g_qvPrintFTokens.load()) return S_OK;
  tQVLIST* list = nullptr;
  HRESULT hr = QvList_CreateExZ(&list, sizeof(void*), 16, 16, QVLIST_OPT_THREADSAFE | QVLIST_OPT_OWNITEMS);
  if (FAILED(hr)) return hr;
  g_qvPrintFTokens.store(list);
  return S_OK;
}

HRESULT QvPrintF_DestroyTokenList() {
  tQVLIST* list = g_qvPrintFTokens.exchange(nullptr);
  QvList_Destroy(list);
  return S_OK;
}
