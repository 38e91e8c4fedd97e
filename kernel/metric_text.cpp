// Text metrics (REG_SZ and REG_MULTI_SZ), and values read whatever their type.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/metric_internal.h"
#include "kernel/strings.h"

namespace {

// The stored value as characters, or false when it cannot be read.
bool readText(HQVMETRIC metrics, int id, DWORD type, std::u16string* text) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return false;
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, type, name);
  std::vector<BYTE> data;
  DWORD stored = 0;
  if (qvmetric::readValue(key, name, &stored, &data) != ERROR_SUCCESS) return false;
  // Whole characters only: 5 stored bytes give 2 characters and the odd last byte is dropped.
  // Terminators stored with the value are still in the text, and the callers strip them.
  text->resize(data.size() / sizeof(WCHAR));
  if (!text->empty()) std::memcpy(&(*text)[0], data.data(), text->size() * sizeof(WCHAR));
  return true;
}

// A null default becomes an empty text here, because a u16string must not be constructed from a
// null pointer.
std::u16string defaultText(const WCHAR* def) { return def ? std::u16string(def) : std::u16string(); }

HRESULT store(HQVMETRIC metrics, int id, DWORD type, const WCHAR* data, size_t characters) {
  HKEY key = qvmetric::keyOf(metrics);
  // The character limit keeps the byte count below 2^31, so the cast to DWORD further down cannot
  // truncate. Null data is accepted only with a length of 0.
  if (!key || (!data && characters) || characters > 0x7FFFFFFF / sizeof(WCHAR)) return E_FAIL;
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, type, name);
  const DWORD registry = type == QV_METRIC_STRING ? REG_SZ : REG_MULTI_SZ;
  return RegSetValueExW(key, name, 0, registry, reinterpret_cast<const BYTE*>(data),
                        DWORD(characters * sizeof(WCHAR))) == ERROR_SUCCESS
             ? S_OK
             : E_FAIL;
}

}  // namespace

UINT QvGetMetricStringEx(HQVMETRIC metrics, int id, WCHAR* buffer, UINT capacity, const WCHAR* def, BOOL keepEmpty) {
  if (!buffer || !capacity) return 0;
  // Clearing the whole buffer first provides both the terminator and the zeroed rest, so the copy
  // below needs to write only the characters.
  std::fill(buffer, buffer + capacity, WCHAR(0));
  std::u16string text;
  const bool stored = readText(metrics, id, QV_METRIC_STRING, &text);
  const size_t end = text.find(u'\0');  // up to its first terminator, if it has one
  if (end != std::u16string::npos) text.resize(end);
  // Runs after the cut at the first terminator, so a value holding nothing but a terminator counts
  // as empty. keepEmpty matters only for a value that was read; a missing one takes the default
  // either way.
  if (!stored || (text.empty() && !keepEmpty)) text = defaultText(def);
  // One character stays reserved for the terminator: "hello" with a capacity of 4 gives "hel" and
  // the answer 3. The early return for a capacity of 0 keeps the subtraction from wrapping.
  const size_t length = std::min<size_t>(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), length * sizeof(WCHAR));
  return UINT(length);
}

HRESULT QvSetMetricString(HQVMETRIC metrics, int id, const WCHAR* text) {
  if (!text) text = u"";
  // The added 1 stores the terminator as part of the value.
  return store(metrics, id, QV_METRIC_STRING, text, size_t(QvStrLenW(text)) + 1);
}

UINT QvGetMetricMultiStringEx(HQVMETRIC metrics, int id, WCHAR* buffer, UINT capacity, const WCHAR* def,
                              BOOL keepEmpty) {
  if (!buffer || !capacity) return 0;
  std::fill(buffer, buffer + capacity, WCHAR(0));
  // The texts without the terminators at the end: "a\0b\0\0" is "a\0b".
  auto content = [](std::u16string s) {
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
  };
  std::u16string list;
  const bool stored = readText(metrics, id, QV_METRIC_MULTISTRING, &list);
  list = content(list);
  if (!stored || (list.empty() && !keepEmpty)) list = content(defaultText(def));
  // Must come before the subtraction below, which would wrap for a capacity of 1. The buffer is
  // already zeroed at this point.
  if (capacity < 2) return 0;
  // The cut can fall just after a text's terminator, so the result is stripped again. "a\0b" with
  // a capacity of 4 is cut to "a\0" and then to "a", and the answer is 2; without the second strip
  // it would be 3.
  if (list.size() > capacity - 2) list = content(list.substr(0, capacity - 2));
  std::memcpy(buffer, list.data(), list.size() * sizeof(WCHAR));
  // Adds the last text's own terminator to the count but not the list's final one.
  return list.empty() ? 0 : UINT(list.size() + 1);
}

HRESULT QvSetMetricMultiString(HQVMETRIC metrics, int id, const WCHAR* data, UINT length) {
  // The length is taken as given: no terminator is added or checked here.
  return store(metrics, id, QV_METRIC_MULTISTRING, data, length);
}

HRESULT QvGetMetricAny(HQVMETRIC metrics, int id, DWORD type, void* buffer, DWORD size, DWORD* count) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return E_UNEXPECTED;
  WCHAR name[QV_METRIC_NAME_CHARS];
  // The bare number is used as the name whichever type is asked for, so a text stored by
  // QvSetMetricString under "S<id>" is not found here.
  qvmetric::valueName(id, QV_METRIC_DWORD, name);
  BYTE* bytes = static_cast<BYTE*>(buffer);
  // A null buffer makes this a size query, whatever size was passed.
  DWORD read = bytes ? size : 0, stored = 0;
  const LSTATUS e = RegQueryValueExW(key, name, nullptr, &stored, bytes, &read);
  if (e == ERROR_MORE_DATA) {
    if (count) *count = read;
    return QV_E_BUFFERTOOSMALL;
  }
  // The type is compared only after the size, so a value of another type that is too large for the
  // buffer answers QV_E_BUFFERTOOSMALL.
  if (e != ERROR_SUCCESS || stored != type) return QV_E_NOTFOUND;
  if (count) *count = read;
  if (type != REG_SZ || !bytes) return S_OK;
  const DWORD n = std::min(read, size);
  // Registry text may be stored without a terminator, so one is added after the bytes read
  // whenever there is room: 6 bytes in a buffer of 8 get zeros at 6 and 7.
  if (n + 2 <= size) {
    bytes[n] = bytes[n + 1] = 0;
    return S_OK;
  }
  // With "abc" filling a 6-byte buffer, last is 4: the "c" is replaced by the terminator and
  // *count becomes 8. For n below 2 the subtraction wraps, but the test of n comes first and keeps
  // last from being used as an index.
  const DWORD last = (n / 2) * 2 - 2;  // the last whole character
  if (n >= 3 && (bytes[last] || bytes[last + 1])) {
    bytes[last] = bytes[last + 1] = 0;
    if (count) *count += 2;
    return QV_E_BUFFERTOOSMALL;
  }
  return S_OK;
}
