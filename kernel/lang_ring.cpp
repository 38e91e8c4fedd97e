// The temporary-text ring of a language handle and the conversions through it.
#include <cstring>

#include "kernel/lang.h"
#include "kernel/lang_internal.h"
#include "kernel/strings.h"
#include "platform/codepage.h"

namespace {
char g_emptyText8[1];

const char* emptyText8() {
  g_emptyText8[0] = 0;
  return g_emptyText8;
}
}  // namespace

WCHAR* QvGetTempStringBuffer(HQVLANG lang, INT32 chars) {
  if (!lang || !lang->ring) return nullptr;
  if (chars < 0) chars = 0;
  // The room a request takes: the characters and a terminator, rounded to an even count.
  const size_t room = (size_t(chars) + 2) & ~size_t(1);
  if (room > lang->ringCapacity) return nullptr;
  EnterCriticalSection(&lang->lock);
  if (lang->ringOffset > lang->ringCapacity - lang->ringMargin) lang->ringOffset = 0;
  // A request that would run past the end starts the ring over: the ring never hands
  // out room beyond it, however long the text.
  if (lang->ringOffset + room > lang->ringCapacity) lang->ringOffset = 0;
  WCHAR* buffer = lang->ring + lang->ringOffset;
  if (chars == 0) buffer[0] = 0;
  lang->ringOffset += static_cast<DWORD>(room);
  LeaveCriticalSection(&lang->lock);
  return buffer;
}

const char* QvGetMultiByteFromPrintString(HQVLANG lang, const WCHAR* text) {
  if (!lang || !lang->ring || !text) return emptyText8();
  const int n = QvStrLenW(text);
  if (n == 0) return emptyText8();
  const size_t bytes = 2 * size_t(n) + 2;
  if (bytes > lang->ringCapacity) return emptyText8();  // the ring has no room that large
  char* buffer = reinterpret_cast<char*>(QvGetTempStringBuffer(lang, static_cast<INT32>(bytes)));
  if (!buffer) return emptyText8();
  const int written = WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, static_cast<int>(bytes), nullptr, nullptr);
  buffer[bytes - 1] = 0;
  return written < 2 ? emptyText8() : buffer;
}

const WCHAR* QvGetPrintFromMultiByteString(HQVLANG lang, const char* text) {
  if (!lang || !lang->ring || !text) return qvlang::emptyText();
  const size_t length = std::strlen(text);
  if (length == 0 || length > 0x7FFFFFFE) return qvlang::emptyText();
  WCHAR* buffer = QvGetTempStringBuffer(lang, static_cast<INT32>(length));
  if (!buffer) return qvlang::emptyText();
  const int written = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, buffer, static_cast<int>(length) + 1);
  return written <= 1 ? qvlang::emptyText() : buffer;
}

const WCHAR* QvGetWideFromPrintString(HQVLANG lang, const WCHAR* text) {
  return lang && lang->ring ? text : qvlang::emptyText();
}

const WCHAR* QvGetPrintFromWideString(HQVLANG lang, const WCHAR* text) {
  return lang && lang->ring ? text : qvlang::emptyText();
}
