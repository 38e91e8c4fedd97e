// The error handler's tables and messages: registered tables in front of the built-in
// one, context sentences, the composed message and the error translations.
#include <atomic>
#include <cstring>
#include <mutex>

#include "kernel/error_handler.h"
#include "kernel/error_handler_internal.h"
#include "kernel/error_tables.h"
#include "kernel/lang_internal.h"
#include "kernel/lang_table.h"
#include "kernel/printf_internal.h"
#include "kernel/strings.h"

namespace {

// Turns error codes into text and into other error codes. Registered tables fill a fixed array
// that only grows, and lookups read it without the lock. A lookup goes through them in order of
// registration and then through the built-in rows, so the earliest match wins. The composer joins
// a context sentence with the message found this way, or with a fallback that shows the code. The
// translation functions at the end share none of this state.
const UINT kMaxTables = 32;
// Composition stops after a context this long: the message would not fit beside it.
const UINT kContextStop = 1948;

struct Registered {
  const void* rows;
  UINT count;
  HQVLANG lang;
  bool byId;
};
Registered tables[kMaxTables];
// Registrations take their places one at a time; a place is counted only once it is
// written, so a lookup beside a registration reads whole records.
std::atomic<UINT> tableCount{0};
std::mutex registering;

// Keeps only the pointer to the rows, so the caller's table must stay valid and unchanged for as
// long as lookups can run. When all 32 places are taken it answers S_FALSE, which SUCCEEDED also
// accepts, so a caller who cares must compare with S_OK.
HRESULT add(const void* rows, UINT count, HQVLANG lang, bool byId) {
  std::lock_guard<std::mutex> hold(registering);
  // A relaxed load is enough because every writer holds the mutex; only readers need the ordering
  // given by the release store below.
  const UINT at = tableCount.load(std::memory_order_relaxed);
  if (at >= kMaxTables) return S_FALSE;
  tables[at] = Registered{rows, count, lang, byId};
  tableCount.store(at + 1, std::memory_order_release);
  return S_OK;
}

}  // namespace

HRESULT QvErrorHandler_AddErrorTable(const _qverror_table* rows, UINT count) {
  return add(rows, count, g_qvKernelLang, false);
}

HRESULT QvErrorHandler_AddErrorTable(HQVLANG lang, const _qverror_table_rcid* rows, UINT count) {
  return add(rows, count, lang, true);
}

const WCHAR* QvErrorHandler_GetHresultString(HRESULT hr) {
  const DWORD code = DWORD(hr);
  // The acquire pairs with the release in add, so every record below this count is fully visible.
  // A table registered during the search is simply not seen.
  const UINT registered = tableCount.load(std::memory_order_acquire);
  for (UINT t = 0; t < registered; ++t) {
    const Registered& table = tables[t];
    if (!table.rows) continue;
    for (UINT i = 0; i < table.count; ++i) {
      if (table.byId) {
        const _qverror_table_rcid& row = static_cast<const _qverror_table_rcid*>(table.rows)[i];
        // The first matching row ends the search, whatever the string lookup answers; later tables
        // and the built-in rows are not tried.
        if (row.hr == code) return QvGetStringSmart(table.lang, reinterpret_cast<const WCHAR*>(row.id));
      } else {
        const _qverror_table& row = static_cast<const _qverror_table*>(table.rows)[i];
        if (row.hr == code) return QvGetStringSmart(table.lang, row.text);
      }
    }
  }
  for (size_t i = 0; i < qvBuiltInErrorCount; ++i)
    if (qvBuiltInErrors[i].code == code) return QvGetString(g_qvKernelLang, qvBuiltInErrors[i].text);
  return nullptr;
}

const WCHAR* QvErrorHandler_GetContextString(const WCHAR* context) {
  // The argument is either a pointer to text or a small id carried in the pointer. Values up to
  // 0xFFFF are taken as ids, so null becomes id 0, and an unknown id falls back to the same first
  // row.
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(context);
  if (value > 0xFFFF) return context;
  for (size_t i = 0; i < qvBuiltInContextCount; ++i)
    if (qvBuiltInContexts[i].id == value) return QvGetString(g_qvKernelLang, qvBuiltInContexts[i].text);
  return QvGetString(g_qvKernelLang, qvBuiltInContexts[0].text);  // id 0 stands first
}

