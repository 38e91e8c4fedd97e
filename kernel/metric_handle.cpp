// Metrics handles: opening the application's metrics key, closing, deleting keys.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "kernel/metric_internal.h"
#include "kernel/printf.h"
#include "kernel/registration.h"
#include "kernel/strings.h"
#include "platform/string_compare.h"

namespace qvmetric {
const WCHAR kCompany[] = u"Quonmark";
}  // namespace qvmetric

namespace {

const WCHAR kMetrics[] = u"Metrics";
const UINT kMetricsChars = 7;

// The handles that are open, so that a handle that is not (never was, or was closed)
// reads as a missing key instead of being used.
std::mutex g_mutex;
std::set<HQVMETRIC>& openHandles() {
  static std::set<HQVMETRIC> handles;
  return handles;
}

bool isOpen(HQVMETRIC metrics) {
  std::lock_guard<std::mutex> hold(g_mutex);
  return openHandles().count(metrics) != 0;
}

// Takes the handle out of the open ones; false when it was not open.
bool forget(HQVMETRIC metrics) {
  std::lock_guard<std::mutex> hold(g_mutex);
  return openHandles().erase(metrics) != 0;
}

bool majorVersion(DWORD version) { return (version >> 16) > 255; }

// "Software\<company>\<application>[\<major>.<minor>]" followed by tail; false when a
// name is missing or the path does not fit MAX_PATH.
bool applicationPath(const WCHAR* company, const WCHAR* application, DWORD version, const WCHAR* tail, WCHAR* path) {
  if (!company || !application) return false;
  // Formatted with room to spare, so that a path that is too long shows as such.
  WCHAR whole[4 * MAX_PATH];
  HRESULT hr;
  UINT length = 0;
  if (majorVersion(version))
    hr = QvCchPrintF(whole, 4 * MAX_PATH, &length, u"Software\\%s\\%s\\%d.%d%s", company, application,
                     int(version >> 24), int((version >> 16) & 255), tail);
  else
    hr = QvCchPrintF(whole, 4 * MAX_PATH, &length, u"Software\\%s\\%s%s", company, application, tail);
  if (hr != S_OK || length >= MAX_PATH) return false;
  std::memcpy(path, whole, (length + 1) * sizeof(WCHAR));
  return true;
}

// path + "\" + subKey (when there is one) within MAX_PATH characters.
bool join(WCHAR* path, const WCHAR* subKey) {
  if (!subKey || !*subKey) return true;
  const size_t have = size_t(QvStrLenW(path)), add = QvStrNLenW(subKey, MAX_PATH);
  if (have + 1 + add >= MAX_PATH) return false;
  path[have] = u'\\';
  std::memcpy(path + have + 1, subKey, add * sizeof(WCHAR));
  path[have + 1 + add] = 0;
  return true;
}

// Where a path given whole has its metrics key: the end of its last name "Metrics".
UINT lastMetricsEnd(const WCHAR* path) {
  UINT end = 0;
  const UINT length = UINT(QvStrNLenW(path, MAX_PATH));
  for (UINT start = 0; start < length;) {
    UINT stop = start;
    while (stop < length && path[stop] != u'\\') ++stop;
    if (stop - start == kMetricsChars && QvStrNICmpW(path + start, kMetrics, int(kMetricsChars)) == 0) end = stop;
    start = stop + 1;
  }
  return end;
}

// Allocates the handle for path joined with subKey and opens its key. A path that does
// not fit MAX_PATH characters (null: one that did not) gives a handle without key.
HRESULT openKey(HQVMETRIC* metrics, const WCHAR* path, UINT metricsEnd, const WCHAR* subKey) {
  auto* h = static_cast<HQVMETRIC>(std::calloc(1, sizeof(_qvmetric)));
  if (!h) return E_OUTOFMEMORY;
  const size_t length = path ? QvStrNLenW(path, MAX_PATH) : MAX_PATH;
  bool fits = length < MAX_PATH;
  if (fits) {
    std::memcpy(h->path, path, length * sizeof(WCHAR));
    fits = join(h->path, subKey);
  }
  if (!fits) h->path[0] = 0;
  h->metricsEnd = fits ? metricsEnd : 0;
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    openHandles().insert(h);
  }
  *metrics = h;
  if (!fits) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
  const LSTATUS e = RegCreateKeyW(HKEY_CURRENT_USER, h->path, &h->key);
  if (e != ERROR_SUCCESS) {
    h->key = nullptr;
    return HRESULT_FROM_WIN32(e);
  }
  return S_OK;
}

