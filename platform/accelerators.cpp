/*
 * Keeps accelerator tables as copies of ACCEL arrays held in a registry under HACCEL handles.
 * LoadAcceleratorsW decodes a module resource into entries and then goes through
 * CreateAcceleratorTableW, so both ways of making a table end in the same copy step.
 */
#include "platform/accelerators.h"

#include <memory>

#include "platform/handle_registry.h"
#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

using Tables = platform::HandleRegistry<HACCEL, std::vector<ACCEL>>;

HACCEL refuse(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (!entries || count < 1) return refuse(ERROR_INVALID_PARAMETER);
  auto copy = std::make_unique<std::vector<ACCEL>>(entries, entries + count);
  for (ACCEL& a : *copy) a.fVirt &= BYTE(~QV_ACCEL_LAST_ENTRY);
  return Tables::live().add(std::move(copy));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  return Tables::live().take(table) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int count) {
  // Stays 0 when no table is read, which is the answer for a dead handle.
  int n = 0;
  Tables::live().read(table, [&](const std::vector<ACCEL>& v) {
    // For a table of 5, a count of 3 gives 3, a count of 9 gives 5 and a negative count gives 0;
    // null entries give 5 whatever the count.
    n = !entries ? int(v.size()) : count < int(v.size()) ? (count > 0 ? count : 0) : int(v.size());
    if (entries)
      for (int i = 0; i < n; ++i) entries[i] = v[size_t(i)];
  });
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
  // A partial entry at the end is left out: a size of 20 yields the entries at 0 and 8, since 16 +
  // 8 is past 20.
  for (size_t at = 0; at + QV_ACCEL_RESOURCE_ENTRY <= size; at += QV_ACCEL_RESOURCE_ENTRY) {
    const BYTE* e = data + at;
    const WORD flags = WORD(e[0] | (e[1] << 8));
    entries.push_back(ACCEL{BYTE(flags & ~QV_ACCEL_LAST_ENTRY), WORD(e[2] | (e[3] << 8)), WORD(e[4] | (e[5] << 8))});
    if (flags & QV_ACCEL_LAST_ENTRY) break;
  }
  return entries;
}

size_t liveAcceleratorTables() {
  return Tables::live().size();
}

}  // namespace platform
