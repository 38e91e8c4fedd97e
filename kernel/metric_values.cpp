// Metric values: their names, numbers, existence and deletion.
#include "kernel/metric_internal.h"
#include "kernel/printf.h"

namespace qvmetric {

UINT valueName(int id, DWORD type, WCHAR* name) {
  // Negating as unsigned keeps the lowest int well defined: -2147483648 gives 2147483648. Ids 5
  // and -5 share one name and therefore one value.
  const DWORD magnitude = id < 0 ? 0u - DWORD(id) : DWORD(id);
  const WCHAR* prefix = type == QV_METRIC_STRING   ? u"S"
                        : type == QV_METRIC_BINARY ? u"B"
                        : type == QV_METRIC_DWORD  ? u""
                                                   : u"Z";
  UINT length = 0;
  // The longest result is a prefix and ten digits, 11 characters and a terminator, which fits
  // QV_METRIC_NAME_CHARS.
  QvCchPrintF(name, QV_METRIC_NAME_CHARS, &length, u"%s%u", prefix, magnitude);
  return length;
}

LSTATUS readValue(HKEY key, const WCHAR* name, DWORD* type, std::vector<BYTE>* data) {
  // Asks for the size, then reads; if another writer enlarged the value in between, both steps are
  // repeated with the new size.
  for (;;) {
    DWORD size = 0;
    LSTATUS e = RegQueryValueExW(key, name, nullptr, type, nullptr, &size);
    if (e != ERROR_SUCCESS) return e;
    // At least one byte is allocated so that data() is not null for an empty value; a null pointer
    // would turn the read into another size query.
    data->assign(size ? size : 1, 0);
    e = RegQueryValueExW(key, name, nullptr, type, data->data(), &size);
    if (e == ERROR_MORE_DATA) continue;  // it grew in between
    // Drops the spare byte of an empty value, or the tail when the value shrank between the calls.
    if (e == ERROR_SUCCESS) data->resize(size);
    return e;
  }
}

}  // namespace qvmetric

namespace {

// The REG_DWORD of that name, when it reads as 4 bytes.
bool readNumber(HQVMETRIC metrics, const WCHAR* name, DWORD* value) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return false;
  DWORD v = 0, size = sizeof v;
  // The stored type is not asked for, only the length counts: a 2-byte value fails the size test
  // and an 8-byte one fails with ERROR_MORE_DATA. On failure *value stays untouched, which the
  // callers rely on to keep the default they put there.
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
      size != sizeof v)
    return false;
  *value = v;
  return true;
}

bool readNumber(HQVMETRIC metrics, int id, DWORD* value) {
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, QV_METRIC_DWORD, name);
  return readNumber(metrics, name, value);
}

LSTATUS writeNumber(HKEY key, const WCHAR* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

HRESULT deleteValue(HQVMETRIC metrics, const WCHAR* name) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return S_FALSE;
  // A value that does not exist is E_FAIL; S_FALSE is kept for a handle without a key.
  return RegDeleteValueW(key, name) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

}  // namespace

UINT QvMetricGetName(HQVMETRIC metrics, int id, DWORD type, WCHAR* name) {
  return name ? qvmetric::valueName(id, type, name) : 0;
}

DWORD QvGetMetric(HQVMETRIC metrics, int id) {
  DWORD value = 0;
  return readNumber(metrics, id, &value) ? value : 0;
}

DWORD QvGetMetricEx(HQVMETRIC metrics, int id, DWORD minimum, DWORD maximum, DWORD def) {
  DWORD value = def;
  // The result can be ignored because a failed read leaves def in value.
  readNumber(metrics, id, &value);
  // Equal bounds, such as 0 and 0, mean no limit. Otherwise the default is limited as well: with
  // 10 to 20 and a def of 0, a missing value gives 10.
  if (minimum != maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
  }
  return value;
}

BOOL QvGetMetricBool(HQVMETRIC metrics, int id, BOOL def) {
  DWORD value = DWORD(def);
  readNumber(metrics, id, &value);
  // Any nonzero number answers 1, so callers do not get the stored number itself.
  return value != 0;
}

HRESULT QvSetMetric(HQVMETRIC metrics, int id, DWORD value) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return E_FAIL;
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, QV_METRIC_DWORD, name);
  return writeNumber(key, name, value) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

DWORD QvGetMetricUsingName(HQVMETRIC metrics, const WCHAR* name, DWORD def) {
  DWORD value = def;
  readNumber(metrics, name, &value);
  return value;
}

HRESULT QvSetMetricUsingName(HQVMETRIC metrics, const WCHAR* name, DWORD value) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return E_FAIL;
  const LSTATUS e = writeNumber(key, name, value);
  // Unlike QvSetMetric, this passes the registry's own error on to the caller.
  return e == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(e);
}

HRESULT QvDoesMetricExist(HQVMETRIC metrics, int id, DWORD type) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return S_FALSE;
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, type, name);
  DWORD stored = 0;
  // Without a data buffer or size only the type is fetched, so the length of the value does not
  // matter.
  if (RegQueryValueExW(key, name, nullptr, &stored, nullptr, nullptr) != ERROR_SUCCESS) return S_FALSE;
  // The name alone is not enough, since a value of any registry type can be stored under it. Type
  // 2, for example, looks up the "Z" name but does not match a REG_MULTI_SZ found there.
  return stored == type ? S_OK : S_FALSE;
}

HRESULT QvDeleteMetric(HQVMETRIC metrics, int id, DWORD type) {
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, type, name);
  // The type only selects the name; the type actually stored is not checked before deleting.
  return deleteValue(metrics, name);
}

HRESULT QvDeleteMetricUsingName(HQVMETRIC metrics, const WCHAR* name, DWORD type) { return deleteValue(metrics, name); }