namespace qverror {

UINT compose(WCHAR* out, const WCHAR* context, HRESULT hr, const WCHAR* argument) {
  UINT n = 0;
  const WCHAR* sentence = QvErrorHandler_GetContextString(context);
  // The sentence serves as the format and the argument as its single value. A null in either place
  // becomes empty text, so composition goes on to the message.
  QvPrintF_Limited(out, QVERR_MESSAGE_CHARS, &n, sentence ? sentence : u"", 1, argument ? argument : u"");
  if (n >= kContextStop) return n;
  UINT m = 0;
  if (const WCHAR* message = QvErrorHandler_GetHresultString(hr)) {
    // The message is written straight after the sentence, in what remains of the buffer. It gets
    // no arguments.
    QvPrintF_Limited(out + n, QVERR_MESSAGE_CHARS - n, &m, message, 0);
    return n + m;
  }
  // The text may be a translation: only its place of the code is filled.
  WCHAR code[16], missing[100];
  // Eight hexadecimal digits and the terminator fit in 16 characters; E_FAIL, for instance, gives
  // "80004005".
  QvPrintF_Limited(code, 16, nullptr, u"%08x", 1, DWORD(hr));
  qvlang::fillPlace(QvGetString(g_qvKernelLang, &qvls_ErrorMessageMissing), u"%08x", code, missing, 100);
  return n + UINT(QvStrCopyNW(out + n, missing, QVERR_MESSAGE_CHARS - n));
}

}  // namespace qverror

// Several codes may share one result: 2, 3, 126 and 127 all give QV_E_NOTFOUND, so the original
// code cannot be recovered from the answer. Only 0 gives S_OK, and an unlisted code becomes
// E_FAIL.
HRESULT QvErrorHandler_TranslateWin32Error(DWORD error) {
  switch (error) {
    case 0:
      return S_OK;
    case 1:
      return E_INVALIDARG;
    case 2:
    case 3:
    case 126:
    case 127:
      return QV_E_NOTFOUND;
    case 4:
      return HRESULT(0x8004E026L);
    case 5:
      return HRESULT(0x80070005L);
    case 6:
      return HRESULT(0x80070006L);
    case 14:
    case 84:
      return E_OUTOFMEMORY;
    case 15:
      return HRESULT(0x800404B0L);
    case 32:
      return HRESULT(0x8004E05AL);
    case 39:
    case 112:
      return QV_E_DISKFULL;
    case 80:
      return HRESULT(0x8004E032L);
    case 110:
      return QV_E_OPENFAILED;
    case 120:
      return E_NOTIMPL;
    case 123:
      return QV_E_BADFILENAME;
    case 170:
      return HRESULT(0x8004E005L);
    case 183:
      return HRESULT(0x8004E170L);
    default:
      return E_FAIL;
  }
}

HRESULT QvErrorHandler_TranslateCommDlgError(DWORD error) {
  switch (error) {
    case 0:
      return S_OK;
    case 1:
    case 3:
    case 4:
    case 11:
    case 0x3003:
    case 0x4001:
    case 0xFFFF:
      return E_INVALIDARG;
    case 2:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 0x3001:
      return E_OUTOFMEMORY;
    case 6:
      return QV_E_MISSINGRESOURCE;
    case 0x3002:
      return QV_E_BADFILENAME;
    default:
      return E_FAIL;
  }
}

// There is no capacity parameter: dest must be terminated and have room for both texts and one
// terminator. The two must not overlap, since the first character copied overwrites the terminator
// of dest.
WCHAR* QvErrorHandler_AppendText(WCHAR* dest, const WCHAR* text) {
  if (!dest || !text) return dest;
  WCHAR* end = dest;
  while (*end) ++end;
  // The value is tested after it is stored, so the terminator is copied too.
  while ((*end++ = *text++)) {
  }
  return dest;
}