void release(HQVMETRIC h) {
  if (h->key) RegCloseKey(h->key);
  std::free(h);
}

// Deletes path (+ "\" + subKey) under both roots.
void deleteUnderBoth(WCHAR* path, const WCHAR* subKey, bool machineToo) {
  if (!join(path, subKey)) return;
  if (machineToo) QvRegDeleteKey(HKEY_LOCAL_MACHINE, path);
  QvRegDeleteKey(HKEY_CURRENT_USER, path);
}

}  // namespace

namespace qvmetric {
HKEY keyOf(HQVMETRIC metrics) {
  if (!metrics || metrics == QV_METRIC_NONE || !isOpen(metrics)) return nullptr;
  return metrics->key;
}
}  // namespace qvmetric

HRESULT QvMetric_OpenAppVersion(HQVMETRIC* metrics, const WCHAR* keyPath, const WCHAR* subKey) {
  if (!metrics) return E_INVALIDARG;
  *metrics = nullptr;
  if (!keyPath) return E_INVALIDARG;
  return openKey(metrics, keyPath, lastMetricsEnd(keyPath), subKey);
}

HRESULT QvMetric_OpenRegHiveAndVersion(HQVMETRIC* metrics, const WCHAR* application, DWORD version,
                                       const WCHAR* company, const WCHAR* subKey) {
  if (!metrics) return E_INVALIDARG;
  *metrics = nullptr;
  if (!application || !company) return E_INVALIDARG;
  WCHAR path[MAX_PATH];
  if (!applicationPath(company, application, version, u"\\Metrics", path)) return openKey(metrics, nullptr, 0, nullptr);
  return openKey(metrics, path, UINT(QvStrLenW(path)), subKey);
}

HRESULT QvMetric_Open(HQVMETRIC* metrics, const WCHAR* application, DWORD version, const WCHAR* subKey) {
  return QvMetric_OpenRegHiveAndVersion(metrics, application, version, qvmetric::kCompany, subKey);
}

HRESULT QvMetric_OpenSubKey(HQVMETRIC* metrics, HQVMETRIC parent, const WCHAR* subKey) {
  if (!metrics) return E_INVALIDARG;
  *metrics = nullptr;
  if (!parent || parent == QV_METRIC_NONE || !isOpen(parent) || !parent->metricsEnd) return E_FAIL;
  WCHAR path[MAX_PATH];
  std::memcpy(path, parent->path, parent->metricsEnd * sizeof(WCHAR));
  path[parent->metricsEnd] = 0;
  return openKey(metrics, path, parent->metricsEnd, subKey);
}

HRESULT QvMetric_Close(HQVMETRIC metrics) {
  if (metrics && metrics != QV_METRIC_NONE && forget(metrics)) release(metrics);
  return S_OK;
}

HRESULT QvMetric_CloseAndDeleteKey(HQVMETRIC metrics) {
  if (!metrics || metrics == QV_METRIC_NONE || !forget(metrics)) return E_FAIL;
  if (metrics->key) RegCloseKey(metrics->key), metrics->key = nullptr;
  const bool deleted = metrics->path[0] && QvRegDeleteKey(HKEY_CURRENT_USER, metrics->path);
  release(metrics);
  return deleted ? S_OK : E_FAIL;
}

HRESULT QvMetric_DeleteAllHiveAndVersion(const WCHAR* application, DWORD version, const WCHAR* company) {
  WCHAR path[MAX_PATH];
  if (applicationPath(company, application, version, u"", path)) deleteUnderBoth(path, nullptr, true);
  return S_OK;
}

HRESULT QvMetric_DeleteAll(const WCHAR* application, DWORD version) {
  return QvMetric_DeleteAllHiveAndVersion(application, version, qvmetric::kCompany);
}

HRESULT QvMetric_DeleteUserMetrics(const WCHAR* application, DWORD version) {
  WCHAR path[MAX_PATH];
  if (applicationPath(qvmetric::kCompany, application, version, u"", path)) deleteUnderBoth(path, nullptr, false);
  return S_OK;
}

HRESULT QvMetric_DeleteKeyHiveAndVersion(const WCHAR* application, DWORD version, const WCHAR* company,
                                         const WCHAR* subKey) {
  WCHAR path[MAX_PATH];
  if (applicationPath(company, application, version, u"\\Metrics", path)) deleteUnderBoth(path, subKey, true);
  return S_OK;
}

HRESULT QvMetric_DeleteKey(const WCHAR* application, DWORD version, const WCHAR* subKey) {
  return QvMetric_DeleteKeyHiveAndVersion(application, version, qvmetric::kCompany, subKey);
}
