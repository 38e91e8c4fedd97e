#include "platform/accelerators.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

struct Tables {
  std::mutex lock;
  std::map<HACCEL, std::unique_ptr<std::vector<ACCEL>>> live;
};

Tables& tables() {
  static Tables* t = new Tables;  // never destroyed: tables may be destroyed during exit
  return *t;
}

HACCEL refuse(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (!entries || count < 1) return refuse(ERROR_INVALID_PARAMETER);
  auto copy = std::make_unique<std::vector<ACCEL>>(entries, entries + count);
  for (ACCEL& a : *copy) a.fVirt &= BYTE(~QV_ACCEL_LAST_ENTRY);
  Tables& t = tables();
  std::lock_guard<std::mutex> guard(t.lock);
  HACCEL handle = reinterpret_cast<HACCEL>(copy.get());
  t.live[handle] = std::move(copy);
  return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  Tables& t = tables();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.live.erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int count) {
  Tables& t = tables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.live.find(table);
  if (it == t.live.end()) return 0;
  const std::vector<ACCEL>& v = *it->second;
  if (!entries) return int(v.size());
  const int n = count < int(v.size()) ? (count > 0 ? count : 0) : int(v.size());
  for (int i = 0; i < n; ++i) entries[i] = v[size_t(i)];
  return n;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_ACCELERATOR);
  if (!found) return nullptr;
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  const std::vector<ACCEL> entries = platform::acceleratorEntries(data, SizeofResource(instance, found));
  if (entries.empty()) return refuse(ERROR_RESOURCE_DATA_NOT_FOUND);
  return CreateAcceleratorTableW(entries.data(), int(entries.size()));
}

namespace platform {

std::vector<ACCEL> acceleratorEntries(const BYTE* data, DWORD size) {
  std::vector<ACCEL> entries;
  if (!data) return entries;
  for (size_t at = 0; at + QV_ACCEL_RESOURCE_ENTRY <= size; at += QV_ACCEL_RESOURCE_ENTRY) {
    const BYTE* e = data + at;
    const WORD flags = WORD(e[0] | (e[1] << 8));
    entries.push_back(ACCEL{BYTE(flags & ~QV_ACCEL_LAST_ENTRY), WORD(e[2] | (e[3] << 8)), WORD(e[4] | (e[5] << 8))});
    if (flags & QV_ACCEL_LAST_ENTRY) break;
  }
  return entries;
}

size_t liveAcceleratorTables() {
  Tables& t = tables();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.live.size();
}

}  // namespace platform
