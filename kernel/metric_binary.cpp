// Binary metrics, and streams kept as binary metrics.
#include <cstring>

#include "kernel/metric_internal.h"

namespace {
void zero(void* buffer, DWORD from, DWORD size) {
  if (buffer && from < size) std::memset(static_cast<BYTE*>(buffer) + from, 0, size - from);
}
}  // namespace

DWORD QvGetMetricBinary(HQVMETRIC metrics, int id, void* buffer, DWORD size) {
  if (!buffer) return 0;
  DWORD count = 0;
  // The inner call leaves the buffer untouched when there is no key or the value is too large, so
  // the clearing below covers those cases too. S_FALSE is a success code, which is why the test is
  // against S_OK and not FAILED.
  if (QvGetMetricBinaryEx(metrics, id, buffer, size, &count) != S_OK) {
    zero(buffer, 0, size);
    return 0;
  }
  return count;
}

HRESULT QvGetMetricBinaryEx(HQVMETRIC metrics, int id, void* buffer, DWORD size, DWORD* count) {
  if (!count || (!buffer && size)) return E_INVALIDARG;
  *count = 0;
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return QV_E_NOTFOUND;
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, QV_METRIC_BINARY, name);
  DWORD bytes = size;
  const LSTATUS e = RegQueryValueExW(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes);
  if (e == ERROR_SUCCESS) {
    // A 3-byte value read into an 8-byte buffer has bytes 3 to 7 cleared. For a size query the
    // buffer is null and zero does nothing.
    zero(buffer, bytes, size);
    *count = bytes;
    return S_OK;
  }
  if (e == ERROR_MORE_DATA) {
    *count = bytes;
    return QV_E_BUFFERTOOSMALL;
  }
  zero(buffer, 0, size);
  return S_FALSE;
}

HRESULT QvSetMetricBinary(HQVMETRIC metrics, int id, const void* data, DWORD length) {
  HKEY key = qvmetric::keyOf(metrics);
  if (!key) return E_FAIL;
  WCHAR name[QV_METRIC_NAME_CHARS];
  qvmetric::valueName(id, QV_METRIC_BINARY, name);
  return RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), length) == ERROR_SUCCESS ? S_OK
                                                                                                           : E_FAIL;
}

HRESULT QvGetMetricStream(HQVMETRIC metrics, int id, IStream* stream) {
  if (!stream) return E_POINTER;
  DWORD size = 0;
  // Size query first: a null buffer of size 0 makes the registry report the length alone. An empty
  // value stops here, so GlobalAlloc is not asked for 0 bytes.
  if (QvGetMetricBinaryEx(metrics, id, nullptr, 0, &size) != S_OK || !size) return E_UNEXPECTED;
  // With GMEM_FIXED the handle is itself the memory pointer, so GlobalLock returns the same
  // address each time and no unlock is needed before GlobalFree.
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
  if (!block) return E_OUTOFMEMORY;
  DWORD read = 0;
  // The value may change between the two reads. If it grew, this fails and becomes E_UNEXPECTED;
  // if it shrank, only the bytes in read are written.
  HRESULT hr = QvGetMetricBinaryEx(metrics, id, GlobalLock(block), size, &read);
  if (hr != S_OK || !read) {
    hr = E_UNEXPECTED;
  } else {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG written = 0;
    if (SUCCEEDED(hr)) hr = stream->Write(GlobalLock(block), read, &written);
    if (SUCCEEDED(hr) && written != read) hr = E_UNEXPECTED;
    // Turns other success codes of the stream into plain S_OK.
    if (SUCCEEDED(hr)) hr = S_OK;
  }
  GlobalFree(block);
  return hr;
}

HRESULT QvSetMetricStream(HQVMETRIC metrics, int id, IStream* stream) {
  if (!stream) return E_POINTER;
  HGLOBAL block = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &block)) || !block) return E_INVALIDARG;
  LARGE_INTEGER none;
  none.QuadPart = 0;
  ULARGE_INTEGER position;
  position.QuadPart = 0;
  // Seeking by 0 from the current position reports the position without moving it. That position
  // is the byte count to store: after writing 100 bytes it is 100, while a stream rewound to its
  // start has nothing to store.
  const HRESULT hr = stream->Seek(none, STREAM_SEEK_CUR, &position);
  if (FAILED(hr)) return hr;
  if (position.QuadPart > QV_METRIC_STREAM_BYTES) return E_INVALIDARG;
  // A stream can be positioned past its end, so the position is checked against the block before
  // that many bytes are read from it. The limit above also keeps the cast to DWORD lossless.
  if (!position.QuadPart || position.QuadPart > GlobalSize(block)) return E_UNEXPECTED;
  return QvSetMetricBinary(metrics, id, GlobalLock(block), DWORD(position.QuadPart));
}
